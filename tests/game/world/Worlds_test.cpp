#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/render/RenderSettings.h"
#include "game/play/RatSpawner.h"
#include "game/play/RatsManager.h"
#include "game/state/GameManager.h"
#include "game/state/Prefs.h"
#include "game/state/services/LocalizationService.h"
#include "game/ui/RatsChestPanel.h"
#include "game/world/PortalActivator.h"
#include "game/world/PortalManager.h"
#include "game/world/WorldsManager.h"
#include "game/world/ZoneTrigger.h"
#include "tests/game/world/DirectorRig.h"
#include "tests/game/state/HubFixture.h"

namespace world_test {
namespace {

using engine::Vector3;

// Earth and Ocean with an object each, a robot and the hub that teleports it.
class Worlds : public hub_test::HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        engine::RenderSettings::Reset();
        playerData.playerData.speed.Title = "Speed";
        engine::GameObject* hubObject = nullptr;
        hub = Build<GameManager>("Managers", &hubObject);
        hub->gameData = &gameData;
        hub->playerData = &playerData;
        robot = rt->CreateGameObject("Robot");
        hub->Player = robot;
        hubObject->EndBuild();
        earthObject = rt->CreateGameObject("EarthStuff");
        oceanObject = rt->CreateGameObject("OceanStuff");
        earthArrival = rt->CreateGameObject("EarthArrival");
        earthArrival->transform()->SetPosition({0, 5, 0});
        oceanArrival = rt->CreateGameObject("OceanArrival");
        oceanArrival->transform()->SetPosition({1000, 5, 0});
    }

    WorldsManager::WorldProperties Record(WorldType type, engine::GameObject* arrival,
                                          std::vector<engine::GameObject*> objects, float fogEnd) const {
        WorldsManager::WorldProperties w;
        w.worldType = type;
        w.teleportPos = arrival->transform();
        w.fogActivated = type == WorldType::Ocean;
        w.fogStartDistance = 10;
        w.fogEndDistance = fogEnd;
        w.fogColor = type == WorldType::Ocean ? engine::Color{0, 0.3f, 0.6f, 1} : engine::Color{1, 1, 1, 1};
        for (engine::GameObject* o : objects) w.objectsToActivate.emplace_back(o);
        return w;
    }

    WorldsManager* MakeWorlds(std::vector<WorldsManager::WorldProperties> worlds) {
        engine::GameObject* go = nullptr;
        WorldsManager* m = Build<WorldsManager>("Worlds", &go);
        m->Player = robot;
        m->Worlds = std::move(worlds);
        go->EndBuild();
        Step();
        return m;
    }

    std::vector<WorldsManager::WorldProperties> Both() const {
        return {Record(WorldType::Earth, earthArrival, {earthObject}, 60),
                Record(WorldType::Ocean, oceanArrival, {oceanObject}, 80)};
    }

    GameManager* hub = nullptr;
    engine::GameObject* robot = nullptr;
    engine::GameObject* earthObject = nullptr;
    engine::GameObject* oceanObject = nullptr;
    engine::GameObject* earthArrival = nullptr;
    engine::GameObject* oceanArrival = nullptr;
};

TEST_F(Worlds, TheSavedWorldIsAppliedAtStartWithItsFogAndObjectsOnly) {
    struct Case {
        const char* what;
        bool savedOcean;
        int speedLevel;
        bool fog, earthShown, oceanShown;
        float fogEnd;
    };
    const Case cases[] = {
        {"first start: Earth", false, 1, false, true, false, 61},
        {"speed level 7 pushes Earth's fog end from 60 to 67", false, 7, false, true, false, 67},
        {"Ocean saved", true, 3, true, false, true, 83},
    };
    for (const Case& c : cases) {
        prefs().DeleteAll();
        earthObject->SetActive(true);
        oceanObject->SetActive(true);
        if (c.savedOcean) prefs().SetInt("CurrentWorld", 1);
        playerData.playerData.speed.SetCurrentLevel(c.speedLevel);
        WorldsManager* worlds = MakeWorlds(Both());
        EXPECT_EQ(prefs().GetInt("WorldUnlockedEarth", 0), 1) << c.what;
        EXPECT_EQ(worlds->currentWorld, c.savedOcean ? WorldType::Ocean : WorldType::Earth) << c.what;
        EXPECT_EQ(engine::RenderSettings::fog, c.fog) << c.what;
        EXPECT_FLOAT_EQ(engine::RenderSettings::fogEndDistance, c.fogEnd) << c.what;
        EXPECT_FLOAT_EQ(engine::RenderSettings::fogStartDistance, 10) << c.what;
        EXPECT_EQ(earthObject->activeSelf(), c.earthShown) << c.what;
        EXPECT_EQ(oceanObject->activeSelf(), c.oceanShown) << c.what;
        rt->DestroyImmediate(worlds->gameObject());
    }
}

