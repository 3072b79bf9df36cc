/*
 * Runs small scene components one at a time in a live world and checks what they do over time. A
 * test usually builds an object, fills in its fields and calls EndBuild, which lets the component
 * start with those fields in place; then it advances time in 0.02 s steps. Delays are therefore
 * checked a little before and a little after they fall due, never on the exact frame. Objects that
 * may vanish are watched through handles instead of raw pointers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/physics/PhysicsSystem.h"
#include "engine/scene/physics/Rigidbody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/RegisterGame.h"
#include "game/play/ClickDetector.h"
#include "game/play/Destroy.h"
#include "game/play/DistributeObjects.h"
#include "game/play/DynamicVerticalLayout.h"
#include "game/play/ObjectDistraction.h"
#include "game/play/ObjectPooler.h"
#include "game/play/Pulsator.h"
#include "game/play/Rotator.h"
#include "game/play/Trigger.h"
#include "tests/game/play/PlayFixture.h"

namespace play_test {
namespace {

using engine::Vector3;
namespace Math = engine::Math;

class SceneBehaviours : public PlayTest {
protected:
    // Runs once, ahead of the first test, so the game's types are registered before any fixture
    // loads prefabs.
    static void SetUpTestSuite() { RegisterGameTypes(); }

    void SetUp() override {
        // The base comes first, since `rt` is used on the next line.
        PlayTest::SetUp();
        engine::PhysicsSystem::Of(*rt);
        ASSERT_TRUE(prefabs.LoadDocument(engine::Json::parse(R"({"prefabs": [
            {"id": "crate", "root": {"name": "Crate"}}]})"),
                                         "test prefabs"));
        // The library is a member of this fixture and the main pointer is global. TearDown has to
        // clear it, or it would point to a destroyed object once the test is over.
        engine::PrefabLibrary::SetMain(&prefabs);
    }
    void TearDown() override {
        engine::PrefabLibrary::SetMain(nullptr);
        PlayTest::TearDown();
    }

    void Seconds(float s) { rt->RunSeconds(s, 0.02f); }
    // An object whose destruction is still pending already counts as gone.
    bool Alive(const engine::Handle<engine::GameObject>& go) const { return go && !go->IsDestroyPending(); }

    engine::PrefabLibrary prefabs;
};

TEST_F(SceneBehaviours, APropBreaksAwayFromTheHitFreezesItsPiecesAndSinksUntilItIsGone) {
    struct Case {
        const char* name;
        Vector3 hitter;
        float forwardAlongZ;  // the push along z every piece gets
    };
    // Hit from behind (-z) pushes along +z; a hit from the prop's own position has no forward push.
    const Case cases[] = {{"from behind", {0, 0, -3}, 6}, {"from the prop itself", {0, 0, 0}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A prop at the origin facing +z (its right is +x) with three free-floating fragments.
        engine::GameObject* go = nullptr;
        ObjectDistraction* prop = Build<ObjectDistraction>("Box", &go);
        std::vector<engine::Rigidbody*> pieces;
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* piece = rt->CreateGameObject("Piece" + std::to_string(i), go->transform());
            piece->transform()->SetLocalPosition({static_cast<float>(i) * 0.3f, 0.5f, 0});
            auto* body = piece->AddComponent<engine::Rigidbody>();
            // Gravity would add a downward velocity within the first step and spoil the check that
            // y stays 0.
            body->useGravity = false;
            piece->AddComponent<engine::BoxCollider>()->size = {0.2f, 0.2f, 0.2f};
            prop->fractions.emplace_back(body);
            pieces.push_back(body);
        }
        go->EndBuild();
        // `go` must not be used after the prop has destroyed itself; the handle can still be
        // asked.
        const engine::Handle<engine::GameObject> handle(go);
        engine::GameObject* hitter = rt->CreateGameObject("Hitter");
        hitter->transform()->SetPosition(c.hitter);
        Step();

        // 6 is the push away from the hitter and 2 the limit of the sideways push, which is
        // checked as a bound and not as a fixed value.
        prop->Fract(hitter->transform(), 6, 2);
        Step();
        for (engine::Rigidbody* body : pieces) {
            EXPECT_NEAR(body->velocity.z, c.forwardAlongZ, 1e-3f);
            EXPECT_LE(std::abs(body->velocity.x), 2.0f + 1e-3f) << "sideways by at most the lateral force";
            EXPECT_NEAR(body->velocity.y, 0, 1e-3f);
        }
        // The timeline from the break: pieces fly for 3 s, freeze, and the prop then sinks by 1
        // over about 2 s. The waits stop at roughly 2.9, 3.1, 4.0 and 5.2 s.
        Seconds(2.9f);
        EXPECT_FALSE(pieces[0]->isKinematic);
        EXPECT_NEAR(go->transform()->position().y, 0, 1e-4f) << "it waits before it sinks";
        Seconds(0.2f);  // 3 s after the break
        for (engine::Rigidbody* body : pieces) EXPECT_TRUE(body->isKinematic);
        Seconds(0.9f);  // a second into the sinking: halfway down
        EXPECT_NEAR(go->transform()->position().y, -0.5f, 0.05f);
        Seconds(1.2f);
        EXPECT_FALSE(Alive(handle)) << "gone once it has sunk";
        Step();
    }
}

TEST_F(SceneBehaviours, ABreakWithoutAHitterOrFragmentsSaysSoAndLeavesThePropStanding) {
    engine::GameObject* go = nullptr;
    ObjectDistraction* prop = Build<ObjectDistraction>("Box", &go);
    go->EndBuild();
    engine::GameObject* hitter = rt->CreateGameObject("Hitter");
    Step();
    struct Case {
        engine::Transform* hit;
        const char* line;
    };
    // The second case has a valid hitter but a prop with no fragments, so each missing part is
    // reported by its own message.
    for (const Case& c : {Case{nullptr, "hitDirection is null."}, Case{hitter->transform(), "Fractions array is null."}}) {
        engine::LogCapture log;
        prop->Fract(c.hit, 5, 1);
        EXPECT_TRUE(log.Contains(c.line)) << c.line;
    }
    // Longer than the roughly 5 s a broken prop lasts, so a sinking started by mistake would have
    // ended in its removal by now.
    Seconds(6);
    EXPECT_FALSE(go->IsDestroyPending());
    EXPECT_NEAR(go->transform()->position().y, 0, 1e-4f);
}

TEST_F(SceneBehaviours, DestroyRemovesItsObjectItsDelayAfterEachEnable) {
    engine::GameObject* go = nullptr;
    Destroy* timer = Build<Destroy>("Smoke", &go);
    timer->delay = 1;
    go->EndBuild();
    const engine::Handle<engine::GameObject> handle(go);
    Seconds(0.5f);
    go->SetActive(false);
    go->SetActive(true);  // a second schedule; the first one still stands
    // 0.96 s after the first enable the object is still there, and at 1.02 s it is gone. The
    // second schedule would have kept it until 1.5 s, so disabling neither cancels nor restarts
    // the first.
    Seconds(0.46f);
    EXPECT_TRUE(Alive(handle));
    Seconds(0.06f);
    EXPECT_FALSE(Alive(handle));
}

TEST_F(SceneBehaviours, ATriggerRaisesEnterAndExitItsDelayAfterEachForTheTagOnly) {
    engine::GameObject* zone = nullptr;
    Trigger* trigger = Build<Trigger>("Zone", &zone);
    trigger->triggerTag = "Player";
    trigger->delay = 1;
    auto* volume = zone->AddComponent<engine::SphereCollider>();
    volume->isTrigger = true;
    volume->radius = 1;
    zone->EndBuild();
    int enters = 0, exits = 0;
    trigger->onEnter.AddListener([&] { ++enters; });
    trigger->onExit.AddListener([&] { ++exits; });

    // Makes a tagged sphere that waits at z = 10, well outside the zone's radius of 1. It is
    // kinematic, so it stays where the test puts it.
    const auto mover = [&](const std::string& tag) {
        engine::GameObject* go = rt->CreateGameObject(tag + "Body");
        go->SetTag(tag);
        go->transform()->SetPosition({0, 0, 10});
        auto* body = go->AddComponent<engine::Rigidbody>();
        body->isKinematic = true;
        go->AddComponent<engine::SphereCollider>()->radius = 0.3f;
        return go;
    };
    engine::GameObject* rat = mover("Rat");
    engine::GameObject* robot = mover("Player");
    Step();
    rat->transform()->SetPosition({0, 0, 0});
    // Longer than the delay of 1 s, so an event wrongly scheduled for the rat would have fired by
    // now. The rat stays inside, which keeps it from adding an exit later.
    Seconds(1.5f);
    EXPECT_EQ(enters, 0) << "another tag is not heard";

    robot->transform()->SetPosition({0, 0, 0});
    Seconds(0.5f);
    robot->transform()->SetPosition({0, 0, 10});  // leaves within the second
    // Counted from the robot's entry: nothing at 0.94 s, the enter at 1.04 s although the robot
    // left at 0.5 s, and the exit by 1.54 s. Leaving early does not cancel the pending enter.
    Seconds(0.44f);
    EXPECT_EQ(enters, 0);
    Seconds(0.1f);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 0);
    Seconds(0.5f);
    EXPECT_EQ(exits, 1);
}

TEST_F(SceneBehaviours, ARotatorTurnsForItsDurationAboutItsOwnOrTheWorldsAxesAndStopsOnce) {
    struct Case {
        Rotator::Space space;
        Vector3 forwardAfter;  // where its forward points once stopped
    };
    // Tipped forward by 90 degrees (forward points down); a quarter turn about y: about its own y
    // (now horizontal) it swings forward to the side, about the world's y forward stays down.
    const Case cases[] = {{Rotator::Space::Self, {1, 0, 0}}, {Rotator::Space::World, {0, -1, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.space == Rotator::Space::Self ? "self" : "world");
        engine::GameObject* go = nullptr;
        Rotator* rotator = Build<Rotator>("Fan", &go);
        go->transform()->SetRotation(Math::Euler(90, 0, 0));
        rotator->rotateVector = {0, 90, 0};
        rotator->rotateSpace = c.space;
        rotator->duration = 1;
        int stops = 0;
        rotator->onstop.AddListener([&] { ++stops; });
        go->EndBuild();
        Seconds(1.0f);
        // One more step takes the time past the duration whatever the rounding of the fifty steps
        // before it.
        Step();
        EXPECT_EQ(stops, 1);
        EXPECT_FALSE(rotator->isRotating);
        // An exact comparison: the timer must end on the duration itself and not on the sum of
        // frame times that ran past it.
        EXPECT_EQ(rotator->timer, 1);
        const Vector3 forward = go->transform()->forward();
        // At 90 degrees a second one frame turns 1.8 degrees, which moves the tip of forward by
        // about 0.03, so 0.06 allows an error of just under two frames.
        EXPECT_NEAR(Math::Distance(forward, c.forwardAfter), 0, 0.06f) << forward.x << " " << forward.y << " " << forward.z;
        const engine::Quaternion stopped = go->transform()->rotation();
        Seconds(1);
        EXPECT_EQ(stops, 1);
        // Another second must change neither the rotation nor the stop count.
        EXPECT_EQ(go->transform()->rotation(), stopped);
        // Removed at once, so the first fan is gone before the next case builds its own.
        rt->DestroyImmediate(go);
    }
}

TEST_F(SceneBehaviours, APulsatorPushesAlongItsOwnAxesEveryIntervalUntilMotionIsCleared) {
    engine::GameObject* go = nullptr;
    Pulsator* pulse = Build<Pulsator>("Jelly", &go);
    pulse->Interval = 1;
    pulse->Impulse = {0, 0, 2};
    go->transform()->SetRotation(Math::Euler(0, 90, 0));  // its forward is the world's +x
    auto* body = go->AddComponent<engine::Rigidbody>();
    body->useGravity = false;
    go->AddComponent<engine::SphereCollider>()->radius = 0.5f;
    go->EndBuild();
    Step();
    // The first pulse comes right at the start, not after an interval, and acts along the object's
    // forward, now the world's x.
    EXPECT_NEAR(body->velocity.x, 2, 1e-3f);
    EXPECT_NEAR(body->velocity.z, 0, 1e-3f);
    Seconds(1.02f);
    EXPECT_NEAR(body->velocity.x, 4, 1e-3f);
    // The pulse due in the next second finds motion cleared, and that ends the pulsing for good.
    // Setting it again does not restart it: the 2.04 s that follow would have room for two more
    // pulses.
    pulse->motion = false;
    Seconds(1.02f);
    pulse->motion = true;  // too late: the pulsing has ended
    Seconds(2.04f);
    EXPECT_NEAR(body->velocity.x, 4, 1e-3f);
}

TEST_F(SceneBehaviours, ADynamicListGrowsDownWithItsContentButNeverBelowItsFirstHeight) {
    struct Case {
        std::vector<float> rows;  // heights of the children after the header
        float height;
    };
    // 300 high with 20 + 30 padding: a first height of 250. Rows 100, 100 and a header: 200 + 10 < 250.
    const Case cases[] = {{{100, 100}, 250}, {{100, 100, 100}, 320}, {{}, 250}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows.size());
        engine::GameObject* canvas = rt->CreateGameObject("Canvas");
        canvas->AddComponent<engine::RectTransform>()->SetSizeDelta({540, 960});
        canvas->AddComponent<engine::Canvas>();
        // Created for building, so the list does not start until EndBuild, when all its children
        // are in place.
        engine::GameObject* go = rt->CreateGameObjectForBuild("List", canvas->transform());
        auto* rect = go->AddComponent<engine::RectTransform>();
        rect->SetSizeDelta({400, 300});
        rect->SetAnchoredPosition({5, 100});
        auto* group = go->AddComponent<engine::VerticalLayoutGroup>();
        group->SetPadding({0, 0, 20, 30});
        auto* list = go->AddComponent<DynamicVerticalLayout>();
        engine::GameObject* header = rt->CreateGameObject("Header", go->transform());
        // At 500 high, the header alone would push the list far beyond each expected height if it
        // were counted.
        header->AddComponent<engine::RectTransform>()->SetSizeDelta({400, 500});  // never counted
        for (float h : c.rows) {
            engine::GameObject* row = rt->CreateGameObject("Row", go->transform());
            row->AddComponent<engine::RectTransform>()->SetSizeDelta({400, h});
        }
        go->EndBuild();
        Step();
        // The first height is the rect without its vertical padding, 300 - 20 - 30. Three rows
        // need 300 plus two gaps of 10, so 320 replaces it; with fewer rows 250 remains the lower
        // limit.
        EXPECT_FLOAT_EQ(list->initialHeight, 250);
        EXPECT_FLOAT_EQ(rect->rect().height, c.height);
        // The top edge stays at the first height's top: 100 + 125.
        EXPECT_FLOAT_EQ(rect->anchoredPosition().y + c.height / 2, 225);
        // The height grows about the rect's centre, so the centre has to move down to hold the top
        // edge: at 320 high it goes from y = 100 to 225 - 160 = 65, while x stays.
        EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 5);
        rt->DestroyImmediate(canvas);
    }
}

TEST_F(SceneBehaviours, AClickOnADisabledUpgradeButtonOffersTheMissingResourcesExchange) {
    struct Case {
        ResourceType missing;
        int section;  // -1: the pop-up sells none
    };
    const Case cases[] = {{ResourceType::gems, 4},          {ResourceType::meat, 0},
                          {ResourceType::crystal, 3},       {ResourceType::claws, 1},
                          {ResourceType::skipit, 2},        {ResourceType::blueFragment, 7},
                          {ResourceType::greenFragment, 6}, {ResourceType::purpleFragment, 5},
                          {ResourceType::redFragment, 8},   {ResourceType::money, -1},
                          {ResourceType::screws, -1},       {ResourceType::whiteFragment, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.missing)));
        // An empty result means that the pop-up has no section for the resource; value_or turns it
        // into -1 for the table.
        EXPECT_EQ(ClickDetector::PopUpSection(c.missing).value_or(-1), c.section);
    }

    engine::GameObject* go = nullptr;
    ClickDetector* detector = Build<ClickDetector>("UpgradeButton", &go);
    engine::Button* button = go->AddComponent<engine::Button>();
    go->EndBuild();
    EXPECT_FALSE(detector->Offers()) << "a button that can be pressed does its own job";
    // An offer needs both conditions: the button is disabled and canClick is set. The checks
    // change one at a time.
    button->interactable = false;
    EXPECT_TRUE(detector->Offers());
    detector->canClick = false;  // while the row's button bounces
    EXPECT_FALSE(detector->Offers());
}

TEST_F(SceneBehaviours, APoolIsARingThatReusesItsOldestCopy) {
    engine::GameObject* go = nullptr;
    ObjectPooler* pooler = Build<ObjectPooler>("Pooler", &go);
    // Three copies under the tag "crate", made from the prefab of the same name that the fixture
    // loads.
    pooler->pools = {{"crate", "crate", 3}};
    go->EndBuild();
    Step();
    ASSERT_EQ(ObjectPooler::Instance(), pooler);
    std::vector<engine::GameObject*> spawned;
    // The position carries the spawn number, so the fourth spawn is recognised below by x = 3 on
    // the copy that first stood at x = 0.
    for (int i = 0; i < 4; ++i) spawned.push_back(pooler->SpawnFromPool("crate", {float(i), 0, 0}, Math::Identity()));
    ASSERT_NE(spawned[0], nullptr);
    EXPECT_NE(spawned[0], spawned[1]);
    EXPECT_NE(spawned[1], spawned[2]);
    EXPECT_EQ(spawned[3], spawned[0]) << "size + 1 spawns come back to the first";
    EXPECT_TRUE(spawned[0]->activeSelf());
    // A reused copy is moved to the new place even though it was never returned to the pool.
    EXPECT_EQ(spawned[0]->transform()->position(), Vector3(3, 0, 0));

    pooler->ReturnToPool(spawned[1]);
    EXPECT_FALSE(spawned[1]->activeSelf());
    // With a delay the copy stays visible until the time is up: still shown at 0.46 s, hidden at
    // 0.52 s.
    pooler->ReturnToPool(spawned[2], 0.5f);
    Seconds(0.46f);
    EXPECT_TRUE(spawned[2]->activeSelf());
    Seconds(0.06f);
    EXPECT_FALSE(spawned[2]->activeSelf());

    engine::LogCapture log;
    // An unknown tag gives null and a log line, so callers have to check the result.
    EXPECT_EQ(pooler->SpawnFromPool("barrel", {}, Math::Identity()), nullptr);
    EXPECT_TRUE(log.Contains("Pool with tag barrel doesn't exist."));
}

TEST_F(SceneBehaviours, DistributeObjectsPlacesACopyInItsDiscEveryIntervalAndCountsThem) {
    engine::GameObject* go = nullptr;
    DistributeObjects* spawner = Build<DistributeObjects>("Spreader", &go);
    go->transform()->SetPosition({10, 0, 10});
    spawner->targetObject = "crate";
    spawner->Interval = 1;
    spawner->ZoneRadius = 4;
    // This entry lies outside the unit disc; if it survived the start, the count below would be 4.
    spawner->positions = {{9, 9}};  // cleared at creation
    engine::Text* label = rt->CreateGameObject("Count")->AddComponent<engine::Text>();
    spawner->Text = label;
    go->EndBuild();
    // Copies appear after 1, 2 and 3 s. The first waits a full interval, otherwise there would be
    // four.
    Seconds(3.5f);
    ASSERT_EQ(spawner->positions.size(), 3u);
    EXPECT_EQ(label->text(), "3");
    ASSERT_EQ(go->transform()->childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const engine::Transform* copy = go->transform()->GetChild(i);
        // Stored positions are in units of the radius, with y standing for the local z: (0.5,
        // -0.25) puts a copy at x = 2, z = -1 for a radius of 4.
        const engine::Vector2 p = spawner->positions[static_cast<size_t>(i)];
        // The distance is taken in the spawner's own space, because the copies are its children
        // and it stands away from the world origin.
        EXPECT_LE(Math::Magnitude(copy->localPosition()), 4.0f + 1e-4f);
        EXPECT_NEAR(copy->localPosition().x, p.x * 4, 1e-4f);
        EXPECT_NEAR(copy->localPosition().z, p.y * 4, 1e-4f);
        EXPECT_TRUE(copy->gameObject()->activeSelf());
    }
}

}  // namespace
}  // namespace play_test
