/*
 * Fades colours over time through the scene bindings, on one mesh renderer or on the first living
 * of three components. Both actions read their start colour when built; RunSteps then calls Apply
 * each frame and ApplyEnd once, and these end in the free Write. As the start is taken before any
 * delay, a colour set meanwhile is overwritten.
 */
#include "library/core/actions/ColorActions.h"

#include "library/core/SceneBindings.h"

namespace TolvaneLibrary::Core::Actions {

namespace {
// A null component or an unbound getter yields a default Color, so the constructors can call this
// unchecked.
engine::Color Read(const ColorBinding& binding, const engine::Component* c) {
    return c && binding.color.get ? binding.color.get(*c) : engine::Color{};
}
void Write(const ColorBinding& binding, engine::Component& c, const engine::Color& color) {
    if (binding.color.set) binding.color.set(c, color);
}

// The order must match ColorImageUI::Write, or a tween would start from one component's colour and
// write to another.
engine::Color FirstColor(const engine::Component* image, const engine::Component* sprite, const engine::Component* text) {
    const SceneBindings& b = Bindings();
    if (image) return Read(b.image, image);
    if (sprite) return Read(b.spriteRenderer, sprite);
    return Read(b.text, text);
}

engine::Color WithAlpha(engine::Color c, float a) {
    c.a = a;
    return c;
}
}  // namespace

ColorMaterial::ColorMaterial(engine::Component* renderer, const engine::Color& endValue, float duration, float delay,
                             EaseMethod ease, Callback onComplete)
    : ActionBase(engine::Handle<engine::Component>(renderer), Read(Bindings().meshRenderer, renderer), endValue,
                 duration, delay, std::move(ease), std::move(onComplete)) {}

engine::Routine ColorMaterial::Execute() { return detail::RunSteps(SharedThis<ColorMaterial>()); }

// Dereferences m_target unchecked, relying on RunSteps having called TargetAlive just before.
void ColorMaterial::Apply(float f) {
    Actions::Write(Bindings().meshRenderer, *m_target, engine::Color::Lerp(m_startValue, m_endValue, f));
}
void ColorMaterial::ApplyEnd() { Actions::Write(Bindings().meshRenderer, *m_target, m_endValue); }

// Only alpha differs between start and end: from alpha 1 with opacity 0.2, linear easing passes
// 0.6 halfway.
ColorImageUI::ColorImageUI(engine::Component* image, engine::Component* spriteRenderer, engine::Component* text,
                           float opacity, float duration, float delay, EaseMethod ease, Callback onComplete)
    : ActionBase(engine::Handle<engine::Component>(image), FirstColor(image, spriteRenderer, text),
                 WithAlpha(FirstColor(image, spriteRenderer, text), opacity), duration, delay, std::move(ease),
                 std::move(onComplete)),
      m_target2(spriteRenderer),
      m_target3(text) {}

engine::Routine ColorImageUI::Execute() { return detail::RunSteps(SharedThis<ColorImageUI>()); }

// The handles are asked again on each call, so a fallback receives the colours read from the first
// component. The Actions:: prefix is needed because this member hides the free function.
void ColorImageUI::Write(const engine::Color& c) {
    const SceneBindings& b = Bindings();
    if (engine::Component* image = m_target.Get())
        Actions::Write(b.image, *image, c);
    else if (engine::Component* sprite = m_target2.Get())
        Actions::Write(b.spriteRenderer, *sprite, c);
    else if (engine::Component* text = m_target3.Get())
        Actions::Write(b.text, *text, c);
}

void ColorImageUI::Apply(float f) { Write(engine::Color::Lerp(m_startValue, m_endValue, f)); }
void ColorImageUI::ApplyEnd() { Write(m_endValue); }

}  // namespace TolvaneLibrary::Core::Actions
