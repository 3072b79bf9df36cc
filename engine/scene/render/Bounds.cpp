/*
 * Box arithmetic in centre and half-size form, plus the frustum test used for culling. A camera's
 * projection and view matrices are multiplied into six planes, and a box is then checked against
 * them one by one. No state is kept, so the planes describe the camera only as it was when they
 * were computed.
 */
#include "engine/scene/render/Bounds.h"

#include <cmath>

#include "engine/scene/render/Camera.h"
#include "engine/scene/render/Projection.h"

namespace engine {

bool Bounds::Contains(const Vector3& p) const {
    const Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& o) const {
    // Boxes overlap when their centres are no farther apart on each axis than the summed half
    // sizes, so touching boxes count.
    const Vector3 d = glm::abs(center - o.center), r = extents + o.extents;
    return d.x <= r.x && d.y <= r.y && d.z <= r.z;
}

Bounds Bounds::Transformed(const glm::mat4& m) const {
    Bounds out;
    out.center = Vector3(m * glm::vec4(center, 1));
    for (int axis = 0; axis < 3; ++axis) {
        // Absolute values keep the half size positive under rotation and mirroring. A unit-extent
        // cube turned 45 degrees about y gets x and z extents of about 1.41.
        out.extents[axis] = std::abs(m[0][axis]) * extents.x + std::abs(m[1][axis]) * extents.y +
                            std::abs(m[2][axis]) * extents.z;
    }
    return out;
}

namespace GeometryUtility {

std::array<Vector4, 6> CalculateFrustumPlanes(const Camera& camera) {
    return FrustumPlanes(camera.projectionMatrix() * camera.worldToCameraMatrix());
}

bool TestPlanesAABB(const std::array<Vector4, 6>& planes, const Bounds& b) {
    for (const Vector4& p : planes) {
        // The box corner farthest along the plane's normal.
        const float reach = std::abs(p.x) * b.extents.x + std::abs(p.y) * b.extents.y + std::abs(p.z) * b.extents.z;
        // Negative distances are outside. For plane (1, 0, 0, 5) and x extent 1, a centre at x =
        // -7 gives -2 < -1 and is rejected, while -5.5 gives -0.5 and passes.
        if (p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w < -reach) return false;
    }
    return true;
}

}  // namespace GeometryUtility
}  // namespace engine
