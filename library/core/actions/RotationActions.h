/*
 * Two actions that turn a transform from the rotation it had at construction to an end rotation,
 * one in local and one in world space. Apply writes a blend of the two for a given factor,
 * ApplyEnd the exact end.
 */
#pragma once
#include "engine/core/Transform.h"
#include "library/core/actions/ActionBase.h"

namespace TolvaneLibrary::Core::Actions {

// Local rotation to Euler angles, by the normalised component-wise blend of the two rotations.
class LocalRotation : public ActionBase<engine::Handle<engine::Transform>, engine::Quaternion> {
public:
    LocalRotation(engine::Transform* target, const engine::Vector3& endValue, float duration, float delay = 0,
                  EaseMethod ease = {}, Callback onComplete = {}, bool isAdd = false);

    engine::Routine Execute() override;

    // Apply and ApplyEnd use m_target unchecked, so this has to hold before either is called.
    bool TargetAlive() const { return m_target.IsAlive(); }
    void Apply(float f) { m_target->SetLocalRotation(engine::Math::Lerp(m_startValue, m_endValue, f)); }
    void ApplyEnd() { m_target->SetLocalRotation(m_endValue); }
};

// World rotation to Euler angles, blended as LocalRotation.
class Rotation : public ActionBase<engine::Handle<engine::Transform>, engine::Quaternion> {
public:
    Rotation(engine::Transform* target, const engine::Vector3& endValue, float duration, float delay = 0,
             EaseMethod ease = {}, Callback onComplete = {}, bool isAdd = false);

    engine::Routine Execute() override;

    bool TargetAlive() const { return m_target.IsAlive(); }
    void Apply(float f) { m_target->SetRotation(engine::Math::Lerp(m_startValue, m_endValue, f)); }
    // Writes the stored end itself, so the final rotation does not hang on an ease that returns
    // something other than 1.
    void ApplyEnd() { m_target->SetRotation(m_endValue); }
};

}  // namespace TolvaneLibrary::Core::Actions
