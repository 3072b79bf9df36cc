/*
 * Projects each object's position into the camera's viewport every frame and acts only when the
 * result differs from IsOn. An object with a RatAi is put to sleep or woken directly; any other
 * object fires its events. Sleep stores the body's physics flags and WakeUp restores them, so the
 * two must alternate, which the IsOn test in Update ensures.
 */
#include "game/play/OffScreenOptimizer.h"

#include <cmath>
#include <cstdint>

#include <glm/mat4x4.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/play/RatAi.h"
#include "game/play/RatsManager.h"

namespace {

// Every optimizer tests against the same camera in a frame: its matrices are made once per frame.
struct FrameView {
    int64_t camera = -1;
    int frame = -1;
    glm::mat4 view{1};
    glm::mat4 viewProjection{1};
};

const FrameView& ViewOf(const engine::Camera& camera) {
    static FrameView cached;
    const int frame = engine::Time::frameCount();
    // A change of camera or of frame rebuilds both matrices; further calls in that frame with the
    // same camera reuse them.
    if (cached.camera != camera.InstanceId() || cached.frame != frame) {
        cached.camera = camera.InstanceId();
        cached.frame = frame;
        cached.view = camera.worldToCameraMatrix();
        cached.viewProjection = camera.projectionMatrix() * cached.view;
    }
    return cached;
}

// As the camera's own viewport point, from the frame's matrices.
engine::Vector3 ViewportPoint(const engine::Camera& camera, const engine::Vector3& world) {
    const FrameView& v = ViewOf(camera);
    const glm::vec4 clip = v.viewProjection * glm::vec4(world, 1);
    // A w near 0 would make the divisions below overflow, so a tiny positive value takes its
    // place.
    const float w = std::abs(clip.w) > 1e-8f ? clip.w : 1e-8f;
    const float depth = (v.view * glm::vec4(world, 1)).z;
    // Dividing by w gives -1 to 1 across the screen, and the halving and shift turn that into 0 to
    // 1: clip.x 1 with w 2 gives 0.75.
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, depth};
}

engine::GameObject* FirstChild(const engine::Transform* t) {
    return t->childCount() > 0 ? t->GetChild(0)->gameObject() : nullptr;
}

}  // namespace

void OffScreenOptimizer::Start() {
    mainCamera = engine::Camera::main();
    IsOn = true;
    viewportOffsetX = startOffsetX;
    viewportOffsetY = startOffsetY;
    rat = GetComponent<RatAi>();
    // Replaces whatever the scene loaded: having a RatAi on the same object decides the mode.
    forRats = static_cast<bool>(rat);
    body = GetComponent<engine::Collider>();
    rigidbody = GetComponent<engine::Rigidbody>();
}

bool OffScreenOptimizer::InViewport(const engine::Vector3& viewport, float offsetX, float offsetY) {
    // With an offsetX of 0.1, x passes between -0.1 and 1.1. The depth test is needed because a
    // point behind the camera can still divide to an x and y inside the screen.
    return viewport.z > 0 && viewport.x > -offsetX && viewport.x < 1 + offsetX && viewport.y > -offsetY &&
           viewport.y < 1 + offsetY;
}

bool OffScreenOptimizer::IsInCameraView(const engine::Camera& camera, float offsetX, float offsetY) const {
    return InViewport(ViewportPoint(camera, transform()->position()), offsetX, offsetY);
}

void OffScreenOptimizer::Update() {
    const engine::Camera* camera = mainCamera.Get();
    if (!camera) return;
    const bool inView = IsInCameraView(*camera, viewportOffsetX, viewportOffsetY);
    if (inView && !IsOn) {
        if (forRats)
            WakeUp();
        else
            InScreen.Invoke();
        IsOn = true;
    } else if (!inView && IsOn) {
        if (forRats) {
            // Near the robot it keeps running, and is tested again next frame.
            const RatsManager* registry = RatsManager::Instance();
            if (registry && registry->isNearPlayer(transform())) return;
            Sleep();
        } else {
            OffScreen.Invoke();
        }
        IsOn = false;
    }
}


void OffScreenOptimizer::Sleep() {
    if (body) body->SetEnabled(false);
    if (rigidbody) {
        awakeGravity = rigidbody->useGravity;
        awakeKinematic = rigidbody->isKinematic;
        rigidbody->useGravity = false;
        rigidbody->isKinematic = true;
    }
    if (rat) rat->Sleep();
    // Only the first child is hidden; the object itself stays active so that Update can go on
    // testing the view.
    if (engine::GameObject* visual = FirstChild(transform())) visual->SetActive(false);
}

void OffScreenOptimizer::WakeUp() {
    if (body) body->SetEnabled(true);
    // The body gets back what it had: a template's kinematic enemy stays kinematic.
    if (rigidbody) {
        rigidbody->useGravity = awakeGravity;
        rigidbody->isKinematic = awakeKinematic;
    }
    if (rat) rat->WakeUp();
    if (engine::GameObject* visual = FirstChild(transform())) visual->SetActive(true);
}
