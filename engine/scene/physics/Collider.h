#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SlotList.h"
#include "engine/servers/physics/PhysicsTypes.h"

namespace engine {

class Rigidbody;
class PhysicsSystem;

// A shape in the physics world. Without a Rigidbody on its object or a parent it is static; with one it
// moves with that body. Fields may change at any time: the next physics step (or
// Physics::SyncTransforms) applies them. The object's non-uniform scale is honoured.
class Collider : public Behaviour {
public:
    ~Collider() override;

    bool isTrigger = false;
    Vector3 center{0, 0, 0};

    // The body this collider moves with, if any.
    Rigidbody* attachedRigidbody() const;
    ColliderId PhysicsId() const { return sync.id; }

    // The shape at the given world scale; monostate when the fields make no usable shape.
    virtual ShapeDesc BuildShape(const Vector3& lossyScale) const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // What the physics system last gave the server; engine book-keeping.
    struct SyncState {
        PhysicsSystem* system = nullptr;
        Transform* transform = nullptr;  // its object's, which never changes
        ColliderId id;
        Rigidbody* body = nullptr;
        std::optional<ShapeDesc> shape;
        PhysicsPose pose;
        Vector3 center{0, 0, 0};
        Vector3 scale{1, 1, 1};
        uint64_t stamp = 0;
        int layer = 0;
        bool isTrigger = false;
        bool badShapeLogged = false;
        bool isMesh = false;  // meshes never ride on a body
        // Registered but disabled colliders keep their place in the world, off.
        bool active = false;
        // Behaviours that hear this collider's contacts, kept until a component comes or goes.
        std::vector<Handle<MonoBehaviour>> receivers;
        uint64_t receiversVersion = 0, receiversBodyVersion = 0;
        const Rigidbody* receiversBody = nullptr;
        bool receiversValid = false;
        // Trigger callbacks (MonoBehaviour's empty-callback bits) that none of the receivers has, as
        // learnt from their first calls.
        uint8_t silent = 0;
    } sync;
    // In the physics system's lists; free: enabled and not riding on an enabled body.
    ListSlot activeSlot, registeredSlot, freeSlot;

protected:
    template <class V>
    void ReflectCollider(V& v) {
        v("isTrigger", isTrigger);
        v("center", center);
    }
};

class BoxCollider final : public Collider {
public:
    Vector3 size{1, 1, 1};
    ShapeDesc BuildShape(const Vector3& lossyScale) const override;
    template <class V>
    void Reflect(V& v) {
        ReflectCollider(v);
        v("size", size);
    }
};

class SphereCollider final : public Collider {
public:
    float radius = 0.5f;
    ShapeDesc BuildShape(const Vector3& lossyScale) const override;
    template <class V>
    void Reflect(V& v) {
        ReflectCollider(v);
        v("radius", radius);
    }
};

// direction: 0 = x, 1 = y, 2 = z. height includes both caps; below 2 * radius it is a sphere.
class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
    ShapeDesc BuildShape(const Vector3& lossyScale) const override;
    template <class V>
    void Reflect(V& v) {
        ReflectCollider(v);
        v("radius", radius);
        v("height", height);
        v("direction", direction);
    }
};

// A static triangle mesh (ground, walls): a built-in shape by name ("box", "plane", "quad", "cylinder",
// "sphere", "capsule") or triangles given in content or code. It never moves with a body.
// Edits of the vertex or triangle lists are seen when their lengths change, or after MarkMeshChanged.
class MeshCollider final : public Collider {
public:
    std::string primitive;
    std::vector<Vector3> vertices;
    std::vector<int> triangles;

    void SetMesh(std::shared_ptr<const TriangleMesh> mesh);
    void MarkMeshChanged();
    ShapeDesc BuildShape(const Vector3& lossyScale) const override;
    template <class V>
    void Reflect(V& v) {
        ReflectCollider(v);
        v("primitive", primitive);
        v("vertices", vertices);
        v("triangles", triangles);
    }

private:
    std::shared_ptr<const TriangleMesh> Mesh() const;
    std::shared_ptr<const TriangleMesh> codeMesh;
    // Built from the fields once and again when they change.
    mutable std::shared_ptr<const TriangleMesh> fieldMesh;
    mutable std::string builtPrimitive;
    mutable size_t builtVertexCount = 0;
    mutable size_t builtTriangleCount = 0;
    mutable bool meshDirty = true;
};

}  // namespace engine
