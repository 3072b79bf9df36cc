/*
 * Builds the real main scene from the game content and checks that the hub, the level and resource
 * displays, a teleport and the scenery quality are wired to it. Each test gets its own databases,
 * engine and empty preference store, so it starts as a fresh install. Scene errors are reported as
 * test failures during SetUp. Unlike tests on hand-made objects, these fail when the content and
 * the code stop agreeing.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/content/AssetDatabase.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/media/Animator.h"
#include "engine/scene/media/RegisterMedia.h"
#include "engine/scene/navigation/NavigationSystem.h"
#include "engine/scene/physics/PhysicsSystem.h"
#include "engine/scene/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/RegisterGame.h"
#include "game/state/DisplayQuality.h"
#include "game/state/GameManager.h"
#include "game/state/LevelManager.h"
#include "game/state/ResourcesManager.h"
#include "tests/game/MainScene.h"

namespace {

// The content's main scene on a fresh install, built with the engine's servers.
class HubContentTest : public ::testing::Test {
protected:
    // Type registration is global, so it is done once for the suite and before any scene is built
    // from those types.
    static void SetUpTestSuite() {
        RegisterGameTypes();
    }

    void SetUp() override {
        engine::Log::SetQuiet(true);
        // Installing an empty store before the scene is built keeps keys from an earlier test from
        // being taken for a saved game.
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
        ASSERT_TRUE(db.Load(SCRAPBOT_CONTENT));
        ASSERT_TRUE(prefabs.Load(SCRAPBOT_CONTENT));
        // Both libraries become the global ones before the scene is built, so lookups made while
        // objects are created go to this content.
        engine::AssetDatabase::SetMain(&db);
        engine::PrefabLibrary::SetMain(&prefabs);
        testscene::AddGameSystems(rt);
        // Each returned error is its own failure, and the build's remaining errors are still
        // listed.
        for (const auto& e : testscene::BuildMainScene(rt, db, prefabs)) ADD_FAILURE() << e;
        rt.Step(0.02f);
        hub = GameManager::Instance();
        ASSERT_NE(hub, nullptr);
        ASSERT_NE(hub->GetGameData(), nullptr);
    }

    void TearDown() override {
        // The global pointers refer to members of this fixture, so they are cleared before those
        // members are destroyed.
        engine::AssetDatabase::SetMain(nullptr);
        engine::PrefabLibrary::SetMain(nullptr);
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
    }

    engine::AssetDatabase db;
    engine::PrefabLibrary prefabs;
    // Declared after the databases and therefore destroyed before them, so scene objects go while
    // the content is still there.
    engine::Runtime rt;
    GameManager* hub = nullptr;
};

TEST_F(HubContentTest, TheHubKnowsASafeZonePerMainAreaTheRobotAndTheRespawnZone) {
    const GameData& game = *hub->GetGameData();
    ASSERT_EQ(hub->SafeZonePos.size(), game.areas.size());
    for (const auto& zone : hub->SafeZonePos) EXPECT_TRUE(zone);
    ASSERT_TRUE(hub->Player);
    EXPECT_TRUE(hub->Player->CompareTag("Player"));
    ASSERT_TRUE(hub->respawnZone);
    EXPECT_EQ(hub->respawnZone->position(), game.respawnZone) << "the design respawn point is the world's zone";
    ASSERT_TRUE(hub->Transition);
    EXPECT_FALSE(hub->Transition->activeSelf());
    const auto* overlay = hub->Transition->GetComponent<engine::Animator>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->HasState(0, "UITrans"));
    EXPECT_GT(overlay->GetClipLength("UITrans"), GameManager::teleportMoveDelay) << "the move happens under cover";
}

TEST_F(HubContentTest, AFreshInstallShowsLevelOneItsCountersAndASlotPerCarriedPickup) {
    EXPECT_EQ(engine::PreferenceStore::Instance().GetInt("CurrentLevel", -1), 0);
    const LevelManager* level = LevelManager::Instance();
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(level->levelNumberText && level->currentXPText && level->slider);
    // Levels are stored from 0 but shown from 1, and the XP label takes its threshold from entry 1
    // of the level list.
    EXPECT_EQ(level->levelNumberText->text(), "1");
    EXPECT_EQ(level->currentXPText->text(), "0/" + std::to_string(hub->GetGameData()->levels.at(1).xpRequired));

    const ResourcesManager* wallet = ResourcesManager::Instance();
    ASSERT_NE(wallet, nullptr);
    for (const auto* label : {&wallet->curentGemsText, &wallet->curentMeatText, &wallet->curentCrystalText,
                              &wallet->curentClawsText}) {
        ASSERT_TRUE(*label);
        EXPECT_EQ((*label)->text(), "0");
    }
    // Every carried pickup of the starting capacity has its slot on the robot.
    EXPECT_GE(static_cast<int>(wallet->targetPositions.size()), wallet->maxStock);
}

TEST_F(HubContentTest, ATeleportPutsTheRobotOnTheTargetSafeZone) {
    engine::Transform* zone = hub->SafeZonePos[3].Get();
    ASSERT_NE(zone, nullptr);
    hub->TeleportTo(zone);
    // Covers the move at 1 s and leaves time for the overlay to close. The checks then allow 1
    // unit sideways and ignore the height.
    rt.RunSeconds(2.5f, 0.02f);
    const engine::Vector3 at = hub->Player->transform()->position();
    EXPECT_NEAR(at.x, zone->position().x, 1.0f);
    EXPECT_NEAR(at.z, zone->position().z, 1.0f);
    EXPECT_FALSE(hub->Transition->activeSelf());
}

TEST_F(HubContentTest, SceneryQualityWorksOnTheWorldsDetailProps) {
    const TerrainQuality* quality = rt.FindObjectOfType<TerrainQuality>();
    ASSERT_NE(quality, nullptr);
    ASSERT_TRUE(quality->terrain);
    EXPECT_EQ(quality->terrain->ContentId(), "earthDetail");
    EXPECT_GT(quality->DrawnProps(), 0);
}

}  // namespace
