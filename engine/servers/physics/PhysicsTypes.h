#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// How AddForce / AddTorque turn the given vector into a change of velocity over one fixed step dt.
enum class ForceMode {
    Force,           // dv = F * dt / m
    Acceleration,    // dv = F * dt
    Impulse,         // dv = F / m
    VelocityChange,  // dv = F
};

// Whether a query sees trigger colliders. UseGlobal follows the world's default for that query kind.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// Bit flags; freezing a rotation axis removes that axis from the body's angular response.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) == static_cast<uint32_t>(flag);
}

struct PhysicsPose {
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
};

// Triangles of a static mesh, shared by every collider built from it.
struct TriangleMesh {
    std::vector<Vector3> vertices;
    std::vector<uint32_t> indices;  // three per triangle
};

struct BoxShape {
    Vector3 halfExtents{0.5f, 0.5f, 0.5f};
    friend bool operator==(const BoxShape&, const BoxShape&) = default;
};
struct SphereShape {
    float radius = 0.5f;
    friend bool operator==(const SphereShape&, const SphereShape&) = default;
};
// height is the full length including both caps; direction 0 = x, 1 = y, 2 = z.
struct CapsuleShape {
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
    friend bool operator==(const CapsuleShape&, const CapsuleShape&) = default;
};
// Static only: a mesh never belongs to a moving body. scale is applied to the vertices.
struct MeshShape {
    std::shared_ptr<const TriangleMesh> mesh;
    Vector3 scale{1, 1, 1};
    friend bool operator==(const MeshShape&, const MeshShape&) = default;
};
// monostate: no shape; the collider takes part in nothing until it gets one.
using ShapeDesc = std::variant<std::monostate, BoxShape, SphereShape, CapsuleShape, MeshShape>;

// Ids are never reused within a world; 0 means none.
struct BodyId {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(BodyId, BodyId) = default;
};
struct ColliderId {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend auto operator<=>(ColliderId, ColliderId) = default;
};

struct BodyDesc {
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    PhysicsPose pose;
    uint64_t userData = 0;
};

struct ColliderDesc {
    ShapeDesc shape = BoxShape{};
    bool isTrigger = false;
    int layer = 0;
    PhysicsPose pose;  // world pose when free, pose relative to the body when attached
    uint64_t userData = 0;
};

struct RayHit {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    float distance = 0;
    ColliderId collider;
    BodyId body;
    uint64_t userData = 0;
};

struct ContactData {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};  // points from b towards a
    float separation = 0;
};

// Trigger pair of one step; a and b ordered by id. At least one of the two is a trigger.
struct TriggerPair {
    ColliderId a, b;
    friend auto operator<=>(const TriggerPair&, const TriggerPair&) = default;
};

struct CollisionBegin {
    ColliderId a, b;
    std::vector<ContactData> contacts;
    Vector3 relativeVelocity{0, 0, 0};  // velocity of a minus velocity of b
    Vector3 impulse{0, 0, 0};           // total impulse applied to a over the step
};

// An enabled body that is awake after a step, as the step left it.
struct BodyState {
    BodyId id;
    uint64_t userData = 0;
    PhysicsPose pose;
    Vector3 velocity{0, 0, 0};
    Vector3 angularVelocity{0, 0, 0};
};

// What one step found: pairs that began to overlap, every overlapping pair (entered ones too),
// pairs that stopped overlapping, solid contacts that began and ended, and the bodies awake after it
// (what a write-back needs, without a lookup per body).
struct StepEvents {
    std::vector<TriggerPair> triggerEnter;
    std::vector<TriggerPair> triggerStay;
    std::vector<TriggerPair> triggerExit;
    std::vector<CollisionBegin> collisionEnter;
    std::vector<TriggerPair> collisionExit;
    std::vector<BodyState> awake;
    void Clear() {
        triggerEnter.clear();
        triggerStay.clear();
        triggerExit.clear();
        collisionEnter.clear();
        collisionExit.clear();
        awake.clear();
    }
};

// Which of the 32 layers collide with which; symmetric, everything collides by default.
class LayerCollisionMatrix {
public:
    LayerCollisionMatrix() { rows.fill(~0u); }
    bool Collides(int a, int b) const {
        return Valid(a) && Valid(b) && ((rows[static_cast<size_t>(a)] >> b) & 1u) != 0;
    }
    void Set(int a, int b, bool collide) {
        if (!Valid(a) || !Valid(b)) return;
        SetBit(a, b, collide);
        SetBit(b, a, collide);
    }
    uint32_t Row(int layer) const { return Valid(layer) ? rows[static_cast<size_t>(layer)] : 0u; }
    friend bool operator==(const LayerCollisionMatrix&, const LayerCollisionMatrix&) = default;

    static constexpr bool Valid(int layer) { return layer >= 0 && layer < 32; }

private:
    void SetBit(int row, int bit, bool on) {
        auto& r = rows[static_cast<size_t>(row)];
        r = on ? (r | (1u << bit)) : (r & ~(1u << bit));
    }
    std::array<uint32_t, 32> rows{};
};

}  // namespace engine
