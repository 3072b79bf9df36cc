/*
 * Implements the pressed, hovered and disabled behaviour shared by widgets, and the button, toggle
 * and slider built on it. Pointer handlers just record flags or change a value; UiLateUpdate then
 * derives the look from the current state every frame, so a change made directly to a field shows
 * up without a notification. Toggle and Slider run the base update first and then refresh their
 * own parts. Values are stored before their events go out, so a listener reads the new state.
 */
#include "engine/ui/Selectable.h"

#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/UiInput.h"

namespace engine {

bool Selectable::IsInteractable() const { return interactable && GroupStateOf(gameObject()).interactable; }

// The order of the tests is the priority: disabled hides a press, and a press hides hovering.
SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (isPointerDown) return SelectionState::Pressed;
    if (isPointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Graphic* Selectable::transitionGraphic() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    // Prefers the rectangle's own list of graphics and falls back to a component lookup when there
    // is no rectangle or its list is empty.
    if (const RectTransform* r = rectTransform(); r && !r->graphics().empty()) return r->graphics().front();
    return GetComponent<Graphic>();
}

// A press on a widget that can't be used isn't remembered, so enabling it while the pointer is
// still held doesn't make it look pressed.
void Selectable::OnPointerDown(PointerEventData&) { isPointerDown = IsInteractable(); }
void Selectable::OnPointerUp(PointerEventData&) { isPointerDown = false; }
void Selectable::OnPointerEnter(PointerEventData&) { isPointerInside = true; }
void Selectable::OnPointerExit(PointerEventData&) { isPointerInside = false; }

// Clears both flags so that a widget disabled in the middle of a press or hover doesn't come back
// in that state.
void Selectable::OnDisable() {
    isPointerDown = false;
    isPointerInside = false;
    if (Graphic* g = transitionGraphic()) g->tint = colors.normalColor;
    UiBehaviour::OnDisable();
}

void Selectable::UiLateUpdate(float) {
    Graphic* g = transitionGraphic();
    if (!g) return;
    if (transition == SelectableTransition::None) {
        // Written every frame, so switching the transition off at run time also removes the last
        // state's tint.
        g->tint = Color{};
        return;
    }
    // The layout pass has just combined the canvas groups above this widget.
    const RectTransform* r = rectTransform();
    // Reads the result stored by layout; without a rectangle there is none, and the groups are
    // asked directly.
    const bool groupsAllow = r ? r->computed().interactable : GroupStateOf(gameObject()).interactable;
    SelectionState state = SelectionState::Disabled;
    if (interactable && groupsAllow) state = isPointerDown ? SelectionState::Pressed
                                             : isPointerInside ? SelectionState::Highlighted
                                                               : SelectionState::Normal;
    Color c = colors.normalColor;
    switch (state) {
        case SelectionState::Normal: c = colors.normalColor; break;
        case SelectionState::Highlighted: c = colors.highlightedColor; break;
        case SelectionState::Pressed: c = colors.pressedColor; break;
        case SelectionState::Disabled: c = colors.disabledColor; break;
    }
    const float m = colors.colorMultiplier;
    // The multiplier scales alpha as well, and each channel stops at 1: 0.784 with a multiplier of
    // 1.5 would be 1.176 and becomes 1.
    g->tint = {std::min(1.0f, c.r * m), std::min(1.0f, c.g * m), std::min(1.0f, c.b * m), std::min(1.0f, c.a * m)};
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

// Pointer clicks come through here too, so both routes obey the same conditions. True means the
// click was accepted, whether or not anything listens.
bool Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

// Setting the present value raises no event, which also ends the loop when two toggles set each
// other from their listeners.
void Toggle::SetIsOn(bool value) {
    if (on == value) return;
    on = value;
    onValueChanged.Invoke(on);
}

// The check mark follows in the next UiLateUpdate.
void Toggle::SetIsOnWithoutNotify(bool value) { on = value; }

void Toggle::OnPointerClick(PointerEventData&) {
    if (isActiveAndEnabled() && IsInteractable()) SetIsOn(!on);
}

void Toggle::UiLateUpdate(float dt) {
    Selectable::UiLateUpdate(dt);
    if (Graphic* g = graphic.Get(); g && g->enabled() != on) g->SetEnabled(on);
}

float Slider::Clamped(float v) const {
    // The two limits may be given in reverse order, but clamping needs the smaller one first.
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    if (!std::isfinite(v)) v = lo;  // a broken value shows the start, never NaN geometry
    v = Math::Clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

// Clamped on reading as well, because the limits are public and current can be filled in through
// Reflect without passing Set.
float Slider::value() const { return Clamped(current); }
void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
    const float next = Clamped(v);
    // Compares the value after clamping and rounding, so dragging within one whole-number step
    // raises no repeated events.
    if (next == current) return;
    current = next;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(current);
}

float Slider::normalizedValue() const {
    // An empty range has no fraction, and dividing by its width would fail.
    if (minValue == maxValue) return 0;
    return Math::InverseLerp(minValue, maxValue, value());
}

// With limits of 10 and 30, 0.25 gives 15. The limits are passed as given, so with reversed ones 0
// still means minValue.
void Slider::SetNormalizedValue(float n) { SetValue(Math::LerpUnclamped(minValue, maxValue, Math::Clamp01(n))); }

// Places the parts by anchors, as fractions of their parents, so they follow a resize without
// recalculation. At n = 0.25, left to right gives the fill 0..0.25 and the handle 0.25; right to
// left gives 0.75..1 and 0.75. Across the axis both span the full parent.
void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
    if (RectTransform* fill = fillRect.Get()) {
        Vector2 lo(0), hi(1);
        if (reverse)
            lo[axis] = 1 - n;
        else
            hi[axis] = n;
        fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vector2 lo(0), hi(1);
        lo[axis] = hi[axis] = reverse ? 1 - n : n;
        handle->SetAnchors(lo, hi);
    }
}

void Slider::UiLateUpdate(float dt) {
    Selectable::UiLateUpdate(dt);
    UpdateVisuals();
}

void Slider::UpdateDrag(const PointerEventData& e) {
    if (!IsInteractable()) return;
    // The track is the fill's parent, else the handle's, else the slider itself.
    RectTransform* track = rectTransform();
    if (RectTransform* f = fillRect.Get(); f && f->parentRect()) track = f->parentRect();
    else if (RectTransform* h = handleRect.Get(); h && h->parentRect()) track = h->parentRect();
    Vector2 local;
    if (!track || !ScreenPointToLocalPoint(*track, e.position, local)) return;
    const Rect r = track->rect();
    const int axis = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
    if (r.size()[axis] <= 0) return;
    // Measured from the track's low edge: on a track from -100 to 100, a local 50 gives 150 / 200
    // = 0.75, which the reversed directions turn into 0.25. Positions outside the track stop at
    // its ends.
    float n = Math::Clamp01((local[axis] - r.min()[axis]) / r.size()[axis]);
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) n = 1 - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    // Pressing alone already moves the value to the pointer, before any drag.
    UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) { UpdateDrag(e); }
void Slider::OnInitializePotentialDrag(PointerEventData&) {}

}  // namespace engine
