#include "engine/scene/navigation/NavMeshSurface.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/navigation/NavMeshBuildSource.h"
#include "engine/scene/navigation/NavigationSystem.h"

namespace engine {

namespace {
std::vector<NavMeshSurface::SourceCollector>& Collectors() {
    static std::vector<NavMeshSurface::SourceCollector> collectors;
    return collectors;
}
}  // namespace

void NavMeshSurface::AddSourceCollector(SourceCollector collector) { Collectors().push_back(std::move(collector)); }

void NavMeshSurface::OnEnable() { NavigationSystem::Ensure(runtime()).Register(*this); }

void NavMeshSurface::OnDisable() {
    if (auto* s = runtime().GetSystem<NavigationSystem>()) s->Unregister(*this);
}

void NavMeshSurface::Start() {
    if (buildOnStart) BuildNavMesh();
}

bool NavMeshSurface::BuildNavMesh() {
    NavigationSystem& system = NavigationSystem::Ensure(runtime());
    system.Register(*this);
    if (!system.BuildFromSurfaces(settings)) {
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
    if (layer < 0 || layer > 31 || ((static_cast<unsigned>(layerMask) >> layer) & 1u) == 0) return;
    for (const NavMeshBuildSource* source : object.GetComponents<NavMeshBuildSource>()) {
        if (source->enabled()) source->AppendTo(geometry);
    }
    for (const auto& collect : Collectors()) collect(object, geometry);
}

void NavMeshSurface::CollectSources(NavMeshGeometry& geometry) const {
    if (collectChildrenOnly) {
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
