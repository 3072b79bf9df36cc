/*
 * Exercises a physics world from outside, through its public calls: a test builds colliders and
 * bodies, changes them by id, calls Step and checks the events, poses and velocities that come
 * out. Changes made between two steps show up in the events of the next one, so the order of
 * set-up, change and step is part of what is tested. Expected trigger lists are written out in id
 * order, which in most small scenes is the order of creation, so swapping two create calls changes
 * the expected pairs. Scene queries and the built-in primitive meshes are checked against
 * distances worked out by hand.
 */
#include "engine/servers/physics/PhysicsWorld.h"
#include "engine/servers/physics/PrimitiveMeshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

// The numbers below count on a step of 0.02 s: the drag cases only add up with it, 10 * (1 - 5 *
// 0.02) = 9, and so do the metres per step behind the loop lengths.
constexpr float kDt = PhysicsWorld::kDefaultFixedStep;

// GoogleTest builds a new fixture for each test, so the world starts empty every time. Tests that
// loop over cases which would disturb one another make a local world per case instead.
class PhysicsWorldTest : public ::testing::Test {
protected:
    PhysicsWorld world;

    // The box is 0.5 thick each way and its centre lies at y = -0.5, which puts the upper face at
    // exactly y = 0. That is why a ball of radius 0.5 is expected to rest at y = 0.5. It has no
    // body, so it is static.
    ColliderId Ground(int layer = 0) {
        ColliderDesc d;
        d.shape = BoxShape{{50, 0.5f, 50}};
        d.pose.position = {0, -0.5f, 0};
        d.layer = layer;
        return world.CreateCollider(d);
    }
    // The body has to exist first, because the collider is attached by the body's id. The
    // collider's own pose stays at its default, so the sphere is centred on the body. Pass the
    // last argument when a test has to name the collider in an expected pair.
    BodyId Ball(Vector3 at, float radius = 0.5f, float mass = 1, bool gravity = true, int layer = 0,
                ColliderId* collider = nullptr) {
        BodyDesc b;
        b.mass = mass;
        b.useGravity = gravity;
        b.pose.position = at;
        const BodyId id = world.CreateBody(b);
        ColliderDesc c;
        c.shape = SphereShape{radius};
        c.layer = layer;
        const ColliderId cid = world.CreateCollider(c, id);
        if (collider) *collider = cid;
        return id;
    }
    // Takes half extents, so {1, 1, 1} is a cube 2 m wide. It gets no body, which means that two
    // of these overlapping each other give no pair.
    ColliderId TriggerBox(Vector3 at, Vector3 half, int layer = 0) {
        ColliderDesc d;
        d.shape = BoxShape{half};
        d.isTrigger = true;
        d.pose.position = at;
        d.layer = layer;
        return world.CreateCollider(d);
    }
    // Drops the events of the steps it runs. Use it where just the outcome matters; an enter or
    // exit that falls within these steps is lost to the test.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Step(kDt);
    }
};

// One force mode with the velocities it should give after a single step. The inertia is that of a
// solid sphere: 0.4 * 2 * 0.5 * 0.5 = 0.2.
struct ForceCase {
    ForceMode mode;
    float expectedLinear;   // for F = 4 on mass 2
    float expectedAngular;  // for T = 1 on a sphere of mass 2, radius 0.5 (I = 0.2)
};

class ForceModeTest : public PhysicsWorldTest, public ::testing::WithParamInterface<ForceCase> {};

// Gravity and angular drag are off so that the push alone changes the velocities, and the same
// numbers serve for the linear and the angular side.
TEST_P(ForceModeTest, ChangesVelocityByTheModesRule) {
    const ForceCase c = GetParam();
    const BodyId b = Ball({0, 10, 0}, 0.5f, 2.0f, false);
    world.SetAngularDrag(b, 0);
    // Lifts the cap on spin well above the 5 rad/s of the impulse case, so that a low default
    // limit cannot clip the result.
    world.SetMaxAngularVelocity(b, 1000);
    world.AddForce(b, {4, 0, 0}, c.mode);
    world.AddTorque(b, {0, 1, 0}, c.mode);
    world.Step(kDt);
    EXPECT_NEAR(world.Velocity(b).x, c.expectedLinear, 1e-5f);
    EXPECT_NEAR(world.AngularVelocity(b).y, c.expectedAngular, 1e-4f);
    // Consumed by the step: the next one adds nothing.
    world.Step(kDt);
    EXPECT_NEAR(world.Velocity(b).x, c.expectedLinear, 1e-5f);
}

// Force goes by mass and time: 4 * 0.02 / 2 = 0.04 m/s and 1 * 0.02 / 0.2 = 0.1 rad/s.
// Acceleration leaves out the mass: 0.08 and 0.02. Impulse leaves out the time: 4 / 2 = 2 and 1 /
// 0.2 = 5. VelocityChange leaves out both: 4 and 1.
INSTANTIATE_TEST_SUITE_P(AllModes, ForceModeTest,
                         ::testing::Values(ForceCase{ForceMode::Force, 4 * kDt / 2, 1 * kDt / 0.2f},
                                           ForceCase{ForceMode::Acceleration, 4 * kDt, 1 * kDt},
                                           ForceCase{ForceMode::Impulse, 2.0f, 5.0f},
                                           ForceCase{ForceMode::VelocityChange, 4.0f, 1.0f}));

// The factor is 1 - drag * 0.02, held at zero from below. Drag 25 halves the speed and 50 stops
// the body; 500 would give a factor of -9 and throw the body backwards if it were not clamped.
TEST_F(PhysicsWorldTest, DragScalesVelocityByOneMinusDragTimesStepClamped) {
    struct Case {
        float drag;
        float expected;
    };
    // Each ball gets a place of its own, 10 m further along. Destroying a body leaves its collider
    // behind as a static one, so a second ball at the same place would start inside the first
    // one's sphere.
    float x = 0;
    for (const Case c : {Case{0, 10}, Case{5, 9}, Case{25, 5}, Case{50, 0}, Case{500, 0}}) {
        const BodyId b = Ball({x += 10, 10, 0}, 0.5f, 1, false);
        world.SetDrag(b, c.drag);
        world.SetVelocity(b, {10, 0, 0});
        world.Step(kDt);
        EXPECT_NEAR(world.Velocity(b).x, c.expected, 1e-4f) << "drag " << c.drag;
        world.DestroyBody(b);
    }
}

// The order shows in the number: gravity first gives -9.81 * 0.02 * (1 - 0.2) = -0.157 m/s, while
// drag first would find nothing to slow and leave -0.196.
TEST_F(PhysicsWorldTest, GravityIsAppliedBeforeDragAndOnlyWhenUsed) {
    const BodyId falling = Ball({0, 10, 0});
    const BodyId floating = Ball({5, 10, 0}, 0.5f, 1, false);
    world.SetDrag(falling, 10);
    world.Step(kDt);
    EXPECT_NEAR(world.Velocity(falling).y, -9.81f * kDt * (1 - 10 * kDt), 1e-5f);
    EXPECT_EQ(world.Velocity(floating), Vector3(0));
    world.SetGravity({0, -20, 0});
    world.SetDrag(falling, 0);
    // The ball is already falling, so the new gravity is judged by the change over one step, -20 *
    // 0.02 = -0.4 m/s, with drag taken out of the sum.
    const float before = world.Velocity(falling).y;
    world.Step(kDt);
    EXPECT_NEAR(world.Velocity(falling).y - before, -20 * kDt, 1e-5f);
}

