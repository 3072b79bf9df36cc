/*
 * Swaps the visible parts of the player object and the values tied to them when a robot is
 * equipped. Start passes the saved robot to SwitchCurrentRobot, which stores the choice, hides the
 * old model and leg style, shows the new ones and ends by having vitals, movement and wallet
 * reload. currentRobotIndex is the state these steps share: it must keep the outgoing index until
 * the old parts are hidden.
 */
#include "game/play/RobotsManager.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/physics/Collider.h"
#include "game/play/ColorEditor.h"
#include "game/play/MovementController.h"
#include "game/play/PlayState.h"
#include "game/play/PlayerStates.h"
#include "game/play/RobotController.h"
#include "game/state/ResourcesManager.h"
#include "game/state/SceneInstance.h"

namespace {

// Gives null for a leg without children or a style outside the leg's range, so a leg that lacks a
// style is simply skipped.
engine::GameObject* StyleChild(engine::GameObject* leg, int style) {
    engine::Transform* styles = leg->transform()->childCount() > 0 ? leg->transform()->GetChild(0) : nullptr;
    if (!styles || style < 0 || style >= styles->childCount()) return nullptr;
    return styles->GetChild(style)->gameObject();
}

}  // namespace

void RobotsManager::Awake() {
    ClaimInstance(instance, this);
}

void RobotsManager::Start() {
    SwitchCurrentRobot(play::EquippedRobot());
    if (colorEditor) colorEditor->OnStartUpdate();
}

int RobotsManager::LegStyle(int robotIndex) {
    switch (robotIndex) {
        case 0: return 0;
        case 1:
        case 2: return 1;
        case 3:
        case 4: return 2;
        default: return robotIndex;
    }
}

void RobotsManager::ShowModel(int robotIndex, bool show) {
    if (robotIndex < 0 || static_cast<size_t>(robotIndex) >= robotModels.size()) return;
    if (engine::GameObject* model = robotModels[static_cast<size_t>(robotIndex)].Get()) model->SetActive(show);
}

void RobotsManager::ShowLegStyle(int style, bool show) {
    for (const auto& leg : robotLegs) {
        if (!leg) continue;
        if (engine::GameObject* child = StyleChild(leg.Get(), style)) child->SetActive(show);
    }
}

// A null robot is turned away before anything is saved or hidden.
void RobotsManager::SwitchCurrentRobot(Robot* robot) {
    if (!robot) {
        engine::Log::Error("RobotsManager: no robot to equip; the shown robot stays");
        return;
    }
    play::SaveEquippedRobot(robot);
    const int index = robot->robotData.robotIndex;
    if (auto* capsule = GetComponent<engine::CapsuleCollider>())
        capsule->radius = index == 3 || index == 4 ? largeColliderRadius : colliderRadius;
    ShowModel(currentRobotIndex, false);
    currentRobot = robot;
    // With six legs in the list, only indices 4 and 5 are switched here; the first four are left
    // as they are.
    for (size_t i = firstExtraLeg; i < robotLegs.size(); ++i)
        if (robotLegs[i]) robotLegs[i]->SetActive(robot->robotData.sixLegs);
    // Hiding has to come before showing. Robots 1 and 2 share style 1, so going from 1 to 2 turns
    // that style off and then on again; the reverse order would leave the legs bare.
    ShowLegStyle(LegStyle(currentRobotIndex), false);
    currentRobotIndex = index;
    ShowModel(currentRobotIndex, true);
    ShowLegStyle(LegStyle(currentRobotIndex), true);
    if (RobotController* controller = RobotController::Instance()) controller->initHeight = robot->robotData.robotHeight;
    ChangeAndSetUpRobot();
}

void RobotsManager::ChangeAndSetUpRobot() {
    if (PlayerStates* vitals = PlayerStates::Instance()) vitals->LoadStatesData();
    if (MovementController* movement = MovementController::Instance()) movement->LoadSpeedData();
    if (ResourcesManager* wallet = ResourcesManager::Instance()) wallet->LoadMaxStockData();
}

void RobotsManager::ActivateLeg(bool active) {
    for (size_t i = 0; i < robotLegs.size(); ++i) {
        if (!robotLegs[i]) continue;
        // Activating the legs of a robot without six of them, or with no current robot, keeps the
        // extra ones off.
        robotLegs[i]->SetActive(active && (i < firstExtraLeg || SixLegged()));
    }
}
