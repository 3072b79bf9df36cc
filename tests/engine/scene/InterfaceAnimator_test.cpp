/*
 * Checks that animator clips drive interface components and that state changes with a duration
 * blend two clips. The base fixture hangs an Animator on a "Hud" object and hands it an empty
 * controller, which the tests or the derived fixture fill before playing. Fixed steps of 0.1 s
 * then move the clips to times where the expected values can be worked out by hand. Events from
 * the clips reach a recorder on the same object, so their order can be checked as well.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/scene/media/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiAnimation.h"

namespace engine {
namespace {

using M = AnimatorConditionMode;

// Builds a curve with two keys, "from" at 0 and "to" at "length", so halfway through the value is
// their midpoint. Single-number properties such as alpha travel in x, with y and z left at 0.
ClipCurve Custom(std::string path, std::string property, Vector3 from, Vector3 to, float length = 1) {
    return {std::move(path), AnimatedProperty::Custom, std::move(property), {{0, from}, {length, to}}};
}

class Recorder final : public MonoBehaviour {
public:
    // Clip events find their receiver by the exposed name, so "Mark" must match the name used in
    // the events below.
    Recorder() { ExposeMethod("Mark", [this](const std::string& s) { marks.push_back(s); }); }
    std::vector<std::string> marks;
};

class InterfaceAnimatorTest : public ::testing::Test {
protected:
    InterfaceAnimatorTest() {
        RegisterUiAnimationBindings();
        hud = rt.CreateGameObject("Hud");
        hud->AddComponent<RectTransform>();
        animator = hud->AddComponent<Animator>();
        animator->SetController(&controller);
    }
    GameObject* Widget(const std::string& name) {
        // Being a child of the Hud lets a clip address the widget by its bare name, since curve
        // paths start at the animator's object.
        GameObject* w = rt.CreateGameObject(name, hud->transform());
        w->AddComponent<RectTransform>();
        return w;
    }
    Runtime rt;
    AnimatorController controller;
    GameObject* hud;
    Animator* animator;
};

// The vignette, the health bar and a notice as animator states, as the hub's transitions use them.
TEST_F(InterfaceAnimatorTest, ClipsDriveAlphaColourFillAndAnchors) {
    auto* vignette = Widget("Vignette")->AddComponent<CanvasGroup>();
    vignette->SetAlpha(0);
    auto* bar = Widget("Bar")->AddComponent<Image>();
    GameObject* notice = Widget("Notice");
    AnimationClip show{"Show", 1, false, {}, {}};
    show.curves = {Custom("Vignette", "ui.alpha", {0, 0, 0}, {1, 0, 0}),
                   Custom("Bar", "ui.fillAmount", {1, 0, 0}, {-1, 0, 0}),  // clamped at 0
                   Custom("Bar", "ui.color", {1, 1, 1}, {1, 0, 0}),
                   Custom("Bar", "ui.alpha", {1, 0, 0}, {0.5f, 0, 0}),  // no group: the colour's alpha
                   Custom("Notice", "ui.anchorMin", {0, 0, 0}, {0.5f, 1, 0}),
                   Custom("Notice", "ui.anchoredPosition", {0, -100, 0}, {0, 0, 0})};
    controller.animationClips = {show};
    AnimatorControllerLayer layer;
    layer.states = {{"Hidden", ""}, {"Show", "Show"}};
    controller.layers = {layer};
    animator->Play("Show");
    // Five steps reach 0.5 s, the middle of the clip: fill goes from 1 to -1 and is at 0, the
    // bar's alpha from 1 to 0.5 is at 0.75, and the notice's y from -100 to 0 is at -50.
    rt.Run(5, 0.1f);
    EXPECT_NEAR(vignette->alpha(), 0.5f, 1e-5f);
    EXPECT_NEAR(bar->fillAmount, 0, 1e-5f);
    EXPECT_NEAR(bar->color.g, 0.5f, 1e-5f);
    EXPECT_NEAR(bar->color.r, 1, 1e-5f);
    EXPECT_NEAR(bar->color.a, 0.75f, 1e-5f);
    const RectTransform* r = notice->GetComponent<RectTransform>();
    EXPECT_NEAR(r->anchorMin().x, 0.25f, 1e-5f);
    EXPECT_NEAR(r->anchorMin().y, 0.5f, 1e-5f);
    EXPECT_NEAR(r->anchoredPosition().y, -50, 1e-4f);
    // Now 1.5 s in, past the end of a clip that does not loop, so the last keys hold. The raw fill
    // would be -1 here, which makes this the check of the clamp.
    rt.Run(10, 0.1f);
    EXPECT_NEAR(vignette->alpha(), 1, 1e-5f);
    EXPECT_NEAR(bar->fillAmount, 0, 1e-5f);
}

class CrossFadeTest : public InterfaceAnimatorTest {
protected:
    CrossFadeTest() {
        body = rt.CreateGameObject("Body", hud->transform());
        recorder = hud->AddComponent<Recorder>();
        AnimationClip walk{"Walk", 1, true, {}, {{0.5f, "Mark", "walk"}}};
        // Both clips drive the position, but only Walk drives scale and only Run drives rotation,
        // which separates blended properties from those with one source. Single keys hold constant
        // values, so x divided by 10 is the weight of Run.
        walk.curves = {{"Body", AnimatedProperty::Position, "", {{0, {0, 0, 0}}}},
                       {"Body", AnimatedProperty::Scale, "", {{0, {2, 2, 2}}}}};
        AnimationClip run{"Run", 1, true, {}, {{0, "Mark", "run"}}};
        run.curves = {{"Body", AnimatedProperty::Position, "", {{0, {10, 0, 0}}}},
                      {"Body", AnimatedProperty::Rotation, "", {{0, {0, 90, 0}}}}};
        controller.parameters = {{"Run", AnimatorControllerParameterType::Trigger}};
        controller.animationClips = {walk, run};
        AnimatorControllerLayer layer;
        layer.states = {{"Walk", "Walk"}, {"Run", "Run"}};
        AnimatorStateTransition toRun{"Walk", "Run", {{"Run", M::If}}};
        toRun.duration = 0.4f;
        layer.transitions = {toRun};
        controller.layers = {layer};
    }
    float X() const { return body->transform()->localPosition().x; }
    GameObject* body;
    Recorder* recorder;
};

TEST_F(CrossFadeTest, TransitionsWithADurationBlendBothStatesThenSwitch) {
    rt.Run(2, 0.1f);
    EXPECT_NEAR(X(), 0, 1e-5f);
    animator->SetTrigger("Run");
    // The step that takes the transition also advances it: 0.1 of 0.4 s is a weight of 0.25, and
    // 0.25 * 10 gives 2.5.
    rt.Step(0.1f);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "Walk");  // the state fading out
    EXPECT_EQ(animator->GetNextAnimatorStateInfo(0).name, "Run");
    EXPECT_NEAR(X(), 2.5f, 1e-4f);                                        // a quarter of the way
    EXPECT_NEAR(body->transform()->localScale().x, 2, 1e-5f);             // driven by Walk only: follows it
    // Walk has no rotation curve to blend with, so Run's 90 degrees apply in full at once.
    EXPECT_NEAR(Math::Angle(body->transform()->localRotation(), Math::Euler(0, 90, 0)), 0, 0.01f);
    EXPECT_EQ(recorder->marks, (std::vector<std::string>{"run"}));      // events of the state fading in
    // Walk keeps running while it fades: these steps bring it to 0.5 s, where its event lies, and
    // the blend to 0.3 / 0.4.
    rt.Run(2, 0.1f);
    EXPECT_NEAR(X(), 7.5f, 1e-4f);
    EXPECT_EQ(recorder->marks, (std::vector<std::string>{"run", "walk"}));  // and of the one fading out
    rt.Step(0.1f);
    EXPECT_NEAR(X(), 10, 1e-4f);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "Run");
    // Run's clock started with the fade, not at the switch, so it already stands at 0.4 s of its 1
    // s clip.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.4f, 1e-5f);
}

TEST_F(CrossFadeTest, CrossFadeByCallAndPlayCutsABlendShort) {
    rt.Step(0.1f);
    animator->CrossFadeInFixedTime("Run", 0.2f);
    rt.Step(0.1f);
    EXPECT_NEAR(X(), 5, 1e-4f);
    animator->Play("Walk", 0, 0);  // a jump ends the blend
    EXPECT_FALSE(animator->IsInTransition(0));
    rt.Step(0.1f);
    EXPECT_NEAR(X(), 0, 1e-5f);
    animator->CrossFade("Run", 0.5f);  // half of Walk's 1 s
    // Four steps cover 0.4 of the 0.5 s fade, a weight of 0.8 and so x = 8; the fifth step
    // completes it.
    rt.Run(4, 0.1f);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_NEAR(X(), 8, 1e-4f);
    rt.Step(0.1f);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "Run");
    animator->CrossFadeInFixedTime("Walk", 0);  // no time: at once
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "Walk");
}

TEST_F(CrossFadeTest, ParametersAndStatesByIdMatchTheirNames) {
    const int run = Animator::StringToHash("Run");
    EXPECT_NE(run, Animator::StringToHash("Walk"));
    animator->SetTrigger(run);
    // Half a second outlasts the 0.4 s fade, so Run is the current state by then. One id serves
    // for both the trigger and the state because they share the name.
    rt.Run(5, 0.1f);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).shortNameHash, run);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Run"));
}

}  // namespace
}  // namespace engine
