/*
 * Keeps at most one cut in the navigation world for its object. Place replaces the cut from the
 * current settings and transform, and remembers the pose it used; FollowTransform compares against
 * that pose to decide when to cut again. The system pointer must be set before Place and cleared
 * after Unplace, as both reach the world through it.
 */
#include "engine/scene/navigation/NavMeshObstacle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/scene/navigation/NavigationSystem.h"

namespace engine {

void NavMeshObstacle::OnEnable() {
    system = &NavigationSystem::Ensure(runtime());
    system->Register(*this);
    Place();
}

void NavMeshObstacle::OnDisable() {
    Unplace();
    if (system) system->Unregister(*this);
    system = nullptr;
}

void NavMeshObstacle::Place() {
    Unplace();
    if (!system || !carvingFlag || !isActiveAndEnabled()) return;
    const Transform& t = *transform();
    // Absolute values keep the extents positive under a mirrored scale.
    const Vector3 scale = glm::abs(t.lossyScale());
    const Vector3 worldCenter = t.TransformPoint(centerValue);
    NavMeshWorld& world = system->World();
    if (shapeValue == NavMeshObstacleShape::Box) {
        const Vector3 fwd = t.forward();
        // Only the heading survives, pitch and roll are dropped: a forward of (1, 0, 0) gives 90
        // degrees.
        const float yaw = std::atan2(fwd.x, fwd.z) * Math::Rad2Deg;
        obstacle = world.AddBoxObstacle(worldCenter, glm::abs(sizeValue) * scale * 0.5f, yaw);
    } else {
        // The wider horizontal scale wins, so the round cut covers the stretched shape: radius 0.5
        // at scale (2, 1, 3) becomes 1.5.
        const float r = std::abs(radiusValue) * std::max(scale.x, scale.z);
        const float h = std::abs(heightValue) * scale.y;
        // The cylinder is given by its base: centre y = 1 and height 2 start it at 0.
        obstacle = world.AddCylinderObstacle(worldCenter - Vector3(0, h * 0.5f, 0), r, h);
    }
    placedAt = worldCenter;
    placedRotation = t.rotation();
    placedStamp = t.changeStamp();
}

void NavMeshObstacle::Unplace() {
    if (system && obstacle) system->World().RemoveObstacle(obstacle);
    obstacle = {};
}

void NavMeshObstacle::FollowTransform() {
    if (!obstacle || transform()->changeStamp() == placedStamp) return;
    const Vector3 now = transform()->TransformPoint(centerValue);
    // Small drift keeps the cut: re-meshing tiles for every jiggle costs more than it gains.
    if (Math::Distance(now, placedAt) < carvingMoveThreshold &&
        Math::Angle(transform()->rotation(), placedRotation) < 1.0f) {
        // The placed pose is kept, so small moves add up: with a threshold of 0.1, steps of 0.04
        // cut again on the third.
        return;
    }
    Place();
}

void NavMeshObstacle::SetCarving(bool on) {
    carvingFlag = on;
    // Also right for switching off: Place removes the old cut before it looks at the flag.
    Place();
}
void NavMeshObstacle::SetShape(NavMeshObstacleShape s) {
    shapeValue = s;
    // With no cut in place the new value just waits for the next Place; the setters below do the
    // same.
    if (obstacle) Place();
}
void NavMeshObstacle::SetCenter(const Vector3& c) {
    centerValue = c;
    if (obstacle) Place();
}
void NavMeshObstacle::SetSize(const Vector3& s) {
    sizeValue = s;
    if (obstacle) Place();
}
void NavMeshObstacle::SetRadius(float r) {
    radiusValue = r;
    if (obstacle) Place();
}
void NavMeshObstacle::SetHeight(float h) {
    heightValue = h;
    if (obstacle) Place();
}

}  // namespace engine