// The torque asks for 1 rad/s about each axis. The frozen axes must stay at exactly zero, not
// merely small. The free axis gets a bound of 0.9 because angular drag is left at its default
// here.
TEST_F(PhysicsWorldTest, FrozenRotationAxesIgnoreTorque) {
    const BodyId b = Ball({0, 10, 0}, 0.5f, 1, false);
    world.SetConstraints(b, RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
    world.AddTorque(b, {1, 1, 1}, ForceMode::VelocityChange);
    world.Step(kDt);
    const Vector3 w = world.AngularVelocity(b);
    EXPECT_EQ(w.x, 0);
    EXPECT_EQ(w.z, 0);
    EXPECT_GT(w.y, 0.9f);
}

// The ball drops 1.5 m before it touches, which takes about 0.55 s, so the 150 steps (3 s) leave
// ample time to settle. Counting enters over the whole run shows that a resting contact is not
// reported again and again.
TEST_F(PhysicsWorldTest, BallComesToRestOnGroundWithOneCollisionEnter) {
    const ColliderId ground = Ground();
    ColliderId ballCollider;
    const BodyId b = Ball({0, 2, 0}, 0.5f, 1, true, 0, &ballCollider);
    int enters = 0;
    for (int i = 0; i < 150; ++i) {
        const StepEvents& e = world.Step(kDt);
        for (const auto& c : e.collisionEnter) {
            ++enters;
            EXPECT_EQ(c.a, ground);
            EXPECT_EQ(c.b, ballCollider);
            // An assert rather than an expectation, because the first contact is read just below.
            ASSERT_FALSE(c.contacts.empty());
            // Touching down at about sqrt(2 * 9.81 * 1.5) = 5.4 m/s, the ball gives a relative
            // velocity of 0 - (-5.4) = +5.4. A value taken after the impact would be near zero and
            // fail the bound.
            EXPECT_GT(c.relativeVelocity.y, 1.0f);  // ground minus the falling ball, before the impact
            EXPECT_NEAR(c.contacts[0].normal.y, -1.0f, 1e-3f);  // from the ball towards the ground
        }
        EXPECT_TRUE(e.triggerEnter.empty());
    }
    EXPECT_EQ(enters, 1);
    EXPECT_NEAR(world.BodyPose(b).position.y, 0.5f, 0.02f);

    // Throws the ball off the ground. Ten steps are 0.2 s, too short for it to come back, so one
    // exit and no more is due.
    world.SetVelocity(b, {0, 20, 0});
    int exits = 0;
    for (int i = 0; i < 10; ++i) exits += static_cast<int>(world.Step(kDt).collisionExit.size());
    EXPECT_EQ(exits, 1);
}

// The pusher is moved 0.04 m per step, from x = -3 to -3 + 150 * 0.04 = 3. The large upward push
// must leave its height alone. Its front face ends at x = 3.5, so the ball's centre has to lie
// beyond that.
TEST_F(PhysicsWorldTest, KinematicBodyMovedByCodePushesDynamicBodyAndIgnoresForces) {
    Ground();
    const BodyId ball = Ball({0, 0.5f, 0});
    BodyDesc kd;
    kd.isKinematic = true;
    kd.pose.position = {-3, 0.5f, 0};
    const BodyId pusher = world.CreateBody(kd);
    ColliderDesc box;
    box.shape = BoxShape{{0.5f, 0.5f, 0.5f}};
    world.CreateCollider(box, pusher);
    world.AddForce(pusher, {0, 1000, 0}, ForceMode::VelocityChange);
    // A fresh target is given before each step, and the step carries the body there. The velocity
    // read afterwards comes from that movement: 0.04 / 0.02 = 2 m/s.
    for (int i = 1; i <= 150; ++i) world.MoveBody(pusher, {{-3 + 0.04f * i, 0.5f, 0}, Math::Identity()}), world.Step(kDt);
    EXPECT_NEAR(world.BodyPose(pusher).position.x, 3.0f, 1e-4f);
    EXPECT_NEAR(world.BodyPose(pusher).position.y, 0.5f, 1e-5f);
    EXPECT_GT(world.BodyPose(ball).position.x, 3.5f);
    EXPECT_NEAR(world.Velocity(pusher).x, 0.04f / kDt, 1e-2f);
}

// Follows one pair through its whole life: nothing while apart, enter and stay together on the
// first step, stay alone on the next, then exit without a stay, once.
TEST_F(PhysicsWorldTest, TriggerEnterStayExitFromConsecutiveSteps) {
    const ColliderId zone = TriggerBox({0, 0, 0}, {1, 1, 1});
    ColliderId ballCollider;
    const BodyId b = Ball({5, 0, 0}, 0.5f, 1, false, 0, &ballCollider);
    const TriggerPair pair{zone, ballCollider};

    EXPECT_TRUE(world.Step(kDt).triggerStay.empty());
    world.SetBodyPose(b, {{0, 0, 0}, Math::Identity()});
    // Held by value so that this step's lists can still be read whatever the next Step does.
    const StepEvents first = world.Step(kDt);
    EXPECT_EQ(first.triggerEnter, std::vector<TriggerPair>{pair});
    EXPECT_EQ(first.triggerStay, std::vector<TriggerPair>{pair});  // stay runs on the entering step too
    const StepEvents second = world.Step(kDt);
    EXPECT_TRUE(second.triggerEnter.empty());
    EXPECT_EQ(second.triggerStay, std::vector<TriggerPair>{pair});
    // At 50 m/s the ball moves 1 m per step. The two stays counted below are what comes out when
    // overlaps are taken from the poses at the start of a step: 0 m and 1 m lie within 1 + 0.5 =
    // 1.5 m, 2 m does not and brings the exit.
    world.SetVelocity(b, {50, 0, 0});
    int staysWhileLeaving = 0;
    StepEvents out;
    // Ends at the first exit, so that the last events stay in hand for the checks; the limit of
    // ten keeps a missing exit from looping for ever.
    for (int i = 0; i < 10 && out.triggerExit.empty(); ++i) {
        out = world.Step(kDt);
        staysWhileLeaving += static_cast<int>(out.triggerStay.size());
    }
    EXPECT_EQ(out.triggerExit, std::vector<TriggerPair>{pair});
    EXPECT_TRUE(out.triggerStay.empty());
    EXPECT_EQ(staysWhileLeaving, 2);  // 1 m and 2 m out: overlapping until the centre passes 1.5 m
    EXPECT_TRUE(world.Step(kDt).triggerExit.empty());
}

// Switching off or destroying either side drops the pair without an exit, and switching on again
// gives a new enter although nothing moved. Code that counts enters against exits has to allow for
// that itself.
TEST_F(PhysicsWorldTest, DisabledOrDestroyedColliderLeavesWithoutExitAndReentersFresh) {
    const ColliderId zone = TriggerBox({0, 0, 0}, {1, 1, 1});
    ColliderId ballCollider;
    Ball({0, 0, 0}, 0.5f, 1, false, 0, &ballCollider);
    EXPECT_EQ(world.Step(kDt).triggerEnter.size(), 1u);

    world.SetColliderEnabled(ballCollider, false);
    StepEvents e = world.Step(kDt);
    EXPECT_TRUE(e.triggerExit.empty());
    EXPECT_TRUE(e.triggerStay.empty());

    world.SetColliderEnabled(ballCollider, true);
    e = world.Step(kDt);
    EXPECT_EQ(e.triggerEnter, (std::vector<TriggerPair>{{zone, ballCollider}}));

    world.SetColliderEnabled(zone, false);  // the volume itself
    EXPECT_TRUE(world.Step(kDt).triggerExit.empty());
    world.SetColliderEnabled(zone, true);
    EXPECT_EQ(world.Step(kDt).triggerEnter.size(), 1u);

    world.DestroyCollider(ballCollider);
    e = world.Step(kDt);
    EXPECT_TRUE(e.triggerExit.empty());
    EXPECT_TRUE(e.triggerStay.empty());
}

// The zone and the plain ball overlap at the origin from the start, but neither has a body, so no
// pair arises. The same shape on a kinematic body at the same place does count, and it adds
// exactly one pair: the static ball still takes no part.
TEST_F(PhysicsWorldTest, TriggersNeedABodyOnOneSide) {
    TriggerBox({0, 0, 0}, {1, 1, 1});
    ColliderDesc staticBall;
    staticBall.shape = SphereShape{0.5f};
    world.CreateCollider(staticBall);
    EXPECT_TRUE(world.Step(kDt).triggerStay.empty());

    BodyDesc kd;
    kd.isKinematic = true;
    const BodyId k = world.CreateBody(kd);
    world.CreateCollider(staticBall, k);
    EXPECT_EQ(world.Step(kDt).triggerEnter.size(), 1u);  // kinematic bodies count
}

// Here the trigger moves and the solid post stands still. At 25 m/s the body covers 0.5 m per
// step; the post's near face is at x = 9.8 and the range is 2 m, so they meet once the body passes
// 7.8 m, after 16 steps of the 20 allowed.
TEST_F(PhysicsWorldTest, TriggerOnBodyFollowsIt) {
    BodyDesc bd;
    bd.useGravity = false;
    const BodyId b = world.CreateBody(bd);
    ColliderDesc range;
    range.shape = SphereShape{2};
    range.isTrigger = true;
    const ColliderId rangeId = world.CreateCollider(range, b);
    ColliderDesc post;
    post.shape = BoxShape{{0.2f, 0.2f, 0.2f}};
    post.pose.position = {10, 0, 0};
    const ColliderId postId = world.CreateCollider(post);
    // One step with the post out of reach, so that the enter looked for comes from the movement
    // and not from the set-up.
    world.Step(kDt);
    world.SetVelocity(b, {25, 0, 0});
    bool entered = false;
    for (int i = 0; i < 20 && !entered; ++i) {
        for (const auto& p : world.Step(kDt).triggerEnter) entered = entered || (p == TriggerPair{rangeId, postId});
    }
    EXPECT_TRUE(entered);
    EXPECT_NEAR(world.ColliderWorldPose(rangeId).position.x, world.BodyPose(b).position.x, 1e-5f);
}

// Shots are bodies with only a trigger, switched off where they hit and reused far away: each
// meets what is where it is now, volumes and other shots alike, and nothing it left behind.
TEST_F(PhysicsWorldTest, AShotReusedFarAwayMeetsOnlyWhatIsThere) {
    const ColliderId near = TriggerBox({0, 0, 0}, {1, 1, 1});
    const ColliderId far = TriggerBox({300, 0, -200}, {1, 1, 1});
    // Returns the body, which is what gets switched and moved, and hands out the trigger's id
    // through the pointer, since that is what the events name.
    const auto shot = [this](Vector3 at, ColliderId* trigger) {
        BodyDesc bd;
        bd.useGravity = false;
        bd.pose.position = at;
        const BodyId b = world.CreateBody(bd);
        ColliderDesc d;
        d.shape = SphereShape{0.5f};
        d.isTrigger = true;
        *trigger = world.CreateCollider(d, b);
        return b;
    };
    ColliderId a, b;
    const BodyId first = shot({0, 0, 0}, &a);
    shot({0.6f, 0, 0}, &b);
    // The shots are 0.6 m apart with radii adding up to 1 m, so they meet each other as well as
    // the near zone.
    const StepEvents start = world.Step(kDt);
    EXPECT_EQ(start.triggerEnter, (std::vector<TriggerPair>{{near, a}, {near, b}, {a, b}}));

    // The pose is changed while the body is off, with a step in between. Neither the near zone nor
    // the other shot may report an exit for it, and both pairs must be gone when it turns up at
    // the far zone.
    world.SetBodyEnabled(first, false);
    world.Step(kDt);
    world.SetBodyPose(first, {{300, 0, -200}, Math::Identity()});
    world.SetBodyEnabled(first, true);
    const StepEvents reused = world.Step(kDt);
    EXPECT_EQ(reused.triggerEnter, (std::vector<TriggerPair>{{far, a}}));
    EXPECT_EQ(reused.triggerStay, (std::vector<TriggerPair>{{near, b}, {far, a}}));
    EXPECT_TRUE(reused.triggerExit.empty()) << "switched off, it left without an exit";

    // Once it has been reused, the shot must still leave in the normal way: at 1 m per step it is
    // clear of the zone's 1.5 m reach within a few steps, and this time an exit is due.
    world.SetVelocity(first, {0, 0, 50});
    StepEvents out;
    for (int i = 0; i < 10 && out.triggerExit.empty(); ++i) out = world.Step(kDt);
    EXPECT_EQ(out.triggerExit, (std::vector<TriggerPair>{{far, a}}));
}

// A shot keeps what it overlaps from step to step without asking the pair cache again; when the
// other side loses its pairs meanwhile (resized, moved to another layer, switched off for a step) or
// the shot itself does, the shot's pairing still sees it as the step rules say.
TEST_F(PhysicsWorldTest, AShotMeetsAgainWhatLostItsPairsBetweenSteps) {
    struct Case {
        const char* what;
        bool offForAStep;  // else changed in place, still overlapping
        std::function<void(PhysicsWorld&, ColliderId zone, ColliderId shot, ColliderId otherShot)> change;
    };
    // The changed shapes and the new layer still leave every pair overlapping, so in those cases
    // the change itself must not show in the events.
    const Case cases[] = {
        {"zone resized", false,
         [](PhysicsWorld& w, ColliderId zone, ColliderId, ColliderId) { w.SetColliderShape(zone, BoxShape{{1.5f, 1.5f, 1.5f}}); }},
        {"zone moved to another layer", false,
         [](PhysicsWorld& w, ColliderId zone, ColliderId, ColliderId) { w.SetColliderLayer(zone, 3); }},
        {"shot resized", false,
         [](PhysicsWorld& w, ColliderId, ColliderId shot, ColliderId) { w.SetColliderShape(shot, SphereShape{0.6f}); }},
        {"other shot resized", false,
         [](PhysicsWorld& w, ColliderId, ColliderId, ColliderId other) { w.SetColliderShape(other, SphereShape{0.6f}); }},
        {"zone off for a step", true,
         [](PhysicsWorld& w, ColliderId zone, ColliderId, ColliderId) { w.SetColliderEnabled(zone, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsWorld w;
        ColliderDesc zd;
        zd.shape = BoxShape{{1, 1, 1}};
        zd.isTrigger = true;
        const ColliderId zone = w.CreateCollider(zd);
        const auto shot = [&w](Vector3 at) {
            BodyDesc bd;
            bd.useGravity = false;
            bd.pose.position = at;
            ColliderDesc d;
            d.shape = SphereShape{0.5f};
            d.isTrigger = true;
            return w.CreateCollider(d, w.CreateBody(bd));
        };
        const ColliderId a = shot({0, 0, 0});
        const ColliderId b = shot({0.6f, 0, 0});
        // Written in id order: the zone was created before both shots, and the first shot before
        // the second.
        const std::vector<TriggerPair> all{{zone, a}, {zone, b}, {a, b}};
        EXPECT_EQ(w.Step(kDt).triggerEnter, all);
        // A second step before the change, so that the pairs are standing ones carried over from a
        // step and not just found.
        EXPECT_EQ(w.Step(kDt).triggerStay, all);
        c.change(w, zone, a, b);
        const StepEvents changed = w.Step(kDt);
        EXPECT_TRUE(changed.triggerExit.empty());
        // Changed in place, the pairs go on as if nothing had happened: no second enter, no exit,
        // and a stay on this step and the next.
        if (!c.offForAStep) {
            EXPECT_TRUE(changed.triggerEnter.empty());
            EXPECT_EQ(changed.triggerStay, all);
            EXPECT_EQ(w.Step(kDt).triggerStay, all);
            continue;
        }
        // With the zone off, the two shots still hold each other. When it returns, its own pairs
        // enter afresh while the shots' pair simply stays.
        EXPECT_EQ(changed.triggerStay, (std::vector<TriggerPair>{{a, b}}));
        w.SetColliderEnabled(zone, true);
        const StepEvents back = w.Step(kDt);
        EXPECT_EQ(back.triggerEnter, (std::vector<TriggerPair>{{zone, a}, {zone, b}}));
        EXPECT_EQ(back.triggerStay, all);
    }
}

// A crowd's step meets hundreds of pairs, with ids from slots of every age: the events still come
// in id order, each pair once.
TEST_F(PhysicsWorldTest, ManyTriggerPairsComeInIdOrder) {
    // Older slots reused, so that ids differ in their generation bits and not only in their slots.
    std::vector<ColliderId> spent;
    // These sit at y = 50, far above the rest. Half of them are destroyed to free slots for the
    // colliders made next, and the other half remain without meeting anything.
    for (int i = 0; i < 40; ++i) spent.push_back(TriggerBox({0, 50, 0}, {1, 1, 1}));
    for (size_t i = 0; i < spent.size(); i += 2) world.DestroyCollider(spent[i]);
    std::vector<ColliderId> zones;
    for (int i = 0; i < 3; ++i) zones.push_back(TriggerBox({0, 0, 0}, {20, 2, 20}));
    std::vector<ColliderId> shots;
    // A grid of 10 by 6 with 3 m between centres, x from -15 to 12 and z from -9 to 6. Spheres of
    // radius 0.5 do not touch one another there, and all lie within the zones' 20 m, so 3 * 60 =
    // 180 pairs are due and no others.
    for (int i = 0; i < 60; ++i) {
        BodyDesc bd;
        bd.useGravity = false;
        bd.pose.position = {static_cast<float>(i % 10) * 3 - 15, 0, static_cast<float>(i / 10) * 3 - 9};
        ColliderDesc d;
        d.shape = SphereShape{0.5f};
        d.isTrigger = true;
        shots.push_back(world.CreateCollider(d, world.CreateBody(bd)));
    }
    std::vector<TriggerPair> expected;
    // A collider made later can have the smaller id once slots are reused, so each pair is put in
    // order by comparing the ids and not by assuming that the zone comes first.
    for (const ColliderId z : zones)
        for (const ColliderId s : shots) expected.push_back(z < s ? TriggerPair{z, s} : TriggerPair{s, z});
    std::sort(expected.begin(), expected.end());
    // Guards the test itself: if someone shrinks the crowd, the list must not quietly become a
    // short one.
    ASSERT_GT(expected.size(), 64u);
    EXPECT_EQ(world.Step(kDt).triggerEnter, expected);
    EXPECT_EQ(world.Step(kDt).triggerStay, expected);
}

// A body that gains its first solid part collides like any other, and the trigger it carries keeps
// meeting what it met; losing the part again leaves the trigger meeting all the same.
TEST_F(PhysicsWorldTest, ABodyGainingOrLosingItsSolidPartKeepsItsTriggersPairs) {
    // The ground counts in the last two lists. At y = 2 the trigger of radius 1 ends at y = 1,
    // clear of it; with the body resting at 0.5 it reaches down to -0.5 and meets the ground as
    // well.
    const ColliderId ground = Ground();
    const ColliderId zone = TriggerBox({0, 1, 0}, {3, 3, 3});
    BodyDesc bd;
    bd.pose.position = {0, 2, 0};
    const BodyId b = world.CreateBody(bd);
    ColliderDesc range;
    range.shape = SphereShape{1};
    range.isTrigger = true;
    const ColliderId rangeId = world.CreateCollider(range, b);
    EXPECT_EQ(world.Step(kDt).triggerEnter, (std::vector<TriggerPair>{{zone, rangeId}}));
    ColliderDesc solid;
    solid.shape = SphereShape{0.5f};
    const ColliderId part = world.CreateCollider(solid, b);
    // Until it had a solid part, nothing could hold the body up. These 3 s let it fall from y = 2
    // and settle on the new sphere.
    Steps(150);
    EXPECT_NEAR(world.BodyPose(b).position.y, 0.5f, 0.05f) << "it rests on the ground";
    const StepEvents resting = world.Step(kDt);
    EXPECT_TRUE(resting.triggerExit.empty());
    EXPECT_EQ(resting.triggerStay, (std::vector<TriggerPair>{{ground, rangeId}, {zone, rangeId}, {zone, part}}));
    // The body has nothing left to stand on, but one step of falling is far too little to leave
    // the zone or the ground, so just the pair of the destroyed part may disappear, without an
    // exit.
    world.DestroyCollider(part);
    const StepEvents after = world.Step(kDt);
    EXPECT_TRUE(after.triggerExit.empty());
    EXPECT_EQ(after.triggerStay, (std::vector<TriggerPair>{{ground, rangeId}, {zone, rangeId}}));
}

// Three layers lie under the ray: the wall's top at y = 6.5, a trigger with its top at 3.5 and the
// ground at 0. From y = 10 the wall is 10 - 6.5 = 3.5 m away.
TEST_F(PhysicsWorldTest, RaycastHonoursMasksTriggersAndDistance) {
    const ColliderId ground = Ground(0);
    const ColliderId zone = TriggerBox({0, 3, 0}, {2, 0.5f, 2}, 4);
    ColliderDesc wall;
    wall.shape = BoxShape{{2, 0.5f, 2}};
    wall.pose.position = {0, 6, 0};
    wall.layer = 8;
    const ColliderId wallId = world.CreateCollider(wall);

    const Vector3 from{0, 10, 0}, down{0, -1, 0};
    const float inf = std::numeric_limits<float>::infinity();
    auto hit = world.Raycast(from, down, inf);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, wallId);
    EXPECT_NEAR(hit->distance, 3.5f, 1e-3f);
    EXPECT_NEAR(hit->point.y, 6.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);

    // The mask takes out the wall's layer, so the trigger is now the nearest thing in the way.
    // Whether it is hit depends on the last argument alone.
    hit = world.Raycast(from, down, inf, ~(1u << 8));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, ground);  // the trigger is skipped by default

    hit = world.Raycast(from, down, inf, ~(1u << 8), QueryTriggerInteraction::Collide);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, zone);

    EXPECT_FALSE(world.Raycast(from, down, 3.0f));  // too short to reach the wall
    EXPECT_FALSE(world.Raycast(from, {0, 1, 0}, inf));

    // The direction is 7 long on purpose: distances must still come out in metres, 10 for the
    // ground and not 10 / 7. The hits are expected nearest first.
    const auto all = world.RaycastAll(from, down * 7.0f, inf, ~0u, QueryTriggerInteraction::Collide);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider, wallId);
    EXPECT_EQ(all[1].collider, zone);
    EXPECT_EQ(all[2].collider, ground);
    EXPECT_NEAR(all[2].distance, 10.0f, 1e-3f);
}

