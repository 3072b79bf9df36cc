/*
 * Converts points between world, viewport and screen space for one camera and tests boxes against
 * its view. The conversions all build on the same view and projection matrices, which are
 * recomputed on each call from the transform and the public fields. The pixel size feeds the
 * aspect ratio, so a target texture changes the projection as well as the screen coordinates.
 * While enabled, the camera is listed in the render system.
 */
#include "engine/scene/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/scene/render/Projection.h"
#include "engine/scene/render/RenderSystem.h"

namespace engine {

void Camera::OnEnable() { RenderSystem::Add(RenderSystem::Ensure(runtime()).cameras, *this); }

void Camera::OnDisable() {
    if (RenderSystem* s = runtime().GetSystem<RenderSystem>()) RenderSystem::Remove(s->cameras, *this);
}

Camera* Camera::main() {
    RenderSystem* s = RenderSystem::Current();
    return s ? s->MainCamera() : nullptr;
}

int Camera::pixelWidth() const {
    // A target texture takes precedence over the window; the fixed size serves when there is no
    // render system.
    if (const RenderTexture* t = targetTexture.Get()) return t->width;
    const RenderSystem* s = runtime().GetSystem<RenderSystem>();
    return s ? s->ScreenWidth() : 1280;
}

int Camera::pixelHeight() const {
    if (const RenderTexture* t = targetTexture.Get()) return t->height;
    const RenderSystem* s = runtime().GetSystem<RenderSystem>();
    return s ? s->ScreenHeight() : 720;
}

float Camera::aspect() const {
    // The height is raised to at least 1 so that a zero height cannot divide by zero.
    return static_cast<float>(pixelWidth()) / static_cast<float>(std::max(pixelHeight(), 1));
}

glm::mat4 Camera::worldToCameraMatrix() const {
    return ViewMatrix(transform()->position(), transform()->rotation());
}

glm::mat4 Camera::projectionMatrix() const {
    return ProjectionMatrix(orthographic, fieldOfView, orthographicSize, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1);
    const glm::vec4 clip = projectionMatrix() * view;
    // A point in the camera's plane has w near 0, so a tiny positive value replaces it. Larger
    // negative values keep their sign.
    const float w = std::abs(clip.w) > 1e-8f ? clip.w : 1e-8f;
    // Maps -1..1 to 0..1, so clip x = 0 lands at 0.5. The returned z is the view-space one, which
    // ViewportToWorldPoint expects back.
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    // Point at view distance z along the ray through the viewport point.
    const glm::mat4 inverse = glm::inverse(projectionMatrix() * worldToCameraMatrix());
    const float ndcX = viewport.x * 2 - 1, ndcY = viewport.y * 2 - 1;
    const glm::vec4 nearPoint = inverse * glm::vec4(ndcX, ndcY, -1, 1);
    const glm::vec4 farPoint = inverse * glm::vec4(ndcX, ndcY, 1, 1);
    // The inverse projection leaves a w that must be divided out before these are world points.
    const Vector3 a = Vector3(nearPoint) / nearPoint.w, b = Vector3(farPoint) / farPoint.w;
    const glm::mat4 view = worldToCameraMatrix();
    const float za = (view * glm::vec4(a, 1)).z, zb = (view * glm::vec4(b, 1)).z;
    // View z changes linearly along the ray: with za = 1 and zb = 101, a requested z of 51 gives t
    // = 0.5. Values outside 0..1 extrapolate beyond the two points.
    const float t = std::abs(zb - za) > 1e-8f ? (viewport.z - za) / (zb - za) : 0;
    return a + (b - a) * t;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint({screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()),
                                 screen.z});
}

bool Camera::IsVisible(const Bounds& bounds) const {
    // The planes are rebuilt on each call; to test many boxes, compute them once and call
    // TestPlanesAABB directly.
    return GeometryUtility::TestPlanesAABB(GeometryUtility::CalculateFrustumPlanes(*this), bounds);
}

}  // namespace engine
