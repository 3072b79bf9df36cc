/*
 * Drives the pad that offers the night booster. It shows whether the booster is ready, writes the
 * remaining reload on a label, and offers an ad when the player enters. A successful ad starts the
 * boost through NightModeManager, whose OnReloaded event later turns the pad ready again.
 */
#include "game/play/NightTrigger.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/scene/physics/Collider.h"
#include "game/play/CameraController.h"
#include "game/play/NightModeManager.h"
#include "game/state/services/HapticManager.h"
#include "game/ui/AdsManager.h"

void NightTrigger::Start() {
    NightModeManager* manager = NightModeManager::Instance();
    // The state is also read directly, since an OnReloaded fired before the listener was added
    // would be missed.
    ShowReady(manager && manager->canActivate);
    if (manager) manager->OnReloaded.AddListener(*this, [this] { ShowReady(true); });
}

void NightTrigger::ShowReady(bool ready) {
    if (engine::GameObject* on = Active.Get()) on->SetActive(ready);
    if (engine::GameObject* off = Unactive.Get()) off->SetActive(!ready);
    isReloaded = ready;
}

std::string NightTrigger::FormatReload(float seconds) {
    // Negative time shows as 00:00, and fractions are dropped: 125.7 s gives 02:05.
    const float t = std::max(0.0f, seconds);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(std::floor(t / 60)),
                  static_cast<int>(std::floor(std::fmod(t, 60.0f))));
    return text;
}

void NightTrigger::Update() {
    if (isReloaded) return;
    if (const NightModeManager* manager = NightModeManager::Instance())
        if (engine::Text* label = timeLeft.Get()) label->SetText(FormatReload(manager->nightModeTimeReloaded));
}

void NightTrigger::OnTriggerEnter(engine::Collider& other) {
    engine::Log::Info("TriggerNight");
    if (!other.CompareTag("Player")) return;
    // The ad's answer comes through a callback, so it holds a handle and does nothing if the pad
    // is gone by then.
    const engine::Handle<NightTrigger> self(this);
    if (AdsManager* ads = AdsManager::Instance())
        ads->ShowPopUpAds(AdsManager::AdsType::booster, [self](bool success) {
            if (NightTrigger* pad = self.Get()) pad->ReceiveBooster(success);
        });
}

void NightTrigger::ReceiveBooster(bool success) {
    if (!success) return;
    if (CameraController* camera = CameraController::Instance()) camera->Shake(0.5f, 1);
    HapticManager::Haptic(HapticTypes::HeavyImpact);
    engine::Log::Info("TriggerNightActive");
    if (NightModeManager* manager = NightModeManager::Instance()) manager->StartNightVision();
    // Update writes the label again from here on; with the default 210 s it stays at 03:30 until
    // the boost ends.
    ShowReady(false);
}
