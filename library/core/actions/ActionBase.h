#pragma once
#include <functional>
#include <limits>
#include <memory>
#include <utility>

#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "library/core/TolvaneOperation.h"

namespace TolvaneLibrary::Core::Actions {

using Callback = std::function<void()>;

// The values every action is built with; all are read-only once built, except the start value.
template <class Target, class V>
class ActionBase : public TolvaneOperation {
public:
    const Target& target() const { return m_target; }
    const V& startValue() const { return m_startValue; }
    void SetStartValue(const V& v) { m_startValue = v; }
    const V& endValue() const { return m_endValue; }
    float duration() const { return m_duration; }
    float delay() const { return m_delay; }
    const Callback& OnComplete() const { return m_onComplete; }

    // The routine runs everything; nothing else keeps the action.
    virtual engine::Routine Execute() = 0;

protected:
    ActionBase(Target target, V start, V end, float duration, float delay, EaseMethod ease, Callback onComplete)
        : TolvaneOperation(std::move(ease)),
          m_target(std::move(target)),
          m_startValue(std::move(start)),
          m_endValue(std::move(end)),
          m_duration(duration),
          m_delay(delay),
          m_onComplete(std::move(onComplete)) {}

    Target m_target;
    V m_startValue;
    V m_endValue;
    float m_duration;
    float m_delay;
    Callback m_onComplete;
};

namespace detail {

// One step of the counter: this frame's time over the duration. A zero or negative duration
// reaches the end at once instead of dividing by zero.
inline float Advance(float t, float duration) {
    return duration > 0 ? t + engine::Time::deltaTime() / duration : 1.0f;
}

inline float Clamp01(float f) { return f < 0 ? 0.0f : (f > 1 ? 1.0f : f); }

// The loop every single-phase action runs: optional delay; while t < 1, step and write; when a step
// finds t >= 1, write the exact end and complete. A vanished target ends it silently.
// The action provides TargetAlive(), Apply(eased fraction) and ApplyEnd().
template <class A>
engine::Routine RunSteps(std::shared_ptr<A> action) {
    float t = 0;
    if (action->delay() > 0) co_await engine::WaitForSeconds(action->delay());
    while (t < 1) {
        if (!action->TargetAlive()) co_return;
        t = Advance(t, action->duration());
        action->Apply(action->easeMethod()(t));
        co_await engine::WaitForNextFrame{};
    }
    if (!action->TargetAlive()) co_return;
    action->ApplyEnd();
    if (action->OnComplete()) action->OnComplete()();
}

}  // namespace detail
}  // namespace TolvaneLibrary::Core::Actions
