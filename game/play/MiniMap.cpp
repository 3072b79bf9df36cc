/*
 * Each frame eases the minimap camera's orthographic size towards the near or far zoom, whichever
 * the joystick's movement calls for, doing nothing without a camera.
 */
#include "game/play/MiniMap.h"

#include "engine/core/Math.h"
#include "engine/scene/render/Camera.h"
#include "game/play/CameraController.h"

void MiniMap::Update() {
    engine::Camera* camera = minimapCamera.Get();
    if (!camera) return;
    const float target = CameraController::RobotIsMoving(moveMagnetude) ? minZoomDistance : maxZoomDistance;
    camera->orthographicSize =
        engine::Math::LerpUnclamped(camera->orthographicSize, target, CameraController::BlendFactor(zoomSpeed));
}
