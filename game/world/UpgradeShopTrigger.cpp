/*
 * Opens and closes the robot upgrade view. The player's entry shows the panel, moves the camera,
 * turns the robot and hides the HUD; Zoomout reverses the view, camera, movement and HUD, then
 * saves. Both ends meet in MovementController's canMove flag, and each manager is looked up when
 * needed, so an absent one just skips its step.
 */
#include "game/world/UpgradeShopTrigger.h"

#include "engine/core/Transform.h"
#include "game/play/CameraController.h"
#include "game/play/MovementController.h"
#include "game/state/DataManager.h"
#include "game/state/DisplayQuality.h"
#include "game/state/services/HapticManager.h"
#include "game/ui/UIManager.h"
#include "library/core/TolvaneTools.h"

using TolvaneLibrary::Core::TolvaneTools;

namespace {

engine::GameObject* ParentOf(engine::GameObject* go) {
    engine::Transform* parent = go ? go->transform()->parent() : nullptr;
    return parent ? parent->gameObject() : nullptr;
}

}  // namespace

void UpgradeShopTrigger::Awake() {
    // Makes Zoomout callable by name too, besides the button bound in Start.
    ExposeMethod("Zoomout", [this] { Zoomout(); });
}

void UpgradeShopTrigger::Start() {
    if (engine::Button* close = closeButton.Get()) close->onClick.AddListener(*this, [this] { Zoomout(); });
}

void UpgradeShopTrigger::PlayMenuClip() const {
    if (engine::AudioSource* source = audioS.Get(); source && menuClip) source->PlayOneShot(menuClip.Get());
}

void UpgradeShopTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Player")) return;
    PlayMenuClip();
    HapticManager::Haptic(HapticTypes::Selection);
    engine::GameObject* panel = upgradeUi.Get();
    // Zoomout switches off the parent and leaves the panel's own flag on, so reopening depends on
    // switching the parent on here.
    if (engine::GameObject* parent = ParentOf(panel); parent && !parent->activeSelf()) parent->SetActive(true);
    if (panel) panel->SetActive(true);
    if (CameraController* camera = CameraController::Instance()) camera->UpgradeView();
    if (MovementController* movement = MovementController::Instance(); movement && movement->target) {
        // The callback keeps a handle and resolves it again, since the controller may be gone by
        // the time it runs.
        const engine::Handle<MovementController> robot(movement);
        TolvaneTools::Euler(movement->target.Get(), {0, 180, 0}, turnSeconds, 0, {}, [robot] {
            if (MovementController* m = robot.Get()) m->canMove = false;
        });
    }
    if (UIManager* hub = UIManager::Instance()) hub->ShowHideDelayed(false, 0);
}

void UpgradeShopTrigger::Zoomout() {
    if (engine::GameObject* parent = ParentOf(upgradeUi.Get()); parent && parent->activeSelf()) parent->SetActive(false);
    PlayMenuClip();
    HapticManager::Haptic(HapticTypes::HeavyImpact);
    if (CameraController* camera = CameraController::Instance()) camera->PlayView();
    // Movement and the HUD both come back after hideDelay, 0.5 seconds unless content sets
    // another, while the panel goes at once.
    Invoke("CanMove", hideDelay, [] {
        if (MovementController* movement = MovementController::Instance()) movement->canMove = true;
    });
    if (UIManager* hub = UIManager::Instance()) hub->ShowHideDelayed(true, hideDelay);
    if (PostPcontroller* post = PostPcontroller::Instance()) post->StopAllCoroutines();
    if (DataManager* data = DataManager::Instance()) data->SaveData();
}