// A layer belongs to the collider, not to the body. The front part's face is at z = 5 - 1 - 0.5 =
// 3.5 and the back part's at 5.5, so with a mask for layer 5 the ray has to pass through the front
// part of the same body.
TEST_F(PhysicsWorldTest, RaycastSeesPartsOfBodiesByTheirOwnLayer) {
    BodyDesc bd;
    bd.useGravity = false;
    bd.pose.position = {0, 0, 5};
    const BodyId b = world.CreateBody(bd);
    ColliderDesc front, back;
    front.shape = back.shape = BoxShape{{0.5f, 0.5f, 0.5f}};
    front.pose.position = {0, 0, -1};
    front.layer = 3;
    back.pose.position = {0, 0, 1};
    back.layer = 5;
    const ColliderId frontId = world.CreateCollider(front, b);
    const ColliderId backId = world.CreateCollider(back, b);
    auto hit = world.Raycast({0, 0, 0}, {0, 0, 1}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, frontId);
    EXPECT_EQ(hit->body, b);
    hit = world.Raycast({0, 0, 0}, {0, 0, 1}, 100, 1u << 5);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, backId);
    EXPECT_NEAR(hit->distance, 5.5f, 1e-3f);
}

// A direction of zero length and an origin that is not a number are refused, and the log is
// checked after them. A negative length and a start inside a solid also give no hit.
TEST_F(PhysicsWorldTest, BadRaysLogAndHitNothing) {
    Ground();
    // Made before the bad calls, so that it is there when their messages are written.
    LogCapture log;
    EXPECT_FALSE(world.Raycast({0, 5, 0}, {0, 0, 0}, 100));
    EXPECT_TRUE(world.RaycastAll({0, 5, 0}, {0, 0, 0}, 100).empty());
    EXPECT_FALSE(world.Raycast({0, NAN, 0}, {0, -1, 0}, 100));
    EXPECT_TRUE(log.Contains("ray cast"));
    EXPECT_FALSE(world.Raycast({0, 5, 0}, {0, -1, 0}, -1));
    EXPECT_FALSE(world.Raycast({0, -0.5f, 0}, {0, -1, 0}, 100));  // starting inside the ground
}

