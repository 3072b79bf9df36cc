/*
 * Moves a content rectangle behind a view, from drags, the wheel or code, and keeps it from
 * leaving gaps at the edges. The pointer handlers and SetNormalizedOnAxis place the content at
 * once, while UiLateUpdate does the work that takes time: springing back, gliding, measuring drag
 * speed and raising the change event. They share velocity, in units per second, and the drag start
 * recorded by OnBeginDrag, without which OnDrag does nothing. Limits come from Bounds by way of
 * CalculateOffset, which turns a proposed move into the correction it needs.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/ui/UiInput.h"

namespace engine {

namespace {

// Turns the distance pulled past an edge into the smaller distance shown. The result keeps the
// sign of the pull and approaches viewSize without reaching it, so the pull gets stiffer: with a
// view of 200, pulling 100 gives (1 - 1 / 1.275) * 200, about 43. A view without size gives 0,
// which also avoids dividing by zero.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

}  // namespace

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.Get()) return v;
    return rectTransform();
}

// Returns false when the content is unset or the view's transform can't be inverted, for instance
// at zero scale; the outputs are then not to be used. Composing the inverse view transform with
// the content's puts both rectangles in one space, so they can be compared edge by edge.
bool ScrollRect::Bounds(Rect& view, Rect& contentBounds) const {
    const RectTransform* v = View();
    const RectTransform* c = content.Get();
    if (!v || !c) return false;
    view = v->rect();
    UiTransform2D inv;
    if (!UiMath::Invert(v->LocalToCanvas(), inv)) return false;
    contentBounds = UiMath::Bounds(UiMath::Compose(inv, c->LocalToCanvas()), c->rect());
    // Content smaller than the view keeps to its pivot side.
    for (int axis = 0; axis < 2; ++axis) {
        // With a view of 300 and content of 100, excess is 200. A pivot of 0 leaves the low edge
        // in place and extends the high one; a pivot of 1 moves the low edge down by 200 and keeps
        // the high one. Afterwards the content is at least as large as the view, which
        // CalculateOffset relies on.
        const float excess = view.size()[axis] - contentBounds.size()[axis];
        if (excess <= 0) continue;
        const float p = c->pivot()[axis];
        if (axis == 0) {
            contentBounds.x -= excess * p;
            contentBounds.width += excess;
        } else {
            contentBounds.y -= excess * p;
            contentBounds.height += excess;
        }
    }
    return true;
}

float ScrollRect::NormalizedOnAxis(int axis) const {
    Rect view, bounds;
    if (!Bounds(view, bounds)) return 0;
    const float hidden = bounds.size()[axis] - view.size()[axis];
    // Nothing is hidden, so there is no range to divide by; the answer is just which side of the
    // view's low edge the content starts on.
    if (hidden <= 0.001f) return view.min()[axis] > bounds.min()[axis] ? 1.0f : 0.0f;
    // Content of 500 in a view of 200 hides 300; if it starts 150 below the view's low edge, the
    // result is 0.5. An elastic pull can take this outside 0..1.
    return (view.min()[axis] - bounds.min()[axis]) / hidden;
}

// Inverse of NormalizedOnAxis: finds where the content's low edge must lie and shifts the anchored
// position by the difference. The value isn't clamped, and horizontal and vertical aren't
// consulted, so code can move a locked axis. A non-finite value is ignored, since it would spoil
// the position for good.
void ScrollRect::SetNormalizedOnAxis(float value, int axis) {
    Rect view, bounds;
    RectTransform* c = content.Get();
    if (!c || !Bounds(view, bounds) || !std::isfinite(value)) return;
    const float hidden = bounds.size()[axis] - view.size()[axis];
    const float wantedMin = view.min()[axis] - value * hidden;
    const float delta = wantedMin - bounds.min()[axis];
    if (std::fabs(delta) > 0.001f) {
        Vector2 position = c->anchoredPosition();
        position[axis] += delta;
        c->SetAnchoredPosition(position);
        // A leftover glide would carry the content away from the position just set.
        velocity[axis] = 0;
    }
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    SetNormalizedOnAxis(p.x, 0);
    SetNormalizedOnAxis(p.y, 1);
}

// Returns what must be added to a move of delta so that the content still covers the view, zero
// when it already does. With a view of 0..200 and content of 0..500, a delta of +30 opens a gap of
// 30 at the low edge and gives -30. Locked axes and unrestricted movement give 0.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset(0);
    if (movementType == ScrollMovementType::Unrestricted) return offset;
    Rect view, bounds;
    if (!Bounds(view, bounds)) return offset;
    const bool axes[2] = {horizontal, vertical};
    for (int axis = 0; axis < 2; ++axis) {
        if (!axes[axis]) continue;
        const float lo = bounds.min()[axis] + delta[axis];
        const float hi = bounds.max()[axis] + delta[axis];
        const float minOffset = view.min()[axis] - lo;
        const float maxOffset = view.max()[axis] - hi;
        // Bounds has grown small content to the view's size, so apart from rounding both edges
        // can't show a gap at once, and testing the low edge first loses nothing. The tolerance
        // keeps rounding noise from waking the spring.
        if (minOffset < -0.001f)
            offset[axis] = minOffset;
        else if (maxOffset > 0.001f)
            offset[axis] = maxOffset;
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vector2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    // A locked axis keeps its present coordinate, so callers can pass a full position without
    // checking the flags.
    if (!horizontal) position.x = c->anchoredPosition().x;
    if (!vertical) position.y = c->anchoredPosition().y;
    c->SetAnchoredPosition(position);
}

// Catches gliding content before a drag starts.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity = Vector2(0); }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    const RectTransform* v = View();
    const RectTransform* c = content.Get();
    // From the press, so the content stays under the finger past the drag threshold.
    if (!v || !c || !ScreenPointToLocalPoint(*v, e.pressPosition, pointerStartLocal)) return;
    contentStartPosition = c->anchoredPosition();
    isDragging = true;
}

// Works from the start of the drag and not from the last event, so rounding doesn't add up and the
// content returns exactly when the pointer does.
void ScrollRect::OnDrag(PointerEventData& e) {
    const RectTransform* v = View();
    const RectTransform* c = content.Get();
    Vector2 local;
    if (!isDragging || !v || !c || !ScreenPointToLocalPoint(*v, e.position, local)) return;
    Vector2 position = contentStartPosition + (local - pointerStartLocal);
    // The bounds are measured where the content is now, so the move is passed relative to the
    // current position, not to the drag's start.
    const Vector2 offset = CalculateOffset(position - c->anchoredPosition());
    position += offset;
    if (movementType == ScrollMovementType::Elastic) {
        const Vector2 viewSize = v->rect().size();
        // Adding offset put the content on its edge; subtracting the damped, same-signed amount
        // lets it hang past that edge.
        for (int axis = 0; axis < 2; ++axis)
            if (offset[axis] != 0) position[axis] -= RubberDelta(offset[axis], viewSize[axis]);
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { isDragging = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
    RectTransform* c = content.Get();
    if (!c) return;
    Vector2 delta = e.scrollDelta;
    // A plain wheel scrolls whichever single axis the view moves along.
    if (vertical && !horizontal && delta.y == 0) delta.y = delta.x;
    if (horizontal && !vertical && delta.x == 0) delta.x = delta.y;
    // Wheel up shows what is above: the content moves down.
    Vector2 position = c->anchoredPosition() + Vector2(-delta.x, -delta.y) * scrollSensitivity;
    // Elastic content is held at the edge here too: the wheel doesn't stretch it.
    if (movementType != ScrollMovementType::Unrestricted) position += CalculateOffset(position - c->anchoredPosition());
    velocity = Vector2(0);
    SetContentPosition(position);
}

void ScrollRect::OnDisable() {
    isDragging = false;
    velocity = Vector2(0);
    // Makes the first update after enabling again record the position without raising a change
    // event.
    hasPrevious = false;
    UiBehaviour::OnDisable();
}

void ScrollRect::UiLateUpdate(float dt) {
    RectTransform* c = content.Get();
    if (!c || dt <= 0) return;
    const Vector2 offset = CalculateOffset(Vector2(0));
    if (!isDragging && (offset != Vector2(0) || velocity != Vector2(0))) {
        Vector2 position = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            // An axis past its edge springs back even with inertia off; SmoothDamp carries the
            // velocity over between frames through speed.
            if (movementType == ScrollMovementType::Elastic && offset[axis] != 0) {
                float speed = velocity[axis];
                position[axis] = Math::SmoothDamp(position[axis], position[axis] + offset[axis], speed,
                                                  std::max(elasticity, 0.0001f), dt);
                velocity[axis] = std::fabs(speed) < 1 ? 0 : speed;
            } else if (inertia) {
                // Raising to the power dt makes the slowdown independent of frame rate: at 0.135,
                // a speed of 1000 is 135 after one second, however many frames that took. Speeds
                // below 1 are cut to 0, as the decay alone would hardly ever end.
                velocity[axis] *= std::pow(decelerationRate, dt);
                if (std::fabs(velocity[axis]) < 1) velocity[axis] = 0;
                position[axis] += velocity[axis] * dt;
            } else {
                velocity[axis] = 0;
            }
        }
        if (movementType == ScrollMovementType::Clamped) {
            // Trims the glide at the edge and drops the speed on that axis, so the content doesn't
            // keep pushing against it.
            const Vector2 clamp = CalculateOffset(position - c->anchoredPosition());
            position += clamp;
            for (int axis = 0; axis < 2; ++axis)
                if (clamp[axis] != 0) velocity[axis] = 0;
        }
        SetContentPosition(position);
    }
    if (isDragging && inertia) {
        // Must run before previousPosition is overwritten below. Blending smooths uneven pointer
        // events: at dt 0.016 the new speed counts for 16 percent, and from 0.1 seconds on it
        // replaces the old one entirely.
        const Vector2 newVelocity = (c->anchoredPosition() - previousPosition) / dt;
        velocity = glm::mix(velocity, newVelocity, std::min(1.0f, dt * 10));
    }
    if (!horizontal) velocity.x = 0;
    if (!vertical) velocity.y = 0;
    // Compares positions between frames, so moves by drag, wheel, glide or code are all reported
    // here, at most once per update.
    if (hasPrevious && c->anchoredPosition() != previousPosition) onValueChanged.Invoke(normalizedPosition());
    previousPosition = c->anchoredPosition();
    hasPrevious = true;
}

}  // namespace engine
