/*
 * Declares a scrolling view driven by pointer events and a late per-frame update. The public
 * fields are settings that Reflect passes to a visitor by name, while velocity and the private
 * drag state exist at run time and aren't reflected. Reading a normalized position computes it
 * afresh from the current rectangles, so nothing cached needs refreshing after a layout change.
 */
#pragma once
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiBehaviour.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// Unrestricted applies no limits, Elastic lets a drag overshoot and springs back, and Clamped
// stops at the edge.
enum class ScrollMovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

// A view that moves its content by dragging, with inertia after release. Normalized positions run
// 0..1 per axis (0 = left / bottom).
class ScrollRect : public UiBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    // While this is empty, dragging, the wheel and the frame update do nothing, and normalized
    // positions read 0.
    Handle<RectTransform> content;
    Handle<RectTransform> viewport;  // its own rectangle when empty
    bool horizontal = true;
    bool vertical = true;
    ScrollMovementType movementType = ScrollMovementType::Elastic;
    // Smoothing time of the spring back to the edge, used by Elastic; larger is slower. Values
    // below 0.0001 are raised to that on use.
    float elasticity = 0.1f;
    bool inertia = true;
    // Share of the speed left after one second of gliding: 0 stops at once, and 1 would never slow
    // down.
    float decelerationRate = 0.135f;
    float scrollSensitivity = 40;  // canvas units per wheel notch
    // Raised from UiLateUpdate with the normalized position, so a listener hears of a change in
    // that update and not inside the setter.
    UiEvent<Vector2> onValueChanged;

    template <class V>
    void Reflect(V& v) {
        v("content", content);
        v("viewport", viewport);
        v("horizontal", horizontal);
        v("vertical", vertical);
        v("movementType", movementType);
        v("elasticity", elasticity);
        v("inertia", inertia);
        v("decelerationRate", decelerationRate);
        v("scrollSensitivity", scrollSensitivity);
        v("onValueChanged", onValueChanged);
    }

    // Content speed per axis in units per second. It is measured during a drag when inertia is on
    // and used up after release.
    Vector2 velocity{0, 0};

    Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const { return NormalizedOnAxis(0); }
    float verticalNormalizedPosition() const { return NormalizedOnAxis(1); }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedOnAxis(v, 0); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedOnAxis(v, 1); }
    void StopMovement() { velocity = Vector2(0); }
    bool dragging() const { return isDragging; }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void OnDisable() override;
    void UiLateUpdate(float dt) override;

private:
    RectTransform* View() const;
    // Content and view bounds in the view's local units; content grown to the view's size when smaller.
    bool Bounds(Rect& view, Rect& contentBounds) const;
    float NormalizedOnAxis(int axis) const;
    void SetNormalizedOnAxis(float value, int axis);
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentPosition(Vector2 position);

    // Press point in the view's local space; together with contentStartPosition it fixes the
    // drag's origin.
    Vector2 pointerStartLocal{0};
    Vector2 contentStartPosition{0};
    // Content position at the end of the last update, the basis for both drag speed and change
    // detection; hasPrevious tells whether it may be used for the latter.
    Vector2 previousPosition{0};
    bool isDragging = false;
    bool hasPrevious = false;
};

}  // namespace engine