// Both near shapes begin 1.5 m from the origin: the box face at 2 - 0.5 and the ball at 2 - 0.5. A
// radius of 2 reaches them and 1.2 does not. Unlike ray casts, these queries count triggers unless
// told to ignore them.
TEST_F(PhysicsWorldTest, OverlapSphereFiltersByMaskAndSeesTriggersByDefault) {
    const ColliderId zone = TriggerBox({2, 0, 0}, {0.5f, 0.5f, 0.5f}, 2);
    ColliderId ballCollider;
    Ball({-2, 0, 0}, 0.5f, 1, false, 3, &ballCollider);
    TriggerBox({20, 0, 0}, {0.5f, 0.5f, 0.5f}, 2);  // out of reach

    EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 2), (std::vector<ColliderId>{zone, ballCollider}));
    EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 2, 1u << 3), std::vector<ColliderId>{ballCollider});
    EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 2, ~0u, QueryTriggerInteraction::Ignore),
              std::vector<ColliderId>{ballCollider});
    EXPECT_TRUE(world.OverlapSphere({0, 0, 0}, 1.2f).empty());  // sphere gap, not bounding boxes
    EXPECT_TRUE(world.CheckSphere({0, 0, 0}, 2, 1u << 2));
    EXPECT_FALSE(world.CheckSphere({0, 0, 0}, 2, 1u << 2, QueryTriggerInteraction::Ignore));
    EXPECT_FALSE(world.CheckSphere({0, 0, 0}, 1.2f));
}

// Ignoring a pair of layers works both ways round, for contacts and for triggers. The ghost falls
// through the ground, about 19 m in 100 steps, while the ball on layer 3 lands on it.
TEST_F(PhysicsWorldTest, LayerMatrixStopsContactsAndTriggers) {
    Ground(1);
    const BodyId ghost = Ball({0, 2, 0}, 0.5f, 1, true, 2);
    const BodyId solid = Ball({3, 2, 0}, 0.5f, 1, true, 3);
    TriggerBox({0, 1, 0}, {1, 1, 1}, 4);
    world.IgnoreLayerCollision(1, 2);
    world.IgnoreLayerCollision(4, 2);
    EXPECT_TRUE(world.GetIgnoreLayerCollision(2, 1));
    int ghostTriggers = 0;
    // The solid ball stands at x = 3, outside the trigger box's x range of -1 to 1, so an enter
    // counted here could come from the ghost alone.
    for (int i = 0; i < 100; ++i) ghostTriggers += static_cast<int>(world.Step(kDt).triggerEnter.size());
    EXPECT_EQ(ghostTriggers, 0);
    EXPECT_LT(world.BodyPose(ghost).position.y, -5.0f);
    EXPECT_NEAR(world.BodyPose(solid).position.y, 0.5f, 0.02f);

    // The change has to work on a body that already exists. The ghost is put back above the ground
    // and its speed from the fall is cleared, so that it lands like a ball newly made.
    world.IgnoreLayerCollision(1, 2, false);
    world.SetBodyPose(ghost, {{0, 2, 0}, Math::Identity()});
    world.SetVelocity(ghost, {0, 0, 0});
    Steps(100);
    EXPECT_NEAR(world.BodyPose(ghost).position.y, 0.5f, 0.02f);
}

