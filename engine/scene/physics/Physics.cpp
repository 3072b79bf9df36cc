/*
 * Static front for the physics of the current runtime. Each call finds the system through Running,
 * passes the question to its world, and maps the collider ids that come back to components.
 * Without a runtime, calls log an error and return an empty or default answer. Hits whose id no
 * longer maps to a collider are left out of the results.
 */
#include "engine/scene/physics/Physics.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/physics/PhysicsSystem.h"
#include "engine/scene/physics/Rigidbody.h"

namespace engine {
namespace {

// Null only when there is no current runtime; callers must check for it.
PhysicsSystem* Running() {
    Runtime* rt = Runtime::Current();
    if (rt == nullptr) {
        Log::Error("Physics: no running engine");
        return nullptr;
    }
    return &PhysicsSystem::Of(*rt);
}

// Collider, rigidbody and transform all stay null when the id finds no component, so callers test
// the collider before using a hit.
RaycastHit Convert(const PhysicsSystem& system, const RayHit& h) {
    RaycastHit out;
    out.point = h.point;
    out.normal = h.normal;
    out.distance = h.distance;
    out.collider = system.FindCollider(h.collider);
    if (out.collider) {
        out.rigidbody = out.collider->attachedRigidbody();
        out.transform = out.rigidbody ? out.rigidbody->transform() : out.collider->transform();
    }
    return out;
}

// The conversion keeps the bit pattern: -1 becomes 0xFFFFFFFF, every layer, and
// DefaultRaycastLayers (~4) becomes 0xFFFFFFFB, every layer but 2.
uint32_t Mask(int layerMask) { return static_cast<uint32_t>(layerMask); }

}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit ignored;
    return Raycast(origin, direction, ignored, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    PhysicsSystem* s = Running();
    if (s == nullptr) return false;
    const auto found = s->world().Raycast(origin, direction, maxDistance, Mask(layerMask), triggers);
    if (!found) return false;
    // A ray that meets nothing leaves hit untouched; one whose collider is not found overwrites it
    // and still returns false.
    hit = Convert(*s, *found);
    return hit.collider != nullptr;
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    PhysicsSystem* s = Running();
    if (s == nullptr) return out;
    for (const RayHit& h : s->world().RaycastAll(origin, direction, maxDistance, Mask(layerMask), triggers)) {
        RaycastHit hit = Convert(*s, h);
        // Skipping entries keeps the order in which the world returned them.
        if (hit.collider) out.push_back(hit);
    }
    return out;
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    PhysicsSystem* s = Running();
    if (s == nullptr) return out;
    for (const ColliderId id : s->world().OverlapSphere(center, radius, Mask(layerMask), triggers))
        if (Collider* c = s->FindCollider(id)) out.push_back(c);
    return out;
}

size_t Physics::OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& results, int layerMask,
                             QueryTriggerInteraction triggers) {
    // Cleared before the runtime check, so the caller never sees results of an earlier search.
    results.clear();
    PhysicsSystem* s = Running();
    if (s == nullptr) return 0;
    // Kept between calls so that its capacity is reused, and one per thread so that threads do not
    // share it.
    static thread_local std::vector<ColliderId> ids;
    s->world().OverlapSphere(center, radius, ids, Mask(layerMask), triggers);
    for (const ColliderId id : ids)
        if (Collider* c = s->FindCollider(id)) results.push_back(c);
    return results.size();
}

// Needs only a yes or no, so it takes the world's answer without looking up components.
bool Physics::CheckSphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction triggers) {
    PhysicsSystem* s = Running();
    return s && s->world().CheckSphere(center, radius, Mask(layerMask), triggers);
}

Vector3 Physics::gravity() {
    PhysicsSystem* s = Running();
    // The fallback equals the default in PhysicsSettings.
    return s ? s->world().Gravity() : Vector3(0, -9.81f, 0);
}

void Physics::SetGravity(const Vector3& g) {
    // Without a runtime the value is not kept for later; the call only logs.
    if (PhysicsSystem* s = Running()) s->world().SetGravity(g);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (PhysicsSystem* s = Running()) s->world().IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    // False can mean either that the layers collide or that no runtime is current.
    PhysicsSystem* s = Running();
    return s && s->world().GetIgnoreLayerCollision(layer1, layer2);
}

void Physics::SyncTransforms() {
    // Changes made by code since the last step reach queries only after this.
    if (PhysicsSystem* s = Running()) s->SyncTransforms();
}

}  // namespace engine
