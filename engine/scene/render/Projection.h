#pragma once
#include <array>

#include <glm/mat4x4.hpp>

#include "engine/core/Math.h"

namespace engine {

// Camera matrices in the engine's left-handed convention (z forward), OpenGL clip space (-1..1 depth).
glm::mat4 ViewMatrix(const Vector3& position, const Quaternion& rotation);
glm::mat4 ProjectionMatrix(bool orthographic, float fieldOfView, float orthographicSize, float aspect,
                           float nearClip, float farClip);

// The six planes of a view frustum (xyz inward normal, w distance), normalised: left, right, bottom,
// top, near, far.
std::array<Vector4, 6> FrustumPlanes(const glm::mat4& viewProjection);

}  // namespace engine
