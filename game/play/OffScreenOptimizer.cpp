#include "game/play/OffScreenOptimizer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/play/RatAi.h"
#include "game/play/RatsManager.h"

void OffScreenOptimizer::Start() {
    mainCamera = engine::Camera::main();
    IsOn = true;
    viewportOffsetX = startOffsetX;
    viewportOffsetY = startOffsetY;
    rat = GetComponent<RatAi>();
    forRats = static_cast<bool>(rat);
    body = GetComponent<engine::Collider>();
    rigidbody = GetComponent<engine::Rigidbody>();
}

bool OffScreenOptimizer::InViewport(const engine::Vector3& viewport, float offsetX, float offsetY) {
    return viewport.z > 0 && viewport.x > -offsetX && viewport.x < 1 + offsetX && viewport.y > -offsetY &&
           viewport.y < 1 + offsetY;
}

bool OffScreenOptimizer::IsInCameraView(const engine::Camera& camera, float offsetX, float offsetY) const {
    return InViewport(camera.WorldToViewportPoint(transform()->position()), offsetX, offsetY);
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

namespace {

engine::GameObject* FirstChild(const engine::Transform* t) {
    return t->childCount() > 0 ? t->GetChild(0)->gameObject() : nullptr;
}

}  // namespace

void OffScreenOptimizer::Sleep() {
    if (body) body->SetEnabled(false);
    if (rigidbody) {
        awakeGravity = rigidbody->useGravity;
        awakeKinematic = rigidbody->isKinematic;
        rigidbody->useGravity = false;
        rigidbody->isKinematic = true;
    }
    if (rat) rat->Sleep();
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
