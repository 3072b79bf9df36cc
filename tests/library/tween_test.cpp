/*
 * Checks the tweens of TolvaneTools frame by frame against hand-computed values. A tween is
 * started inside a frame through StepCalling, takes its first step in that frame, and is then
 * advanced with rt.Step or rt.Run. The tweens run as routines on one shared RoutineHost, so
 * stopping the routines or losing the host in a scene change ends them without their completion
 * action. Frame numbers matter as much as values, because completion comes one frame after the end
 * value is written.
 */
#include <cmath>

#include "library/core/RoutineHost.h"
#include "library/core/TolvaneTools.h"
#include "library/core/actions/ScaleActions.h"
#include "tests/library/LibraryFixture.h"

using namespace library_test;
using TolvaneLibrary::Core::RoutineHost;
using TolvaneLibrary::Core::TolvaneTools;
using TolvaneLibrary::Core::MathTools::BezierCurve;

namespace {

class TweenTest : public LibraryTest {
protected:
    // The expected numbers rely on a new object starting at position zero, scale one and no
    // rotation.
    engine::Transform* MakeTarget(const char* name = "target") { return rt.CreateGameObject(name)->transform(); }
};

// Frame by frame: the first step counts the calling frame, the step reaching t >= 1 writes the end
// value, and completion follows one frame later.
TEST_F(TweenTest, ScaleStepsFromTheCallingFrameAndCompletesAFrameAfterReachingTheEnd) {
    // Steps of 0.125 s divide the 0.5 s duration into exact quarters: 1 + 2 * 0.25 = 1.5 in the
    // calling frame, then 2, 2.5 and 3.
    engine::Transform* target = MakeTarget();
    int completedFrame = -1;
    StepCalling(0.125f, [&] {
        TolvaneTools::Scale(target, Vector3(3), 0.5f, 0, {}, [&] { completedFrame = engine::Time::frameCount(); });
    });
    const int callFrame = engine::Time::frameCount();
    EXPECT_FLOAT_EQ(target->localScale().x, 1.5f);  // t = 0.25 already in the calling frame
    const float expected[] = {2.0f, 2.5f, 3.0f};
    for (float e : expected) {
        rt.Step(0.125f);
        EXPECT_FLOAT_EQ(target->localScale().x, e);
        EXPECT_EQ(completedFrame, -1);
    }
    rt.Step(0.125f);
    EXPECT_EQ(completedFrame, callFrame + 4);  // 0.5 s after the call
    EXPECT_EQ(target->localScale(), Vector3(3));
}

TEST_F(TweenTest, BounceToNinetyPercentAndBackWithItsCompletionFrame) {
    // Phase one runs from 1 to 0.9 in 0.05 s, so a 0.02 s frame moves t by 0.4 and the first value
    // is 1 - 0.1 * 0.4 = 0.96. Phase two begins at 0.9 and its first step gives 0.9 + 0.1 * 0.4 =
    // 0.94.
    engine::Transform* button = MakeTarget("button");
    int completedFrame = -1;
    StepCalling(0.02f, [&] {
        TolvaneTools::Bounce(button, Vector3(0.9f), 0.05f, 0.05f, 0, {},
                             [&] { completedFrame = engine::Time::frameCount(); });
    });
    const int callFrame = engine::Time::frameCount();
    // Phase one at t = 0.4, 0.8, 1.2; the frame that finds t >= 1 writes 0.9 and takes phase two's first step.
    const float expected[] = {0.96f, 0.92f, 0.9f, 0.94f, 0.98f, 1.0f};
    EXPECT_NEAR(button->localScale().x, expected[0], 1e-5f);
    for (int i = 1; i < 6; ++i) {
        rt.Step(0.02f);
        EXPECT_NEAR(button->localScale().x, expected[i], 1e-5f) << "frame " << i;
        EXPECT_EQ(completedFrame, -1);
    }
    rt.Step(0.02f);
    // The six expected values fill the calling frame and the five after it, so completion falls on
    // the sixth frame after the call.
    EXPECT_EQ(completedFrame, callFrame + 6);
    EXPECT_EQ(button->localScale(), Vector3(1));  // exactly the rest scale
}

TEST_F(TweenTest, BounceFrom0ActivatesAnInactiveObjectAndSettlesAtItsScale) {
    engine::Transform* chest = MakeTarget("chest");
    // The object's own scale of 2 is the value the bounce must settle at; 2.1 is only the
    // overshoot.
    chest->SetLocalScale(Vector3(2));
    chest->gameObject()->SetActive(false);
    bool completed = false;
    StepCalling(0.02f, [&] { TolvaneTools::BounceFrom0(chest, Vector3(2.1f), 0.2f, 0.1f, 0, {}, [&] { completed = true; }); });
    EXPECT_TRUE(chest->gameObject()->activeSelf());
    // One frame of 0.02 s out of 0.2 s gives t = 0.1, hence 0.21.
    EXPECT_NEAR(chest->localScale().x, 2.1f * 0.1f, 1e-5f);  // growing from zero
    float peak = 0;
    // The cap of 30 frames, 0.6 s against a 0.3 s bounce, makes a tween that never completes fail
    // the test instead of hanging it.
    for (int i = 0; i < 30 && !completed; ++i) {
        rt.Step(0.02f);
        peak = std::max(peak, chest->localScale().x);
    }
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(peak, 2.1f);
    EXPECT_EQ(chest->localScale(), Vector3(2));
}

// A second bounce started mid-bounce takes the mid-bounce scale as its rest scale.
TEST_F(TweenTest, BounceReadsItsRestScaleAtCallTime) {
    engine::Transform* button = MakeTarget("button");
    StepCalling(0.02f, [&] { TolvaneTools::Bounce(button, Vector3(0.9f), 0.05f, 0.05f); });
    rt.Step(0.02f);  // 0.92
    const float mid = button->localScale().x;
    // This bounce starts while the first is still running. It captured 0.92 as its rest scale, and
    // since it outlasts the first one, its last write decides the final scale.
    StepCalling(0.02f, [&] { TolvaneTools::Bounce(button, Vector3(1.2f), 0.05f, 0.05f); });
    rt.Run(20, 0.02f);
    EXPECT_FLOAT_EQ(button->localScale().x, mid);
}

TEST_F(TweenTest, InterpFallsFromOneToExactlyZeroThenCompletesAFrameLater) {
    // The three frame lengths cover one that divides the duration exactly and two whose sums are
    // rounded, as the end must be exactly zero in each case.
    for (float dt : {0.25f, 0.02f, 1.0f / 60.0f}) {
        SCOPED_TRACE(dt);
        std::vector<std::pair<int, float>> values;
        int completedFrame = -1;
        StepCalling(dt, [&] {
            TolvaneTools::Interp([&](float v) { values.emplace_back(engine::Time::frameCount(), v); }, 1, 0, 8, 0, {},
                                 [&] { completedFrame = engine::Time::frameCount(); });
        });
        // Ten seconds of game time bound the loop below, two more than the tween needs.
        const double callTime = engine::Time::timeAsDouble();
        while (completedFrame < 0 && engine::Time::timeAsDouble() < callTime + 10) rt.Step(dt);
        // Must stop the test here, since front() and back() on an empty vector are undefined.
        ASSERT_FALSE(values.empty());
        EXPECT_GT(values.front().second, 0.9f);
        EXPECT_LT(values.front().second, 1.0f);
        // A strict fall also shows that the end value is delivered once and not repeated in the
        // completion frame.
        for (size_t i = 1; i < values.size(); ++i) EXPECT_LT(values[i].second, values[i - 1].second);
        EXPECT_EQ(values.back().second, 0.0f);
        EXPECT_EQ(completedFrame, values.back().first + 1);
        // The calling frame counts towards t, so the end is written about one frame before 8 s and
        // completion lands near 8 s. Rounded time sums can shift that by a frame, which the
        // tolerance of 1.5 frames allows.
        EXPECT_NEAR(engine::Time::timeAsDouble() - callTime, 8.0, 1.5 * dt);
    }
}

TEST_F(TweenTest, DelayedTweenReadsItsStartValueAtCallTime) {
    engine::Transform* target = MakeTarget();
    StepCalling(0.25f, [&] { TolvaneTools::LocalPosition(target, Vector3(10, 0, 0), 1, 2); });
    target->SetLocalPosition(Vector3(5, 0, 0));  // moved during the delay
    rt.Run(7, 0.25f);  // 1.75 s after the call: still waiting
    EXPECT_EQ(target->localPosition(), Vector3(5, 0, 0));
    rt.Step(0.25f);  // the delay ends: first step from the old start, counting this frame
    // The start captured at the call is 0, so t = 0.25 gives 10 * 0.25 = 2.5. Starting from the
    // moved position would give 6.25.
    EXPECT_FLOAT_EQ(target->localPosition().x, 2.5f);
}

TEST_F(TweenTest, StopAllMidBounceKeepsTheScaleAndNeverCompletes) {
    engine::Transform* button = MakeTarget("button");
    bool completed = false;
    StepCalling(0.02f, [&] { TolvaneTools::Bounce(button, Vector3(0.9f), 0.05f, 0.05f, 0, {}, [&] { completed = true; }); });
    rt.Step(0.02f);
    const Vector3 mid = button->localScale();
    RoutineHost::StopAll();
    // Ten frames are 0.2 s, twice the whole bounce, so a tween that was still running would have
    // completed by now.
    rt.Run(10, 0.02f);
    EXPECT_FALSE(completed);
    EXPECT_EQ(button->localScale(), mid);
}

TEST_F(TweenTest, StopOneStopsOnlyThatTween) {
    engine::Transform* a = MakeTarget("a");
    engine::Transform* b = MakeTarget("b");
    bool aDone = false, bDone = false;
    // Declared outside the lambda because the handle is needed after the calling frame has ended.
    engine::RoutineHandle ha;
    StepCalling(0.02f, [&] {
        ha = TolvaneTools::Scale(a, Vector3(2), 0.1f, 0, {}, [&] { aDone = true; });
        TolvaneTools::Scale(b, Vector3(2), 0.1f, 0, {}, [&] { bDone = true; });
    });
    RoutineHost::StopOne(ha);
    rt.Run(10, 0.02f);
    EXPECT_FALSE(aDone);
    // Only the calling frame moved this one: 1 + 0.02 / 0.1 = 1.2, and the stop leaves it there.
    EXPECT_LT(a->localScale().x, 2.0f);
    EXPECT_TRUE(bDone);
    EXPECT_EQ(b->localScale(), Vector3(2));
}

TEST_F(TweenTest, TweensOnOneTargetAreNotCoordinated) {
    engine::Transform* target = MakeTarget();
    int completions = 0;
    StepCalling(0.125f, [&] {
        TolvaneTools::LocalPosition(target, Vector3(4, 0, 0), 0.5f, 0, {}, {}, [&] { ++completions; });
        TolvaneTools::LocalPosition(target, Vector3(0, 8, 0), 0.5f, 0, {}, {}, [&] { ++completions; });
    });
    // Both tweens write the whole position, so the second overwrites the x of the first: y is 8 *
    // 0.25 = 2. Neither cancels the other, and both completions arrive.
    EXPECT_FLOAT_EQ(target->localPosition().y, 2.0f);  // the later one wrote last
    rt.Run(4, 0.125f);
    EXPECT_EQ(completions, 2);
}

// Menus chain tweens from completion actions: the next one steps in the frame the first completes.
TEST_F(TweenTest, TweenStartedFromACompletionStepsInThatFrame) {
    engine::Transform* target = MakeTarget();
    int chainedFrame = -1;
    StepCalling(0.125f, [&] {
        // The duration equals one frame, so the end value 2 is written in the calling frame and
        // the completion runs in the next.
        TolvaneTools::Scale(target, Vector3(2), 0.125f, 0, {}, [&] {
            chainedFrame = engine::Time::frameCount();
            TolvaneTools::Scale(target, Vector3(4), 0.25f);
        });
    });
    rt.Step(0.125f);
    EXPECT_EQ(chainedFrame, engine::Time::frameCount());
    // The chained tween captured 2 as its start and has already taken a step of t = 0.5: 2 + 2 *
    // 0.5 = 3.
    EXPECT_FLOAT_EQ(target->localScale().x, 3.0f);
    rt.Step(0.125f);
    EXPECT_FLOAT_EQ(target->localScale().x, 4.0f);
}

TEST_F(TweenTest, DestroyedTargetEndsTheTweenSilently) {
    engine::Transform* target = MakeTarget();
    bool completed = false;
    StepCalling(0.02f, [&] { TolvaneTools::PositionAdd(target, Vector3(0, -1, 0), 0.2f, 0, {}, {}, [&] { completed = true; }); });
    engine::Destroy(target->gameObject());
    rt.Run(20, 0.02f);
    EXPECT_FALSE(completed);
    EXPECT_EQ(ErrorCount(), 0);
    // The routine must be gone, not merely idle, once its target is destroyed.
    EXPECT_EQ(rt.routines().Count(), 0u);
}

TEST_F(TweenTest, SceneChangeEndsEveryTweenAndTheNextCallMakesANewHiddenHost) {
    rt.scenes().SetSource(std::make_shared<EmptyScenes>());
    engine::Transform* kept = MakeTarget("kept");
    // The target has to outlive the scene change; otherwise its own destruction would end the
    // tween and the test would say nothing about the host.
    kept->gameObject()->dontDestroyOnLoad = true;
    bool completed = false;
    StepCalling(0.02f, [&] { TolvaneTools::Scale(kept, Vector3(2), 0.2f, 0, {}, [&] { completed = true; }); });
    RoutineHost* first = RoutineHost::Instance();
    EXPECT_TRUE(first->gameObject()->hideInHierarchy);
    // A handle can be tested after the object is destroyed, while the raw pointer would dangle.
    const engine::Handle<RoutineHost> firstHandle(first);
    rt.scenes().LoadScene(1);
    rt.Run(20, 0.02f);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(firstHandle);
    EXPECT_LT(kept->localScale().x, 2.0f);

    // The flag is still false from the first tween, so it can only be set by this one, which needs
    // a new host to run.
    StepCalling(0.02f, [&] { TolvaneTools::Scale(kept, Vector3(3), 0.1f, 0, {}, [&] { completed = true; }); });
    rt.Run(10, 0.02f);
    EXPECT_TRUE(completed);
    EXPECT_EQ(kept->localScale(), Vector3(3));
}

TEST_F(TweenTest, AllTweensShareOneHost) {
    StepCalling(0.02f, [&] {
        // An empty setter is accepted here; the tweens exist only to make the host be requested
        // twice.
        TolvaneTools::Interp({}, 0, 1, 1);
        TolvaneTools::Interp({}, 0, 1, 1);
    });
    int hosts = 0;
    for (const auto& o : rt.Objects())
        if (o->GetComponent<RoutineHost>()) ++hosts;
    EXPECT_EQ(hosts, 1);
}

TEST_F(TweenTest, RotationsBlendTheQuaternionsComponentWise) {
    engine::Transform* target = MakeTarget();
    StepCalling(0.25f, [&] { TolvaneTools::LocalEuler(target, Vector3(0, 90, 0), 1); });
    rt.Step(0.25f);  // f = 0.5
    EXPECT_NEAR(target->localEulerAngles().y, 45.0f, 1e-3f);
    rt.Run(3, 0.25f);
    EXPECT_NEAR(target->localEulerAngles().y, 90.0f, 1e-3f);

    // Past 180 degrees the plain blend takes the long way round: half way to 270 is 135.
    engine::Transform* spun = MakeTarget("spun");
    // The quaternion for 270 degrees is about (y 0.707, w -0.707). Averaged with the identity it
    // gives (y 0.354, w 0.146), an angle of 2 * 67.5 = 135 degrees. A shortest-path blend would
    // turn the other way and read 315.
    StepCalling(0.25f, [&] { TolvaneTools::Euler(spun, Vector3(0, 270, 0), 1); });
    rt.Step(0.25f);
    EXPECT_NEAR(spun->eulerAngles().y, 135.0f, 1e-3f);
}

TEST_F(TweenTest, WorldRotationOfAChildUnderARotatedParent) {
    engine::Transform* parent = MakeTarget("parent");
    // The parent's 90 degrees must be taken off the world target, leaving a local angle of 180 -
    // 90 = 90.
    parent->SetLocalRotation(engine::Math::Euler(0, 90, 0));
    engine::Transform* child = rt.CreateGameObject("child", parent)->transform();
    StepCalling(0.25f, [&] { TolvaneTools::Euler(child, Vector3(0, 180, 0), 0.5f); });
    rt.Run(3, 0.25f);
    EXPECT_NEAR(child->eulerAngles().y, 180.0f, 1e-3f);
    EXPECT_NEAR(child->localEulerAngles().y, 90.0f, 1e-3f);
}

TEST(BezierCurveTest, MatchesTheBernsteinFormOfTheCubic) {
    const Vector3 p0(0, 0, 0), p1(1, 2, 0), p2(3, 2, 1), p3(4, 0, 2);
    for (float t : {0.0f, 0.25f, 0.5f, 0.8f, 1.0f}) {
        const float u = 1 - t;
        // At t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8, which gives (2, 1.5, 0.625).
        const Vector3 expected = u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
        const Vector3 got = BezierCurve::QuadraticBezierCurves(p0, p1, p2, p3, t);
        EXPECT_NEAR(got.x, expected.x, 1e-5f);
        EXPECT_NEAR(got.y, expected.y, 1e-5f);
        EXPECT_NEAR(got.z, expected.z, 1e-5f);
    }
}

TEST_F(TweenTest, PositionFollowsTheCurveWithControlsRelativeToTheStart) {
    engine::Transform* target = MakeTarget();
    target->SetPosition(Vector3(10, 0, 0));
    const BezierCurve curve(Vector3(0, 4, 0), Vector3(4, 4, 0));
    StepCalling(0.25f, [&] { TolvaneTools::PositionAdd(target, Vector3(4, 0, 0), 1, 0, curve); });
    rt.Step(0.25f);  // f = 0.5
    // The start (10, 0, 0) is added to both control points and to the offset. At f = 0.5 the point
    // is x = (10 + 30 + 42 + 14) / 8 = 12 and y = (12 + 12) / 8 = 3.
    const Vector3 expected = BezierCurve::QuadraticBezierCurves(Vector3(10, 0, 0), Vector3(10, 4, 0),
                                                                Vector3(14, 4, 0), Vector3(14, 0, 0), 0.5f);
    EXPECT_NEAR(target->position().x, expected.x, 1e-5f);
    EXPECT_NEAR(target->position().y, expected.y, 1e-5f);
    rt.Run(3, 0.25f);
    // Exact equality holds because the end value itself is written in the last step.
    EXPECT_EQ(target->position(), Vector3(14, 0, 0));
}

TEST_F(TweenTest, LocalPositionAddEndsAtStartPlusOffset) {
    engine::Transform* target = MakeTarget();
    target->SetLocalPosition(Vector3(1, 2, 3));
    StepCalling(0.125f, [&] { TolvaneTools::LocalPositionAdd(target, Vector3(1, 1, 1), 0.25f); });
    rt.Run(3, 0.125f);
    EXPECT_EQ(target->localPosition(), Vector3(2, 3, 4));
}

// A custom ease is applied to t; the straight path clamps it, the curve path only caps it.
TEST_F(TweenTest, EaseResultIsClampedOnTheLine) {
    engine::Transform* target = MakeTarget();
    StepCalling(0.25f, [&] {
        // This ease maps t = 0.25, 0.5 and 0.75 to -0.5, 0 and 0.5, so the target waits at the
        // start for two frames and then stands at 8 * 0.5 = 4.
        TolvaneTools::LocalPosition(target, Vector3(8, 0, 0), 1, 0, {}, [](float x) { return x * 2 - 1; });
    });
    EXPECT_EQ(target->localPosition().x, 0.0f);  // ease -0.5 clamped to 0
    rt.Step(0.25f);
    EXPECT_EQ(target->localPosition().x, 0.0f);
    rt.Step(0.25f);
    EXPECT_FLOAT_EQ(target->localPosition().x, 4.0f);
}

TEST_F(TweenTest, ZeroDurationReachesTheEndInTheFirstStep) {
    engine::Transform* target = MakeTarget();
    bool completed = false;
    StepCalling(0.02f, [&] { TolvaneTools::Scale(target, Vector3(5), 0, 0, {}, [&] { completed = true; }); });
    EXPECT_EQ(target->localScale(), Vector3(5));
    EXPECT_FALSE(completed);
    // Completion waits for another frame, not for more time, so a step of zero seconds is enough.
    rt.Step(0);  // even a frame of no time completes it
    EXPECT_TRUE(completed);
}

TEST_F(TweenTest, ActionKeepsItsBuildValues) {
    engine::Transform* target = MakeTarget();
    target->SetLocalScale(Vector3(2));
    auto bounce = std::make_shared<TolvaneLibrary::Core::Actions::Bounce>(target, Vector3(3), 0.1f, 0.2f, 0.5f);
    // Changing the scale after construction must not reach the action: the start and the return
    // value both stay at 2.
    target->SetLocalScale(Vector3(7));
    EXPECT_EQ(bounce->startValue(), Vector3(2));
    EXPECT_EQ(bounce->value2(), Vector3(2));
    EXPECT_EQ(bounce->value1(), Vector3(3));
    EXPECT_FLOAT_EQ(bounce->duration2(), 0.2f);
    EXPECT_EQ(bounce->easeMethod()(0.3f), 0.3f);  // linear by default
}

}  // namespace
