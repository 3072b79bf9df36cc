/*
 * Runs two settings controls: a vibration toggle that stores its state and shows the matching
 * sprite, and a button that folds a panel in and out. The toggle goes through StorageManager when
 * there is one and straight to Prefs otherwise. The panel's resize runs as a coroutine over
 * several frames.
 */
#include "game/state/services/SettingsToggles.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "game/state/DataManager.h"
#include "game/state/Prefs.h"
#include "game/state/services/AudioManager.h"
#include "game/state/services/HapticManager.h"
#include "library/core/TolvaneTools.h"

namespace {
bool HapticsOn() {
    if (const StorageManager* storage = StorageManager::Instance()) return storage->HapticsOn();
    // Haptics count as on until a value has been stored.
    return Prefs().GetInt("_HapticsOn", 1) == 1;
}
void SetHapticsOn(bool on) {
    if (StorageManager* storage = StorageManager::Instance())
        storage->SetHapticsOn(on);
    else
        Prefs().SetInt("_HapticsOn", on ? 1 : 0);
}
}  // namespace

void TogVib::Start() {
    Show(HapticsOn());
    if (m_Button) {
        const engine::Handle<TogVib> self(this);
        m_Button->onClick.AddListener([self] {
            if (self) self->OnButtonPress();
        });
        registered = true;
    }
}

void TogVib::OnDisable() {
    // The handler is registered once, at start; later enables do not bring it back.
    if (registered && m_Button) m_Button->onClick.RemoveAllListeners();
    registered = false;
}

void TogVib::OnButtonPress() {
    const bool on = !HapticsOn();
    SetHapticsOn(on);
    Show(on);
}

void TogVib::Show(bool on) {
    if (m_ButtonSprite) m_ButtonSprite->sprite = on ? m_OnSprite : m_OffSprite;
}

void TogSettings::Start() {
    if (Button) {
        const engine::Handle<TogSettings> self(this);
        Button->onClick.AddListener([self] {
            if (self) self->OpenCloseMenu();
        });
    }
    // The size found here is the one that closing returns to.
    if (Panel) startSizePanel = Panel->sizeDelta();
}

void TogSettings::OpenCloseMenu() {
    HapticManager::Haptic(HapticTypes::MediumImpact);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayClip(audio->menuClick);
    if (isOpen) {
        if (Icone) TolvaneLibrary::Core::TolvaneTools::EulerUI(Icone.Get(), 270, duration);
        StartCoroutine(Resize(startSizePanel, false));
    } else {
        if (Icone) TolvaneLibrary::Core::TolvaneTools::EulerUI(Icone.Get(), 90, duration);
        StartCoroutine(Resize(targetSizePanel, true));
    }
}

engine::Routine TogSettings::Resize(engine::Vector2 target, bool open) {
    // The button stays off until the end, so a second press cannot start another resize against
    // this one. isOpen also changes only then.
    if (Button) Button->interactable = false;
    const engine::Vector2 from = Panel ? Panel->sizeDelta() : target;
    float elapsed = 0;
    // With duration 2 and elapsed 0.5 the panel is a quarter of the way. A duration of zero skips
    // the loop, and with it the division, and the panel jumps to its target.
    while (elapsed < duration) {
        const float t = std::clamp(elapsed / duration, 0.0f, 1.0f);
        if (Panel) Panel->SetSizeDelta(from + (target - from) * t);
        elapsed += engine::Time::deltaTime();
        co_await engine::WaitForNextFrame{};
    }
    // The loop ends before drawing the full step, so the exact target is set here.
    if (Panel) Panel->SetSizeDelta(target);
    if (Button) Button->interactable = true;
    isOpen = open;
}
