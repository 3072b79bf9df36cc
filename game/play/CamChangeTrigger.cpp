/*
 * Reports the zone index of an entered trigger to the camera rig, then to the tutorial, which is
 * told even when no rig exists.
 */
#include "game/play/CamChangeTrigger.h"

#include "engine/core/Log.h"
#include "engine/scene/physics/Collider.h"
#include "game/play/CameraController.h"
#include "game/world/TutorialManager.h"

void CamChangeTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("CamTrigger")) return;
    engine::Log::Info("Change Cam View");
    if (CameraController* rig = CameraController::Instance()) rig->SetCamView(indexZone);
    TutorialManager::CheckOnCameraZone(indexZone);
}
