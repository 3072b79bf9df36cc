#pragma once
#include <memory_resource>
#include <unordered_map>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SlotList.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/physics/ConstantForce.h"
#include "engine/scene/physics/Rigidbody.h"
#include "engine/scene/physics/Collision.h"
#include "engine/scene/physics/PhysicsSettings.h"
#include "engine/servers/physics/PhysicsWorld.h"

namespace engine {

class MonoBehaviour;

// Runs the physics world in the frame's fixed steps: pushes what code changed (transforms, fields,
// moves) to the server, steps it, writes the bodies' poses and velocities back, then delivers the
// trigger and collision callbacks.
//
// Callbacks go to every behaviour of each object of a pair (disabled ones too, as contact messages
// always have) and to the object of the Rigidbody a collider belongs to; each collider keeps that list
// until a component is added to or removed from those objects.

// Disabled colliders and bodies stay registered, and in the world, switched off: enabling them again
// costs no rebuild. In one step: every enter,
// then every stay (a pair that entered stays in the same step), then every exit, then collision
// enters and exits. A handler may destroy or disable anything: later callbacks of a collider that is
// gone are dropped.
class PhysicsSystem final : public System {
public:
    PhysicsSystem() = default;
    ~PhysicsSystem() override;

    // The runtime's physics, added (with content/settings/physics.json applied) when missing.
    static PhysicsSystem& Of(Runtime& runtime);

    PhysicsWorld& world() { return physics; }
    const PhysicsWorld& world() const { return physics; }

    // Gravity, query defaults and the layer collision matrix; unknown layer names are logged.
    void ApplySettings(const PhysicsSettings& settings);
    // Reads content/settings/physics.json (and the player's override); false when there is none.
    bool LoadSettings();

    // Pushes every change made by code since the last step, so queries see it now.
    void SyncTransforms();

    void OnFixedStep(float dt) override;

    Collider* FindCollider(ColliderId id) const;
    Rigidbody* FindRigidbody(BodyId id) const;

    // Component registration: enable, disable and destroy callbacks.
    void Add(Collider& collider);
    void Disable(Collider& collider);
    void Remove(Collider& collider);
    void Add(Rigidbody& body);
    void Disable(Rigidbody& body);
    void Remove(Rigidbody& body);
    void Add(ConstantForce& force);
    void Remove(ConstantForce& force);

    // Enabled ones.
    size_t ColliderCount() const { return colliders.size(); }
    size_t RigidbodyCount() const { return bodies.size(); }

private:
    void PushBody(Rigidbody& body);
    void PushCollider(Collider& collider);
    void Attach(Collider& collider);
    Rigidbody* NearestBody(const Collider& collider) const;
    void SetBody(Collider& collider, Rigidbody* body);
    // Out of the lists, its sync state cleared; its server collider is the caller's to destroy.
    void Unregister(Collider& collider);
    // Keeps the collider in freeColliders exactly while it is enabled and rides on no enabled body.
    void Sort(Collider& collider);
    void WriteBack(const StepEvents& events);
    void Deliver(const StepEvents& events);
    void DeliverTrigger(ColliderId self, ColliderId other, int kind);
    void DeliverCollision(const CollisionBegin& begin, bool selfIsA, bool enter);
    // Brings the collider's list of receivers up to date.
    void LoadReceivers(Collider& collider);

    PhysicsWorld physics;
    SlotList<Collider, &Collider::activeSlot> colliders;  // enabled
    // Enabled colliders no enabled body carries: a step pushes the others with their body.
    SlotList<Collider, &Collider::freeSlot> freeColliders;
    SlotList<Rigidbody, &Rigidbody::activeSlot> bodies;   // enabled
    SlotList<Collider, &Collider::registeredSlot> registeredColliders;
    SlotList<Rigidbody, &Rigidbody::registeredSlot> registeredBodies;
    SlotList<ConstantForce, &ConstantForce::systemSlot> forces;
    // Registered bodies by object; spawned bodies come and go, so nodes are recycled, not allocated.
    std::pmr::unsynchronized_pool_resource bodyNodes;
    std::pmr::unordered_map<const GameObject*, Rigidbody*> bodyOf{&bodyNodes};
    std::vector<ColliderId> goingWithBody;  // scratch of a body's removal
    Collision collision;  // reused, so delivering a contact allocates nothing once warm
};

}  // namespace engine