// The second number is the full height with the caps included: a height of 2 stands with its
// centre at y = 1. Rotation is frozen, since a capsule would otherwise tip over and the heights
// would mean nothing.
TEST_F(PhysicsWorldTest, CapsuleResizedAtRunTimeStandsOnItsNewSize) {
    Ground();
    BodyDesc bd;
    bd.pose.position = {0, 1, 0};
    bd.constraints = RigidbodyConstraints::FreezeRotation;
    const BodyId b = world.CreateBody(bd);
    ColliderDesc cd;
    cd.shape = CapsuleShape{0.5f, 2.0f, 1};
    const ColliderId capsule = world.CreateCollider(cd, b);
    Steps(50);
    EXPECT_NEAR(world.BodyPose(b).position.y, 1.0f, 0.02f);

    // The capsule grows around its centre, so its lower end is suddenly at 1 - 2 = -1, below the
    // ground. The steps after it give the contact time to push the body up to y = 2.
    EXPECT_TRUE(world.SetColliderShape(capsule, CapsuleShape{0.5f, 4.0f, 1}));
    Steps(100);
    EXPECT_NEAR(world.BodyPose(b).position.y, 2.0f, 0.03f);
    auto hit = world.Raycast({0, 10, 0}, {0, -1, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 4.0f, 0.05f);

    LogCapture log;
    // A radius of zero is refused: the call returns false and logs, and the previous shape stays
    // in use.
    EXPECT_FALSE(world.SetColliderShape(capsule, CapsuleShape{0.0f, 4.0f, 1}));
    EXPECT_TRUE(log.Contains("radius"));
    Steps(20);
    EXPECT_NEAR(world.BodyPose(b).position.y, 2.0f, 0.03f);  // keeps standing on the last good shape
}

// The ball keeps its collider id and stays inside the zone, so a new radius must pass as a plain
// stay and not as an exit followed by an enter.
TEST_F(PhysicsWorldTest, ShapeChangeInsideTriggerKeepsThePair) {
    TriggerBox({0, 0, 0}, {2, 2, 2});
    ColliderId c;
    Ball({0, 0, 0}, 0.5f, 1, false, 0, &c);
    world.Step(kDt);
    world.SetColliderShape(c, SphereShape{0.7f});
    const StepEvents e = world.Step(kDt);
    EXPECT_TRUE(e.triggerEnter.empty());
    EXPECT_TRUE(e.triggerExit.empty());
    EXPECT_EQ(e.triggerStay.size(), 1u);
}

// A flat square in two triangles, both wound so that their normals point up.
TEST_F(PhysicsWorldTest, StaticTriangleMeshGround) {
    auto mesh = std::make_shared<TriangleMesh>();
    mesh->vertices = {{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}};
    mesh->indices = {0, 1, 2, 0, 2, 3};
    ColliderDesc d;
    d.shape = MeshShape{mesh, {2, 1, 2}};
    world.CreateCollider(d);
    // The vertices reach 10 m from the middle and the scale of 2 makes that 20, so x = z = 15 has
    // ground under it. With the scale ignored, the ball would fall past the edge.
    const BodyId b = Ball({15, 2, 15});  // inside only thanks to the scale
    Steps(100);
    EXPECT_NEAR(world.BodyPose(b).position.y, 0.5f, 0.03f);

    LogCapture log;
    auto broken = std::make_shared<TriangleMesh>();
    // With a single vertex, indices 1 and 2 point past the end. The collider is still created and
    // has a live id, the fault goes to the log, and the steps that follow must cope with it.
    broken->vertices = {{0, 0, 0}};
    broken->indices = {0, 1, 2};
    d.shape = MeshShape{broken, {1, 1, 1}};
    const ColliderId bad = world.CreateCollider(d);
    EXPECT_TRUE(world.IsAlive(bad));
    EXPECT_TRUE(log.Contains("out of range"));
    Steps(2);
}

// Runs the same scene in two separate worlds and compares the positions for exact equality, with
// no tolerance. Any dependence on addresses, timing or left-over state would show here.
TEST_F(PhysicsWorldTest, StepsAreDeterministic) {
    auto run = [](PhysicsWorld& w) {
        ColliderDesc g;
        g.shape = BoxShape{{20, 0.5f, 20}};
        g.pose.position = {0, -0.5f, 0};
        w.CreateCollider(g);
        std::vector<BodyId> ids;
        // The capsules are 1.6 m tall but only 1.1 m apart in height, with small sideways shifts,
        // so neighbours start out overlapping. That gives a pile with many contacts at once, where
        // a different order of solving would change the result.
        for (int i = 0; i < 20; ++i) {
            BodyDesc bd;
            bd.pose.position = {0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * static_cast<float>(i), 0.1f * i};
            ids.push_back(w.CreateBody(bd));
            ColliderDesc c;
            c.shape = CapsuleShape{0.4f, 1.6f, 1};
            w.CreateCollider(c, ids.back());
        }
        for (int s = 0; s < 200; ++s) w.Step(kDt);
        std::vector<Vector3> out;
        for (BodyId id : ids) out.push_back(w.BodyPose(id).position);
        return out;
    };
    PhysicsWorld other;
    EXPECT_EQ(run(world), run(other));
}

// The collider outlives its body, becomes static where the body last was and no longer falls.
// Whoever wants both gone has to destroy the collider as well.
TEST_F(PhysicsWorldTest, DestroyingABodyLeavesItsCollidersStatic) {
    ColliderId c;
    const BodyId b = Ball({0, 3, 0}, 0.5f, 1, true, 0, &c);
    Steps(5);
    // Read after five steps of falling, so the check is against the place the body had reached and
    // not the one it was created at.
    const float y = world.BodyPose(b).position.y;
    world.DestroyBody(b);
    EXPECT_FALSE(world.IsAlive(b));
    EXPECT_FALSE(world.ColliderBody(c));
    EXPECT_NEAR(world.ColliderWorldPose(c).position.y, y, 1e-5f);
    Steps(5);
    EXPECT_NEAR(world.ColliderWorldPose(c).position.y, y, 1e-5f);
}


TEST_F(PhysicsWorldTest, RepeatedBadInputIsLoggedAFewTimesOnly) {
    Ground();
    LogCapture log;
    // The origin differs on each pass but the fault is the same one, so the messages are counted
    // together and cut off after a few, with a note that more are not shown.
    for (int i = 0; i < 100; ++i) world.Raycast({0, static_cast<float>(i), 0}, {0, 0, 0}, 10);
    EXPECT_LE(log.Count("ray cast"), 10);
    EXPECT_TRUE(log.Contains("not shown"));
    log.Clear();
    BodyDesc bd;
    const BodyId b = world.CreateBody(bd);
    // The limit holds per kind of fault: this one must be logged although the rays have used up
    // theirs. The mass of zero is not taken over.
    world.SetMass(b, 0);  // a different fault is still told
    EXPECT_TRUE(log.Contains("mass"));
    EXPECT_GT(world.Mass(b), 0.0f);
}


// The body's pose is its pivot, wherever its parts lie. The capsule's centre is 1 m above the
// pivot and half its height is 1 m, so on the ground the pivot comes to y = 0.
TEST_F(PhysicsWorldTest, PartWithAnOffsetKeepsTheBodyPoseWhereItBelongs) {
    Ground();
    BodyDesc bd;
    bd.pose.position = {0, 2, 0};
    bd.constraints = RigidbodyConstraints::FreezeRotation;
    const BodyId b = world.CreateBody(bd);
    ColliderDesc feet;  // pivot at the feet, capsule above them
    feet.shape = CapsuleShape{0.5f, 2.0f, 1};
    feet.pose.position = {0, 1, 0};
    const ColliderId capsule = world.CreateCollider(feet, b);
    EXPECT_NEAR(world.BodyPose(b).position.y, 2.0f, 1e-5f);
    EXPECT_NEAR(world.ColliderWorldPose(capsule).position.y, 3.0f, 1e-5f);
    Steps(100);
    EXPECT_NEAR(world.BodyPose(b).position.y, 0.0f, 0.02f);

    // A second part turns the body into a compound without moving it.
    const float before = world.BodyPose(b).position.y;
    ColliderDesc hat;
    hat.shape = SphereShape{0.3f};
    hat.pose.position = {0, 2.3f, 0};
    // Adding a part shifts the centre of mass, which must not leak into the pose. The check
    // follows at once, before any step could hide a jump. The hat's top is 2.3 + 0.3 = 2.6 m above
    // the pivot.
    world.CreateCollider(hat, b);
    EXPECT_NEAR(world.BodyPose(b).position.y, before, 1e-5f);
    auto hit = world.Raycast({0, 10, 0}, {0, -1, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, before + 2.6f, 1e-3f);
    Steps(20);
    EXPECT_NEAR(world.BodyPose(b).position.y, 0.0f, 0.02f);

    // Setting the pose places the pivot at y = 1, so the capsule 1 m above it has to be found at y
    // = 2, without a step in between.
    world.SetBodyPose(b, {{5, 1, 0}, Math::Identity()});
    EXPECT_NEAR(world.ColliderWorldPose(capsule).position.x, 5.0f, 1e-5f);
    EXPECT_NEAR(world.ColliderWorldPose(capsule).position.y, 2.0f, 1e-5f);
}

// The target is given for the pivot, although the box is centred 0.5 m above it. If the offset
// were mixed in, y would come out as 0.5 or -0.5 rather than 0. The speed is 2 / 0.02 = 100 m/s.
TEST_F(PhysicsWorldTest, KinematicBodyWithOffsetPartReachesItsTarget) {
    BodyDesc kd;
    kd.isKinematic = true;
    const BodyId k = world.CreateBody(kd);
    ColliderDesc c;
    c.shape = BoxShape{{0.5f, 0.5f, 0.5f}};
    c.pose.position = {0, 0.5f, 0};
    world.CreateCollider(c, k);
    world.MoveBody(k, {{2, 0, 0}, Math::Identity()});
    world.Step(kDt);
    EXPECT_NEAR(world.BodyPose(k).position.x, 2.0f, 1e-5f);
    EXPECT_NEAR(world.BodyPose(k).position.y, 0.0f, 1e-5f);
    EXPECT_NEAR(world.Velocity(k).x, 2.0f / kDt, 1e-2f);
}


// Pairs are kept per collider, not per body. The zone spans x = 1 to 3; with the body at 0 the
// right part is in it, with the body at 4 the left part is at x = 2 and the right one at 6. One
// step thus brings an enter and an exit for the same body.
TEST_F(PhysicsWorldTest, TriggerPairsNameThePartOfACompoundBodyThatTouches) {
    BodyDesc bd;
    bd.useGravity = false;
    const BodyId b = world.CreateBody(bd);
    ColliderDesc left, right;
    left.shape = right.shape = SphereShape{0.5f};
    left.pose.position = {-2, 0, 0};
    right.pose.position = {2, 0, 0};
    const ColliderId leftId = world.CreateCollider(left, b);
    const ColliderId rightId = world.CreateCollider(right, b);
    const ColliderId zone = TriggerBox({2, 0, 0}, {1, 1, 1});
    EXPECT_EQ(world.Step(kDt).triggerEnter, (std::vector<TriggerPair>{{rightId, zone}}));
    world.SetBodyPose(b, {{4, 0, 0}, Math::Identity()});  // now the left part is in
    const StepEvents e = world.Step(kDt);
    EXPECT_EQ(e.triggerEnter, (std::vector<TriggerPair>{{leftId, zone}}));
    EXPECT_EQ(e.triggerExit, (std::vector<TriggerPair>{{rightId, zone}}));
}


// A ball resting on the ground inside a zone, left until it sleeps.
struct RestingBall {
    ColliderId zone, collider;
    BodyId ball;
    explicit RestingBall(PhysicsWorld& w) {
        ColliderDesc ground;
        ground.shape = BoxShape{{50, 0.5f, 50}};
        ground.pose.position = {0, -0.5f, 0};
        w.CreateCollider(ground);
        ColliderDesc box;
        box.shape = BoxShape{{2, 2, 2}};
        box.isTrigger = true;
        box.pose.position = {0, 1, 0};
        zone = w.CreateCollider(box);
        BodyDesc d;
        d.pose.position = {0, 0.5f, 0};
        ball = w.CreateBody(d);
        ColliderDesc sphere;
        sphere.shape = SphereShape{0.5f};
        collider = w.CreateCollider(sphere, ball);
        // Stops as soon as the ball sleeps or after 300 steps (6 s), whichever comes first. The
        // loop can therefore end with the ball awake, which is why the tests using it assert
        // IsSleeping first.
        for (int i = 0; i < 300 && !w.IsSleeping(ball); ++i) w.Step(kDt);
    }
};

// Sleep must not look like leaving: the stay is due on every step. Position and velocity are
// compared exactly, as a body at rest should not drift at all.
TEST_F(PhysicsWorldTest, RestingBodySleepsAndKeepsItsTriggerPairEveryStep) {
    const RestingBall r(world);
    ASSERT_TRUE(world.IsSleeping(r.ball));
    const Vector3 at = world.BodyPose(r.ball).position;
    for (int i = 0; i < 20; ++i) {
        const StepEvents& e = world.Step(kDt);
        EXPECT_EQ(e.triggerStay, (std::vector<TriggerPair>{{r.zone, r.collider}})) << "step " << i;
        EXPECT_TRUE(e.triggerExit.empty());
    }
    EXPECT_TRUE(world.IsSleeping(r.ball));
    EXPECT_EQ(world.BodyPose(r.ball).position, at);
    EXPECT_EQ(world.Velocity(r.ball), Vector3(0));  // gravity piled up nothing while it slept
}

// A free trigger that follows something (the robot's targeting volume) meets a body at rest: moved onto
// it, the pair enters and stays; moved off, it exits. The body sleeps on.
TEST_F(PhysicsWorldTest, AMovedTriggerMeetsASleepingBody) {
    // The ball's collider is older than the volume made below, so it comes first in their pair.
    // The volume and the zone overlap too, but neither has a body, so they give no pair.
    const RestingBall r(world);
    ASSERT_TRUE(world.IsSleeping(r.ball));
    ColliderDesc range;
    range.shape = SphereShape{1};
    range.isTrigger = true;
    range.pose.position = {10, 0.5f, 0};
    const ColliderId volume = world.CreateCollider(range);
    Steps(3);
    // Half a metre from the ball, well within the 1 + 0.5 = 1.5 m at which the two spheres touch.
    // At x = 10 they are far apart.
    world.SetColliderPose(volume, {{0.5f, 0.5f, 0}, Math::Identity()});
    EXPECT_EQ(world.Step(kDt).triggerEnter, (std::vector<TriggerPair>{{r.collider, volume}}));
    const StepEvents& stay = world.Step(kDt);
    EXPECT_EQ(stay.triggerStay, (std::vector<TriggerPair>{{r.zone, r.collider}, {r.collider, volume}}));
    world.SetColliderPose(volume, {{10, 0.5f, 0}, Math::Identity()});
    EXPECT_EQ(world.Step(kDt).triggerExit, (std::vector<TriggerPair>{{r.collider, volume}}));
    EXPECT_TRUE(world.IsSleeping(r.ball));
}

// Each case wakes its own resting ball in a world of its own, so one way of waking cannot help the
// next.
TEST_F(PhysicsWorldTest, ForceVelocityMoveOrContactWakesASleepingBody) {
    struct Case {
        const char* name;
        std::function<void(PhysicsWorld&, BodyId)> wake;
    };
    const Case cases[] = {
        {"force", [](PhysicsWorld& w, BodyId b) { w.AddForce(b, {0, 0, 200}, ForceMode::Force); }},
        {"velocity", [](PhysicsWorld& w, BodyId b) { w.SetVelocity(b, {0, 0, 2}); }},
        {"move", [](PhysicsWorld& w, BodyId b) { w.SetBodyPose(b, {{0, 3, 0}, Math::Identity()}); }},
        {"contact",
         [](PhysicsWorld& w, BodyId) {
             BodyDesc d;
             // The 0.3 m offset makes the hit push the resting ball sideways and not just into the
             // ground. The spheres touch at y = 1.45, a drop of about 1.55 m that takes some 28 of
             // the 30 steps, so a higher start or a shorter loop would miss the contact.
             d.pose.position = {0.3f, 3, 0};
             ColliderDesc c;
             c.shape = SphereShape{0.5f};
             w.CreateCollider(c, w.CreateBody(d));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        const RestingBall r(w);
        ASSERT_TRUE(w.IsSleeping(r.ball));
        const Vector3 at = w.BodyPose(r.ball).position;
        c.wake(w, r.ball);
        for (int i = 0; i < 30; ++i) w.Step(kDt);
        EXPECT_GT(Math::Distance(w.BodyPose(r.ball).position, at), 1e-3f);  // asleep it would not move at all
    }
}

// The body carries a solid part and a trigger, and both go off and come back with it. While off it
// keeps its id and its place but takes no part in steps or queries.
TEST_F(PhysicsWorldTest, DisabledBodyStaysButMeetsNothingAndReentersFresh) {
    Ground();
    const ColliderId zone = TriggerBox({0, 1, 0}, {2, 2, 2});
    ColliderId part;
    const BodyId b = Ball({0, 2, 0}, 0.5f, 1, false, 0, &part);
    ColliderDesc range;
    range.shape = SphereShape{1};
    range.isTrigger = true;
    const ColliderId rider = world.CreateCollider(range, b);
    EXPECT_EQ(world.Step(kDt).triggerEnter, (std::vector<TriggerPair>{{zone, part}, {zone, rider}}));

    world.SetBodyEnabled(b, false);
    // A velocity given while the body is off must not move it: five steps at 5 m/s would be 0.5 m.
    world.SetVelocity(b, {0, -5, 0});
    for (int i = 0; i < 5; ++i) {
        const StepEvents& e = world.Step(kDt);
        EXPECT_TRUE(e.triggerExit.empty());  // no exit on disable
        EXPECT_TRUE(e.triggerStay.empty());
    }
    EXPECT_TRUE(world.IsAlive(b));
    EXPECT_EQ(world.BodyPose(b).position, Vector3(0, 2, 0));  // not simulated
    EXPECT_EQ(world.OverlapSphere({0, 2, 0}, 0.1f), std::vector<ColliderId>{zone});
    // The ray ends at y = 5 - 2.6 = 2.4, just past the ball's top at 2.5, so it would hit if the
    // ball were still there. The zone is a trigger and skipped by default.
    EXPECT_FALSE(world.Raycast({0, 5, 0}, {0, -1, 0}, 2.6f));

    world.SetBodyEnabled(b, true);
    const StepEvents& back = world.Step(kDt);
    EXPECT_EQ(back.triggerEnter, (std::vector<TriggerPair>{{zone, part}, {zone, rider}}));
    EXPECT_TRUE(back.triggerExit.empty());
    ASSERT_TRUE(world.Raycast({0, 5, 0}, {0, -1, 0}, 10));
    EXPECT_EQ(world.Raycast({0, 5, 0}, {0, -1, 0}, 10)->collider, part);
}

// Switched off and on again before the next step, as a pool or distance activation does it.
TEST_F(PhysicsWorldTest, OffAndOnBetweenTwoStepsEntersAfreshAndOffAndMovedAwayLeavesSilently) {
    using Toggle = std::function<void(PhysicsWorld&, BodyId, ColliderId part, ColliderId zone, bool on)>;
    const Toggle body = [](PhysicsWorld& w, BodyId b, ColliderId, ColliderId, bool on) { w.SetBodyEnabled(b, on); };
    struct Case {
        const char* name;
        bool moveAway;
        bool partOnly;  // only the part's pair begins again
        Toggle toggle;
        int times = 1;  // many: what waits for the step is kept short without losing anything
    };
    const Case cases[] = {
        {"body", false, false, body},
        {"part", false, true, [](PhysicsWorld& w, BodyId, ColliderId p, ColliderId, bool on) { w.SetColliderEnabled(p, on); }},
        {"zone", false, false, [](PhysicsWorld& w, BodyId, ColliderId, ColliderId z, bool on) { w.SetColliderEnabled(z, on); }},
        {"body moved away", true, false, body},
        {"body, many times", false, false, body, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        ColliderDesc box;
        box.shape = BoxShape{{2, 2, 2}};
        box.isTrigger = true;
        const ColliderId zone = w.CreateCollider(box);
        BodyDesc d;
        d.useGravity = false;
        const BodyId ball = w.CreateBody(d);
        ColliderDesc sphere;
        sphere.shape = SphereShape{0.5f};
        const ColliderId part = w.CreateCollider(sphere, ball);
        ColliderDesc range;
        range.shape = SphereShape{1};
        range.isTrigger = true;
        const ColliderId rider = w.CreateCollider(range, ball);
        // The pairs standing before the switch. Each of the switches but one cuts both of them;
        // switching the part leaves the pair of the trigger beside it alone.
        const std::vector<TriggerPair> both{{zone, part}, {zone, rider}};
        ASSERT_EQ(w.Step(kDt).triggerEnter, both);
        ASSERT_EQ(w.Step(kDt).triggerStay, both);

        for (int i = 0; i < c.times; ++i) {
            c.toggle(w, ball, part, zone, false);
            // Moved while off, and again after coming back on, to the same place. Either way the
            // pairs are gone by the next step, and they go without an exit.
            if (c.moveAway) w.SetBodyPose(ball, {{30, 0, 0}, Math::Identity()});
            c.toggle(w, ball, part, zone, true);
        }
        if (c.moveAway) w.SetBodyPose(ball, {{30, 0, 0}, Math::Identity()});
        const StepEvents& e = w.Step(kDt);
        EXPECT_TRUE(e.triggerExit.empty());
        if (c.moveAway) {
            EXPECT_TRUE(e.triggerEnter.empty());
            EXPECT_TRUE(e.triggerStay.empty());
        } else {
            // The pairs that were cut enter again although no step saw them apart. In the part's
            // case the other pair has gone on unbroken, so it is in the stay list but not in the
            // enter list.
            EXPECT_EQ(e.triggerEnter, (c.partOnly ? std::vector<TriggerPair>{{zone, part}} : both));
            EXPECT_EQ(e.triggerStay, both);
        }
    }
}

// Pairs refused while it was off are found when it comes back, however it was switched.
TEST_F(PhysicsWorldTest, WhatArrivedWhileItWasOffIsMetWhenItComesBack) {
    // Two switches to go off, the body or its trigger, against two ways for the zone to arrive:
    // created on the spot or moved there from 50 m away.
    struct Case {
        const char* name;
        bool wholeBody;  // else the trigger riding on it
        bool zoneMoved;  // else made there
    };
    for (const Case& c : {Case{"body, zone made", true, false}, Case{"body, zone moved", true, true},
                          Case{"rider, zone made", false, false}, Case{"rider, zone moved", false, true}}) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        BodyDesc d;
        d.useGravity = false;
        const BodyId ball = w.CreateBody(d);
        ColliderDesc range;
        range.shape = SphereShape{1};
        range.isTrigger = true;
        const ColliderId rider = w.CreateCollider(range, ball);
        ColliderDesc box;
        box.shape = BoxShape{{2, 2, 2}};
        ColliderDesc farBox = box;
        farBox.pose.position = {50, 0, 0};
        const ColliderId far = w.CreateCollider(farBox);  // solid, static: it meets only the rider
        // A step with nothing in reach, so the zone that is moved later is already known to the
        // world and has met nothing.
        w.Step(kDt);

        if (c.wholeBody)
            w.SetBodyEnabled(ball, false);
        else
            w.SetColliderEnabled(rider, false);
        ColliderId zone = far;
        // An empty pose puts the far box at the origin, right over the body.
        if (c.zoneMoved)
            w.SetColliderPose(far, {});
        else
            zone = w.CreateCollider(box);
        if (c.wholeBody)
            w.SetBodyEnabled(ball, true);
        else
            w.SetColliderEnabled(rider, true);
        EXPECT_EQ(w.Step(kDt).triggerEnter, (std::vector<TriggerPair>{{rider, zone}}));
    }
}

// The centres are 0.9 m apart with radii adding up to 1 m, so the contact is pushing from the
// first step. Once the first ball is off, the other must keep exactly the position it had.
TEST_F(PhysicsWorldTest, SwitchedOffBodyNoLongerPushesWhatItTouched) {
    ColliderId aPart;
    const BodyId a = Ball({0, 0, 0}, 0.5f, 1, false, 0, &aPart);
    const BodyId b = Ball({0.9f, 0, 0}, 0.5f, 1, false);
    world.Step(kDt);  // overlapping: they start to part
    world.SetBodyEnabled(a, false);
    // Clears the speed gained from the push, so that any movement after this could only come from
    // a contact left over.
    world.SetVelocity(b, Vector3(0));
    const Vector3 at = world.BodyPose(b).position;
    for (int i = 0; i < 5; ++i) {
        const StepEvents& e = world.Step(kDt);
        EXPECT_TRUE(e.collisionEnter.empty());
        EXPECT_TRUE(e.collisionExit.empty());  // no exit on disable
    }
    EXPECT_EQ(world.BodyPose(b).position, at);
    world.SetBodyEnabled(a, true);
    const StepEvents& back = world.Step(kDt);
    ASSERT_EQ(back.collisionEnter.size(), 1u);
    // Either order of the two colliders is accepted here; what matters is that the ball switched
    // back on is one of them.
    EXPECT_TRUE(back.collisionEnter[0].a == aPart || back.collisionEnter[0].b == aPart);
}

// Bodies moved by the step are found where they now are, in their own layer only.
TEST_F(PhysicsWorldTest, SphereChecksFindBodiesWhereTheStepsTookThem) {
    std::vector<BodyId> crowd;
    for (int i = 0; i < 10; ++i) crowd.push_back(Ball({2.0f * static_cast<float>(i), 0, 0}, 0.4f, 1, false, 9));
    for (const BodyId b : crowd) world.SetVelocity(b, {0, 0, 5});
    world.Step(kDt);
    EXPECT_TRUE(world.CheckSphere({0, 0, 0}, 0.6f, 1u << 9));
    for (int i = 0; i < 50; ++i) world.Step(kDt);  // 5 m on
    for (int i = 0; i < 10; ++i) {
        const Vector3 now = world.BodyPose(crowd[static_cast<size_t>(i)]).position;
        EXPECT_NEAR(now.z, 5.0f, 0.2f);
        EXPECT_TRUE(world.CheckSphere(now, 0.1f, 1u << 9)) << i;
        EXPECT_FALSE(world.CheckSphere(now, 0.1f, 1u << 8)) << i;
        EXPECT_FALSE(world.CheckSphere({now.x, 0, 0}, 0.3f, 1u << 9)) << i;
    }
}

TEST_F(PhysicsWorldTest, SphereChecksSeeOnlyTheirLayersAndRidersWhereTheirBodyIsNow) {
    Ground(0);
    // Neighbours are 0.2 m apart with a radius of 0.4, so this is a dense row from x = 0 to 5.8 on
    // layer 9. The query around x = 1 is full of it and must still find nothing on layer 8.
    for (int i = 0; i < 30; ++i) Ball({0.2f * static_cast<float>(i), 1, 0}, 0.4f, 1, false, 9);
    ColliderId robotPart;
    const BodyId robot = Ball({20, 1, 0}, 0.5f, 1, false, 8, &robotPart);
    ColliderDesc range;
    range.shape = SphereShape{1};
    range.isTrigger = true;
    range.layer = 8;
    const ColliderId rider = world.CreateCollider(range, robot);
    world.Step(kDt);

    EXPECT_FALSE(world.CheckSphere({1, 1, 0}, 3, 1u << 8));
    EXPECT_TRUE(world.CheckSphere({1, 1, 0}, 3, 1u << 9));
    EXPECT_EQ(world.OverlapSphere({20, 1, 0}, 0.1f, 1u << 8), (std::vector<ColliderId>{robotPart, rider}));

    // Moved by code, no step since: the body and the trigger riding on it are found at the new place.
    world.SetBodyPose(robot, {{-20, 1, 0}, Math::Identity()});
    EXPECT_EQ(world.OverlapSphere({-20, 1, 0}, 0.1f, 1u << 8), (std::vector<ColliderId>{robotPart, rider}));
    EXPECT_TRUE(world.OverlapSphere({20, 1, 0}, 0.1f, 1u << 8).empty());
    EXPECT_EQ(world.OverlapSphere({-20, 1, 0}, 0.1f, 1u << 8, QueryTriggerInteraction::Ignore),
              std::vector<ColliderId>{robotPart});
    // With triggers included, the riding sphere of radius 1 has its top at y = 2 and the solid
    // part at 1.5, so the trigger is hit first.
    const auto hit = world.Raycast({-20, 5, 0}, {0, -1, 0}, 10, 1u << 8, QueryTriggerInteraction::Collide);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, rider);
}

// Each buffer form is compared with the one that returns a new vector. The count returned is that
// of the new contents, and a query without hits must leave the buffer empty.
TEST_F(PhysicsWorldTest, BufferQueriesReplaceTheBufferWithWhatTheCopyingOnesReturn) {
    Ground(0);
    const ColliderId zone = TriggerBox({0, 3, 0}, {2, 0.5f, 2});
    ColliderId ball;
    Ball({0, 1, 0}, 0.5f, 1, false, 0, &ball);
    world.Step(kDt);

    std::vector<RayHit> hits(5);  // stale contents go
    const Vector3 from{0, 10, 0}, down{0, -1, 0};
    EXPECT_EQ(world.RaycastAll(from, down, 20, hits, ~0u, QueryTriggerInteraction::Collide), 3u);
    const auto copied = world.RaycastAll(from, down, 20, ~0u, QueryTriggerInteraction::Collide);
    ASSERT_EQ(hits.size(), copied.size());
    for (size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i].collider, copied[i].collider);
        EXPECT_EQ(hits[i].distance, copied[i].distance);
    }
    EXPECT_EQ(hits[0].collider, zone);
    EXPECT_EQ(hits[1].collider, ball);
    // This ray starts beside the ground, which reaches 50 m from the middle, and stops at y = 5,
    // so there is nothing for it to hit.
    EXPECT_EQ(world.RaycastAll({100, 10, 100}, down, 5, hits), 0u);
    EXPECT_TRUE(hits.empty());

    // Starts with an id that does not belong there, to show that results replace the contents and
    // are not added to them.
    std::vector<ColliderId> found{ColliderId{12345}};
    // The sphere covers y = 0.8 to 3.2: it reaches the zone's underside at 2.5 and the ball's top
    // at 1.5, but not the ground at 0.
    EXPECT_EQ(world.OverlapSphere({0, 2, 0}, 1.2f, found), 2u);
    EXPECT_EQ(found, world.OverlapSphere({0, 2, 0}, 1.2f));
    EXPECT_EQ(found, (std::vector<ColliderId>{zone, ball}));
    EXPECT_EQ(world.OverlapSphere({0, 2, 0}, 1.2f, found, ~0u, QueryTriggerInteraction::Ignore), 1u);
    EXPECT_EQ(found, std::vector<ColliderId>{ball});
}

// The second ball is made right after the first is destroyed, so it may take over the same slots.
// Its ids must differ all the same, and calls with the old ids must leave it alone.
TEST_F(PhysicsWorldTest, IdOfADestroyedColliderOrBodyNeverFindsItsSlotsNextTenant) {
    ColliderId c;
    const BodyId b = Ball({0, 0, 0}, 0.5f, 1, false, 0, &c);
    world.DestroyCollider(c);
    world.DestroyBody(b);
    ColliderId c2;
    const BodyId b2 = Ball({0, 0, 0}, 0.5f, 1, false, 0, &c2);
    EXPECT_NE(c, c2);
    EXPECT_NE(b, b2);
    EXPECT_FALSE(world.IsAlive(c));
    EXPECT_FALSE(world.IsAlive(b));
    EXPECT_TRUE(world.IsAlive(c2));
    world.SetColliderEnabled(c, false);  // a stale id touches nothing
    world.SetBodyEnabled(b, false);
    EXPECT_TRUE(world.IsColliderEnabled(c2));
    EXPECT_TRUE(world.IsBodyEnabled(b2));
}

// A ray at each mesh measures its size: 4.5 m from a start 5 m out means a half extent of 0.5, and
// 4.0 m means 1. The plane is hit 4.9 m from its middle, which shows that it reaches at least that
// far.
TEST_F(PhysicsWorldTest, PrimitiveMeshesHaveTheBuiltInSizes) {
    struct Case {
        const char* name;
        Vector3 from, direction;
        float expected;  // distance to the surface
    };
    const Case cases[] = {{"box", {0, 5, 0}, {0, -1, 0}, 4.5f},     {"cube", {5, 0, 0}, {-1, 0, 0}, 4.5f},
                          {"plane", {4.9f, 5, 0}, {0, -1, 0}, 5.0f}, {"quad", {0, 0, -5}, {0, 0, 1}, 5.0f},
                          {"cylinder", {0, 5, 0}, {0, -1, 0}, 4.0f}, {"cylinder", {5, 0, 0}, {-1, 0, 0}, 4.5f},
                          {"sphere", {0, 5, 0}, {0, -1, 0}, 4.5f},   {"capsule", {0, 5, 0}, {0, -1, 0}, 4.0f}};
    for (const Case& c : cases) {
        PhysicsWorld w;
        const auto mesh = PrimitiveMesh(c.name);
        ASSERT_TRUE(mesh) << c.name;
        // Looks at the indices directly, so that a bad mesh is named here and not by a ray that
        // hits nothing.
        for (const uint32_t i : mesh->indices) ASSERT_LT(i, mesh->vertices.size()) << c.name;
        ColliderDesc d;
        d.shape = MeshShape{mesh, {1, 1, 1}};
        w.CreateCollider(d);
        const auto hit = w.Raycast(c.from, c.direction, 100);
        ASSERT_TRUE(hit) << c.name;
        EXPECT_NEAR(hit->distance, c.expected, 0.04f) << c.name;  // round shapes are faceted
    }
    // A name it does not know gives a null pointer.
    EXPECT_FALSE(PrimitiveMesh("teapot"));
}

}  // namespace
}  // namespace engine
