/*
 * Copies the main camera's forward and up axes onto this object's rotation in LateUpdate, and does
 * nothing without a camera.
 */
#include "game/play/LookAtCamera.h"

#include "engine/core/Math.h"
#include "engine/scene/render/Camera.h"

void LookAtCamera::Start() {
    if (engine::Camera* main = engine::Camera::main()) cameraTransform = main->transform();
}

void LookAtCamera::LateUpdate() {
    const engine::Transform* camera = cameraTransform.Get();
    if (!camera) return;
    transform()->SetRotation(engine::Math::LookRotation(camera->forward(), camera->up()));
}
