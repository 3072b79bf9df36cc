#pragma once
#include <functional>

#include "library/core/actions/ActionBase.h"

namespace TolvaneLibrary::Core::Actions {

// A bare number handed to a callback each step; the last step already hands over the end value,
// so completion only calls OnComplete.
class Interpolation : public ActionBase<std::function<void(float)>, float> {
public:
    Interpolation(std::function<void(float)> callback, float startValue, float endValue, float duration,
                  float delay = 0, EaseMethod ease = {}, Callback onComplete = {});

    const std::function<void(float)>& callback() const { return m_target; }
    engine::Routine Execute() override;

    bool TargetAlive() const { return true; }
    void Apply(float f) {
        if (m_target) m_target(m_startValue + (m_endValue - m_startValue) * detail::Clamp01(f));
    }
    void ApplyEnd() {}
};

}  // namespace TolvaneLibrary::Core::Actions
