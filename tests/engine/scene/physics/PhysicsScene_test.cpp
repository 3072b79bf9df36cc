/*
 * Tests the physics scene through game objects: components are put on objects, frames are run, and
 * the outcome is read from transforms, rigid bodies, queries and contact callbacks. Recorders
 * write into one log shared by the fixture, so the order of callbacks across objects can be
 * compared line by line, and Take empties that log to split a test into phases. Changes made by
 * code reach the simulation with the next step; where a query follows a change without a step,
 * Physics::SyncTransforms comes first. Other tests cover layers, settings, content loading and
 * logged errors.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/Paths.h"
#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/physics/Collision.h"
#include "engine/scene/physics/ConstantForce.h"
#include "engine/scene/physics/Physics.h"
#include "engine/scene/physics/PhysicsSystem.h"
#include "engine/scene/physics/RegisterPhysics.h"
#include "engine/scene/physics/Rigidbody.h"

namespace engine {
namespace {

constexpr float kDt = 0.02f;

// Writes every contact callback it gets as "<object> <event> <other object>".
class Recorder : public MonoBehaviour {
public:
    // Must be set before the first callback, since Write uses it directly; Record does so as soon
    // as the component exists. The fixture owns the vector.
    std::vector<std::string>* log = nullptr;
    // Runs after the line is written, so a handler that destroys objects still leaves its own
    // enter in the log.
    std::function<void(Collider&)> onEnter;

    void OnTriggerEnter(Collider& other) override {
        Write("enter", other.name());
        if (onEnter) onEnter(other);
    }
    void OnTriggerStay(Collider& other) override { Write("stay", other.name()); }
    void OnTriggerExit(Collider& other) override { Write("exit", other.name()); }
    // Collisions have no stay override here, so a resting contact adds nothing to the log. The
    // stored copy outlives the callback, but it does not keep the objects it points to alive.
    void OnCollisionEnter(const Collision& c) override {
        Write("hit", c.gameObject->name());
        lastCollision = c;
    }
    void OnCollisionExit(const Collision& c) override { Write("unhit", c.gameObject->name()); }
    Collision lastCollision;

private:
    void Write(const char* what, const std::string& other) { log->push_back(name() + " " + what + " " + other); }
};

class PhysicsSceneTest : public ::testing::Test {
protected:
    Runtime rt;
    std::vector<std::string> log;

    GameObject* Object(const std::string& name, Vector3 at = {0, 0, 0}) {
        GameObject* go = rt.CreateGameObject(name);
        go->transform()->SetPosition(at);
        return go;
    }
    Recorder* Record(GameObject* go) {
        auto* r = go->AddComponent<Recorder>();
        r->log = &log;
        return r;
    }
    // A trigger volume that records. With the default size it reaches 1 from its centre, so a
    // robot of radius 0.5 at x = 10 is well outside.
    GameObject* Zone(const std::string& name, Vector3 at, Vector3 size = {2, 2, 2}) {
        GameObject* go = Object(name, at);
        auto* box = go->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = true;
        Record(go);
        return go;
    }
    // Gravity is off unless asked for, so a robot stays where it is put while frames run. Its
    // sphere has radius 0.5, as the resting heights below show.
    GameObject* Robot(Vector3 at, bool gravity = false) {
        GameObject* go = Object("robot", at);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->useGravity = gravity;
        go->AddComponent<SphereCollider>();
        Record(go);
        return go;
    }
    // The box is 1 thick with its centre at -0.5, so its top is at y = 0 and a ball at rest has
    // its centre at 0.5.
    GameObject* Ground() {
        GameObject* go = Object("ground", {0, -0.5f, 0});
        go->AddComponent<BoxCollider>()->size = {100, 1, 100};
        return go;
    }
    void Frames(int n) { rt.Run(n, kDt); }
    // Returns the lines since the last call and leaves the log empty. Calling it without using the
    // result drops what a setup phase wrote.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
};

using Lines = std::vector<std::string>;

TEST_F(PhysicsSceneTest, TriggerEnterStayExitReachBothObjects) {
    Zone("zone", {0, 0, 0});
    GameObject* robot = Robot({10, 0, 0});
    Frames(1);
    EXPECT_TRUE(Take().empty());

    robot->transform()->SetPosition({0, 0, 0});  // moved by code: the body follows
    Frames(1);
    // The first frame inside brings both enter and stay: the enters for both objects come ahead of
    // the stays, and the zone is told before the robot.
    EXPECT_EQ(Take(), (Lines{"zone enter robot", "robot enter zone", "zone stay robot", "robot stay zone"}));
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"zone stay robot", "robot stay zone"}));

    robot->transform()->SetPosition({10, 0, 0});
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"zone exit robot", "robot exit zone"}));
    Frames(2);
    EXPECT_TRUE(Take().empty());
}

TEST_F(PhysicsSceneTest, DisableDeactivateDestroyAndTeleportSendNoExit) {
    Zone("zone", {0, 0, 0});
    Zone("far", {50, 0, 0});
    GameObject* robot = Robot({0, 0, 0});
    Frames(1);
    Take();

    // Collider disabled inside, then enabled again: no exit, a fresh enter.
    auto* sphere = robot->GetComponent<SphereCollider>();
    sphere->SetEnabled(false);
    Frames(2);
    EXPECT_TRUE(Take().empty());
    sphere->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"zone enter robot", "robot enter zone", "zone stay robot", "robot stay zone"}));

    // Deactivated, moved into another volume and shown again, as teleports do.
    robot->SetActive(false);
    // Moved while inactive: the next step finds the robot in the far volume, and the first one
    // gets no exit for it.
    robot->transform()->SetPosition({50, 0, 0});
    robot->SetActive(true);
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"far enter robot", "robot enter far", "far stay robot", "robot stay far"}));

    // Destroyed inside: the volume never hears an exit.
    Destroy(robot);
    Frames(3);
    // Just exits are ruled out, not stays: Destroy takes effect at the end of a frame, so a stay
    // may still arrive before that.
    for (const auto& line : Take()) EXPECT_EQ(line.find("exit"), std::string::npos) << line;
}

// An object destroyed with its body takes the body's colliders, its children's too, out of the world with
// it (none is left behind as a static one), while the volumes they were in hear no exit.
TEST_F(PhysicsSceneTest, ObjectDestroyedWithItsBodyTakesItsCollidersAlong) {
    Zone("zone", {0, 0, 0});
    GameObject* robot = Robot({0, 0, 0});
    GameObject* arm = rt.CreateGameObject("arm", robot->transform());
    // The robot's body now carries its own sphere and this box, and gets a trigger sphere from the
    // grandchild below. These are the 3 colliders that must vanish with it.
    arm->AddComponent<BoxCollider>()->size = {0.2f, 0.2f, 0.2f};
    auto* reach = rt.CreateGameObject("reach", arm->transform())->AddComponent<SphereCollider>();
    reach->isTrigger = true;
    Frames(1);
    Take();
    PhysicsWorld& world = PhysicsSystem::Of(rt).world();
    const size_t bodies = world.BodyCount(), colliders = world.ColliderCount();

    Destroy(robot);
    Frames(3);
    for (const auto& line : Take()) EXPECT_EQ(line.find("exit"), std::string::npos) << line;
    EXPECT_EQ(world.BodyCount(), bodies - 1);
    EXPECT_EQ(world.ColliderCount(), colliders - 3);
    EXPECT_EQ(PhysicsSystem::Of(rt).ColliderCount(), 1u);  // the zone
    // The zone is a trigger and is ignored here, so a hit could come only from a solid collider
    // left behind by the robot or its arm.
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 0.5f, ~0, QueryTriggerInteraction::Ignore));

    // The zone goes on working for whatever comes in next.
    Robot({0, 0, 0});
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"zone enter robot", "robot enter zone", "zone stay robot", "robot stay zone"}));
}

TEST_F(PhysicsSceneTest, DeactivatedObjectKeepsItsBodyOffAndComesBackWithAFreshEnter) {
    Zone("zone", {0, 0, 0});
    GameObject* robot = Robot({0, 0, 0});
    Frames(1);
    Take();
    PhysicsWorld& world = PhysicsSystem::Of(rt).world();
    // Body and colliders stay in the world while the object is off. The same id must be back as
    // soon as the object is switched on, before a frame runs.
    const BodyId body = robot->GetComponent<Rigidbody>()->PhysicsId();
    const size_t bodies = world.BodyCount(), colliders = world.ColliderCount();

    robot->SetActive(false);
    Frames(3);
    EXPECT_TRUE(Take().empty());  // no exit, no stay while it is off
    EXPECT_EQ(world.BodyCount(), bodies);
    EXPECT_EQ(world.ColliderCount(), colliders);
    EXPECT_FALSE(world.IsBodyEnabled(body));
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0.1f, 1 << 0, QueryTriggerInteraction::Ignore).empty());

    robot->SetActive(true);
    EXPECT_EQ(robot->GetComponent<Rigidbody>()->PhysicsId(), body);
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"zone enter robot", "robot enter zone", "zone stay robot", "robot stay zone"}));
}

TEST_F(PhysicsSceneTest, RestingBodyStillHearsItsTriggerEveryFrameWhileAsleep) {
    Ground();
    Zone("zone", {0, 0.5f, 0}, {3, 3, 3});
    GameObject* robot = Robot({0, 0.5f, 0}, true);
    const BodyId body = robot->GetComponent<Rigidbody>()->PhysicsId();
    // Waits for sleep for at most 300 frames, or 6 s. The ASSERT after it stops the test if the
    // body never settles, since the stays below would then prove nothing about sleeping.
    for (int i = 0; i < 300 && !PhysicsSystem::Of(rt).world().IsSleeping(body); ++i) Frames(1);
    ASSERT_TRUE(PhysicsSystem::Of(rt).world().IsSleeping(body));
    Take();
    Frames(5);
    EXPECT_EQ(Take(), (Lines{"zone stay robot", "robot stay zone", "zone stay robot", "robot stay zone",
                             "zone stay robot", "robot stay zone", "zone stay robot", "robot stay zone",
                             "zone stay robot", "robot stay zone"}));
}

TEST_F(PhysicsSceneTest, ContactsReachBehavioursAddedOrRemovedSinceTheLastOne) {
    Zone("zone", {0, 0, 0});
    GameObject* robot = Robot({0, 0, 0});
    Frames(1);
    Take();
    Recorder* late = Record(robot);
    Frames(1);
    // Both recorders on the robot write the same line, so it shows up twice. The late one hears a
    // stay and no enter, because the overlap began before it was added.
    EXPECT_EQ(Take(), (Lines{"zone stay robot", "robot stay zone", "robot stay zone"}));
    robot->RemoveComponentNow(late);
    robot->RemoveComponentNow(robot->GetComponent<Recorder>());
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"zone stay robot"}));
}

// Hears enters only: stays and exits skip it once it has shown it has none of its own.
class EnterOnly : public MonoBehaviour {
public:
    int enters = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
};

TEST_F(PhysicsSceneTest, TriggerCallbacksSkipObjectsWithoutThemUntilOneArrives) {
    // Built by hand because Zone would add a Recorder, and that one hears stays.
    GameObject* zone = Object("zone");
    auto* box = zone->AddComponent<BoxCollider>();
    box->size = {2, 2, 2};
    box->isTrigger = true;
    auto* quiet = zone->AddComponent<EnterOnly>();
    GameObject* robot = Robot({0, 0, 0});
    Frames(3);
    EXPECT_EQ(quiet->enters, 1);
    EXPECT_EQ(Take(), (Lines{"robot enter zone", "robot stay zone", "robot stay zone", "robot stay zone"}));
    Record(zone);  // a listener joins the silent object: it hears the stays from the next step
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"zone stay robot", "robot stay zone"}));
    robot->transform()->SetPosition({10, 0, 0});
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"zone exit robot", "robot exit zone"}));
    robot->transform()->SetPosition({0, 0, 0});
    Frames(1);
    EXPECT_EQ(quiet->enters, 2);
    EXPECT_EQ(Take(), (Lines{"zone enter robot", "robot enter zone", "zone stay robot", "robot stay zone"}));
}

TEST_F(PhysicsSceneTest, DisabledBehavioursStillHearContactsAndTheBodysObjectHearsItsChildren) {
    Zone("zone", {0, 0, 0});
    GameObject* root = Object("root", {10, 0, 0});
    root->AddComponent<Rigidbody>()->useGravity = false;
    // Contact callbacks reach a disabled behaviour too, as the root lines below show.
    Record(root)->SetEnabled(false);
    GameObject* child = Object("child");
    // With false the child keeps its local position of zero and lands on the root at x = 10. Left
    // at the origin, it would enter the zone in the first frame already.
    child->transform()->SetParent(root->transform(), false);
    child->AddComponent<SphereCollider>();
    Record(child);
    Frames(1);
    EXPECT_EQ(child->GetComponent<SphereCollider>()->attachedRigidbody(), root->GetComponent<Rigidbody>());
    root->transform()->SetPosition({0, 0, 0});
    Frames(1);
    // The zone hears the child's collider once, under the child's name. On the other side the
    // event goes to the child first and then to the object that holds the body.
    EXPECT_EQ(Take(), (Lines{"zone enter child", "child enter zone", "root enter zone", "zone stay child",
                             "child stay zone", "root stay zone"}));
}

TEST_F(PhysicsSceneTest, HandlerDestroyingObjectsIsSafe) {
    GameObject* zone = Zone("zone", {0, 0, 0});
    GameObject* robot = Robot({0, 0, 0});
    GameObject* other = Robot({0, 0.2f, 0});
    other->SetName("other");
    // Destroys both robots in the middle of contact delivery, including the one it was called for.
    // Whatever is still queued for them must be dropped: a second call would use pointers to
    // objects already gone.
    zone->GetComponent<Recorder>()->onEnter = [&](Collider& c) {
        rt.DestroyImmediate(robot);
        rt.DestroyImmediate(other);
        (void)c;
    };
    Frames(1);
    const Lines lines = Take();
    ASSERT_EQ(lines.size(), 1u);  // everything after the first enter involved a destroyed collider
    EXPECT_EQ(lines[0].rfind("zone enter ", 0), 0u);
    Frames(2);
    EXPECT_TRUE(Take().empty());
}

TEST_F(PhysicsSceneTest, BodiesWriteBackAndCodeMovesTeleport) {
    Ground();
    GameObject* ball = Robot({0, 5, 0}, true);
    auto* rb = ball->GetComponent<Rigidbody>();
    Frames(10);
    EXPECT_LT(ball->transform()->position().y, 5.0f);
    EXPECT_LT(rb->velocity.y, -1.0f);
    Frames(150);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.02f);
    const Lines lines = Take();
    // The fall of 4.5 m takes roughly 48 frames; the ball spends the remaining ones on the ground,
    // and that resting contact must not count as another hit.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "robot hit ground"), 1);

    // Setting the transform moves the body as well: x arrives unchanged, and a y below 3 shows
    // that the body went on falling from the new place.
    ball->transform()->SetPosition({20, 3, 0});
    Frames(1);
    EXPECT_NEAR(ball->transform()->position().x, 20.0f, 1e-4f);
    EXPECT_LT(ball->transform()->position().y, 3.0f);
}

TEST_F(PhysicsSceneTest, CollisionEnterSeenFromEachSide) {
    GameObject* ground = Ground();
    Record(ground);
    GameObject* ball = Robot({0, 3, 0}, true);
    Frames(80);
    Recorder* fromBall = ball->GetComponent<Recorder>();
    Recorder* fromGround = ground->GetComponent<Recorder>();
    ASSERT_EQ(fromBall->lastCollision.contactCount(), fromGround->lastCollision.contactCount());
    ASSERT_GT(fromBall->lastCollision.contactCount(), 0);
    EXPECT_NEAR(fromBall->lastCollision.contacts[0].normal.y, 1.0f, 1e-3f);     // away from the ground
    EXPECT_NEAR(fromGround->lastCollision.contacts[0].normal.y, -1.0f, 1e-3f);  // away from the ball
    // Seen from the ball, the ground comes up at it, so the sign is positive. After a fall of 2.5
    // m the speed is about 7, which makes the limit of 1 a loose one.
    EXPECT_GT(fromBall->lastCollision.relativeVelocity.y, 1.0f);
    EXPECT_EQ(fromBall->lastCollision.rigidbody, nullptr);
    EXPECT_EQ(fromGround->lastCollision.rigidbody, ball->GetComponent<Rigidbody>());
    EXPECT_EQ(fromBall->lastCollision.contacts[0].thisCollider, ball->GetComponent<Collider>());

    ball->GetComponent<Rigidbody>()->velocity = {0, 15, 0};
    Take();
    Frames(5);
    const Lines lines = Take();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "robot unhit ground"), lines.end());
}

TEST_F(PhysicsSceneTest, ForceModesAndRelativeForcesOnAKnownMass) {
    struct Case {
        ForceMode mode;
        float dv;  // for 4 N along local forward on 2 kg
    };
    float x = 0;
    // With a mass of 2 and one step of 0.02 s, Force gives 4 / 2 * 0.02 = 0.04, Acceleration
    // leaves out the mass for 4 * 0.02 = 0.08, Impulse leaves out the time for 4 / 2 = 2, and
    // VelocityChange adds the 4 as it is.
    for (const Case c : {Case{ForceMode::Force, 0.04f}, Case{ForceMode::Acceleration, 0.08f},
                         Case{ForceMode::Impulse, 2.0f}, Case{ForceMode::VelocityChange, 4.0f}}) {
        GameObject* go = Robot({x += 10, 0, 0});
        go->transform()->SetRotation(Math::Euler(0, 90, 0));  // local forward is world +x
        auto* rb = go->GetComponent<Rigidbody>();
        rb->mass = 2;
        Frames(1);
        rb->AddRelativeForce({0, 0, 4}, c.mode);
        Frames(1);
        EXPECT_NEAR(rb->velocity.x, c.dv, 1e-4f);
        EXPECT_NEAR(rb->velocity.z, 0.0f, 1e-4f);
    }
}

TEST_F(PhysicsSceneTest, PushSetsVelocityThenAddsAVelocityChange) {
    GameObject* go = Robot({0, 0, 0});
    auto* rb = go->GetComponent<Rigidbody>();
    rb->velocity = {3, 0, 0};
    Frames(1);
    // The order of these two lines counts: the written velocity replaces the 3 along x, then the
    // change is added. Were the write applied last, z would end at 0; were it lost, x would still
    // be 3.
    rb->velocity = {0, 0, 0};
    rb->AddForce({0, 0, 5}, ForceMode::VelocityChange);
    Frames(1);
    EXPECT_NEAR(rb->velocity.x, 0.0f, 1e-5f);
    EXPECT_NEAR(rb->velocity.z, 5.0f, 1e-5f);
}

TEST_F(PhysicsSceneTest, KinematicBodyMovedByCodePushes) {
    Ground();
    GameObject* ball = Robot({0, 0.5f, 0}, true);
    GameObject* pusher = Object("pusher", {-3, 0.5f, 0});
    auto* prb = pusher->AddComponent<Rigidbody>();
    prb->isKinematic = true;
    pusher->AddComponent<BoxCollider>();
    // 0.04 in 0.02 s is 2 m/s, and 150 frames bring the pusher from -3 to 3. Its front face, 0.5
    // ahead of its centre, reaches the ball's near side at -0.5 when i = 50.
    for (int i = 1; i <= 150; ++i) {
        prb->MovePosition({-3 + 0.04f * i, 0.5f, 0});
        Frames(1);
    }
    EXPECT_NEAR(pusher->transform()->position().x, 3.0f, 1e-3f);
    EXPECT_GT(ball->transform()->position().x, 3.4f);
}

TEST_F(PhysicsSceneTest, CapsuleFieldsChangedAtRunTime) {
    Ground();
    GameObject* go = Object("walker", {0, 1, 0});
    auto* rb = go->AddComponent<Rigidbody>();
    rb->constraints = RigidbodyConstraints::FreezeRotation;
    auto* capsule = go->AddComponent<CapsuleCollider>();
    Frames(50);
    EXPECT_NEAR(go->transform()->position().y, 1.0f, 0.02f);

    // The taller capsule reaches 1 below the ground at first and has to be pushed out until half
    // its height, 4 / 2 = 2, is above it.
    capsule->height = 4;
    Frames(100);
    EXPECT_NEAR(go->transform()->position().y, 2.0f, 0.03f);

    LogCapture capture;
    // A radius of 0 gives no usable shape. The walker keeps standing at height 2, so the last good
    // shape stays in force until the fields make sense again.
    capsule->radius = 0;
    Frames(20);
    EXPECT_EQ(capture.Count("unusable size"), 1);  // once, not every step
    EXPECT_NEAR(go->transform()->position().y, 2.0f, 0.03f);

    // Radius 1 with height 2 is a ball of radius 1, so the walker sinks from 2 to 1.
    capsule->radius = 1;
    capsule->height = 2;
    Frames(100);
    EXPECT_NEAR(go->transform()->position().y, 1.0f, 0.03f);
}

TEST_F(PhysicsSceneTest, NonUniformScaleIsHonoured) {
    GameObject* wall = Object("wall", {0, 0, 0});
    wall->transform()->SetLocalScale({2, 1, 4});
    wall->AddComponent<BoxCollider>()->center = {0.25f, 0, 0};
    GameObject* post = Object("post", {20, 0, 0});
    post->transform()->SetLocalScale({1, 3, 2});
    post->AddComponent<CapsuleCollider>();  // radius 0.5 -> 1 (largest across), height 2 -> 6
    Physics::SyncTransforms();  // the centre was set after the collider came to life

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({10, 0, 0}, {-1, 0, 0}, hit));
    EXPECT_NEAR(hit.point.x, 1.5f, 1e-3f);  // centre 0.25 * 2, half size 1
    ASSERT_TRUE(Physics::Raycast({0, 0, 10}, {0, 0, -1}, hit));
    EXPECT_NEAR(hit.point.z, 2.0f, 1e-3f);
    // The top of the post is at 6 / 2 = 3, and the next ray meets its side at 20 + 1 = 21.
    ASSERT_TRUE(Physics::Raycast({20, 10, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 3.0f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({30, 0, 0}, {-1, 0, 0}, hit));
    EXPECT_NEAR(hit.point.x, 21.0f, 1e-3f);

    wall->transform()->SetLocalScale({1, 1, 1});
    // No frame runs between the new scale and the query, so the sync has to carry it to the
    // collider: 0.25 + 0.5 = 0.75.
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({10, 0, 0}, {-1, 0, 0}, hit));
    EXPECT_NEAR(hit.point.x, 0.75f, 1e-3f);
}

TEST_F(PhysicsSceneTest, RaycastMasksTriggersAndResults) {
    GameObject* ground = Ground();
    // Down the line x = z = 0 the tops lie at 8.5 for hidden, 6.5 for the roof, 3.5 for the zone
    // and 0 for the ground. The queries below differ in mask and trigger setting, and so in which
    // of these they meet first.
    GameObject* zone = Zone("zone", {0, 3, 0}, {4, 1, 4});
    zone->SetLayer(4);
    GameObject* roof = Object("roof", {0, 6, 0});
    roof->SetLayer(8);
    roof->AddComponent<BoxCollider>()->size = {4, 1, 4};
    GameObject* hidden = Object("hidden", {0, 8, 0});
    hidden->SetLayer(2);  // the layer default ray casts skip
    hidden->AddComponent<BoxCollider>();
    Frames(1);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.transform, roof->transform());
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
    const int noRoof = Physics::DefaultRaycastLayers & ~(1 << 8);
    // With the roof masked out the ray passes the zone, since triggers are not hit by default, and
    // goes on to the ground.
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, Physics::Infinity, noRoof));
    EXPECT_EQ(hit.collider->gameObject(), ground);
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, Physics::Infinity, noRoof,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider->gameObject(), zone);
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, Physics::Infinity, Physics::AllLayers));
    EXPECT_EQ(hit.collider->gameObject(), hidden);
    // Roof and ground: the zone is left out as a trigger, and hidden because of its layer.
    EXPECT_EQ(Physics::RaycastAll({0, 10, 0}, {0, -1, 0}).size(), 2u);

    LogCapture capture;
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, 0, 0}, hit));
    EXPECT_TRUE(capture.Contains("no usable direction"));
}

TEST_F(PhysicsSceneTest, OverlapSphereGivesCollidersInReach) {
    GameObject* pickup = Zone("pickup", {3, 0, 0}, {1, 1, 1});
    pickup->SetLayer(6);
    GameObject* robot = Robot({-3, 0, 0});
    Zone("far", {40, 0, 0});
    Frames(1);
    // Both centres are 3 away, but their near sides are at 2.5, so a collider need not lie wholly
    // inside to be found. Unlike a ray cast, this query counts triggers by default.
    const auto found = Physics::OverlapSphere({0, 0, 0}, 3);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 0}, 3, 1 << 6));
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 3, 1 << 7));
    const auto players = Physics::OverlapSphere({0, 0, 0}, 3, 1 << 0, QueryTriggerInteraction::Ignore);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0]->gameObject(), robot);
}

TEST_F(PhysicsSceneTest, LayerMatrixFromSettingsAndLayerChanges) {
    LayerMask::SetLayerName(9, "Ghost");
    PhysicsSettings settings;
    // Layers may be given by name or by number. The unknown name is logged and spoils its own pair
    // alone; Ghost and layer 0 still ignore each other.
    settings.ignoredLayerPairs = {{"Ghost", "0"}, {"NoSuchLayer", "Default"}};
    settings.gravity = {0, -5, 0};
    LogCapture capture;
    PhysicsSystem::Of(rt).ApplySettings(settings);
    EXPECT_TRUE(capture.Contains("NoSuchLayer"));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 9));
    EXPECT_EQ(Physics::gravity(), Vector3(0, -5, 0));

    Zone("zone", {0, 0, 0});
    GameObject* robot = Robot({0, 0, 0});
    robot->SetLayer(9);
    Frames(2);
    EXPECT_TRUE(Take().empty());
    // The robot does not move, so the layer change alone must bring the enter for an overlap that
    // was there all along.
    robot->SetLayer(0);
    Frames(1);
    EXPECT_EQ(Take().front(), "zone enter robot");
}

TEST_F(PhysicsSceneTest, ComponentsAreRegisteredForContent) {
    RegisterPhysicsComponents();
    const auto& registry = ComponentRegistry::Instance();
    for (const char* name : {"Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider"})
        EXPECT_TRUE(registry.Has(name)) << name;
    const auto* entry = registry.Find("CapsuleCollider");
    ASSERT_NE(entry, nullptr);
    auto component = entry->record.make();
    ReadContext ctx;
    ASSERT_TRUE(entry->record.read(*component, Json::parse(R"({"isTrigger": true, "radius": 0.3, "height": 1.5,
        "direction": 2, "center": {"x": 0, "y": 1, "z": 0}})"), ctx))
        << ctx.Error();
    const auto& capsule = static_cast<const CapsuleCollider&>(*component);
    EXPECT_TRUE(capsule.isTrigger);
    EXPECT_FLOAT_EQ(capsule.radius, 0.3f);
    EXPECT_EQ(capsule.direction, 2);
    EXPECT_EQ(capsule.center, Vector3(0, 1, 0));

    auto body = registry.Find("Rigidbody")->record.make();
    ASSERT_TRUE(registry.Find("Rigidbody")->record.read(*body, Json::parse(R"({"mass": 3, "isKinematic": true,
        "constraints": 112})"), ctx));
    // Content stores the constraints as a number, so 112 has to go on meaning FreezeRotation.
    EXPECT_EQ(static_cast<Rigidbody&>(*body).constraints, RigidbodyConstraints::FreezeRotation);
}

TEST_F(PhysicsSceneTest, MeshColliderFromAPrimitiveStaysStatic) {
    GameObject* floor = Object("floor", {0, 0, 0});
    floor->transform()->SetLocalScale({20, 1, 20});  // the plane is 10 x 10
    floor->AddComponent<MeshCollider>()->primitive = "plane";
    // Scaled by 20, the plane reaches 100 from its centre and there is floor under 90, 90. Without
    // the scale it would end at 5 and the ball would fall past it.
    GameObject* ball = Robot({90, 3, 90}, true);
    Frames(120);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.03f);

    LogCapture capture;
    GameObject* broken = Object("broken");
    broken->AddComponent<MeshCollider>()->primitive = "teapot";
    EXPECT_TRUE(capture.Contains("no usable shape"));
    Frames(1);
}


TEST_F(PhysicsSceneTest, RigidbodyAddedOrRemovedLaterTakesOrReleasesTheColliders) {
    Ground();
    GameObject* crate = Object("crate", {0, 3, 0});
    auto* box = crate->AddComponent<BoxCollider>();
    Frames(5);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    EXPECT_FLOAT_EQ(crate->transform()->position().y, 3.0f);

    auto* rb = crate->AddComponent<Rigidbody>();
    // The collider is taken over as soon as the body is added, before a frame runs.
    EXPECT_EQ(box->attachedRigidbody(), rb);
    Frames(100);
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.03f);

    crate->transform()->SetPosition({0, 3, 0});
    Destroy(rb);
    Frames(1);  // the body still falls in this frame's step; it goes at the end of the frame
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    // Read once the body is gone, because its last step still moved the crate a little below 3.
    const float y = crate->transform()->position().y;
    Frames(20);
    EXPECT_FLOAT_EQ(crate->transform()->position().y, y);  // static again
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    // The static collider must be where the crate ended, with its top half a unit above the
    // centre, and not at the old resting place near 0.5.
    EXPECT_NEAR(hit.point.y, y + 0.5f, 1e-3f);
}

TEST_F(PhysicsSceneTest, ContentSettingsFileLoads) {
    // The content path must be in place before LoadSettings runs.
    Paths::Current().content = SCRAPBOT_CONTENT;
    PhysicsSystem& system = PhysicsSystem::Of(rt);
    LogCapture capture;
    EXPECT_TRUE(system.LoadSettings());
    EXPECT_FALSE(capture.Contains("Settings:"));
    EXPECT_NEAR(Physics::gravity().y, -9.81f, 1e-6f);
}


TEST_F(PhysicsSceneTest, ConstantForceCancelsGravityInBodyAxes) {
    GameObject* go = Robot({0, 10, 0}, true);
    go->transform()->SetRotation(Math::Euler(0, 0, 180));  // upside down: body up is world down
    auto* rb = go->GetComponent<Rigidbody>();
    rb->mass = 2;
    auto* cf = go->AddComponent<ConstantForce>();
    // The weight is 2 * 9.81 = 19.62. With the robot turned by 180 degrees about z, body -y points
    // up in the world, so this force just holds it. The mass has to match, as the value is a force
    // and not an acceleration.
    cf->relativeForce = {0, -9.81f * 2, 0};
    Frames(50);
    EXPECT_NEAR(rb->velocity.y, 0.0f, 1e-3f);
    EXPECT_NEAR(go->transform()->position().y, 10.0f, 1e-3f);
    cf->SetEnabled(false);
    Frames(1);
    EXPECT_LT(rb->velocity.y, -0.1f);
}


class Thrower : public MonoBehaviour {
public:
    void OnTriggerEnter(Collider&) override { throw std::runtime_error("boom"); }
};

TEST_F(PhysicsSceneTest, AThrowingHandlerEndsOnlyItsOwnCallback) {
    GameObject* zone = Object("zone");
    zone->AddComponent<BoxCollider>()->isTrigger = true;
    // Added ahead of the recorder on the same object. The recorder's enter then shows that the
    // next behaviour is still called after the exception, and the robot's line shows the same for
    // the other side.
    zone->AddComponent<Thrower>();
    Record(zone);
    Robot({0, 0, 0});
    LogCapture capture;
    Frames(1);
    EXPECT_TRUE(capture.Contains("boom"));
    const Lines lines = Take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "zone enter robot"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "robot enter zone"), 1);
}


TEST_F(PhysicsSceneTest, HitsOnAChildColliderNameItAndTheBodysObject) {
    Ground();
    GameObject* root = Object("root", {0, 3, 0});
    // The root has a body but no collider of its own, so its resting height comes from the child's
    // sphere alone.
    root->AddComponent<Rigidbody>();
    Record(root);
    GameObject* child = Object("child");
    child->transform()->SetParent(root->transform(), false);
    child->transform()->SetLocalPosition({0, -1, 0});
    child->AddComponent<SphereCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject(), child);
    // collider names the child, while transform and rigidbody belong to the object with the body.
    // The child's centre is at 3 - 1 = 2, so the ray stops at 2.5.
    EXPECT_EQ(hit.transform, root->transform());
    EXPECT_EQ(hit.rigidbody, root->GetComponent<Rigidbody>());
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);
    Frames(100);
    EXPECT_NEAR(root->transform()->position().y, 1.5f, 0.03f);  // the child's ball rests on the ground
    EXPECT_NEAR(child->transform()->position().y, 0.5f, 0.03f);
    const Lines lines = Take();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "root hit ground"), lines.end());
}


TEST_F(PhysicsSceneTest, ColliderScaledFromZeroTouchesNothingUntilItGrowsAndLogsNothing) {
    LogCapture capture;
    GameObject* pickup = Object("pickup");
    // A scale of zero leaves the sphere no size. Unlike a capsule radius of 0, this is taken as a
    // normal state: no contact and no message.
    pickup->transform()->SetLocalScale({0, 0, 0});
    auto* sphere = pickup->AddComponent<SphereCollider>();
    sphere->isTrigger = true;
    Record(pickup);
    Robot({0, 0, 0});
    Frames(2);
    EXPECT_TRUE(Take().empty());
    pickup->transform()->SetLocalScale({1, 1, 1});
    Frames(1);
    EXPECT_EQ(Take().front(), "pickup enter robot");
    pickup->transform()->SetLocalScale({0, 0, 0});
    Frames(1);
    // Shrinking to nothing sends exits to both sides, unlike switching the collider off, which
    // sends none.
    EXPECT_EQ(Take(), (Lines{"pickup exit robot", "robot exit pickup"}));
    EXPECT_FALSE(capture.Contains("usable"));
}


// Switches of one frame, before its step, inside a volume: the step sees only where they end, and a
// collider that ends on after being off meets the volume afresh.
TEST_F(PhysicsSceneTest, SwitchesBetweenStepsInsideAVolumeCountOnlyWhereTheyEnd) {
    Zone("zone", {0, 0, 0});
    GameObject* robot = Robot({0, 0, 0});
    auto* sphere = robot->GetComponent<SphereCollider>();
    const Lines enter{"zone enter robot", "robot enter zone", "zone stay robot", "robot stay zone"};
    const Lines stay{"zone stay robot", "robot stay zone"};
    struct Case {
        std::vector<bool> switches;
        Lines step;
    };
    // What counts is whether the collider was off at some moment and how it ends. Off and on again
    // gives a new enter, even though no step ran while it was off; ending off gives silence;
    // switching on what is on already changes nothing.
    const Case cases[] = {
        {{false}, {}},
        {{false, true}, enter},
        {{false, true, false}, {}},
        {{false, true, false, true}, enter},
        {{true}, stay},
    };
    for (const bool wholeObject : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(wholeObject ? "object" : "collider") + " switched " +
                         std::to_string(c.switches.size()) + " times, ending " + (c.switches.back() ? "on" : "off"));
            // Starts the round from a settled overlap and an empty log.
            Frames(1);
            Take();
            for (const bool on : c.switches) {
                if (wholeObject)
                    robot->SetActive(on);
                else
                    sphere->SetEnabled(on);
            }
            Frames(1);
            EXPECT_EQ(Take(), c.step);
            // Both switches go on again for the next round. If the round ended on, the overlap
            // simply continues with stays; if it ended off, this is a fresh enter.
            robot->SetActive(true);
            sphere->SetEnabled(true);
            Frames(1);
            EXPECT_EQ(Take(), c.switches.back() ? stay : enter);
        }
}

// A child's collider rides its parent's body through a deactivation and a move, and stands on its own,
// following moves by code, once the body is gone.
TEST_F(PhysicsSceneTest, ChildColliderFollowsItsBodyThroughReactivationAndStandsAloneWhenTheBodyGoes) {
    GameObject* root = Object("root");
    auto* rb = root->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    GameObject* arm = rt.CreateGameObject("arm", root->transform());
    arm->SetLayer(3);
    arm->transform()->SetLocalPosition({2, 0, 0});
    auto* box = arm->AddComponent<BoxCollider>();
    box->size = {0.5f, 0.5f, 0.5f};
    // True when the query finds exactly this box near p. The sync brings in moves made by code
    // since the last step, and comparing whole vectors also fails on a duplicate or a missing hit.
    const auto armAt = [&](Vector3 p) {
        Physics::SyncTransforms();
        return Physics::OverlapSphere(p, 0.1f, 1 << 3) == std::vector<Collider*>{box};
    };
    Frames(1);
    EXPECT_TRUE(armAt({2, 0, 0}));

    root->SetActive(false);
    // Moved while off: on return the arm must be at 10 + 2 = 12, not where it was when the root
    // was switched off.
    root->transform()->SetPosition({10, 0, 0});
    root->SetActive(true);
    EXPECT_EQ(box->attachedRigidbody(), rb);
    Frames(1);
    EXPECT_TRUE(armAt({12, 0, 0}));
    root->transform()->SetPosition({20, 0, 0});
    Frames(1);
    EXPECT_TRUE(armAt({22, 0, 0}));
    EXPECT_FALSE(armAt({12, 0, 0}));

    Destroy(rb);
    Frames(1);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    // The root is still the parent and still at x = 20; just its body is gone. The arm's own move
    // therefore puts it at (20, 0, 5).
    arm->transform()->SetLocalPosition({0, 0, 5});
    Frames(1);
    EXPECT_TRUE(armAt({20, 0, 5}));
}

// A trigger riding on a body that moved changes layer before anything looked for it (to one that does
// not meet the old one): queries of its new layer find it where the body is, then and after more moves.
TEST_F(PhysicsSceneTest, RiderThatChangesLayerAsItsBodyMovesIsFoundOnItsNewLayerWhereTheBodyIs) {
    Physics::IgnoreLayerCollision(3, 4);
    GameObject* root = Object("root");
    root->AddComponent<Rigidbody>()->isKinematic = true;
    GameObject* arm = rt.CreateGameObject("arm", root->transform());
    arm->SetLayer(3);
    auto* sphere = arm->AddComponent<SphereCollider>();
    sphere->isTrigger = true;
    Frames(1);

    root->transform()->SetPosition({10, 0, 0});
    // Both changes come before the sync, so the new layer and the new place have to arrive
    // together.
    arm->SetLayer(4);
    Physics::SyncTransforms();
    EXPECT_EQ(Physics::OverlapSphere({10, 0, 0}, 0.1f, 1 << 4), std::vector<Collider*>{sphere});
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0.1f, 1 << 4).empty());
    EXPECT_TRUE(Physics::OverlapSphere({10, 0, 0}, 0.1f, 1 << 3).empty());

    root->transform()->SetPosition({20, 0, 0});
    Physics::SyncTransforms();
    EXPECT_EQ(Physics::OverlapSphere({20, 0, 0}, 0.1f, 1 << 4), std::vector<Collider*>{sphere});
}

// The step's poses reach the transforms whether a body moved, turned, or both.
TEST_F(PhysicsSceneTest, WriteBackGivesTransformsTheBodysPoseWhetherItMovedTurnedOrBoth) {
    struct Case {
        const char* name;
        Vector3 velocity, angularVelocity;
        bool freezeRotation;
    };
    const Case cases[] = {
        {"mover", {1, 0, 0}, {0, 0, 0}, true},
        {"spinner", {0, 0, 0}, {0, 2, 0}, false},
        {"both", {0, 0, 1}, {1, 0, 0}, false},
    };
    // Holds pointers into cases, so the loop below must take its entries by reference; a copy
    // would be gone after its round.
    std::vector<std::pair<const Case*, Rigidbody*>> bodies;
    float x = 0;
    for (const Case& c : cases) {
        GameObject* go = Object(c.name, {x += 10, 0, 0});
        go->transform()->SetRotation(Math::Euler({0, 30, 0}));
        auto* rb = go->AddComponent<Rigidbody>();
        rb->useGravity = false;
        // With angular drag the spin would slow down and fall short of the angle worked out below.
        rb->angularDrag = 0;
        if (c.freezeRotation) rb->constraints = RigidbodyConstraints::FreezeRotation;
        go->AddComponent<BoxCollider>();
        rb->velocity = c.velocity;
        rb->angularVelocity = c.angularVelocity;
        bodies.emplace_back(&c, rb);
    }
    const Vector3 start[] = {{10, 0, 0}, {20, 0, 0}, {30, 0, 0}};
    // Ten frames are 0.2 s, hence the factor 0.2 below: 0.2 of travel for the two that move, 0.4
    // rad or 22.9 degrees for the spinner, and 0.2 rad or 11.5 degrees for "both".
    Frames(10);
    for (size_t i = 0; i < bodies.size(); ++i) {
        const auto& [c, rb] = bodies[i];
        SCOPED_TRACE(c->name);
        const Transform* t = rb->transform();
        EXPECT_LT(Math::Magnitude(t->position() - rb->position()), 1e-4f);
        // q and -q are the same rotation, so the sign of the dot product is dropped.
        EXPECT_GT(std::fabs(glm::dot(t->rotation(), rb->rotation())), 1.0f - 1e-5f);
        EXPECT_NEAR(Math::Magnitude(t->position() - start[i]), 0.2f * Math::Magnitude(c->velocity), 1e-3f);
        const float turned = Math::Angle(t->rotation(), Math::Euler({0, 30, 0}));
        EXPECT_NEAR(turned, glm::degrees(0.2f * Math::Magnitude(c->angularVelocity)), 0.5f);
    }
}

}  // namespace
}  // namespace engine
