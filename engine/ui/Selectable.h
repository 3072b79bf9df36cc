/*
 * Declares the base for widgets that react to the pointer, with a button, a toggle and a slider
 * derived from it. The base holds the press and hover flags and the state colours; the derived
 * classes add a click event or a value with its change event. Each derived Reflect calls the
 * base's first, so the shared settings are visited along with its own. Values visited this way are
 * written straight into the fields and raise no events.
 */
#pragma once
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// Tints for the four states. A state's colour is multiplied by colorMultiplier and capped at 1 per
// channel before it becomes the graphic's tint.
struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    float colorMultiplier = 1;

    template <class V>
    void Reflect(V& v) {
        v("normalColor", normalColor);
        v("highlightedColor", highlightedColor);
        v("pressedColor", pressedColor);
        v("disabledColor", disabledColor);
        v("colorMultiplier", colorMultiplier);
    }
};

// Worked out on demand from the flags and never stored, so it can't fall out of step with them.
enum class SelectionState { Normal, Highlighted, Pressed, Disabled };
// None resets the graphic's tint to a default Color; ColorTint applies the state colours.
enum class SelectableTransition { None = 0, ColorTint = 1 };

// A widget the player operates: interactable flag (also switched off by canvas groups above) and a
// colour tint of its target graphic for each state.
class Selectable : public UiBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    // The widget's own switch. A canvas group above can still forbid use while this is true, so
    // ask IsInteractable for the combined answer.
    bool interactable = true;
    SelectableTransition transition = SelectableTransition::ColorTint;
    ColorBlock colors;
    Handle<Graphic> targetGraphic;  // the object's own graphic when empty

    template <class V>
    void Reflect(V& v) {
        v("interactable", interactable);
        v("transition", transition);
        v("colors", colors);
        v("targetGraphic", targetGraphic);
    }

    bool IsInteractable() const;
    SelectionState currentSelectionState() const;
    // The graphic the state colours tint: the target, else the object's own.
    Graphic* transitionGraphic() const;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnDisable() override;
    void UiLateUpdate(float dt) override;

protected:
    // Set by a press on a usable widget and cleared on release or disable. It can stay true if the
    // widget becomes unusable meanwhile; the disabled state then takes precedence.
    bool isPointerDown = false;
    bool isPointerInside = false;
};

// Adds a click event to the base. Pointer clicks and Press end in the same check and the same
// event.
class Button : public Selectable, public IPointerClickHandler {
public:
    UiEvent<> onClick;

    template <class V>
    void Reflect(V& v) {
        Selectable::Reflect(v);
        v("onClick", onClick);
    }

    void OnPointerClick(PointerEventData& e) override;
    // A click from code (tests, shortcuts): heard only while active and interactable.
    bool Press();
};

// A two-state widget: a click flips it while it is active and interactable, and the change event
// carries the new state.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    Handle<Graphic> graphic;  // the check mark, enabled while on
    UiEvent<bool> onValueChanged;

    template <class V>
    void Reflect(V& v) {
        Selectable::Reflect(v);
        // Fills the state directly, so no event is raised; the check mark catches up in the late
        // update.
        v("isOn", on);
        v("graphic", graphic);
        v("onValueChanged", onValueChanged);
    }

    bool isOn() const { return on; }
    // Raises onValueChanged if the state really changes; the other setter stays silent.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    void OnPointerClick(PointerEventData& e) override;
    void UiLateUpdate(float dt) override;

private:
    bool on = true;
};

// Names the way the value grows. The first two run along x and the others along y; RightToLeft and
// TopToBottom mirror the fraction.
enum class SliderDirection { LeftToRight = 0, RightToLeft, BottomToTop, TopToBottom };

// A value between min and max shown by a fill and a handle; draggable while interactable.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    // Either part may be empty. The parent of the fill, or failing that of the handle, also serves
    // as the track that pointer positions are measured against.
    Handle<RectTransform> fillRect;
    Handle<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    UiEvent<float> onValueChanged;

    template <class V>
    void Reflect(V& v) {
        Selectable::Reflect(v);
        v("fillRect", fillRect);
        v("handleRect", handleRect);
        v("direction", direction);
        v("minValue", minValue);
        v("maxValue", maxValue);
        v("wholeNumbers", wholeNumbers);
        // Visits the raw number, which may lie outside the limits; value() clamps it when read.
        v("value", current);
        v("onValueChanged", onValueChanged);
    }

    float value() const;
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void UiLateUpdate(float dt) override;
    // Sets the anchors of fill and handle from the current value. It runs on a change and again
    // every late update, so edits to the limits or the direction appear by themselves.
    void UpdateVisuals();

private:
    float Clamped(float v) const;
    void Set(float v, bool notify);
    void UpdateDrag(const PointerEventData& e);

    float current = 0;
};

}  // namespace engine
