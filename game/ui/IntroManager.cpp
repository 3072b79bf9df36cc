/*
 * Runs the first-launch sequence from a counter: each CheckStep call performs the current step,
 * then advances it. Init starts the sequence only while the intro key is absent, and exposes the
 * methods that carry it on. The last step fades the screen and passes control to HandOver, which
 * opens the story, moves the player to the respawn point and stores the key.
 */
#include "game/ui/IntroManager.h"

#include <string>

#include "game/state/GameManager.h"
#include "game/state/LevelManager.h"
#include "game/state/Prefs.h"
#include "game/state/services/DesignEvents.h"
#include "game/state/services/HapticManager.h"
#include "game/ui/UIManager.h"
#include "game/world/NarrativeManager.h"

namespace {

void SetActive(const engine::Handle<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.Get()) o->SetActive(active);
}

}  // namespace

void IntroManager::Init() {
    ExposeMethod("CheckStep", [this] { CheckStep(); });
    // Exactly "true" opens the keyboard; other text, such as "True", closes it.
    ExposeMethod("ActivateKeyBoard", [this](const std::string& on) { ActivateKeyBoard(on == "true"); });
    if (!Prefs().HasKey(introKey)) CheckStep();
}

void IntroManager::CheckStep() {
    UIManager::CheckCanvas(IntroBox.Get(), true);
    // The opening step is silent; the sound starts with the second call.
    if (step >= 1)
        if (NarrativeManager* director = NarrativeManager::Instance()) director->PlaySound();
    // Steps 0 to 2 are reported, for instance as "IntroTutorial:1"; later calls send nothing.
    if (step >= 0 && step <= lastTrackedStep) DesignEvents::Send("IntroTutorial:" + std::to_string(step), 0);
    switch (step) {
        case 0:
            SetActive(camera, true);
            SetActive(IntroBox, true);
            SetActive(NameStep, true);
            SetActive(ColorStep, false);
            // Stored as soon as the name step opens, so a name exists even before one is entered.
            Prefs().SetString("PlayerName", defaultName);
            break;
        case 1:
            SetActive(NameStep, false);
            SetActive(ColorStep, true);
            SetActive(camera, true);
            break;
        case 2: {
            UIManager* hub = UIManager::Instance();
            // HandOver runs as the transition's callback; without a UIManager it is called
            // directly below, so the intro still ends.
            if (hub) hub->PlayTransition(0, 1, fadeIn, [this] { HandOver(); });
            SetActive(camera, false);
            if (!hub) HandOver();
            break;
        }
        // From step 3 on no step objects are switched, though the counter keeps growing.
        default: break;
    }
    ++step;
}

void IntroManager::HandOver() {
    SetActive(IntroBox, false);
    UIManager::CheckCanvas(IntroBox.Get(), false);
    SetActive(camera, false);
    SetActive(NarrativeBox, true);
    if (NarrativeManager* director = NarrativeManager::Instance()) director->CheckStep();
    if (LevelManager* levels = LevelManager::Instance()) levels->UpdateUI();
    if (const GameManager* hub = GameManager::Instance())
        if (engine::GameObject* robot = hub->Player.Get()) {
            // The robot is inactive while it is moved and comes back already at the respawn point.
            robot->SetActive(false);
            robot->transform()->SetPosition(hub->GetRespawnPosition());
            robot->SetActive(true);
        }
    // Init tests only that this key exists. It is written here and not earlier, so an intro
    // abandoned midway is not marked as done.
    Prefs().SetInt(introKey, 1);
    if (UIManager* ui = UIManager::Instance()) ui->PlayTransition(1, 0, fadeOut);
}

void IntroManager::ActivateKeyBoard(bool active) {
    HapticManager::Haptic(HapticTypes::HeavyImpact);
    SetActive(KeyBoard, active);
}
