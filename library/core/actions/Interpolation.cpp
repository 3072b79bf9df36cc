/*
 * Runs a number tween on the shared RunSteps loop, whose shared_ptr keeps the action alive; the
 * callback sits in the base class's target slot.
 */
#include "library/core/actions/Interpolation.h"

namespace TolvaneLibrary::Core::Actions {

Interpolation::Interpolation(std::function<void(float)> callback, float startValue, float endValue, float duration,
                             float delay, EaseMethod ease, Callback onComplete)
    : ActionBase(std::move(callback), startValue, endValue, duration, delay, std::move(ease), std::move(onComplete)) {}

engine::Routine Interpolation::Execute() { return detail::RunSteps(SharedThis<Interpolation>()); }

}  // namespace TolvaneLibrary::Core::Actions
