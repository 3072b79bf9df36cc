/*
 * Drives a complete walking robot through fixed 0.02 s frames and checks where its feet, body and
 * movement target end up. A rig test lays the ground if it needs one, calls Build, lets a few
 * frames pass so that the start code has run and the feet are seated, and then changes settings,
 * moves a foot or holds the stick before stepping on. Expected values come from the rig's
 * geometry: a foot ring of radius 1.2 and a body 1 above the surface. The last two tests need no
 * rig: one calls the movement formulas directly, the other runs a single foot in a bare runtime.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "game/play/Legs.h"
#include "RobotRig.h"

namespace {

using engine::Vector3;
namespace Math = engine::Math;

// Snapshot of the legs in flight, by index. Comparing whole sets makes a case fail on an extra leg
// as well as on a missing one.
std::set<int> Stepping(const RobotController& c) {
    std::set<int> out;
    for (size_t i = 0; i < c.legs.size(); ++i)
        if (c.IsStepping(i)) out.insert(static_cast<int>(i));
    return out;
}

TEST(RobotLocomotion, AFootStepsOnlyWhenItsGroundPointIsFartherThanTheStepLength) {
    RobotRig rig;
    rig.Ground();
    rig.Build(4);
    rig.controller->stepLength = 0.5f;
    rig.Frames(1);
    ASSERT_TRUE(Stepping(*rig.controller).empty());
    // The offsets below are measured from this seated position, not from wherever the previous
    // case left the foot, so they don't add up.
    const Vector3 seated = rig.feet[0]->Position();
    EXPECT_NEAR(seated.y, 0, 1e-3);
    struct Case {
        float offset;
        bool steps;
    };
    // 0.45 and 0.55 bracket the step length of 0.5, and 1.5 shows that there is no upper distance
    // at which a foot stops stepping.
    for (const Case c : {Case{0.45f, false}, Case{0.55f, true}, Case{1.5f, true}}) {
        rig.feet[0]->SetPosition(seated + Vector3(c.offset, 0, 0));
        rig.Frames(1);
        EXPECT_EQ(rig.controller->IsStepping(0), c.steps) << "offset " << c.offset;
        // Ends the step just started; otherwise the next case would find leg 0 already in flight.
        rig.controller->ResetLegs();
    }
}

TEST(RobotLocomotion, ALegNeverStartsAStepWhileBothNeighboursAreInFlight) {
    // Every foot is far from its ground point; legs are tried in order within one frame.
    struct Case {
        int legs;
        std::set<int> stepping;
    };
    // The legs form a ring, so the last leg's neighbours are the one before it and leg 0. With
    // four legs, 0 starts, 1 starts because 2 still stands, 2 starts because 3 stands, and 3 stays
    // because 2 and 0 are both up. With two legs, leg 0 is both neighbours of leg 1, so leg 1
    // waits.
    for (const Case& c : {Case{2, {0}}, Case{3, {0, 1}}, Case{4, {0, 1, 2}}, Case{6, {0, 1, 2, 3, 4}}}) {
        RobotRig rig;
        rig.Ground();
        rig.Build(c.legs);
        rig.Frames(1);
        for (LegTarget2* foot : rig.feet) foot->SetPosition(foot->Position() + Vector3(0.8f, 0, 0));
        rig.Frames(1);
        EXPECT_EQ(Stepping(*rig.controller), c.stepping) << c.legs << " legs";
    }
}

TEST(RobotLocomotion, AStepLandsOnItsGroundPointAndFollowsItWhenTheRayMovesMidStep) {
    RobotRig rig;
    rig.Ground();
    rig.Build(4);
    // At 0.02 s a frame, 12.5 * 0.02 = 0.25 of the step, which makes the frame counts below exact.
    rig.controller->speed = 12.5f;  // a quarter of the step per frame
    rig.controller->stepHeight = 0.3f;
    rig.Frames(1);
    const Vector3 start = rig.feet[0]->Position();
    // The foot is moved back while its ray stays, so the ground point is still `start` and the
    // step has to bring the foot back there.
    rig.feet[0]->SetPosition(start - Vector3(0.8f, 0, 0));
    rig.Frames(1);
    ASSERT_TRUE(rig.controller->IsStepping(0));
    rig.Frames(1);
    // Half way: the arc is at its peak.
    EXPECT_NEAR(rig.feet[0]->Position().y, 0.3f, 1e-3);
    // The ray moves on while the foot is in the air: the step bends to the new point.
    rig.rays[0]->transform()->SetLocalPosition(rig.rays[0]->transform()->localPosition() + Vector3(0, 0, 0.3f));
    // These frames use up the remaining half of the step. The leg still counts as stepping after
    // them, and the flag clears in the frame that follows.
    rig.Frames(2);
    EXPECT_TRUE(rig.controller->IsStepping(0));
    rig.Frames(1);
    EXPECT_FALSE(rig.controller->IsStepping(0));
    const Vector3 landed = rig.feet[0]->Position();
    EXPECT_NEAR(landed.x, start.x, 1e-3);
    // The 0.3 by which the ray moved in mid-air shows up in full, so the end point is taken anew
    // during the step and not fixed at its start.
    EXPECT_NEAR(landed.z, start.z + 0.3f, 1e-3);
    EXPECT_NEAR(landed.y, 0, 5e-3);
}

TEST(RobotLocomotion, LegsStepAgainAfterTheRobotWasSwitchedOffMidStep) {
    // The respawn hides the robot and shows it again, which ends the steps in flight.
    RobotRig rig;
    rig.Ground();
    rig.Build(4);
    rig.Frames(1);
    for (LegTarget2* foot : rig.feet) foot->SetPosition(foot->Position() + Vector3(0.8f, 0, 0));
    rig.Frames(1);
    // Without a step in flight at this moment, the check after switching off and on would pass
    // without proving anything.
    ASSERT_FALSE(Stepping(*rig.controller).empty());
    rig.robot->SetActive(false);
    rig.robot->SetActive(true);
    EXPECT_TRUE(Stepping(*rig.controller).empty());
    for (LegTarget2* foot : rig.feet) foot->SetPosition(foot->Position() + Vector3(0.8f, 0, 0));
    rig.Frames(1);
    // Leg 0 is tried first, so it is free to step as long as no flag from the interrupted steps is
    // left on it or its neighbours.
    EXPECT_TRUE(rig.controller->IsStepping(0));
}

TEST(RobotLocomotion, TheGroundPointAveragesOnlyTheRaysThatHit) {
    // Legs at +z, +x, -z, -x around x = 10; the ground ends at x = 10.5, so the +x leg hangs over the edge.
    struct Case {
        const char* name;
        bool ground;
        Vector3 expected;
    };
    // On the edge the hits are at x = 10, 10 and 8.8 (10 minus the ring's 1.2), which average to
    // 9.6; the leg at 11.2 adds nothing, and z cancels out as 1.2 - 1.2 + 0. Without ground the
    // expected point lies straight under the body, 1 below it, which equals the rig's initHeight.
    for (const Case& c : {Case{"edge", true, {(10 + 10 + 8.8f) / 3, 0, 0}}, Case{"no ground", false, {10, 0, 0}}}) {
        RobotRig rig;
        if (c.ground) rig.Ground(0, 0, -200, 10.5f);
        rig.Build(4, {10, 1, 0});
        // 0.6 s is long enough for a wrong ground point to show as a drift of the body in the
        // checks below.
        rig.Frames(30);
        const Vector3 g = rig.controller->GroundPoint();
        EXPECT_NEAR(g.x, c.expected.x, 0.05f) << c.name;
        EXPECT_NEAR(g.y, c.expected.y, 0.05f) << c.name;
        EXPECT_NEAR(g.z, c.expected.z, 0.05f) << c.name;
        // The rig.body is not pulled towards the world origin.
        EXPECT_NEAR(rig.robot->transform()->position().x, 10, 0.1f) << c.name;
        EXPECT_NEAR(rig.robot->transform()->position().y, 1, 0.1f) << c.name;
    }
}

TEST(RobotLocomotion, TheBodyFollowsTheTargetWithinItsLimitsOnFlatGroundAndASlope) {
    for (const float slope : {0.0f, 12.0f}) {
        RobotRig rig;
        const engine::GameObject* ground = rig.Ground(0, slope);
        const Vector3 up = ground->transform()->up();
        // The sloped top face passes through the world origin, so `up * 1.0f` starts the body at
        // height 1 measured along the surface normal, on flat ground and slope alike.
        rig.Build(4, up * 1.0f);
        rig.Frames(5);
        rig.movement->maxSpeed = 4;
        rig.Hold({1, 0});
        // Peaks are collected over all frames, because a limit broken for a single frame would not
        // show in the final velocity.
        float fastest = 0, fastestSpin = 0;
        for (int i = 0; i < 150; ++i) {
            rig.Frames(1);
            fastest = std::max(fastest, Math::Magnitude(rig.body->velocity));
            fastestSpin = std::max(fastestSpin, Math::Magnitude(rig.body->angularVelocity));
        }
        const Vector3 p = rig.robot->transform()->position();
        EXPECT_LE(fastest, rig.movement->maxSpeed + 1e-3f) << "slope " << slope;
        EXPECT_LE(fastestSpin, rig.movement->maxAngularSpeed + 1e-3f) << "slope " << slope;
        // A lower bound as well, since a body that never moved would pass both limit checks.
        EXPECT_GT(fastest, 0.5f * rig.movement->maxSpeed) << "slope " << slope;
        // Walked along the joystick and kept its height over the surface.
        EXPECT_GT(Math::Dot(p, ground->transform()->right()), 3.0f) << "slope " << slope;
        // The surface contains the origin, so the projection of p on the normal is its height over
        // the ground, whatever distance it has walked.
        EXPECT_NEAR(Math::Dot(p, up), rig.controller->heightAboveGround, 0.3f) << "slope " << slope;
        EXPECT_NEAR(p.z, 0, 0.2f) << "slope " << slope;
    }
}

TEST(RobotLocomotion, TheRobotTurnsToTheJoysticksHeadingInTheCameraRigsFrame) {
    struct Case {
        float rigYaw;
        engine::Vector2 stick;
        float yaw;
    };
    // The expected yaw is the rig's yaw plus the stick's own: (1, 0) is 90, (0, -1) is 180, and
    // with the rig at 90 a stick of (-1, 0) gives 90 - 90 = 0.
    for (const Case& c : {Case{0, {1, 0}, 90}, Case{0, {0, -1}, 180}, Case{90, {0, 1}, 90}, Case{90, {-1, 0}, 0}}) {
        RobotRig rig;
        rig.Ground();
        rig.Build(4);
        rig.cameraRig->transform()->SetLocalEulerAngles({0, c.rigYaw, 0});
        rig.Frames(5);
        rig.movement->maxSpeed = 4;
        rig.Hold(c.stick);
        rig.Frames(200);
        const Vector3 forward = rig.robot->transform()->forward();
        const Vector3 expected = Math::Rotate(Math::Euler(0, c.yaw, 0), Math::Forward());
        // Comparing directions avoids the wrap at 360 degrees that comparing yaw angles would
        // have; a dot product of 0.97 allows about 14 degrees.
        EXPECT_GT(Math::Dot(forward, expected), 0.97f) << "rig " << c.rigYaw << " stick " << c.stick.x << "," << c.stick.y;
    }
}

TEST(RobotLocomotion, WithMovementStoppedTheBodyStaysUntilTheTargetPoseIsSet) {
    RobotRig rig;
    rig.Ground();
    rig.Build(4);
    rig.Frames(5);
    rig.movement->maxSpeed = 4;
    rig.movement->canMove = false;
    // The stick stays held to the end of the test, so the second half also shows that it does not
    // pull the body off the pose that was set.
    rig.Hold({1, 0});
    const Vector3 start = rig.robot->transform()->position();
    rig.Frames(50);
    EXPECT_LT(Math::Distance(rig.robot->transform()->position(), start), 0.01f);
    // SetTarget works while canMove is false: the flag stops the joystick from moving the target,
    // but not the body from following it.
    rig.movement->SetTarget(start + Vector3(0, 0, 2), Math::Identity());
    rig.Frames(100);
    EXPECT_LT(Math::Distance(rig.robot->transform()->position(), start + Vector3(0, 0, 2)), 0.05f);
}

TEST(RobotLocomotion, NothingNonFiniteReachesATransformOrTheBody) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        int legs;
        bool ground;
        engine::Vector2 stick;
        bool cameraStraightDown;
        bool pushNaN;
    };
    // The rows aim at divisions by zero and at vectors without a direction: a stick at rest has no
    // heading, and with no legs or no hits there are no points to average.
    const Case cases[] = {
        {"released joystick", 4, true, {0, 0}, false, false},
        {"every ray misses", 4, false, {1, 0}, false, false},
        {"no legs", 0, true, {0.7f, 0.7f}, false, false},
        {"rig.camera straight down", 4, true, {0, 1}, true, false},
        {"non-finite push", 4, true, {1, 0}, false, true},
    };
    for (const Case& c : cases) {
        RobotRig rig;
        if (c.ground) rig.Ground();
        rig.Build(c.legs);
        if (c.cameraStraightDown) {
            // Looking straight down, the camera's forward has no horizontal part, so flattening it
            // onto the ground leaves a zero vector that cannot be normalised.
            rig.camera->transform()->SetPosition({0, 20, 0});
            rig.camera->transform()->SetRotation(Math::Euler(90, 0, 0));
        }
        rig.Hold(c.stick);
        for (int i = 0; i < 60; ++i) {
            // One component is NaN and the others are finite, so checking a single component would
            // not be enough to catch it. The push is repeated before each frame.
            if (c.pushNaN) rig.controller->Push({nan, 0, 1});
            rig.Frames(1);
        }
        EXPECT_TRUE(rig.Finite(rig.robot->transform()->position())) << c.name;
        EXPECT_TRUE(rig.Finite(rig.robot->transform()->rotation())) << c.name;
        EXPECT_TRUE(rig.Finite(rig.moveTarget->transform()->position())) << c.name;
        EXPECT_TRUE(rig.Finite(rig.moveTarget->transform()->rotation())) << c.name;
        EXPECT_TRUE(rig.Finite(rig.plane->transform()->position())) << c.name;
        EXPECT_TRUE(rig.Finite(rig.plane->transform()->rotation())) << c.name;
        EXPECT_TRUE(rig.Finite(rig.body->velocity)) << c.name;
        EXPECT_TRUE(rig.Finite(rig.body->angularVelocity)) << c.name;
        for (const LegTarget2* foot : rig.feet) EXPECT_TRUE(rig.Finite(foot->Position())) << c.name;
    }
}

TEST(RobotLocomotion, APushSetsTheBodysVelocity) {
    RobotRig rig;
    rig.Ground();
    rig.Build(4);
    rig.Frames(5);
    rig.body->velocity = {3, 0, 0};
    rig.controller->Push({0, 0, 5});
    rig.Frames(1);
    // The old 3 along x is gone, so a push replaces the velocity; adding to it would leave (3, 0,
    // 5).
    EXPECT_NEAR(rig.body->velocity.x, 0, 1e-3);
    EXPECT_NEAR(rig.body->velocity.z, 5, 1e-3);
}

TEST(MovementLaw, ArrivesWithoutOvershootingAndLimitsItsSpeed) {
    struct Case {
        Vector3 delta;
        float maxSpeed, acceleration;
        Vector3 expected;
    };
    const float dt = 0.02f;
    // The expected speed is the smallest of three: sqrt(2 * acceleration * distance), the top
    // speed, and distance / dt. For 0.0001 the first gives about 0.014, but 0.0001 / 0.02 = 0.005
    // wins. In the last row the distance is 5 and the speed sqrt(2 * 2 * 5), about 4.47, split 3:4
    // over x and y. A zero delta has no direction and must give zero.
    const Case cases[] = {
        {{0, 0, 0}, 1, 1, {0, 0, 0}},
        {{2, 0, 0}, 1, 1, {1, 0, 0}},                              // sqrt(4) capped at the top speed
        {{0, 0.01f, 0}, 10, 1, {0, std::sqrt(0.02f), 0}},          // the arrive law itself
        {{0, 0, -0.0001f}, 10, 1, {0, 0, -0.0001f / dt}},          // never past the target in one step
        {{3, 4, 0}, 100, 2, {3 * std::sqrt(20.0f) / 5, 4 * std::sqrt(20.0f) / 5, 0}},
    };
    for (const Case& c : cases) {
        const Vector3 v = MovementController::CalculateMaxVelocity(c.delta, c.maxSpeed, c.acceleration, dt);
        EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(v.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(v.z, c.expected.z, 1e-4f);
    }
    // Angles are brought to the equivalent turn within half a circle: 270 - 360 = -90, -200 + 360
    // = 160, and 90 stays.
    const Vector3 m = MovementController::MinimizeAngles({270, -200, 90});
    EXPECT_FLOAT_EQ(m.x, -90);
    EXPECT_FLOAT_EQ(m.y, 160);
    EXPECT_FLOAT_EQ(m.z, 90);
}

TEST(LegTargetTest, ARetargetedMovementKeepsItsProgressAndStart) {
    engine::Runtime rt;
    engine::GameObject* go = rt.CreateGameObject("foot");
    auto* leg = go->AddComponent<LegTarget>();
    leg->stepSpeed = 5;  // 0.2 s
    leg->stepCurve = engine::AnimationCurve::Constant(0, 1, 0);
    leg->MoveTo({1, 0, 0});
    rt.Step(0.1f);
    EXPECT_NEAR(go->transform()->position().x, 0.5f, 1e-4f);
    // Retargeted at half progress. A movement that began again from the current place would start
    // at x = 0.5 and need another 0.2 s, failing both the position check and the final IsMoving
    // check.
    leg->MoveTo({0, 0, 2});
    EXPECT_TRUE(leg->IsMoving());
    rt.Step(0.05f);
    EXPECT_NEAR(go->transform()->position().x, 0, 1e-4f);  // from the first start to the new end, at 75 %
    EXPECT_NEAR(go->transform()->position().z, 1.5f, 1e-4f);
    rt.Step(0.05f);
    EXPECT_FALSE(leg->IsMoving());
    EXPECT_NEAR(go->transform()->position().z, 2, 1e-4f);
}

}  // namespace
