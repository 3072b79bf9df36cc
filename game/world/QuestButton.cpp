/*
 * Folds and unfolds the quest panel by animating the button and the panel between their recorded
 * start sizes and the configured open sizes. OpenCloseMenu picks the targets and starts up to two
 * resizes, which share the pending counter; the last to finish flips isOpen and frees the button
 * again.
 */
#include "game/world/QuestButton.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "library/core/TolvaneTools.h"

using TolvaneLibrary::Core::TolvaneTools;

void QuestButton::Start() {
    // The folded sizes are taken from the layout, so this must run before the first unfolding.
    if (const engine::RectTransform* own = engine::RectOf(gameObject())) startSizeButton = own->sizeDelta();
    if (const engine::RectTransform* panel = Panel.Get()) startSizePanel = panel->sizeDelta();
    if (engine::Button* button = ButtonQuest.Get()) button->onClick.AddListener(*this, [this] { OpenCloseMenu(); });
}

void QuestButton::OpenCloseMenu() {
    // A press during a running resize is dropped, as isOpen still holds the old state.
    if (pending > 0) return;
    const bool open = !isOpen;
    engine::Vector2 panelTarget = startSizePanel;
    if (open) {
        // Two shown lines take entry 1; five lines with three sizes take entry 2, the last.
        int shown = 0;
        if (const engine::RectTransform* panel = Panel.Get())
            for (const engine::Transform* child : panel->transform()->Children())
                shown += child->gameObject()->activeSelf() ? 1 : 0;
        // More lines than sizes take the largest; none keeps the folded size.
        if (shown > 0 && !targetSizePanel.empty())
            panelTarget = targetSizePanel[static_cast<size_t>(std::min<int>(shown, targetSizePanel.size()) - 1)];
    }
    Resize(engine::RectOf(gameObject()), open ? targetSizeButton : startSizeButton, open);
    Resize(Panel.Get(), panelTarget, open);
    if (engine::RectTransform* arrow = Arrow.Get()) TolvaneTools::EulerUI(arrow, open ? openArrow : closedArrow, duration);
    if (engine::RectTransform* text = QuestText.Get()) {
        const float s = open ? openTextScale : 1.0f;
        TolvaneTools::Scale(text->transform(), engine::Vector3(s, s, s), duration);
    }
}

void QuestButton::Resize(engine::RectTransform* rect, engine::Vector2 target, bool open) {
    if (!rect) return;
    const engine::Handle<engine::RectTransform> handle(rect);
    // Captured once, so the size moves in a straight line from here to the target as t goes from 0
    // to 1.
    const engine::Vector2 start = rect->sizeDelta();
    if (engine::Button* button = ButtonQuest.Get()) button->interactable = false;
    ++pending;
    TolvaneTools::Interp(
        [handle, start, target](float t) {
            if (engine::RectTransform* r = handle.Get()) r->SetSizeDelta(start + (target - start) * t);
        },
        0, 1, duration, 0, {}, [this, self = engine::Handle<QuestButton>(this), open] {
            // The handle is tested before any member is touched, because the button may be
            // destroyed during the animation.
            if (!self) return;
            if (--pending > 0) return;
            isOpen = open;
            if (engine::Button* button = ButtonQuest.Get()) button->interactable = true;
        });
}
