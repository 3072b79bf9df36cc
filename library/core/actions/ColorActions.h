#pragma once
#include "engine/core/Component.h"
#include "library/core/actions/ActionBase.h"

namespace TolvaneLibrary::Core::Actions {

// Main colour of a mesh renderer's own material. The target is the renderer.
class ColorMaterial : public ActionBase<engine::Handle<engine::Component>, engine::Color> {
public:
    ColorMaterial(engine::Component* renderer, const engine::Color& endValue, float duration, float delay = 0,
                  EaseMethod ease = {}, Callback onComplete = {});

    engine::Routine Execute() override;

    bool TargetAlive() const { return m_target.IsAlive(); }
    void Apply(float f);
    void ApplyEnd();
};

// Colour of an interface image, else a sprite renderer, else an interface text: every step writes the
// first of the three that still exists. The end is the colour at call time with the given alpha.
class ColorImageUI : public ActionBase<engine::Handle<engine::Component>, engine::Color> {
public:
    ColorImageUI(engine::Component* image, engine::Component* spriteRenderer, engine::Component* text, float opacity,
                 float duration, float delay = 0, EaseMethod ease = {}, Callback onComplete = {});

    const engine::Handle<engine::Component>& target2() const { return m_target2; }
    const engine::Handle<engine::Component>& target3() const { return m_target3; }

    engine::Routine Execute() override;

    bool TargetAlive() const { return m_target || m_target2 || m_target3; }
    void Apply(float f);
    void ApplyEnd();

private:
    void Write(const engine::Color& c);

    engine::Handle<engine::Component> m_target2;
    engine::Handle<engine::Component> m_target3;
};

}  // namespace TolvaneLibrary::Core::Actions
