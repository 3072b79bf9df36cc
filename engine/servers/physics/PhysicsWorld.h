#pragma once
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/servers/physics/PhysicsTypes.h"

namespace engine {

// The physics server: rigid bodies and colliders in one Bullet world, stepped at a fixed rate,
// with the trigger and contact pairs of each step and ray / sphere queries.
//
// Velocity rules, applied per body before each step in this order:
//   v += (gravity if useGravity) * dt + accumulated forces as their ForceMode says;
//   v *= clamp(1 - drag * dt, 0, 1);   angular velocity alike with angularDrag,
// then the angular speed is capped at maxAngularVelocity. Bullet's own damping and gravity are off.
//
// Trigger pairs need a body on at least one side (kinematic counts); solid contacts need a
// non-kinematic body on one side. Disabling or destroying a collider forgets its pairs without
// an exit; enabling it again where it overlaps gives a fresh enter on the next step. Bodies at rest
// sleep; their trigger pairs still stay every step.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static constexpr float kDefaultFixedStep = 0.02f;

    // World settings.
    void SetGravity(const Vector3& gravity);
    Vector3 Gravity() const;
    void SetLayerCollisionMatrix(const LayerCollisionMatrix& matrix);
    const LayerCollisionMatrix& LayerMatrix() const;
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;
    // Default trigger visibility of queries asked with UseGlobal: rays ignore triggers,
    // overlaps see them (pick-ups and zones are triggers).
    void SetQueriesHitTriggers(bool rays, bool overlaps);

    // Bodies.
    BodyId CreateBody(const BodyDesc& desc);
    // Its colliders stay, free, at their current world pose, but for those listed: they go with it, each
    // spared a move into the world on its own (an object destroyed with its colliders).
    void DestroyBody(BodyId body, std::span<const ColliderId> goingWithIt = {});
    bool IsAlive(BodyId body) const;
    // A disabled body stays in the world but neither moves, collides nor triggers; its colliders'
    // pairs end without an exit and begin afresh when it is enabled again.
    void SetBodyEnabled(BodyId body, bool enabled);
    bool IsBodyEnabled(BodyId body) const;
    // At rest: not simulated until a force, contact, velocity or move wakes it.
    bool IsSleeping(BodyId body) const;
    PhysicsPose BodyPose(BodyId body) const;
    // Teleport: pose changes at once, velocities are kept.
    void SetBodyPose(BodyId body, const PhysicsPose& pose);
    // Kinematic: reach the pose during the next step, pushing what is in the way.
    // Dynamic: placed there before the next step.
    void MoveBody(BodyId body, const PhysicsPose& pose);
    // As above; what is left out stays as it is.
    void MoveBody(BodyId body, const std::optional<Vector3>& position, const std::optional<Quaternion>& rotation);
    Vector3 Velocity(BodyId body) const;
    void SetVelocity(BodyId body, const Vector3& velocity);
    Vector3 AngularVelocity(BodyId body) const;
    void SetAngularVelocity(BodyId body, const Vector3& velocity);
    void SetMass(BodyId body, float mass);
    float Mass(BodyId body) const;
    void SetDrag(BodyId body, float drag);
    void SetAngularDrag(BodyId body, float drag);
    void SetUseGravity(BodyId body, bool on);
    void SetKinematic(BodyId body, bool on);
    bool IsKinematic(BodyId body) const;
    void SetConstraints(BodyId body, RigidbodyConstraints constraints);
    void SetMaxAngularVelocity(BodyId body, float radiansPerSecond);
    // World-space force and torque, consumed by the next step.
    void AddForce(BodyId body, const Vector3& force, ForceMode mode);
    void AddTorque(BodyId body, const Vector3& torque, ForceMode mode);
    uint64_t BodyUserData(BodyId body) const;

    // Colliders. A collider created with a body moves with it; without one it is static.
    ColliderId CreateCollider(const ColliderDesc& desc, BodyId body = {});
    void DestroyCollider(ColliderId collider);
    bool IsAlive(ColliderId collider) const;
    // Moves the collider onto a body (pose relative to it) or frees it (pose in the world).
    void SetColliderBody(ColliderId collider, BodyId body, const PhysicsPose& pose);
    BodyId ColliderBody(ColliderId collider) const;
    // False, with a log line, when the shape is not usable (zero or negative size, no mesh);
    // the collider keeps its previous shape.
    bool SetColliderShape(ColliderId collider, const ShapeDesc& shape);
    void SetColliderTrigger(ColliderId collider, bool isTrigger);
    bool IsTrigger(ColliderId collider) const;
    void SetColliderLayer(ColliderId collider, int layer);
    int ColliderLayer(ColliderId collider) const;
    void SetColliderPose(ColliderId collider, const PhysicsPose& pose);
    PhysicsPose ColliderWorldPose(ColliderId collider) const;
    void SetColliderEnabled(ColliderId collider, bool enabled);
    bool IsColliderEnabled(ColliderId collider) const;
    uint64_t ColliderUserData(ColliderId collider) const;

    // One Bullet step of exactly dt; the returned events stay valid until the next call.
    const StepEvents& Step(float dt = kDefaultFixedStep);

    // Queries. maxDistance may be infinite. A zero or non-finite direction logs and hits nothing.
    std::optional<RayHit> Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                      uint32_t layerMask = ~0u,
                                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
    // Every hit, nearest first. The overload with a buffer replaces its contents and, once the
    // buffer has grown, allocates nothing; it returns the number of hits.
    std::vector<RayHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                   uint32_t layerMask = ~0u,
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
    size_t RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, std::vector<RayHit>& hits,
                      uint32_t layerMask = ~0u,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
    // Colliders touching the sphere, in id order; the buffer overload as above.
    std::vector<ColliderId> OverlapSphere(const Vector3& center, float radius, uint32_t layerMask = ~0u,
                                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
    size_t OverlapSphere(const Vector3& center, float radius, std::vector<ColliderId>& found, uint32_t layerMask = ~0u,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
    // Whether anything touches the sphere; stops at the first collider found.
    bool CheckSphere(const Vector3& center, float radius, uint32_t layerMask = ~0u,
                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;

    size_t BodyCount() const;
    size_t ColliderCount() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl;
};

}  // namespace engine
