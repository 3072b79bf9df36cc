/*
 * Toggles a panel between a recorded closed size and an open size picked by how many of its
 * children are active. OpenMenu and CloseMenu raise their event, turn the arrow and start Resizing
 * coroutines. The open state lives in Prefs and is normally written when a coroutine ends, so
 * isOpen reports the old state during the animation. Start must record the closed sizes before it
 * opens anything.
 */
#include "game/ui/RessourcesButton.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/state/Prefs.h"
#include "library/core/TolvaneTools.h"

using TolvaneLibrary::Core::TolvaneTools;

bool RessourcesButton::isOpen() const {
    if (!Prefs().HasKey(openKey)) return defaultOpeningState;
    return Prefs().GetInt(openKey, 0) == 1;
}

void RessourcesButton::SetIsOpen(bool open) { Prefs().SetInt(openKey, open ? 1 : 0); }

void RessourcesButton::Awake() {
    ExposeMethod("ResizePanel", [this] { ResizePanel(); });
}

void RessourcesButton::Start() {
    if (engine::Button* button = ButtonQuest.Get()) button->onClick.AddListener(*this, [this] { OpenCloseMenu(); });
    // Read before OpenMenu can change them: these scene sizes are what CloseMenu later shrinks
    // back to.
    if (const engine::RectTransform* own = engine::RectOf(gameObject())) startSizeButton = own->sizeDelta();
    if (const engine::RectTransform* panel = Panel.Get()) startSizePanel = panel->sizeDelta();
    if (isOpen())
        OpenMenu();
    else
        CloseMenu();
}

void RessourcesButton::OpenCloseMenu() {
    if (isOpen())
        CloseMenu();
    else
        OpenMenu();
}

// Gives the index into targetSizePanel, not the count: three active children give 2, while no
// active child or no panel gives -1.
int RessourcesButton::GetActiveMission() const {
    const engine::RectTransform* panel = Panel.Get();
    if (!panel) return -1;
    int active = 0;
    for (const engine::Transform* child : panel->transform()->Children())
        if (child->gameObject()->activeSelf()) ++active;
    return active - 1;
}

const engine::Vector2* RessourcesButton::PanelTarget() const {
    const int index = GetActiveMission();
    // Also refuses more active entries than there are sizes: with four sizes, five active entries
    // give index 4, which is out of range.
    if (index < 0 || index >= static_cast<int>(targetSizePanel.size())) return nullptr;
    return &targetSizePanel[static_cast<size_t>(index)];
}

void RessourcesButton::OpenMenu() {
    OnOpen.Invoke();
    if (isResizing) Resize(true, engine::RectOf(gameObject()), targetSizeButton);
    if (engine::RectTransform* arrow = Arrow.Get()) TolvaneTools::EulerUI(arrow, openArrow, duration);
    if (const engine::Vector2* target = PanelTarget()) {
        Resize(true, Panel.Get(), *target);
    } else {
        // No active entry has a size to open to: the panel stays as it is, the state is still kept.
        engine::Log::Warning("RessourcesButton: no panel size for " + std::to_string(GetActiveMission() + 1) +
                             " active entries");
        // With isResizing set, the button's own resize stores the state when it ends; otherwise no
        // routine runs here, so it is stored directly.
        if (!isResizing) SetIsOpen(true);
    }
}

void RessourcesButton::CloseMenu() {
    if (!isOpen()) return;
    OnClose.Invoke();
    if (isResizing) Resize(false, engine::RectOf(gameObject()), startSizeButton);
    if (engine::RectTransform* arrow = Arrow.Get()) TolvaneTools::EulerUI(arrow, closedArrow, duration);
    if (Panel)
        Resize(false, Panel.Get(), startSizePanel);
    else if (!isResizing)
        SetIsOpen(false);
}

void RessourcesButton::ResizePanel() {
    if (!isOpen()) return;
    const engine::Vector2* target = PanelTarget();
    const engine::RectTransform* panel = Panel.Get();
    if (!target || !panel) return;
    const engine::Vector2 d = panel->sizeDelta() - *target;
    // Compares the squared distance, so a difference below 0.00001 units counts as equal and does
    // not block the button for a pointless animation.
    if (d.x * d.x + d.y * d.y >= 1e-10f) Resize(true, Panel.Get(), *target);
}

void RessourcesButton::Resize(bool open, engine::RectTransform* rect, engine::Vector2 target) {
    if (!rect) return;
    StartCoroutine(Resizing(open, engine::Handle<engine::RectTransform>(rect), target));
}

// Takes a handle because the rect may be destroyed between two frames; it is looked up again at
// each step.
engine::Routine RessourcesButton::Resizing(bool open, engine::Handle<engine::RectTransform> rect,
                                           engine::Vector2 target) {
    // Blocks the toggle while the stored state still lags behind the animation.
    if (engine::Button* button = ButtonQuest.Get()) button->interactable = false;
    const engine::Vector2 start = rect ? rect->sizeDelta() : target;
    float elapsed = 0;
    // With a duration of 2, an elapsed time of 0.5 gives a quarter of the way. A duration of 0
    // skips the loop and the size is set at once.
    while (elapsed < duration) {
        if (engine::RectTransform* r = rect.Get())
            r->SetSizeDelta(start + (target - start) * std::clamp(elapsed / duration, 0.0f, 1.0f));
        co_await engine::WaitForNextFrame{};
        elapsed += engine::Time::deltaTime();
    }
    // The last step inside the loop falls short of the end, so the exact target is written here.
    if (engine::RectTransform* r = rect.Get()) r->SetSizeDelta(target);
    if (engine::Button* button = ButtonQuest.Get()) button->interactable = true;
    SetIsOpen(open);
}
