/*
 * Builds view and projection matrices and splits a combined view-projection matrix into frustum
 * planes, each as a pure function of its arguments.
 */
#include "engine/scene/render/Projection.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

glm::mat4 ViewMatrix(const Vector3& position, const Quaternion& rotation) {
    const glm::mat4 world = glm::translate(glm::mat4(1), position) * glm::mat4_cast(rotation);
    return glm::inverse(world);
}

glm::mat4 ProjectionMatrix(bool orthographic, float fieldOfView, float orthographicSize, float aspect,
                           float nearClip, float farClip) {
    // Bad clip input is repaired, not rejected: near 0 becomes 0.0001, and with near 0.3 a far of
    // 0.1 becomes 0.301.
    nearClip = std::max(nearClip, 1e-4f);
    farClip = std::max(farClip, nearClip + 1e-3f);
    aspect = aspect > 0 ? aspect : 1;
    if (orthographic) {
        const float h = orthographicSize;
        return glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, nearClip, farClip);
    }
    const float fov = Math::Clamp(fieldOfView, 1e-2f, 179.0f) * Math::Deg2Rad;
    return glm::perspectiveLH_NO(fov, aspect, nearClip, farClip);
}

std::array<Vector4, 6> FrustumPlanes(const glm::mat4& m) {
    // Rows of the matrix (glm is column-major: m[col][row]).
    auto row = [&](int r) { return Vector4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    // A point is inside when -w <= x <= w in clip space, and likewise for y and z, so each bound
    // is the w row plus or minus an axis row.
    std::array<Vector4, 6> planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                                     row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    for (Vector4& p : planes) {
        const float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        if (len > 0) p /= len;
    }
    return planes;
}

}  // namespace engine