TEST_F(Worlds, ARecordWithoutObjectsStillHidesEveryOtherWorldsObjects) {
    prefs().SetInt("CurrentWorld", 2);
    std::vector<WorldsManager::WorldProperties> worlds = Both();
    worlds.push_back(Record(WorldType::Alien, oceanArrival, {}, 50));
    MakeWorlds(worlds);
    EXPECT_FALSE(earthObject->activeSelf());
    EXPECT_FALSE(oceanObject->activeSelf());
}

TEST_F(Worlds, AWorldWithoutARecordIsNoTrip) {
    WorldsManager* worlds = MakeWorlds({Record(WorldType::Earth, earthArrival, {earthObject}, 60)});
    prefs().Save();
    worlds->TeleportToWorld(WorldType::Ocean);
    RunFor(3);
    EXPECT_EQ(worlds->currentWorld, WorldType::Earth);
    EXPECT_FALSE(prefs().HasKey("CurrentWorld"));
    EXPECT_FALSE(prefs().HasPendingChanges());
    EXPECT_TRUE(earthObject->activeSelf());
}

TEST_F(Worlds, ATripSwitchesAt1SecondSavesAndLandsTheRobotAtTheArrival) {
    WorldsManager* worlds = MakeWorlds(Both());
    robot->transform()->SetPosition({3, 5, 3});
    worlds->TeleportToWorld(WorldType::Ocean);
    RunFor(0.9f);
    EXPECT_EQ(worlds->currentWorld, WorldType::Earth);
    EXPECT_TRUE(earthObject->activeSelf());
    RunFor(0.2f);
    EXPECT_EQ(worlds->currentWorld, WorldType::Ocean);
    EXPECT_EQ(prefs().GetInt("CurrentWorld", 0), 1);
    EXPECT_FALSE(prefs().HasPendingChanges()) << "the world is saved at once";
    EXPECT_FALSE(earthObject->activeSelf());
    EXPECT_TRUE(oceanObject->activeSelf());
    EXPECT_TRUE(engine::RenderSettings::fog);
    EXPECT_EQ(robot->transform()->position(), Vector3(1000, 5, 0));
    // A restart before any safe zone of the new world starts the robot there, not on the hidden one.
    EXPECT_EQ(hub->GetRespawnPosition(), Vector3(1000, 5, 0));
    RunFor(1);
    EXPECT_EQ(robot->transform()->position(), Vector3(1000, 5, 0));
    EXPECT_TRUE(robot->activeSelf());

    worlds->TeleportToWorld(WorldType::Earth);
    RunFor(1.1f);
    EXPECT_EQ(worlds->currentWorld, WorldType::Earth);
    EXPECT_EQ(prefs().GetInt("CurrentWorld", 1), 0);
    EXPECT_TRUE(earthObject->activeSelf());
    EXPECT_FALSE(oceanObject->activeSelf());
    EXPECT_FALSE(engine::RenderSettings::fog);
}

TEST_F(Worlds, TheIdleWorldsSpawnedEnemiesSleepWithItAndWakeOnReturn) {
    RatSpawner* spawner = earthObject->AddComponent<RatSpawner>();
    engine::GameObject* rat = rt->CreateGameObject("SpawnedRat");  // spawned enemies are scene roots
    spawner->ratsAlive.emplace_back(rat);
    WorldsManager* worlds = MakeWorlds(Both());
    worlds->TeleportToWorld(WorldType::Ocean);
    RunFor(1.1f);
    EXPECT_FALSE(rat->activeSelf());
    worlds->TeleportToWorld(WorldType::Earth);
    RunFor(1.1f);
    EXPECT_TRUE(rat->activeSelf());
}

