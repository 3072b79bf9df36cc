#pragma once
#include <optional>

#include "engine/core/Transform.h"
#include "library/core/BezierCurve.h"
#include "library/core/actions/ActionBase.h"

namespace TolvaneLibrary::Core::Actions {

using TransformTarget = engine::Handle<engine::Transform>;
using OptionalCurve = std::optional<MathTools::BezierCurve>;

namespace detail {
// The point at eased fraction f: on the curve (f capped at 1) or on the straight line (f clamped).
engine::Vector3 PathPoint(const engine::Vector3& start, const engine::Vector3& end, const OptionalCurve& curve, float f);
}

// Local position along a line or a cubic curve.
class LocalPosition : public ActionBase<TransformTarget, engine::Vector3> {
public:
    LocalPosition(engine::Transform* target, const engine::Vector3& endValue, float duration, float delay = 0,
                  OptionalCurve bezierCurve = {}, EaseMethod ease = {}, Callback onComplete = {}, bool isAdd = false);

    const OptionalCurve& bezierCurve() const { return curve; }
    engine::Routine Execute() override;

    bool TargetAlive() const { return m_target.IsAlive(); }
    void Apply(float f) { m_target->SetLocalPosition(detail::PathPoint(m_startValue, m_endValue, curve, f)); }
    void ApplyEnd() { m_target->SetLocalPosition(m_endValue); }

private:
    OptionalCurve curve;
};

// World position along a line or a cubic curve.
class Position : public ActionBase<TransformTarget, engine::Vector3> {
public:
    Position(engine::Transform* target, const engine::Vector3& endValue, float duration, float delay = 0,
             OptionalCurve bezierCurve = {}, EaseMethod ease = {}, Callback onComplete = {}, bool isAdd = false);

    const OptionalCurve& bezierCurve() const { return curve; }
    engine::Routine Execute() override;

    bool TargetAlive() const { return m_target.IsAlive(); }
    void Apply(float f) { m_target->SetPosition(detail::PathPoint(m_startValue, m_endValue, curve, f)); }
    void ApplyEnd() { m_target->SetPosition(m_endValue); }

private:
    OptionalCurve curve;
};

}  // namespace TolvaneLibrary::Core::Actions
