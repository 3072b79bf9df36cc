/*
 * Gathers scene geometry for the walkable surface and asks the navigation system to build from it.
 * An enabled surface is registered with that system; a build, put off from Start or run at once by
 * BuildNavMesh, makes the system call CollectSources on the registered surfaces that are active.
 * CollectFrom then filters the objects and AppendCollider turns their colliders into boxes or
 * triangles. The result lives in the system's one world, so building or clearing through one
 * surface affects the others too.
 */
#include "engine/scene/navigation/NavMeshSurface.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <variant>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/content/Paths.h"
#include "engine/core/Log.h"
#include "engine/scene/navigation/NavMeshBuildSource.h"
#include "engine/scene/navigation/NavigationSystem.h"
#include "engine/scene/physics/Collider.h"
#include "engine/servers/navigation/NavMeshGeometry.h"

namespace engine {

namespace {

// Spheres and capsules stand in as their bounding boxes: they only ever block.
void AppendCollider(const Collider& c, NavMeshGeometry& geometry) {
    const glm::mat4 toWorld = c.transform()->localToWorldMatrix();
    if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        geometry.AddBox(c.center, box->size, toWorld);
    } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
        geometry.AddBox(c.center, Vector3(2 * sphere->radius), toWorld);
    } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
        Vector3 size(2 * capsule->radius);
        // The long axis takes the height, but at least the diameter: radius 0.5 and height 2 along
        // y give a 1 x 2 x 1 box, height 0.4 a 1 x 1 x 1 one.
        size[std::clamp(capsule->direction, 0, 2)] = std::max(capsule->height, 2 * capsule->radius);
        geometry.AddBox(c.center, size, toWorld);
    } else if (const auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
        // Called only to get at the triangles: the vertices come unscaled, and toWorld applies the
        // object's scale below.
        const ShapeDesc shape = mesh->BuildShape(Vector3(1));
        const auto* m = std::get_if<MeshShape>(&shape);
        if (!m || !m->mesh) return;
        std::vector<int> indices(m->mesh->indices.begin(), m->mesh->indices.end());
        geometry.AddMesh(m->mesh->vertices, indices, glm::translate(toWorld, c.center));
    }
}

}  // namespace

void NavMeshSurface::OnEnable() { NavigationSystem::Ensure(runtime()).Register(*this); }

// Looks the system up without creating it, so disabling a surface never brings one into being.
void NavMeshSurface::OnDisable() {
    if (auto* s = runtime().GetSystem<NavigationSystem>()) s->Unregister(*this);
}

void NavMeshSurface::Start() {
    if (!buildOnStart) return;
    // The scenery as it stands now; voxelising waits for the first walker or query.
    NavigationSystem& system = NavigationSystem::Ensure(runtime());
    system.Register(*this);
    system.BuildFromSurfacesLater(builtSurface.empty() ? std::filesystem::path{} : Paths::Current().content / builtSurface);
}

// Builds from all registered surfaces, not just this one. A disabled surface may call it, but
// CollectSurfaces then skips its scenery.
bool NavMeshSurface::BuildNavMesh() {
    NavigationSystem& system = NavigationSystem::Ensure(runtime());
    system.Register(*this);
    if (!system.BuildFromSurfaces()) {
        Log::Warning("NavMeshSurface '" + name() + "': no walkable surface was built");
        return false;
    }
    return true;
}

void NavMeshSurface::RemoveData() {
    if (auto* s = runtime().GetSystem<NavigationSystem>()) s->World().Clear();
}

void NavMeshSurface::CollectFrom(const GameObject& object, NavMeshGeometry& geometry) const {
    if (!object.activeInHierarchy() || object.IsDestroyPending()) return;
    const int layer = object.layer();
    // The range check comes first because shifting by a negative amount or by 32 and more is
    // undefined. A mask of 5 (binary 101) lets layers 0 and 2 through.
    if (layer < 0 || layer > 31 || ((static_cast<unsigned>(layerMask) >> layer) & 1u) == 0) return;
    for (const NavMeshBuildSource* source : object.GetComponents<NavMeshBuildSource>()) {
        if (source->enabled()) source->AppendTo(geometry);
    }
    for (const Collider* c : object.GetComponents<Collider>()) {
        if (c->enabled() && !c->isTrigger && c->attachedRigidbody() == nullptr) AppendCollider(*c, geometry);
    }
}

void NavMeshSurface::CollectSources(NavMeshGeometry& geometry) const {
    if (collectChildrenOnly) {
        // Walks the hierarchy with an explicit stack instead of recursion, starting with the
        // surface's own object.
        std::vector<const Transform*> stack{transform()};
        while (!stack.empty()) {
            const Transform* t = stack.back();
            stack.pop_back();
            CollectFrom(*t->gameObject(), geometry);
            for (const Transform* c : t->Children()) stack.push_back(c);
        }
        return;
    }
    for (const auto& object : runtime().Objects()) CollectFrom(*object, geometry);
}

}  // namespace engine
