/*
 * Exercises the GameManager hub on a bare engine: the frame rate target, the single instance, the
 * choice of safe zone, the stored respawn point and the timed steps of a teleport. MakeHub wires a
 * hub with a robot and optional zones before its callbacks run, and the tests then call the hub
 * directly or let frames pass. Since a hub removes itself while another one exists, tests that
 * loop over cases destroy theirs before building the next.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/media/Animator.h"
#include "game/play/PlayerStates.h"
#include "game/state/GameManager.h"
#include "HubFixture.h"

namespace hub_test {
namespace {

using engine::Vector3;

class GameManagerTest : public HubTest {
protected:
    // Zones keep the order of the argument, which is also the order of the areas they belong to.
    // The robot is assigned as Player before EndBuild, so the hub's callbacks find it.
    GameManager* MakeHub(std::vector<Vector3> safeZones = {}, Vector3 player = Vector3(0)) {
        engine::GameObject* go = nullptr;
        GameManager* hub = Build<GameManager>("Managers", &go);
        hub->gameData = &gameData;
        engine::GameObject* robot = rt->CreateGameObject("Robot");
        robot->transform()->SetPosition(player);
        hub->Player = robot;
        for (size_t i = 0; i < safeZones.size(); ++i) {
            engine::GameObject* zone = rt->CreateGameObject("SafeZone" + std::to_string(i));
            zone->transform()->SetPosition(safeZones[i]);
            hub->SafeZonePos.emplace_back(zone->transform());
        }
        go->EndBuild();
        return hub;
    }

    // Turns the returned transform into a position in the list, so a case can state its result as
    // a number. A null or foreign transform gives -1.
    int IndexOf(const GameManager& hub, const engine::Transform* t) const {
        for (size_t i = 0; i < hub.SafeZonePos.size(); ++i)
            if (hub.SafeZonePos[i].Get() == t) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(GameManagerTest, FrameRateTargetIsTheRefreshRateClampedTo60To120) {
    struct Case {
        int refresh, target;
    };
    for (const Case c : {Case{30, 60}, Case{50, 60}, Case{60, 60}, Case{90, 90}, Case{120, 120}, Case{144, 120},
                         Case{240, 120}}) {
        // Set before the hub is built, because the target is read when its callbacks run and not
        // on later frames of this test.
        rt->screenRefreshRate = c.refresh;
        engine::GameObject* go = nullptr;
        Build<GameManager>("Managers", &go);
        go->EndBuild();
        EXPECT_EQ(rt->targetFrameRate, c.target) << c.refresh << " Hz";
        // Makes room for the next case; a hub left alive would turn the next one into a duplicate.
        rt->DestroyImmediate(go);
    }
}

TEST_F(GameManagerTest, ASecondHubRemovesItselfAndTheFirstStays) {
    GameManager* first = MakeHub();
    engine::GameObject* other = nullptr;
    Build<GameManager>("Other", &other);
    other->EndBuild();
    // The check on the duplicate is made a frame later. Only the component goes: its object stays
    // alive and can still be queried.
    Step();
    EXPECT_EQ(GameManager::Instance(), first);
    EXPECT_EQ(other->GetComponent<GameManager>(), nullptr);
}

TEST_F(GameManagerTest, ClosestSafeZoneIsTakenAmongTheUnlockedAreasOnly) {
    struct Case {
        const char* what;
        std::vector<bool> unlocked;  // areas 0..n-1
        std::vector<Vector3> zones;
        Vector3 player;
        int expected;  // index, -1 for none
    };
    const std::vector<Vector3> five = {{0, 0, 0}, {100, 0, 0}, {50, 0, 0}, {5, 0, 0}, {80, 0, 0}};
    // Entry i belongs to area i, and only entries from 1 on whose area is open compete. With the
    // robot at x = 4 and areas 1 and 2 open, the distances are 96 and 46, so entry 2 wins although
    // entry 3 is just 1 away. When no area but the first is open, entry 1 is the answer anyway.
    const Case cases[] = {
        {"no entries", {true, true}, {}, {0, 0, 0}, -1},
        {"a single entry is never offered", {true, true}, {{3, 0, 0}}, {0, 0, 0}, -1},
        {"only area 0: entry 1 even though 0 and 3 are nearer", {true, false, false, false, false}, five, {0, 0, 0}, 1},
        {"areas 1 and 2: entry 3 is nearest but no candidate", {true, true, true, false, false}, five, {4, 0, 0}, 2},
        {"area 0 is never counted, locked or not", {false, true, false, false, false}, five, {4, 0, 0}, 1},
        {"every area open: the nearest wins", {true, true, true, true, true}, five, {4, 0, 0}, 3},
        {"a tie keeps the lower index", {true, true, true}, {{0, 0, 0}, {10, 0, 0}, {-10, 0, 0}}, {0, 0, 0}, 1},
        {"more open areas than entries", {true, true, true, true, true, true}, {{0, 0, 0}, {9, 0, 0}, {3, 0, 0}},
         {0, 0, 0}, 2},
    };
    for (const Case& c : cases) {
        gameData.areas.clear();
        // The first field is the lock, so the open flag is inverted.
        for (bool open : c.unlocked) gameData.areas.push_back({!open, 0, false, false});
        GameManager* hub = MakeHub(c.zones, c.player);
        EXPECT_EQ(IndexOf(*hub, hub->GetClosestSafeZone()), c.expected) << c.what;
        rt->DestroyImmediate(hub->gameObject());
    }
}

TEST_F(GameManagerTest, RespawnPointIsTheDesignOneUntilAZoneIsStored) {
    gameData.respawnZone = {1, 5, 2};
    GameManager* hub = MakeHub();
    EXPECT_EQ(hub->GetRespawnPosition(), Vector3(1, 5, 2));
    engine::GameObject* zone = rt->CreateGameObject("Zone");
    zone->transform()->SetPosition({30, 5, -4});
    hub->SetRespawnPos(zone->transform());
    EXPECT_EQ(hub->GetRespawnPosition(), Vector3(30, 5, -4));
    // The flag in the store is what separates a saved point from the design one.
    EXPECT_EQ(prefs().GetInt("respawnPosSet", 0), 1);
    EXPECT_EQ(hub->respawnZone.Get(), zone->transform());
    hub->SetRespawnPos(nullptr);  // refused, nothing forgotten
    EXPECT_EQ(hub->GetRespawnPosition(), Vector3(30, 5, -4));
}

// The three delayed steps are all scheduled at the call, so a short clip closes the overlay first.
TEST_F(GameManagerTest, TeleportRunsItsStepsAtTheirDelaysWhateverTheClipLength) {
    struct Case {
        float clip;
        std::vector<std::string> order;
    };
    // The move is due at 1 s and the gate action at 1.5 s, counted from the call, while the
    // animation action follows the clip. At 0.6 s the clip ends before both, at 2 s after both.
    for (const Case& c : {Case{0.6f, {"anim", "teleported", "gate"}}, Case{2.0f, {"teleported", "gate", "anim"}}}) {
        engine::AnimatorController controller;
        controller.animationClips.push_back({"UITrans", c.clip, false, {}, {}});
        engine::AnimatorControllerLayer layer;
        // The state needs both its name and a clip of that name, as the clip's length decides when
        // the overlay closes.
        layer.states = {{"Idle", "", 1}, {"UITrans", "UITrans", 1}};
        controller.layers.push_back(layer);

        GameManager* hub = MakeHub();
        engine::GameObject* overlay = rt->CreateGameObject("Transition");
        overlay->AddComponent<engine::Animator>()->SetController(&controller);
        overlay->SetActive(false);
        hub->Transition = overlay;
        engine::GameObject* target = rt->CreateGameObject("Target");
        target->transform()->SetPosition({40, 5, 12});
        Step();

        std::vector<std::string> order;
        std::vector<float> at;
        auto mark = [&](const char* what) {
            // The lists are captured by reference because they collect from all three actions, but
            // the label by value: it is a parameter of the outer lambda and is gone by the time
            // the action runs.
            return [&order, &at, what] {
                order.push_back(what);
                at.push_back(engine::Time::time());
            };
        };
        engine::LogCapture log;
        const float start = engine::Time::time();
        hub->TeleportTo(target->transform(), mark("teleported"), mark("anim"), mark("gate"));
        EXPECT_TRUE(overlay->activeSelf());
        EXPECT_TRUE(log.Contains("Teleport"));
        ASSERT_FALSE(HapticManager::Recorded().empty());
        EXPECT_EQ(HapticManager::Recorded().back().type, HapticTypes::HeavyImpact);

        // Stops one frame short of the move, so a position changed too early is caught here.
        RunFor(0.98f);
        EXPECT_EQ(hub->Player->transform()->position(), Vector3(0)) << "not moved before 1 s";
        RunFor(c.clip + 1.6f);
        EXPECT_EQ(order, c.order) << "clip " << c.clip;
        EXPECT_EQ(hub->Player->transform()->position(), Vector3(40, 5, 12));
        EXPECT_TRUE(hub->Player->activeSelf());
        EXPECT_FALSE(overlay->activeSelf());
        for (size_t i = 0; i < order.size(); ++i) {
            const float due = order[i] == "teleported" ? 1.0f : order[i] == "gate" ? 1.5f : c.clip;
            // An action can only run on a frame, so it may be late by up to one step of 0.02 s;
            // the rest is room for float error.
            EXPECT_NEAR(at[i] - start, due, 0.021f) << order[i];
        }
        rt->DestroyImmediate(hub->gameObject());
    }
}

TEST_F(GameManagerTest, TeleportWithoutActionsStillMovesThePlayerAndClosesTheOverlay) {
    GameManager* hub = MakeHub();
    engine::GameObject* overlay = rt->CreateGameObject("Transition");
    hub->Transition = overlay;
    engine::GameObject* target = rt->CreateGameObject("Target");
    target->transform()->SetPosition({-7, 5, 3});
    PlayerStates* vitals = rt->CreateGameObject("Vitals")->AddComponent<PlayerStates>();
    Step();
    // Just above the limit makes the pack offer due, and a timer below 1 afterwards shows that it
    // was restarted.
    vitals->packTimer = vitals->packTimerMaxValue + 1;
    hub->TeleportTo(target->transform());
    Step();
    EXPECT_FALSE(overlay->activeSelf()) << "no animator: the overlay closes on the next frame";
    EXPECT_LT(vitals->packTimer, 1) << "a due pack offer is asked for when the overlay closes";
    // Long enough for the move at 1 s and for the gate step at 1.5 s, which has no action to call
    // here.
    RunFor(1.6f);
    EXPECT_EQ(hub->Player->transform()->position(), Vector3(-7, 5, 3));

    // A target destroyed before the move leaves the player where it was.
    hub->TeleportTo(target->transform());
    rt->DestroyImmediate(target);
    RunFor(1.6f);
    EXPECT_EQ(hub->Player->transform()->position(), Vector3(-7, 5, 3));
}

}  // namespace
}  // namespace hub_test