// The rats chest set up in one world is set up afresh after a trip, for the new world's creatures.
TEST_F(Worlds, TheRatsChestPanelIsResetWhenATripsTransitionEnds) {
    engine::GameObject* go = nullptr;
    RatsChestPanel* panel = Build<RatsChestPanel>("RatsChest", &go);
    go->EndBuild();
    WorldsManager* worlds = MakeWorlds(Both());
    worlds->ratChestPanel = panel;
    panel->isSetUp = true;
    Step();
    ASSERT_TRUE(panel->isSetUp);
    worlds->TeleportToWorld(WorldType::Ocean);
    RunFor(3);
    EXPECT_FALSE(panel->isSetUp);
}

// Built with its catalogues and no worlds manager: the chest then lists the first world's species.
TEST_F(Worlds, TheRatsChestListsTheCurrentWorldsSpecies) {
    engine::GameObject* go = nullptr;
    RatsManager* rats = Build<RatsManager>("Rats", &go);
    rats->Creatures_World1 = {{eRat::Base_Normal, {}, true, {}}, {eRat::Base_Improve, {}, false, {}}};
    rats->Creatures_World2 = {{eRat::Crab_Base_Normal, {}, true, {}}};
    go->EndBuild();
    struct Case {
        int world;
        eRat expected;
    };
    for (const Case c : {Case{0, eRat::Base_Normal}, Case{1, eRat::Crab_Base_Normal}, Case{2, eRat::Base_Normal}}) {
        prefs().SetInt("CurrentWorld", c.world);
        WorldsManager* worlds = MakeWorlds({});
        const auto chest = rats->GetRatDefinitionsInRatChest();
        ASSERT_EQ(chest.size(), 1u) << c.world;
        EXPECT_EQ(chest[0].rat, c.expected) << c.world;
        rt->DestroyImmediate(worlds->gameObject());
    }
}

// A closed portal tells on the Earth where its power comes from, box by box: the pad, then terminals 0 to 4.
TEST_F(Worlds, APortalPadTravelsToAnOpenWorldAndOnTheEarthOnlyTellsTheWayToOpenIt) {
    narrative_test::DirectorRig box;
    box.Build(*rt, robot->transform());
    engine::GameObject* portalObject = nullptr;
    PortalManager* portal = Build<PortalManager>("Portal", &portalObject);
    for (int i = 0; i < 5; ++i) {
        engine::GameObject* t = nullptr;
        PortalActivator* terminal = Build<PortalActivator>("Terminal" + std::to_string(i), &t);
        t->EndBuild();
        portal->portalActivators.emplace_back(terminal);
    }
    portal->portalToActivated = 5;
    portalObject->EndBuild();
    engine::GameObject* padObject = nullptr;
    ZoneTrigger* pad = Build<ZoneTrigger>("PortalPad", &padObject);
    pad->zoneType = ZoneTrigger::ZoneType::Portal;
    pad->_worldToGo = WorldType::Ocean;
    padObject->EndBuild();
    WorldsManager* worlds = MakeWorlds(Both());

    pad->ActivateTrigger();
    std::vector<std::string> seen;
    for (int i = 0; i < 6 && box.BoxShown(); ++i) {
        seen.push_back(box.text->text() + "@" + box.CameraOn());
        box.next->Press();
    }
    std::vector<std::string> expected;
    const char* cameras[] = {"PortalPad", "Terminal0", "Terminal1", "Terminal2", "Terminal3", "Terminal4"};
    for (int box = 2; box <= 7; ++box)
        expected.push_back(Localization::GetText("PORTAL__" + std::to_string(box)) + "@" + cameras[box - 2]);
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(box.BoxShown());
    EXPECT_EQ(worlds->currentWorld, WorldType::Earth);

    prefs().SetInt("WorldUnlockedOcean", 1);
    pad->ActivateTrigger();
    RunFor(1.1f);
    EXPECT_EQ(worlds->currentWorld, WorldType::Ocean);

    pad->_worldToGo = WorldType::Alien;  // closed, and not on the Earth: nothing at all
    pad->ActivateTrigger();
    EXPECT_FALSE(box.BoxShown());
    RunFor(1.1f);
    EXPECT_EQ(worlds->currentWorld, WorldType::Ocean);
}

}  // namespace
}  // namespace world_test
