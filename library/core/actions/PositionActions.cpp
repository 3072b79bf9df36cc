/*
 * Moves a transform in local or world space by feeding eased fractions from RunSteps through
 * PathPoint. Start and end are fixed in the constructor, and ApplyEnd writes the exact end
 * whatever the easing returned last.
 */
#include "library/core/actions/PositionActions.h"

#include <algorithm>

namespace TolvaneLibrary::Core::Actions {

namespace detail {
engine::Vector3 PathPoint(const engine::Vector3& start, const engine::Vector3& end, const OptionalCurve& curve, float f) {
    if (!curve) return engine::Math::Lerp(start, end, f);
    // Both control points are offsets from start: with start (1, 0, 0), a p0 of (0, 2, 0) gives
    // (1, 2, 0). Only the top is capped, so an easing that dips below zero reaches the curve as it
    // is.
    return MathTools::BezierCurve::QuadraticBezierCurves(start, start + curve->p0(), start + curve->p1(), end,
                                                         std::min(f, 1.0f));
}
}  // namespace detail

namespace {
engine::Vector3 EndOf(const engine::Vector3& start, const engine::Vector3& given, bool isAdd) {
    return isAdd ? start + given : given;
}
}  // namespace

// target must not be null, since it is read here, before RunSteps can test the handle.
LocalPosition::LocalPosition(engine::Transform* target, const engine::Vector3& endValue, float duration, float delay,
                             OptionalCurve bezierCurve, EaseMethod ease, Callback onComplete, bool isAdd)
    : ActionBase(TransformTarget(target), target->localPosition(), EndOf(target->localPosition(), endValue, isAdd),
                 duration, delay, std::move(ease), std::move(onComplete)),
      curve(std::move(bezierCurve)) {}

engine::Routine LocalPosition::Execute() { return detail::RunSteps(SharedThis<LocalPosition>()); }

Position::Position(engine::Transform* target, const engine::Vector3& endValue, float duration, float delay,
                   OptionalCurve bezierCurve, EaseMethod ease, Callback onComplete, bool isAdd)
    : ActionBase(TransformTarget(target), target->position(), EndOf(target->position(), endValue, isAdd), duration,
                 delay, std::move(ease), std::move(onComplete)),
      curve(std::move(bezierCurve)) {}

engine::Routine Position::Execute() { return detail::RunSteps(SharedThis<Position>()); }

}  // namespace TolvaneLibrary::Core::Actions
