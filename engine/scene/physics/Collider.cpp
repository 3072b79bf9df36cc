/*
 * Connects collider components to the physics system and turns their fields into shape
 * descriptions at a given world scale. Enabling adds a collider to the system, disabling switches
 * it off, and destruction removes it; sync.system is null for a collider no system holds.
 * BuildShape returns monostate where the fields give no usable sphere, capsule or mesh.
 */
#include "engine/scene/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/scene/physics/PhysicsSystem.h"
#include "engine/servers/physics/PrimitiveMeshes.h"

namespace engine {

Collider::~Collider() {
    if (sync.system) sync.system->Remove(*this);
}

// Answers from the last sync, and gives null while the collider is inactive even if a body is
// still recorded.
Rigidbody* Collider::attachedRigidbody() const { return sync.active ? sync.body : nullptr; }

void Collider::OnEnable() { PhysicsSystem::Of(runtime()).Add(*this); }

void Collider::OnDisable() {
    if (sync.system) sync.system->Disable(*this);
}

void Collider::OnDestroy() {
    if (sync.system) sync.system->Remove(*this);
}

namespace {
Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
}  // namespace

ShapeDesc BoxCollider::BuildShape(const Vector3& lossyScale) const {
    // Abs keeps mirrored objects usable: size 2 at scale -3 gives a half extent of 3.
    return BoxShape{Abs(size * lossyScale) * 0.5f};
}

ShapeDesc SphereCollider::BuildShape(const Vector3& lossyScale) const {
    const Vector3 s = Abs(lossyScale);
    // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, 2, 1) gives 1.
    const float r = radius * std::max({s.x, s.y, s.z});
    // Written as a negation so that NaN is rejected along with zero and negative radii.
    if (!(r > 0) || !std::isfinite(r)) return std::monostate{};
    return SphereShape{r};
}

ShapeDesc CapsuleCollider::BuildShape(const Vector3& lossyScale) const {
    const Vector3 s = Abs(lossyScale);
    const int axis = direction == 0 || direction == 2 ? direction : 1;
    // The radius follows the larger of the two axes across the capsule, the height its own axis:
    // radius 0.5 and height 2 along y at scale (2, 3, 1) give radius 1 and height 6.
    const float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    const float r = radius * across;
    const float h = height * s[axis];
    if (!(r > 0) || !std::isfinite(r) || !std::isfinite(h)) return std::monostate{};
    return CapsuleShape{r, std::max(h, 0.0f), axis};
}

// A mesh set here wins over the fields; setting null hands control back to them.
void MeshCollider::SetMesh(std::shared_ptr<const TriangleMesh> mesh) { codeMesh = std::move(mesh); }

void MeshCollider::MarkMeshChanged() { meshDirty = true; }

std::shared_ptr<const TriangleMesh> MeshCollider::Mesh() const {
    if (codeMesh) return codeMesh;
    // Checked every step: compare counts, not every vertex of a large ground.
    if (!meshDirty && builtPrimitive == primitive && builtVertexCount == vertices.size() &&
        builtTriangleCount == triangles.size())
        return fieldMesh;
    // The keys are recorded even when no mesh results, so an empty collider is not rebuilt on
    // every call.
    meshDirty = false;
    builtPrimitive = primitive;
    builtVertexCount = vertices.size();
    builtTriangleCount = triangles.size();
    if (!primitive.empty()) {
        fieldMesh = PrimitiveMesh(primitive);
    } else if (!vertices.empty() && triangles.size() >= 3) {
        auto m = std::make_shared<TriangleMesh>();
        m->vertices = vertices;
        // Every negative index becomes the largest uint32_t instead of wrapping to varied values.
        for (const int i : triangles) m->indices.push_back(i < 0 ? ~0u : static_cast<uint32_t>(i));
        fieldMesh = std::move(m);
    } else {
        fieldMesh.reset();
    }
    return fieldMesh;
}

ShapeDesc MeshCollider::BuildShape(const Vector3& lossyScale) const {
    auto mesh = Mesh();
    if (!mesh) return std::monostate{};
    return MeshShape{std::move(mesh), lossyScale};
}

}  // namespace engine
