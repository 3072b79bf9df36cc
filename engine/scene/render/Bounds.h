#pragma once
#include <array>

#include <glm/mat4x4.hpp>

#include "engine/core/Math.h"

namespace engine {

class Camera;

// An axis-aligned box in world space.
struct Bounds {
    Vector3 center{0};
    Vector3 extents{0};  // half the size

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    bool Contains(const Vector3& p) const;
    bool Intersects(const Bounds& other) const;
    // The box around this one after the transform `m` (local to world).
    Bounds Transformed(const glm::mat4& m) const;
};

// Visibility tests against a camera's view, as game code writes them.
namespace GeometryUtility {
std::array<Vector4, 6> CalculateFrustumPlanes(const Camera& camera);
bool TestPlanesAABB(const std::array<Vector4, 6>& planes, const Bounds& bounds);
}  // namespace GeometryUtility

}  // namespace engine
