/*
 * Tweens the anchored position and the local rotation of interface rectangles, using the accessors
 * in Bindings() to reach them. The constructors read the start value once, and Apply and ApplyEnd
 * write through the matching setter helper. Position has no fallback for an unbound accessor,
 * while rotation falls back to the component's transform.
 */
#include "library/core/actions/UiActions.h"

#include "engine/core/Transform.h"
#include "library/core/SceneBindings.h"

namespace TolvaneLibrary::Core::Actions {

namespace {
// Without a getter the start is (0, 0), so a relative end is then just the offset.
engine::Vector2 AnchoredPosition(const engine::Component& rect) {
    const auto& p = Bindings().rect.anchoredPosition;
    return p.get ? p.get(rect) : engine::Vector2(0);
}
void SetAnchoredPosition(engine::Component& rect, const engine::Vector2& v) {
    if (const auto& p = Bindings().rect.anchoredPosition; p.set) p.set(rect, v);
}
}  // namespace

// Getter and setter fall back independently, so bind both or neither if reads and writes are to
// meet in the same place.
engine::Quaternion RectLocalRotation(const engine::Component& rect) {
    if (const auto& p = Bindings().rect.localRotation; p.get) return p.get(rect);
    return rect.transform() ? rect.transform()->localRotation() : engine::Math::Identity();
}

void SetRectLocalRotation(engine::Component& rect, const engine::Quaternion& q) {
    if (const auto& p = Bindings().rect.localRotation; p.set)
        p.set(rect, q);
    else if (rect.transform())
        rect.transform()->SetLocalRotation(q);
}

// rect is dereferenced while the base is being built, so it must not be null.
PositionUI::PositionUI(engine::Component* rect, const engine::Vector2& endValue, float duration, float delay,
                       EaseMethod ease, Callback onComplete, bool isAdd)
    : ActionBase(ComponentTarget(rect), AnchoredPosition(*rect), endValue, duration, delay, std::move(ease),
                 std::move(onComplete)) {
    // A start of (10, 20) with an endValue of (5, 0) ends at (15, 20).
    if (isAdd) m_endValue = m_startValue + endValue;
}

engine::Routine PositionUI::Execute() { return detail::RunSteps(SharedThis<PositionUI>()); }

void PositionUI::Apply(float f) { SetAnchoredPosition(*m_target, engine::Math::Lerp(m_startValue, m_endValue, f)); }
void PositionUI::ApplyEnd() { SetAnchoredPosition(*m_target, m_endValue); }

RotationUI::RotationUI(engine::Component* rect, float endValue, float duration, float delay, EaseMethod ease,
                       Callback onComplete, bool isAdd)
    : ActionBase(ComponentTarget(rect), RectLocalRotation(*rect), engine::Math::Euler(0, 0, endValue), duration, delay,
                 std::move(ease), std::move(onComplete)) {
    // Until here m_endValue is the plain turn about z; it goes on the left of the start, the same
    // order as in EndOf of the rotation actions.
    if (isAdd) m_endValue = m_endValue * m_startValue;
}

engine::Routine RotationUI::Execute() { return detail::RunSteps(SharedThis<RotationUI>()); }

void RotationUI::Apply(float f) { SetRectLocalRotation(*m_target, engine::Math::Lerp(m_startValue, m_endValue, f)); }
void RotationUI::ApplyEnd() { SetRectLocalRotation(*m_target, m_endValue); }

}  // namespace TolvaneLibrary::Core::Actions
