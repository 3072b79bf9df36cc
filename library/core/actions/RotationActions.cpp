/*
 * Prepares the local and the world rotation tween. Each constructor gives the base the start
 * rotation and an empty end, then fills in the end in its body, because a relative end needs the
 * stored start. Execute hands a shared pointer to the action to the common stepping routine.
 */
#include "library/core/actions/RotationActions.h"

namespace TolvaneLibrary::Core::Actions {

namespace {
// With isAdd the given turn goes on the left of the start. Quaternion products do not commute, so
// swapping the factors would give another end rotation.
engine::Quaternion EndOf(const engine::Quaternion& start, const engine::Vector3& euler, bool isAdd) {
    const engine::Quaternion given = engine::Math::Euler(euler);
    return isAdd ? given * start : given;
}
}  // namespace

// Both start from the rotation rebuilt from Euler angles, as the designers' tools read them.
LocalRotation::LocalRotation(engine::Transform* target, const engine::Vector3& endValue, float duration, float delay,
                             EaseMethod ease, Callback onComplete, bool isAdd)
    : ActionBase(engine::Handle<engine::Transform>(target), engine::Math::Euler(target->localEulerAngles()),
                 engine::Quaternion{}, duration, delay, std::move(ease), std::move(onComplete)) {
    m_endValue = EndOf(m_startValue, endValue, isAdd);
}

engine::Routine LocalRotation::Execute() { return detail::RunSteps(SharedThis<LocalRotation>()); }

Rotation::Rotation(engine::Transform* target, const engine::Vector3& endValue, float duration, float delay,
                   EaseMethod ease, Callback onComplete, bool isAdd)
    : ActionBase(engine::Handle<engine::Transform>(target), engine::Math::Euler(target->eulerAngles()),
                 engine::Quaternion{}, duration, delay, std::move(ease), std::move(onComplete)) {
    m_endValue = EndOf(m_startValue, endValue, isAdd);
}

engine::Routine Rotation::Execute() { return detail::RunSteps(SharedThis<Rotation>()); }

}  // namespace TolvaneLibrary::Core::Actions
