/*
 * Plays whole boss fights in one small scene: a portal, the boss zone with its spawner and return
 * portal, and a BossManager. Standing on the portal fills its gauge, then a transition moves the
 * robot into the zone; a kill sets bossDefeated, and the trip through the return portal judges the
 * round, sends the reports and starts the cooldown. A death inside brings the robot out without
 * judging the round. The kill count and the cooldown are kept in the prefs under the portal's key,
 * so a rebuilt portal carries on from them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/SceneBuilder.h"
#include "engine/scene/media/Animator.h"
#include "engine/ui/Graphic.h"
#include "game/RegisterGame.h"
#include "game/play/RatAi.h"
#include "game/play/RatSpawner.h"
#include "game/state/Prefs.h"
#include "game/state/services/CoinsRewardInternet.h"
#include "game/state/services/DesignEvents.h"
#include "game/world/BossManager.h"
#include "game/world/BossPortalTrigger.h"
#include "game/world/NarrativeManager.h"
#include "tests/game/world/PickupScene.h"

namespace world_test {
namespace {

using hoplark::LevelStatus;

struct Progress {
    LevelStatus status;
    std::string name;
};

// The robot at the origin; area 2's portal 20 m east; the boss zone far north with its arrival point,
// the return portal and the boss spawner; the boss manager; a 2 s transition like the game's.
class BossFights : public PickupScene {
protected:
    // The prefab document names its component by type, so RatAi has to be registered before SetUp
    // loads it.
    static void SetUpTestSuite() { RegisterGameTypes(); }

    void SetUp() override {
        PickupScene::SetUp();
        // The sinks are static and capture this fixture, so TearDown empties them before the
        // fixture goes; a later report would otherwise write into dead vectors.
        DesignEvents::SetSink([this](const std::string& id, const hoplark::HLFields*, float) { events.push_back(id); });
        DesignEvents::SetProgressionSink(
            [this](LevelStatus s, const std::string& name, int) { progression.push_back({s, name}); });
        // The boss neither chases nor attacks, so the robot stays where a test puts it and loses
        // health by the test's own damage.
        ASSERT_TRUE(prefabs.LoadDocument(engine::Json::parse(R"({"prefabs": [
            {"id": "testBoss", "root": {"name": "TestBoss", "tag": "Rat", "components": [
                {"type": "RatAi", "fields": {"type": 24, "maxHealth": 50, "chasePlayer": false, "canAttack": false}}]}}
        ]})"),
                                          "boss fixture"));
        engine::PrefabLibrary::SetMain(&prefabs);
        game.areas = {{false, 0, false, false}, {false, 0, true, false}, {true, 1, true, false}};
        // Level 1 is enough for the portal with index 2, since 1 + 1 is not below 2, so the tests
        // start with an open portal.
        game.SetCurrentLevel(1);
        BuildRobot(4, 10);
        controller.animationClips.push_back({"UITrans", 2.0f, false, {}, {}});
        engine::AnimatorControllerLayer layer;
        layer.states = {{"Idle", "", 1}, {"UITrans", "UITrans", 1}};
        controller.layers.push_back(layer);
        engine::GameObject* overlay = rt->CreateGameObject("Transition");
        overlay->AddComponent<engine::Animator>()->SetController(&controller);
        overlay->SetActive(false);
        hub->Transition = overlay;
        respawn = {0, 1, -30};
        game.SetRespawnZone(respawn);

        engine::GameObject* managerObject = nullptr;
        bosses = Build<BossManager>("BossManager", &managerObject);
        arrow = rt->CreateGameObject("ArrowTuto");
        bosses->ArrowTuto = arrow;
        managerObject->EndBuild();
        // The zone comes first, because BuildPortal wires in the arrival point, the spawner and
        // the return portal that BuildZone makes.
        BuildZone();
        portal = BuildPortal();
        Step();
    }

    void TearDown() override {
        DesignEvents::SetSink({});
        DesignEvents::SetProgressionSink({});
        engine::PrefabLibrary::SetMain(nullptr);
        PickupScene::TearDown();
    }

    engine::GameObject* Child(engine::GameObject* parent, const char* name, bool active) {
        engine::GameObject* go = rt->CreateGameObject(name, parent->transform());
        go->SetActive(active);
        return go;
    }

    static void Trigger(engine::GameObject* go) {
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = {2, 2, 2};
    }

    void BuildZone() {
        zone = rt->CreateGameObject("BossZone");
        zone->transform()->SetPosition({0, 0, 500});
        hub->BossZone = zone;
        arrival = rt->CreateGameObject("Arrival", zone->transform())->transform();
        arrival->SetPosition({0, 1, 490});
        engine::GameObject* spawnerObject = nullptr;
        spawner = Build<RatSpawner>("BossSpawner", &spawnerObject);
        spawnerObject->transform()->SetParent(zone->transform());
        spawner->rats = {RatType{eRat::Boss, "testBoss", 1}};
        spawner->respawn = false;
        engine::GameObject* point = rt->CreateGameObject("BossPoint", zone->transform());
        point->transform()->SetPosition({0, 1, 520});
        spawner->spawnPositions.emplace_back(point->transform());
        spawnerObject->EndBuild();
        bosses->bossSpawner = {spawner};

        engine::GameObject* go = nullptr;
        back = Build<BossPortalTrigger>("ReturnPortal", &go);
        go->transform()->SetParent(zone->transform());
        // The arrival point lies 10 m off in both x and z, outside this 2 m trigger, so arriving
        // does not start the trip back.
        go->transform()->SetPosition({10, 1, 500});
        Trigger(go);
        back->portalType = PortalType::PortalBack;
        back->timeToActivate = 1;
        back->keyToSave = "ReturnPortal";
        go->EndBuild();
        zone->SetActive(false);
    }

    // The defaults give the portal of area 2 that one kill closes. Tests call this again after
    // destroying the portal, and the new one then takes up the state stored under keyToSave, as
    // after a restart.
    BossPortalTrigger* BuildPortal(int index = 2, int nbrToKill = 1) {
        engine::GameObject* go = nullptr;
        BossPortalTrigger* p = Build<BossPortalTrigger>("Portal", &go);
        go->transform()->SetPosition({20, 1, 0});
        Trigger(go);
        p->portalType = PortalType::PortalTo;
        p->Portal = Child(go, "Visual", true);
        p->TimeObject = Child(go, "Time", false);
        p->timeText = p->TimeObject->AddComponent<engine::Text>();
        p->ProgressImage = Child(go, "Gauge", false);
        p->ProgressFill = p->ProgressImage->AddComponent<engine::Image>();
        p->teleportationPos = arrival;
        p->returnPos = rt->CreateGameObject("ReturnPos")->transform();
        // 8 m from the portal's centre, clear of its 2 m trigger, so the robot that comes back
        // does not set off another trip.
        p->returnPos->SetPosition({20, 1, 8});
        p->_ratSpawner = spawner;
        p->portalBack = back;
        p->keyToSave = "BossPortal2";
        p->timeToActivate = 1;
        p->timeToWait = 3900;
        p->nbrToKill = nbrToKill;
        p->portalIndex = index;
        // The spawner has to point at the new portal, as after a rebuild it would otherwise still
        // name the destroyed one.
        spawner->bossPortal = p;
        go->EndBuild();
        return p;
    }

    // Open means both seen and walkable: the visual is a child object, while the collider sits on
    // the portal itself.
    bool Open(const BossPortalTrigger* p) const {
        return p->Portal->activeSelf() && p->GetComponent<engine::Collider>()->enabled();
    }

    // Walks onto the portal and stays until the trip and its transition are over.
    void Take(const BossPortalTrigger* p) {
        robot->transform()->SetPosition(p->transform()->position());
        // 1.1 s outlasts the 1 s gauge and 2.1 s the 2 s transition, within which the move itself
        // comes after 1 s.
        RunFor(1.1f);
        RunFor(2.1f);
    }

    void KillTheBoss() {
        // A failed ASSERT leaves this helper but not the calling test, which then goes on to its
        // own checks.
        ASSERT_EQ(spawner->ratsAlive.size(), 1u);
        spawner->ratsAlive[0]->GetComponent<RatAi>()->TakeDamage(1000, {0, 0, 0}, false);
        Step();
    }

    bool Sent(const std::string& id) const { return std::find(events.begin(), events.end(), id) != events.end(); }
    bool Progressed(LevelStatus s, const std::string& name) const {
        for (const Progress& p : progression)
            if (p.status == s && p.name == name) return true;
        return false;
    }

    // The library and the controller are handed out by pointer, so they are members and live as
    // long as the fixture.
    engine::PrefabLibrary prefabs;
    engine::AnimatorController controller;
    BossManager* bosses = nullptr;
    BossPortalTrigger* portal = nullptr;
    BossPortalTrigger* back = nullptr;
    RatSpawner* spawner = nullptr;
    engine::GameObject* zone = nullptr;
    engine::GameObject* arrow = nullptr;
    engine::Transform* arrival = nullptr;
    Vector3 respawn;
    std::vector<std::string> events;
    std::vector<Progress> progression;
};

TEST_F(BossFights, ThePortalIsHiddenBelowItsLevelOpenForAFightOrCoolingDown) {
    struct Case {
        const char* what;
        int level, index, storedKills, nbrToKill;
        bool open, timeShown, cooling;
    };
    // A portal is hidden when level + 1 is below its index: 3 + 1 = 4 is below 5. Otherwise the
    // stored kills decide: 1 of 1 means cooling down, 1 of 2 leaves the portal open.
    const Case cases[] = {
        {"level 3, index 5: hidden", 3, 5, 0, 1, false, false, false},
        {"level 4, index 5: 4 + 1 is not below 5", 4, 5, 0, 1, true, false, false},
        {"the round's kill was stored: cooling down", 4, 2, 1, 1, false, true, true},
        {"one kill of two: still open", 4, 2, 1, 2, true, false, false},
    };
    for (const Case& c : cases) {
        rt->DestroyImmediate(portal->gameObject());
        game.SetCurrentLevel(c.level);
        // Stored before the build, because the new portal reads the count when it starts.
        prefs().SetInt("BossPortal2condition", c.storedKills);
        portal = BuildPortal(c.index, c.nbrToKill);
        Step();
        EXPECT_EQ(Open(portal), c.open) << c.what;
        EXPECT_EQ(portal->TimeObject->activeSelf(), c.timeShown) << c.what;
        EXPECT_EQ(portal->timeActive, c.cooling) << c.what;
        // This holds for the cooling case too: its countdown has run for a step, but the stored
        // value is not rewritten along the way.
        EXPECT_FLOAT_EQ(prefs().GetFloat("BossPortal2", 0), 3900) << c.what << ": the first cooldown is stored";
    }
}

TEST_F(BossFights, TheGaugeFillsWhileStandingAndEmptiesWhenTheRobotLeavesEarly) {
    robot->transform()->SetPosition({20, 1, 0});
    RunFor(0.5f);
    EXPECT_TRUE(portal->ProgressImage->activeSelf());
    EXPECT_NEAR(portal->ProgressFill->fillAmount, 0.5f, 0.05f);
    robot->transform()->SetPosition({0, 1, 0});
    Step(2);
    EXPECT_FALSE(portal->ProgressImage->activeSelf());
    EXPECT_FLOAT_EQ(portal->currTime, 0);
    robot->transform()->SetPosition({20, 1, 0});
    // 0.7 s is below the 1 s needed, but with the earlier 0.5 s kept it would be 1.2 s and the
    // trip would start.
    RunFor(0.7f);
    EXPECT_FALSE(bosses->isInBoss) << "the gauge started again from empty";
    EXPECT_FALSE(Sent("TeleportToBoss:BossPortal2:PortalTo"));
}

TEST_F(BossFights, AWonFightClosesThePortalWithItsCooldownAndOpensTheLockedArea) {
    engine::GameObject* directorObject = nullptr;
    NarrativeManager* director = Build<NarrativeManager>("Director", &directorObject);
    directorObject->EndBuild();
    Take(portal);
    EXPECT_TRUE(Sent("TeleportToBoss:BossPortal2:PortalTo"));
    EXPECT_TRUE(Progressed(LevelStatus::Start, "BossBossPortal2"));
    EXPECT_TRUE(bosses->isInBoss);
    EXPECT_FALSE(arrow->activeSelf());
    EXPECT_TRUE(zone->activeSelf());
    EXPECT_LT(engine::Math::Distance(robot->transform()->position(), arrival->position()), 0.01f);
    EXPECT_EQ(back->teleportationPos.Get(), portal->returnPos.Get()) << "the return portal knows the way back";
    // The kill marks the portal; the stored count and the cooldown follow with the return trip,
    // which settles the fight.
    KillTheBoss();
    EXPECT_TRUE(portal->bossDefeated);
    EXPECT_TRUE(Open(portal)) << "the round counts on the return";

    Take(back);
    EXPECT_TRUE(Sent("TeleportToBoss:ReturnPortal:PortalBack"));
    EXPECT_FALSE(bosses->isInBoss);
    EXPECT_TRUE(arrow->activeSelf());
    EXPECT_FALSE(zone->activeSelf());
    EXPECT_TRUE(Sent("BossDefeated:BossPortal2:True"));
    EXPECT_TRUE(Progressed(LevelStatus::Complete, "BossBossPortal2"));
    EXPECT_EQ(prefs().GetInt("firstBossDie", 0), 1);
    EXPECT_EQ(bosses->fightsWon(), 1);
    EXPECT_EQ(director->areaIndexUnlock, 2) << "the opening cut-scene of area 2 runs";
    EXPECT_EQ(director->areaStep, 1);
    EXPECT_FALSE(Open(portal));
    EXPECT_TRUE(portal->TimeObject->activeSelf());
    EXPECT_EQ(prefs().GetInt("BossPortal2condition", 0), 1);
    Step();
    EXPECT_EQ(portal->timeText->text(), BossPortalTrigger::FormatTime(portal->timeLeft));
    // 3900 s is 65 min, which shows as 05:00 with the hour dropped; about 2 s later the text is in
    // the 04 minute.
    EXPECT_EQ(portal->timeText->text().substr(0, 3), "04:") << "3900 s less the trip back, without the hour";
}

TEST_F(BossFights, AReturnWithoutAKillIsAFailAndThePortalStaysOpen) {
    Take(portal);
    Take(back);
    EXPECT_TRUE(Sent("BossDefeated:BossPortal2:False"));
    EXPECT_TRUE(Progressed(LevelStatus::Fail, "BossBossPortal2"));
    EXPECT_FALSE(Progressed(LevelStatus::Complete, "BossBossPortal2"));
    EXPECT_TRUE(Open(portal));
    EXPECT_TRUE(spawner->ratsAlive.empty()) << "the boss left alive is cleared on the way out";
    EXPECT_FALSE(prefs().HasKey("firstBossDie"));
}

// A kill, then the robot's death inside: the next fight's return must not count that kill.
TEST_F(BossFights, AKillOfAnEarlierFightNeverCountsForTheNextOne) {
    Take(portal);
    KillTheBoss();
    vitals->TakeDamage(10000);
    // 0.5 s covers the 0.4 s delay after a death and 1.1 s the 1 s until the teleport moves the
    // robot.
    RunFor(0.5f + 1.1f);
    EXPECT_FALSE(bosses->isInBoss);
    Take(portal);
    // Entering clears the mark of the earlier kill; if it stayed, the return without a kill would
    // count as a win and close the portal.
    EXPECT_FALSE(portal->bossDefeated);
    Take(back);
    EXPECT_TRUE(Sent("BossDefeated:BossPortal2:False"));
    EXPECT_FALSE(Progressed(LevelStatus::Complete, "BossBossPortal2"));
    EXPECT_EQ(prefs().GetInt("BossPortal2condition", 0), 0);
    EXPECT_TRUE(Open(portal));
}

TEST_F(BossFights, DyingInsideBringsTheRobotBackAfterTheDelayAndTheTransition) {
    Take(portal);
    vitals->TakeDamage(10000);
    ASSERT_TRUE(vitals->dead);
    // Just short of the 0.4 s delay, so nothing has moved yet. With the next 1.04 s the total is
    // 1.42 s, just past 0.4 + 1.
    RunFor(0.38f);
    EXPECT_TRUE(bosses->isInBoss);
    EXPECT_LT(engine::Math::Distance(robot->transform()->position(), arrival->position()), 0.01f);
    RunFor(1.04f);  // 0.4 s, then the teleport's move at 1 s
    EXPECT_FALSE(bosses->isInBoss);
    EXPECT_FALSE(vitals->dead);
    EXPECT_LT(engine::Math::Distance(robot->transform()->position(), respawn), 0.01f);
    EXPECT_TRUE(arrow->activeSelf());
    RunFor(1.1f);
    EXPECT_EQ(prefs().GetInt("firstBossDie", 0), 1) << "the boss-death dialogues ran once";
    EXPECT_TRUE(Open(portal)) << "the portal's state is untouched";
}

TEST_F(BossFights, TheCooldownSurvivesARestartLosesTheTimeAwayAndThenReopens) {
    // The rebuilt portal takes the time away off its cooldown when this clock's event fires, so
    // the clock is in the scene before that portal is built.
    engine::GameObject* clockObject = nullptr;
    CoinsRewardInternet* clock = Build<CoinsRewardInternet>("Clock", &clockObject);
    clockObject->EndBuild();
    Take(portal);
    KillTheBoss();
    Take(back);
    ASSERT_TRUE(portal->timeActive);
    portal->OnApplicationQuit();
    const float left = prefs().GetFloat("BossPortal2", 0);
    // The cooldown starts when the return gauge fills after 1 s, so of the 3.2 s that Take lasts
    // about 2.2 s have run off.
    EXPECT_NEAR(left, 3900 - 2.2f, 0.1f);

    rt->DestroyImmediate(portal->gameObject());  // the next run
    portal = BuildPortal();
    Step();
    EXPECT_TRUE(portal->timeActive);
    EXPECT_FALSE(Open(portal));
    const float before = portal->timeLeft;
    prefs().SetFloat("TimeSincePaused", -50);  // a clock that went back
    clock->OnCalculationFinshed.Invoke();
    EXPECT_FLOAT_EQ(portal->timeLeft, before) << "time away below zero never lengthens the cooldown";
    // About 3897.8 - 3890 = 7.8 s remain, so the 8 s run below passes the end.
    prefs().SetFloat("TimeSincePaused", 3890);
    clock->OnCalculationFinshed.Invoke();
    EXPECT_NEAR(portal->timeLeft, left - 3890 - 0.02f, 0.1f);
    RunFor(8);
    EXPECT_FALSE(portal->timeActive);
    EXPECT_TRUE(Open(portal));
    EXPECT_FALSE(portal->TimeObject->activeSelf());
    // The default of 1 makes a missing key fail too. With the count back at 0 and the full 3900 s
    // stored, the next round can begin.
    EXPECT_EQ(prefs().GetInt("BossPortal2condition", 1), 0);
    EXPECT_FLOAT_EQ(prefs().GetFloat("BossPortal2", 0), 3900);
}

TEST_F(BossFights, TheCooldownShowsMinutesAndSecondsWithoutHours) {
    struct Case {
        float seconds;
        const char* text;
    };
    // 65 minutes show as 5, since whole hours are dropped, and the fraction of a second falls
    // away: 59.4 gives 00:59.
    for (const Case c : {Case{3900, "05:00"}, Case{59.4f, "00:59"}, Case{61, "01:01"}, Case{0.2f, "00:00"}})
        EXPECT_EQ(BossPortalTrigger::FormatTime(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace world_test
