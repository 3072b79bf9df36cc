/*
 * Exercises the animator's state machine, clip events, curves and layers through a small enemy
 * controller. The fixture gives one object an Animator and that controller; tests set parameters
 * or call Play, advance time in fixed steps, and read back the state's name and normalized time,
 * which is elapsed time divided by clip length. Several tests edit the controller in place by
 * index, so the order of its clips, states and transitions matters. Misuse is checked through
 * captured log messages, with the state expected to stay as it was.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/media/AnimationSystem.h"
#include "engine/scene/media/Animator.h"

namespace engine {
namespace {

using P = AnimatorControllerParameterType;
using M = AnimatorConditionMode;

// The clip has neither curves nor events; a test that needs them adds them to the clip itself.
AnimationClip Clip(std::string name, float length, bool loop = false) {
    AnimationClip c;
    c.name = std::move(name);
    c.length = length;
    c.loop = loop;
    return c;
}

// Idle <-> Run on the bool "Running"; any state -> Attack on the trigger "Attack", back to Idle at its
// end; Die on the int "hp" falling to 0 or below.
std::unique_ptr<AnimatorController> EnemyController() {
    auto c = std::make_unique<AnimatorController>();
    // The last number is the start value: "hp" begins at 10, so the transition to Die does not
    // fire on the first frame.
    c->parameters = {{"Running", P::Bool}, {"Attack", P::Trigger}, {"hp", P::Int, 0, 10}, {"speed", P::Float}};
    c->animationClips = {Clip("Idle", 1, true), Clip("Run", 0.5f, true), Clip("Attack", 0.4f), Clip("Die", 1)};
    AnimatorControllerLayer layer;
    layer.states = {{"Idle", "Idle"}, {"Run", "Run"}, {"Attack", "Attack"}, {"Die", "Die"}};
    // Tests reach into these lists by position, such as transitions[1] for Attack and states[3]
    // for Die, so insert new entries at the end.
    layer.transitions = {
        {kAnyState, "Die", {{"hp", M::Less, 1}}},
        {kAnyState, "Attack", {{"Attack", M::If}}, false, 1, true},
        {"Idle", "Run", {{"Running", M::If}}},
        {"Run", "Idle", {{"Running", M::IfNot}}},
        {"Attack", "Idle", {}, true, 1},
    };
    c->layers = {layer};
    return c;
}

// Counts the animation events it hears.
class Listener final : public MonoBehaviour {
public:
    Listener() {
        ExposeMethod("Step", [this] { ++steps; });
        ExposeMethod("Say", [this](const std::string& s) { said.push_back(s); });
        // Destroys the object that carries the animator while that animator is still handing out
        // events.
        ExposeMethod("Vanish", [this] { World().Destroy(gameObject()); });
    }
    int steps = 0;
    std::vector<std::string> said;
};

class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() : controller(EnemyController()) {
        object = rt.CreateGameObject("rat");
        animator = object->AddComponent<Animator>();
        // The animator gets a plain pointer, while the fixture keeps ownership and lets tests
        // change the same controller later.
        animator->SetController(controller.get());
    }
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) rt.Step(dt);
    }
    std::string State(int layer = 0) { return animator->GetCurrentAnimatorStateInfo(layer).name; }

    Runtime rt;
    std::unique_ptr<AnimatorController> controller;
    GameObject* object;
    Animator* animator;
};

TEST_F(AnimatorTest, StartsInTheDefaultStateAndFollowsBoolTransitions) {
    // No frame has run yet: the state is already Idle, the first in the layer's list.
    EXPECT_EQ(State(), "Idle");
    Frames(1);
    EXPECT_EQ(State(), "Idle");
    animator->SetBool("Running", true);
    EXPECT_TRUE(animator->GetBool("Running"));
    Frames(1);
    EXPECT_EQ(State(), "Run");
    // The frame that takes the transition also advances the new state, so Run is at 0.1 of its 0.5
    // s rather than at 0.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f / 0.5f, 1e-5f);
    animator->SetBool("Running", false);
    Frames(1);
    EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorTest, TriggerFiresOnceStaysSetUntilUsedAndExitTimeReturns) {
    animator->SetTrigger("Attack");
    Frames(1);
    EXPECT_EQ(State(), "Attack");
    Frames(1);
    EXPECT_EQ(State(), "Attack");  // consumed: no restart from the any-state transition
    // Two frames make 0.2 s of the 0.4 s clip. A restart by the any-state transition would have
    // put this back to 0.25.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-5f);
    Frames(3);                     // 0.4 s clip: normalized time reaches 1, then the exit transition
    EXPECT_EQ(State(), "Idle");

    // A trigger set while nothing can use it waits; ResetTrigger clears it.
    controller->layers[0].transitions[1].conditions.push_back({"Running", M::If});
    animator->Rebind();  // edits by code take effect when rebound
    animator->SetTrigger("Attack");
    // The trigger is set but "Running" is still false, so the added condition blocks the
    // transition and the trigger is kept for later.
    Frames(2);
    EXPECT_EQ(State(), "Idle");
    animator->SetBool("Running", true);
    Frames(1);
    EXPECT_EQ(State(), "Attack");
    animator->SetTrigger("Attack");
    animator->ResetTrigger("Attack");
    // "Running" is still true, so a trigger left set would bring Attack back. Ten frames also let
    // the current Attack run out and leave by its exit transition.
    Frames(10);
    EXPECT_NE(State(), "Attack");
}

TEST_F(AnimatorTest, NumericConditions) {
    struct Case {
        M mode;
        float threshold;
        P type;
        float value;
        bool fires;
    };
    // The rows with value and threshold equal pin down that Greater and Less are strict: 0.5 is
    // neither greater nor less than 0.5.
    const std::vector<Case> cases{
        {M::Greater, 0.5f, P::Float, 0.6f, true},  {M::Greater, 0.5f, P::Float, 0.5f, false},
        {M::Less, 0.5f, P::Float, 0.4f, true},     {M::Less, 0.5f, P::Float, 0.5f, false},
        {M::Equals, 3, P::Int, 3, true},           {M::Equals, 3, P::Int, 2, false},
        {M::NotEqual, 3, P::Int, 2, true},         {M::NotEqual, 3, P::Int, 3, false},
        {M::Greater, 2, P::Int, 3, true},          {M::Less, 2, P::Int, 2, false},
    };
    for (const Case& c : cases) {
        // A failure then prints the condition mode, since the expectation inside the loop looks
        // the same for all rows.
        SCOPED_TRACE(static_cast<int>(c.mode));
        AnimatorController ctl;
        ctl.parameters = {{"p", c.type}};
        AnimatorControllerLayer layer;
        layer.states = {{"A", ""}, {"B", ""}};
        // This is the sole way from A to B, so ending in B means that the condition held.
        layer.transitions = {{"A", "B", {{"p", c.mode, c.threshold}}}};
        ctl.layers = {layer};
        Animator* a = rt.CreateGameObject("t")->AddComponent<Animator>();
        a->SetController(&ctl);
        if (c.type == P::Float)
            a->SetFloat("p", c.value);
        else
            a->SetInteger("p", static_cast<int>(c.value));
        // Updates this animator directly, so the fixture's own one does not move along.
        a->Update(0.1f);
        EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).IsName("B"), c.fires);
        // The animator was given the address of "ctl", which ends with this pass of the loop, so
        // its object has to go first.
        rt.DestroyImmediate(a->gameObject());
    }
}

TEST_F(AnimatorTest, IntParameterDrivesAnyStateDeath) {
    EXPECT_EQ(animator->GetInteger("hp"), 10);  // design default
    animator->SetBool("Running", true);
    Frames(1);
    // The condition is "less than 1", which for an int means 0 or below.
    animator->SetInteger("hp", 0);
    Frames(1);
    EXPECT_EQ(State(), "Die");
    // "hp" stays at 0, so the any-state condition still holds on these frames. Restarting each
    // time would keep the time at 0.1, while carrying on brings it to 0.6.
    Frames(5);
    EXPECT_EQ(State(), "Die");  // no self-restart
    EXPECT_GT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.4f);
}

TEST_F(AnimatorTest, PlayJumpsKeepsOrRestartsAndIgnoresUnknownStates) {
    animator->Play("Die");
    Frames(3);
    EXPECT_EQ(State(), "Die");
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3f, 1e-5f);
    animator->Play("Die");  // already playing: carries on
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3f, 1e-5f);
    animator->Play("Die", 0, 0);  // from the start
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
    // The state may be written with its layer's name in front, and with -1 for the layer it is
    // found by name alone.
    animator->Play("Base Layer.Idle", -1, 0.5f);
    EXPECT_EQ(State(), "Idle");
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);

    LogCapture log;
    animator->Play("Fly");
    // The controller has a single layer, so index 3 does not exist. Neither this call nor the one
    // before may disturb the state or its time.
    animator->Play("Idle", 3, 0);
    EXPECT_TRUE(log.Contains("no state \"Fly\""));
    EXPECT_TRUE(log.Contains("on layer 3"));
    EXPECT_EQ(State(), "Idle");
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
}

TEST_F(AnimatorTest, ClipLengthsByNameAndStateInfo) {
    EXPECT_FLOAT_EQ(animator->GetClipLength("Attack"), 0.4f);
    EXPECT_FLOAT_EQ(animator->GetClipLength("Run"), 0.5f);
    // An unknown clip gives -1, not 0, and so does an animator with no controller, as the end of
    // this test checks.
    EXPECT_FLOAT_EQ(animator->GetClipLength("RatDiscoverNotif"), -1);
    animator->Play("Run");
    const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Run"));
    EXPECT_FALSE(info.IsName("Idle"));
    EXPECT_FLOAT_EQ(info.length, 0.5f);
    EXPECT_TRUE(info.loop);
    Animator* bare = rt.CreateGameObject("bare")->AddComponent<Animator>();
    EXPECT_FLOAT_EQ(bare->GetClipLength("Run"), -1);
}

TEST_F(AnimatorTest, BadCallsLogOnceAndChangeNothing) {
    LogCapture log;
    animator->SetBool("Nope", true);
    animator->SetBool("Nope", true);
    // The type is part of the lookup: "Running" exists as a bool, so asking for a float of that
    // name counts as missing.
    animator->SetFloat("Running", 1);  // wrong type
    EXPECT_FALSE(animator->GetBool("Nope"));
    EXPECT_EQ(log.Count("no bool parameter \"Nope\""), 1);
    EXPECT_TRUE(log.Contains("no float parameter \"Running\""));
    // A layer that does not exist yields an info with an empty name instead of failing.
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(7).name, "");
    Animator* bare = rt.CreateGameObject("bare")->AddComponent<Animator>();
    bare->Play("Idle");
    bare->SetTrigger("Attack");
    Frames(1);
    EXPECT_TRUE(log.Contains("without a controller"));
    // A state whose clip is gone (a controller built by code) holds still.
    controller->layers[0].states[3].clip = "Gone";
    animator->Rebind();
    animator->Play("Die", 0, 0);
    Frames(2);
    EXPECT_TRUE(log.Contains("state \"Die\" has no clip \"Gone\""));
    EXPECT_EQ(State(), "Die");
}

TEST_F(AnimatorTest, DisabledOrInactiveAnimatorsHoldTheirStateAndPlayWaits) {
    animator->Play("Die", 0, 0);
    Frames(2);
    animator->SetEnabled(false);
    Frames(3);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-5f);
    // Without this the Run to Idle transition would leave Run on the first enabled frame.
    animator->SetBool("Running", true);
    animator->Play("Run", 0, 0);  // set now, moves once enabled
    Frames(1);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
    animator->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(State(), "Run");
    // One frame of 0.1 s in a 0.5 s clip: the frame spent disabled added nothing.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-5f);
    object->SetActive(false);
    Frames(2);
    object->SetActive(true);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-5f);
    animator->speed = 2;
    Frames(1);
    // At double speed the frame counts as 0.2 s, or 0.4 of the clip, on top of the 0.2 kept while
    // the object was inactive.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.6f, 1e-5f);
}

class AnimationEventTest : public AnimatorTest {
protected:
    // The listener sits on the animator's own object, where the events look for a method by name.
    AnimationEventTest() { listener = object->AddComponent<Listener>(); }
    Listener* listener;
};

TEST_F(AnimationEventTest, EventsCallMethodsByNameAtTheirTime) {
    AnimationClip& attack = controller->animationClips[2];
    // The three times cover both ends of the 0.4 s clip and a point that a 0.1 s step lands on
    // exactly.
    attack.events = {{0, "Say", "start"}, {0.2f, "Step", ""}, {0.4f, "Say", "end"}};
    animator->Play("Attack");
    rt.Step(0.1f);
    EXPECT_EQ(listener->said, std::vector<std::string>{"start"});  // an event at 0 fires on entry
    EXPECT_EQ(listener->steps, 0);
    rt.Step(0.1f);
    EXPECT_EQ(listener->steps, 1);  // exactly at its time
    rt.Step(0.1f);
    rt.Step(0.1f);
    EXPECT_EQ(listener->said, (std::vector<std::string>{"start", "end"}));  // the last frame of a clip too
    // These frames go past the end and back to Idle; neither the last event nor an earlier one may
    // be called again.
    rt.Step(0.1f);
    rt.Step(0.1f);
    EXPECT_EQ(listener->steps, 1);  // a clip that does not loop calls each event once
    EXPECT_EQ(listener->said.size(), 2u);
}

TEST_F(AnimationEventTest, LoopingClipsCallOncePerPassEvenOnLongFrames) {
    controller->animationClips[1].events = {{0.25f, "Step", ""}};  // Run: 0.5 s, loops
    animator->SetBool("Running", true);
    animator->Play("Run");
    for (int i = 0; i < 20; ++i) rt.Step(0.05f);  // 1 s = two passes
    // The event lies at normalized 0.5, so two passes cross it at 0.25 s and 0.75 s.
    EXPECT_EQ(listener->steps, 2);
    rt.Step(0.3f);  // one long frame over 0.6 passes: a single crossing (1.25)
    EXPECT_EQ(listener->steps, 3);
    // Moves from 1.3 s to 2.8 s and crosses 1.75, 2.25 and 2.75, so one update has to call the
    // event three times.
    animator->Update(1.5f);  // three passes at once
    EXPECT_EQ(listener->steps, 6);

    // A loop that has run for weeks still moves and calls on time.
    animator->Play("Run", 0, 4e7f);
    for (int i = 0; i < 20; ++i) animator->Update(0.05f);
    EXPECT_EQ(listener->steps, 8);
    // Floats near 4e7 are 4 apart, so adding 0.1 of a pass per update to a float of that size
    // would change nothing. The tolerance of 8 allows for two such gaps, while the event count
    // above shows the two passes exactly.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 4e7f + 2, 8);
}

TEST_F(AnimationEventTest, MissingReceiverWarnsOnceAndHandlersMayDestroyTheObject) {
    LogCapture log;
    controller->animationClips[0].events = {{0.5f, "Nobody", ""}, {0.6f, "Vanish", ""}};
    // Idle loops over 1 s, so these updates reach 2.2 s and cross the "Nobody" event at 0.5 and
    // 1.5, yet the warning appears once.
    for (int i = 0; i < 4; ++i) animator->Update(0.55f);
    EXPECT_EQ(log.Count("animation event \"Nobody\" has no receiver"), 1);
    // A handle can be tested after the object is gone, when the raw pointer must no longer be
    // used.
    const Handle<Animator> handle(animator);
    rt.Step(0.6f);  // Vanish from inside the animation pass
    EXPECT_FALSE(handle);
    // One more frame shows that the animation pass copes with the animator having gone.
    rt.Step(0.6f);
}

TEST_F(AnimatorTest, MotionSetsChildPosesOverTime) {
    GameObject* door = rt.CreateGameObject("Door", object->transform());
    GameObject* hinge = rt.CreateGameObject("Hinge", door->transform());
    AnimationClip open = Clip("Open", 1);
    // Paths are walked down from the animator's object: "Door/Hinge" is a grandchild and an empty
    // path is the object itself. The curve for "Missing" must not keep the others from working.
    open.curves = {
        {"Door", AnimatedProperty::Position, "", {{0, {0, 0, 0}}, {1, {0, 4, 0}}}},
        {"Door/Hinge", AnimatedProperty::Rotation, "", {{0, {0, 0, 0}}, {0.5f, {0, 90, 0}}}},
        {"", AnimatedProperty::Scale, "", {{0, {1, 1, 1}}, {1, {2, 2, 2}}}},
        {"Missing", AnimatedProperty::Position, "", {{0, {9, 9, 9}}}},
    };
    controller->animationClips.push_back(open);
    controller->layers[0].states.push_back({"Open", "Open"});
    LogCapture log;
    animator->Play("Open");
    // A quarter of the way the door is at 4 * 0.25 = 1 and the scale at 1.25. The hinge's last key
    // is at 0.5 s, so it is already halfway, at 45 degrees.
    Frames(1, 0.25f);
    EXPECT_NEAR(door->transform()->localPosition().y, 1, 1e-5f);
    EXPECT_NEAR(Math::Angle(hinge->transform()->localRotation(), Math::Euler(0, 45, 0)), 0, 0.01f);
    EXPECT_NEAR(object->transform()->localScale().x, 1.25f, 1e-5f);
    Frames(10, 0.25f);  // held at the end
    EXPECT_NEAR(door->transform()->localPosition().y, 4, 1e-5f);
    EXPECT_NEAR(Math::Angle(hinge->transform()->localRotation(), Math::Euler(0, 90, 0)), 0, 0.01f);
    EXPECT_EQ(log.Count("no child \"Missing\""), 1);

    // Keys edited by code: the rotations turned from them are made again at the rebind.
    controller->animationClips.back().curves[1].keys.back().value = {0, 120, 0};
    animator->Rebind();
    animator->Play("Open");
    // Half of the new 120 degrees shows two things at once: the edited key is in use, and the clip
    // began again from 0 instead of staying at its end.
    Frames(1, 0.25f);
    EXPECT_NEAR(Math::Angle(hinge->transform()->localRotation(), Math::Euler(0, 60, 0)), 0, 0.01f);
}

TEST_F(AnimatorTest, CustomCurvesDriveRegisteredProperties) {
    rt.CreateGameObject("Notice", object->transform());
    std::vector<std::pair<std::string, float>> seen;
    AnimationBindings::Register("alpha", [&](GameObject& o, const Vector3& v) { seen.emplace_back(o.name(), v.x); });
    AnimationClip fade = Clip("Fade", 1);
    // "alpha" is registered above and "glow" is not, so the second curve is reported once and
    // skipped while the first goes on.
    fade.curves = {{"Notice", AnimatedProperty::Custom, "alpha", {{0, {1, 0, 0}}, {1, {0, 0, 0}}}},
                   {"", AnimatedProperty::Custom, "glow", {{0, {1, 0, 0}}}}};
    controller->animationClips.push_back(fade);
    controller->layers[0].states.push_back({"Fade", "Fade"});
    LogCapture log;
    animator->Play("Fade");
    rt.Step(0.25f);
    rt.Step(0.25f);
    // The binding is called once per frame with the value for that frame, 0.75 and then 0.5, and
    // with the object named by the path.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].first, "Notice");
    EXPECT_NEAR(seen[1].second, 0.5f, 1e-5f);
    EXPECT_EQ(log.Count("no animatable property \"glow\""), 1);
}

TEST_F(AnimatorTest, LayersRunTheirOwnStates) {
    AnimatorControllerLayer upper;
    upper.name = "Upper";
    upper.states = {{"Aim", ""}, {"Shoot", ""}};
    upper.defaultState = "Aim";
    // The layer is added before the first frame, and its states have no clips, so the test is
    // about state selection alone.
    controller->layers.push_back(upper);
    EXPECT_EQ(animator->layerCount(), 2);
    animator->Play("Shoot", 1, 0);
    // Without a layer the call finds Run on the first layer and leaves Shoot playing on the
    // second.
    animator->Play("Run");
    EXPECT_EQ(State(0), "Run");
    EXPECT_EQ(State(1), "Shoot");
    EXPECT_TRUE(animator->HasState(1, "Aim"));
    // The lookup stays within the given layer, so a state of the upper layer is unknown to layer
    // 0.
    EXPECT_FALSE(animator->HasState(0, "Aim"));
}

}  // namespace
}  // namespace engine
