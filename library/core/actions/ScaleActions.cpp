/*
 * Runs the scale tweens: one goes straight to a given scale, the other goes out to value1 and then
 * to the scale read at construction. The first uses the shared stepping routine, while the second
 * has its own coroutine for its two durations and its middle value.
 */
#include "library/core/actions/ScaleActions.h"

namespace TolvaneLibrary::Core::Actions {

Scale::Scale(engine::Transform* target, const engine::Vector3& endValue, float duration, float delay, EaseMethod ease,
             Callback onComplete)
    : ActionBase(engine::Handle<engine::Transform>(target), target->localScale(), endValue, duration, delay,
                 std::move(ease), std::move(onComplete)) {}

engine::Routine Scale::Execute() { return detail::RunSteps(SharedThis<Scale>()); }

// For an object at scale 2 and a value1 of 3, the path is 2, 3, 2, or 0, 3, 2 with isFrom0.
Bounce::Bounce(engine::Transform* target, const engine::Vector3& value1, float duration1, float duration2, float delay,
               EaseMethod ease, Callback onComplete, bool isFrom0)
    : ActionBase(engine::Handle<engine::Transform>(target), isFrom0 ? engine::Vector3(0) : target->localScale(),
                 target->localScale(), duration1, delay, std::move(ease), std::move(onComplete)),
      m_value1(value1),
      m_duration2(duration2) {}

engine::Routine Bounce::Execute() { return Run(SharedThis<Bounce>()); }

// The pointer is taken by value so that the coroutine frame owns a share and the action stays
// alive across every co_await.
engine::Routine Bounce::Run(std::shared_ptr<Bounce> self) {
    const engine::Handle<engine::Transform>& target = self->m_target;
    float t = 0;
    if (self->m_delay > 0) co_await engine::WaitForSeconds(self->m_delay);
    while (t < 1) {
        // The target may be destroyed during any wait, so it is tested after each one; losing it
        // ends the routine without calling m_onComplete.
        if (!target) co_return;
        t = detail::Advance(t, self->m_duration);
        target->SetLocalScale(engine::Math::Lerp(self->m_startValue, self->m_value1, self->easeMethod()(t)));
        co_await engine::WaitForNextFrame{};
    }
    if (!target) co_return;
    target->SetLocalScale(self->m_value1);
    // Phase two takes its first step in the frame phase one ended.
    t = 0;
    while (t < 1) {
        if (!target) co_return;
        t = detail::Advance(t, self->m_duration2);
        target->SetLocalScale(engine::Math::Lerp(self->m_value1, self->m_endValue, self->easeMethod()(t)));
        co_await engine::WaitForNextFrame{};
    }
    if (!target) co_return;
    target->SetLocalScale(self->m_endValue);
    if (self->m_onComplete) self->m_onComplete();
}

}  // namespace TolvaneLibrary::Core::Actions
