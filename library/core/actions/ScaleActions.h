#pragma once
#include "engine/core/Transform.h"
#include "library/core/actions/ActionBase.h"

namespace TolvaneLibrary::Core::Actions {

// Local scale to a given vector.
class Scale : public ActionBase<engine::Handle<engine::Transform>, engine::Vector3> {
public:
    Scale(engine::Transform* target, const engine::Vector3& endValue, float duration, float delay = 0,
          EaseMethod ease = {}, Callback onComplete = {});

    engine::Routine Execute() override;

    bool TargetAlive() const { return m_target.IsAlive(); }
    void Apply(float f) { m_target->SetLocalScale(engine::Math::Lerp(m_startValue, m_endValue, f)); }
    void ApplyEnd() { m_target->SetLocalScale(m_endValue); }
};

// Local scale out to value1 and back to the scale at call time (value2), with one counter.
// endValue() is value2, the rest scale.
class Bounce : public ActionBase<engine::Handle<engine::Transform>, engine::Vector3> {
public:
    Bounce(engine::Transform* target, const engine::Vector3& value1, float duration1, float duration2, float delay = 0,
           EaseMethod ease = {}, Callback onComplete = {}, bool isFrom0 = false);

    const engine::Vector3& value1() const { return m_value1; }
    const engine::Vector3& value2() const { return m_endValue; }
    float duration1() const { return m_duration; }
    float duration2() const { return m_duration2; }

    engine::Routine Execute() override;

private:
    static engine::Routine Run(std::shared_ptr<Bounce> self);

    engine::Vector3 m_value1;
    float m_duration2;
};

}  // namespace TolvaneLibrary::Core::Actions
