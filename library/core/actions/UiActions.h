#pragma once
#include "engine/core/Component.h"
#include "library/core/actions/ActionBase.h"

namespace TolvaneLibrary::Core::Actions {

using ComponentTarget = engine::Handle<engine::Component>;

// Anchored position of an interface rectangle. The target must be the rectangle itself.
class PositionUI : public ActionBase<ComponentTarget, engine::Vector2> {
public:
    PositionUI(engine::Component* rect, const engine::Vector2& endValue, float duration, float delay = 0,
               EaseMethod ease = {}, Callback onComplete = {}, bool isAdd = false);

    engine::Routine Execute() override;

    bool TargetAlive() const { return m_target.IsAlive(); }
    void Apply(float f);
    void ApplyEnd();
};

// Local rotation of an interface rectangle, from its rotation itself to an angle about z.
class RotationUI : public ActionBase<ComponentTarget, engine::Quaternion> {
public:
    RotationUI(engine::Component* rect, float endValue, float duration, float delay = 0, EaseMethod ease = {},
               Callback onComplete = {}, bool isAdd = false);

    engine::Routine Execute() override;

    bool TargetAlive() const { return m_target.IsAlive(); }
    void Apply(float f);
    void ApplyEnd();
};

// The rectangle's local rotation: through the binding when there is one, else its object's transform.
engine::Quaternion RectLocalRotation(const engine::Component& rect);
void SetRectLocalRotation(engine::Component& rect, const engine::Quaternion& q);

}  // namespace TolvaneLibrary::Core::Actions
