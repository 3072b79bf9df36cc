/*
 * Tests how objects react to being out of sight or far off: enemies that the optimizer puts to
 * sleep, leftovers destroyed after a time unseen, and props shown by their distance from the
 * robot. The fixture supplies a tagged camera and a robot parked far away, and places objects by
 * viewport coordinates, so each case says where on screen something is. A test moves an object or
 * the robot and then steps the runtime, since the components judge the new position during a step.
 */
#include <gtest/gtest.h>

#include "SpawnFixture.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/physics/Rigidbody.h"
#include "engine/scene/render/Camera.h"
#include "engine/scene/render/MeshRenderer.h"
#include "game/play/DestroyIfNotInView.h"
#include "game/play/OffScreenOptimizer.h"
#include "game/play/PropsManager.h"

namespace {

// A camera at the origin looking along +z, the robot far to its side, and the registry's 10 m nearness.
class CullingTest : public play_test::SpawnTest {
protected:
    // The base set-up runs first because the runtime and the registry are used straight after it.
    // At 200 m to the side the robot keeps no enemy awake until a test brings it closer.
    void SetUp() override {
        SpawnTest::SetUp();
        engine::GameObject* cam = rt->CreateGameObject("Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<engine::Camera>();
        robot = rt->CreateGameObject("Robot");
        robot->transform()->SetPosition({200, 0, 0});
        registry->player = robot->transform();
        registry->isActive = false;
    }

    // The world point seen at viewport (x, y) at depth z.
    engine::Vector3 At(float x, float y, float z) const { return camera->ViewportToWorldPoint({x, y, z}); }

    // An enemy with a body, a physics body that falls, its visual and the optimizer; it starts in view.
    RatAi* MakeEnemy() {
        // The visual has to be child 0, where Asleep looks for it. The closing step means a test
        // receives an enemy that has already run a frame in view.
        engine::GameObject* go = rt->CreateGameObjectForBuild("Enemy");
        go->transform()->SetPosition(At(0.5f, 0.5f, 10));
        RatAi* rat = go->AddComponent<RatAi>();
        go->AddComponent<engine::CapsuleCollider>();
        go->AddComponent<engine::Rigidbody>();
        go->AddComponent<OffScreenOptimizer>();
        rt->CreateGameObjectForBuild("Visual", go->transform());
        go->EndBuild();
        Step();
        return rat;
    }

    // Returns the enemy's own sleep flag and checks on the way that collider, body, visual and
    // optimizer agree with it, so a half-asleep enemy fails wherever this is called. It expects an
    // awake body to fall and not be kinematic, which holds for enemies from MakeEnemy.
    static bool Asleep(const RatAi* rat) {
        const auto* body = rat->GetComponent<engine::Rigidbody>();
        const bool sleeping = rat->isAsleep();
        EXPECT_EQ(rat->GetComponent<engine::Collider>()->enabled(), !sleeping);
        EXPECT_EQ(body->isKinematic, sleeping);
        EXPECT_EQ(body->useGravity, !sleeping);
        EXPECT_EQ(rat->transform()->GetChild(0)->gameObject()->activeSelf(), !sleeping);
        EXPECT_EQ(rat->GetComponent<OffScreenOptimizer>()->IsOn, !sleeping);
        return sleeping;
    }

    // One step is all the optimizer gets, so a verdict that came a frame late would fail the
    // tests.
    void MoveTo(const RatAi* rat, const engine::Vector3& p) {
        rat->transform()->SetPosition(p);
        Step();
    }

    engine::Camera* camera = nullptr;
    engine::GameObject* robot = nullptr;
};

TEST_F(CullingTest, AnEnemySleepsOutsideTheViewAndItsMarginsUnlessItIsNearTheRobot) {
    struct Case {
        const char* what;
        engine::Vector3 viewport;
        bool nearRobot;
        bool asleep;
    };
    // The side margin is 0.1 of the screen width, so -0.05 still counts as seen while -0.15 and
    // 1.15 do not. The vertical margin is 0, so 1.02 is already outside.
    const Case cases[] = {
        {"inside the left margin", {-0.05f, 0.5f, 10}, false, false},
        {"beyond the left margin", {-0.15f, 0.5f, 10}, false, true},
        {"beyond the right margin", {1.15f, 0.5f, 10}, false, true},
        {"above the screen, which has no margin", {0.5f, 1.02f, 10}, false, true},
        {"beyond the margin near the robot", {-0.15f, 0.5f, 10}, true, false},
        {"behind the camera", {0.5f, 0.5f, -10}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RatAi* rat = MakeEnemy();
        // The point behind the camera lies on the view axis, so it is out of view by its depth
        // alone and not by its x or y.
        const engine::Vector3 p = c.viewport.z > 0 ? At(c.viewport.x, c.viewport.y, c.viewport.z)
                                                   : engine::Vector3(0, 0, c.viewport.z);
        // Five metres is within the 10 m nearness, which must outweigh being off screen.
        robot->transform()->SetPosition(c.nearRobot ? p + engine::Vector3(0, 0, 5) : engine::Vector3(200, 0, 0));
        MoveTo(rat, p);
        EXPECT_EQ(Asleep(rat), c.asleep);
        // Nothing pauses the enemy in this test, so halted and asleep must match.
        EXPECT_EQ(rat->IsHalted(), c.asleep);
        MoveTo(rat, At(0.5f, 0.5f, 10));
        EXPECT_FALSE(Asleep(rat));
        engine::Destroy(rat->gameObject());
        Step();
    }
}

// The enemy does not move after its first placement. Its sleep can come only from the robot
// leaving, so nearness has to be judged again on later steps and not just when the enemy leaves
// the view.
TEST_F(CullingTest, AnEnemyLeftNearTheRobotSleepsOnceTheRobotIsGone) {
    RatAi* rat = MakeEnemy();
    robot->transform()->SetPosition(At(-0.3f, 0.5f, 10));
    MoveTo(rat, At(-0.3f, 0.5f, 10));
    EXPECT_FALSE(Asleep(rat));
    Step(5);
    EXPECT_FALSE(Asleep(rat));
    robot->transform()->SetPosition({200, 0, 0});
    Step();
    EXPECT_TRUE(Asleep(rat));
}

// An enemy is halted while it is paused or asleep, and each reason is kept in its own flag.
// Clearing one must leave the other in force, in whichever order they began.
TEST_F(CullingTest, TheNarrativePauseAndTheSleepAreTwoReasonsThatEndApart) {
    RatAi* rat = MakeEnemy();
    // Paused, then culled: resuming the story leaves it asleep.
    rat->PauseRat();
    MoveTo(rat, At(-0.5f, 0.5f, 10));
    EXPECT_TRUE(Asleep(rat));
    rat->ResumeRat();
    EXPECT_TRUE(rat->IsHalted());
    // Culled, then paused: coming back into view leaves it paused.
    rat->PauseRat();
    MoveTo(rat, At(0.5f, 0.5f, 10));
    EXPECT_FALSE(Asleep(rat));
    EXPECT_TRUE(rat->isPaused);
    EXPECT_TRUE(rat->IsHalted());
    rat->ResumeRat();
    EXPECT_FALSE(rat->IsHalted());
}

TEST_F(CullingTest, OtherObjectsHearEachCrossingOnceAndADisabledOptimizerNone) {
    engine::GameObject* go = rt->CreateGameObjectForBuild("Chest");
    go->transform()->SetPosition(At(0.5f, 0.5f, 10));
    auto* optimizer = go->AddComponent<OffScreenOptimizer>();
    go->EndBuild();
    // The listeners are added while the object is in view, and `in` is still expected to be 1
    // after the later return, so starting in view must raise no event.
    int in = 0, out = 0;
    optimizer->InScreen.AddListener([&] { ++in; });
    optimizer->OffScreen.AddListener([&] { ++out; });
    Step();
    EXPECT_FALSE(optimizer->forRats);

    go->transform()->SetPosition(At(2, 0.5f, 10));
    // Three steps outside the view give one event, because it marks the crossing and not the
    // state.
    Step(3);
    EXPECT_EQ(out, 1);
    EXPECT_FALSE(optimizer->IsOn);
    go->transform()->SetPosition(At(0.5f, 0.5f, 10));
    Step(3);
    EXPECT_EQ(in, 1);

    optimizer->SetEnabled(false);
    go->transform()->SetPosition(At(2, 0.5f, 10));
    Step(3);
    EXPECT_EQ(out, 1);
    // The object is outside now, but a disabled optimizer judges nothing and its last verdict
    // stays.
    EXPECT_TRUE(optimizer->IsOn);
}

TEST_F(CullingTest, TheStartMarginsReplaceTheScenesValues) {
    engine::GameObject* go = rt->CreateGameObjectForBuild("Thing");
    auto* optimizer = go->AddComponent<OffScreenOptimizer>();
    // Written before the build ends, as scene data would be, so that the start has something to
    // overwrite.
    optimizer->viewportOffsetX = 0.5f;
    optimizer->viewportOffsetY = 0.5f;
    optimizer->IsOn = false;
    go->EndBuild();
    Step();
    EXPECT_FLOAT_EQ(optimizer->viewportOffsetX, 0.1f);
    EXPECT_FLOAT_EQ(optimizer->viewportOffsetY, 0);
    // The test sets no camera on the optimizer; it must find the fixture's by itself.
    EXPECT_EQ(optimizer->mainCamera.Get(), camera);
}

TEST_F(CullingTest, AnObjectUnseenForItsTimeIsDestroyedAndAGlimpseRestartsTheCount) {
    engine::GameObject* go = rt->CreateGameObjectForBuild("Leftover");
    go->transform()->SetPosition(At(3, 0.5f, 10));
    go->AddComponent<DestroyIfNotInView>();
    engine::GameObject* visual = rt->CreateGameObjectForBuild("Visual", go->transform());
    visual->AddComponent<engine::MeshRenderer>();
    go->EndBuild();
    // The handle turns empty when the object is destroyed, so the test can ask about it without
    // touching a dead pointer.
    engine::Handle<engine::GameObject> handle(go);

    // Three seconds unseen, a glimpse, then 4.5 more make 7.5 in all, yet the object lives because
    // the glimpse reset the count. Another 0.6 brings the new count to 5.1, past the component's
    // default time.
    rt->RunSeconds(3, 0.02f);
    go->transform()->SetPosition(At(0.5f, 0.5f, 10));  // a glimpse
    Step();
    go->transform()->SetPosition(At(3, 0.5f, 10));
    rt->RunSeconds(4.5f, 0.02f);
    EXPECT_TRUE(handle);
    rt->RunSeconds(0.6f, 0.02f);
    EXPECT_FALSE(handle);
}

TEST_F(CullingTest, AnObjectWithAnOptimizerGoesByItsVerdict) {
    engine::GameObject* go = rt->CreateGameObjectForBuild("Leftover");
    go->transform()->SetPosition(At(0.5f, 0.5f, 10));
    auto* destroyer = go->AddComponent<DestroyIfNotInView>();
    // Two seconds in view outlast this limit without harm; 1.1 seconds out of view exceed it.
    destroyer->timeUntilDestroy = 1;
    go->AddComponent<OffScreenOptimizer>();  // no visual: the optimizer alone says it is seen
    go->EndBuild();
    engine::Handle<engine::GameObject> handle(go);
    rt->RunSeconds(2, 0.02f);
    EXPECT_TRUE(handle);
    go->transform()->SetPosition(At(3, 0.5f, 10));
    rt->RunSeconds(1.1f, 0.02f);
    EXPECT_FALSE(handle);
}

TEST_F(CullingTest, PropsShowOnlyCloserThanTheDistanceFromTheRobotAndItsOffset) {
    engine::GameObject* go = rt->CreateGameObjectForBuild("Props");
    auto* props = go->AddComponent<PropsManager>();
    props->player = robot->transform();
    props->activationDistance = 10;
    // The distance is measured from the robot's position plus this offset, so a robot at z = -4
    // puts the centre at 0.
    props->offset = {0, 0, 4};
    robot->transform()->SetPosition({0, 0, -4});  // the centre is the origin
    engine::GameObject* listed = rt->CreateGameObject("Listed");  // listed by the scene, untagged
    listed->transform()->SetPosition({9, 0, 0});
    props->props.emplace_back(listed);
    struct Case {
        float x;
        const char* tag;
        bool shown;
    };
    // An untagged object is no prop, however far.
    const Case cases[] = {{5, "Env", true}, {10, "Env", false}, {15, "Env", false}, {50, "Untagged", true}};
    std::vector<engine::GameObject*> objects;
    // The tagged props must exist before the build ends, since the manager collects them by tag
    // when it starts.
    for (const Case& c : cases) {
        engine::GameObject* prop = rt->CreateGameObject("Prop");
        prop->SetTag(c.tag);
        prop->transform()->SetPosition({c.x, 0, 0});
        objects.push_back(prop);
    }
    go->EndBuild();
    Step();
    ASSERT_EQ(props->props.size(), 4u);  // the listed one, then the three tagged
    EXPECT_TRUE(listed->activeSelf());
    for (size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(objects[i]->activeSelf(), cases[i].shown) << cases[i].x;

    // Distances from x = 15 are now 10, 5 and 0 for the tagged props and 6 for the listed one. The
    // limit itself is excluded, so the prop at exactly 10 m is hidden, just as the one at x = 10
    // was before.
    robot->transform()->SetPosition({15, 0, -4});  // the centre moves to x = 15
    Step();
    EXPECT_EQ((std::vector<bool>{objects[0]->activeSelf(), objects[1]->activeSelf(), objects[2]->activeSelf()}),
              (std::vector<bool>{false, true, true}));
    EXPECT_TRUE(listed->activeSelf());
}

}  // namespace
