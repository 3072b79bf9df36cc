#pragma once
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SlotList.h"
#include "engine/servers/physics/PhysicsTypes.h"

namespace engine {

class Collider;
class PhysicsSystem;

// A simulated body. The colliders of its object and of children without a body of their own move
// with it. Fields may be set at any time and take effect at the next physics step; velocity and
// angularVelocity are written back after each step. Forces are consumed by the next step
// (see PhysicsWorld for the exact velocity rules, drag included).
class Rigidbody final : public Component {
public:
    ~Rigidbody() override;

    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    float maxAngularVelocity = 7.0f;
    Vector3 velocity{0, 0, 0};
    Vector3 angularVelocity{0, 0, 0};

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddForce(float x, float y, float z, ForceMode mode = ForceMode::Force) { AddForce({x, y, z}, mode); }
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // Kinematic bodies sweep to the pose during the next step and push what is in the way;
    // dynamic bodies are placed there before it.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    // The body's pose in the physics world (the transform's when the body is not simulated).
    Vector3 position() const;
    Quaternion rotation() const;
    BodyId PhysicsId() const { return sync.id; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    template <class V>
    void Reflect(V& v) {
        v("mass", mass);
        v("drag", drag);
        v("angularDrag", angularDrag);
        v("useGravity", useGravity);
        v("isKinematic", isKinematic);
        v("constraints", constraints);
        v("maxAngularVelocity", maxAngularVelocity);
    }

    // What the physics system last gave the server; engine book-keeping.
    struct SyncState {
        PhysicsSystem* system = nullptr;
        Transform* transform = nullptr;  // its object's, which never changes
        BodyId id;
        BodyDesc pushed;
        float maxAngularVelocity = 7.0f;
        Vector3 velocity{0, 0, 0};
        Vector3 angularVelocity{0, 0, 0};
        uint64_t stamp = 0;
        std::optional<Vector3> movePosition;
        std::optional<Quaternion> moveRotation;
        // Registered but disabled bodies keep their place in the world, off.
        bool active = false;
        std::vector<Collider*> colliders;  // registered ones that move with it
    } sync;
    ListSlot activeSlot, registeredSlot;  // in the physics system's lists
};

}  // namespace engine
