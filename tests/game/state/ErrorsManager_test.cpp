/*
 * Runs the start-of-game seeding of ErrorsManager over small design assets and checks what ends up
 * in the preference store, the area locks and the balances. SeedingTest fills the assets in SetUp,
 * Start builds the seeding object over them, and Restart replaces the engine while the stored keys
 * stay. A test can therefore change keys or design values between two starts and see which side
 * wins. The assets belong to the fixture and outlive each engine.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/state/DataManager.h"
#include "game/state/ErrorsManager.h"
#include "game/state/ResourcesManager.h"
#include "HubFixture.h"

namespace hub_test {
namespace {

class SeedingTest : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        // Level 3 is picked to split the areas added below: it meets the requirements 0, 1 and 2
        // but not 5, so only the last area should stay locked.
        gameData.currentLevel = 3;
        gameData.currentXPAmount = 0;
        gameData.levels = {{6}, {100}, {900}};
        for (int req : {0, 1, 2, 5}) gameData.areas.push_back({true, req, false, false});
        resources.money.amount = 20;
        resources.skipit.amount = 1;
        int i = 0;
        // Titles become part of the storage keys, so each upgrade needs its own. The number
        // follows the visiting order: up0 is the first property visited, which a later test reads
        // back as damage, and up4 is the fifth.
        playerData.playerData.ForEach([&i](UpgradeProperty& p) {
            p.Title = "up" + std::to_string(i++);
            p.currentlvl = 2;
        });
        auto w = std::make_unique<Weapon>();
        w->weaponData.weaponIndex = 1;
        w->weaponData.weaponName = "Laser";
        w->weaponData.damage.Title = "Damage";
        w->weaponData.damage.PropertyName = "Laser";
        w->weaponData.damage.currentlvl = 3;
        weapons.push_back(std::move(w));
        for (int r = 0; r < 2; ++r) {
            auto robot = std::make_unique<Robot>();
            robot->robotData.robotIndex = r;
            robot->robotData.robotName = "Bot" + std::to_string(r);
            robot->robotData.unlock.isLocked = r > 0;
            robot->robotData.speed.Title = "Speed";
            // Both robots use the title Speed, so the robot name is what tells their properties
            // apart.
            robot->robotData.speed.PropertyName = robot->robotData.robotName;
            robots.push_back(std::move(robot));
        }
        mr.mrLevelData.currentlvl = 2;
        mr.mrLevelData.subLevelRequiered = 40;
        for (auto* b : mr.mrUpgradeData.All()) {
            b->Title = "boost";
            b->currentlvl = 1;
            b->maxlvl = 12;
        }
        // Set after the loop so the shared title cannot replace it. This boost needs its own title
        // because its max level is read back by key.
        mr.mrUpgradeData.speed.Title = "MrSpeed";
    }

    // One start of the game: the seeding runs when its object is created.
    ErrorsManager* Start() {
        engine::GameObject* go = nullptr;
        ErrorsManager* seed = Build<ErrorsManager>("Managers", &go);
        seed->gd = &gameData;
        seed->rd = &resources;
        seed->pd = &playerData;
        seed->mr = &mr;
        seed->bm = &bm;
        // Only raw pointers are handed over. The fixture keeps ownership across restarts, so a
        // lock changed on a robot between two starts is what the next start finds.
        for (auto& w : weapons) seed->weapons.emplace_back(w.get());
        for (auto& r : robots) seed->robots.emplace_back(r.get());
        go->EndBuild();
        return seed;
    }

    void Restart() {
        // Destroys the old engine before the next one is constructed; a plain assignment would
        // have both alive for a moment.
        rt.reset();
        rt = std::make_unique<engine::Runtime>();
        // The locks sit in the design asset, which survives the restart. Without relocking, areas
        // opened by the first start would still be open and the second start would prove nothing.
        for (auto& a : gameData.areas) a.locked = true;
    }

    MRData mr;
    BMData bm;
    std::vector<std::unique_ptr<Weapon>> weapons;
    std::vector<std::unique_ptr<Robot>> robots;
};

TEST_F(SeedingTest, AFreshInstallTakesTheDesignValuesAndOpensTheAreasItsLevelReached) {
    Start();
    EXPECT_EQ(prefs().GetInt("CurrentLevel", -1), 3);
    EXPECT_EQ(prefs().GetInt("CurrentXPAmount", -1), 0);
    std::vector<bool> locked;
    for (const auto& a : gameData.areas) locked.push_back(a.locked);
    EXPECT_EQ(locked, (std::vector<bool>{false, false, false, true}));
    EXPECT_FLOAT_EQ(Balance(ResourceType::money), 20);
    EXPECT_FLOAT_EQ(Balance(ResourceType::skipit), 1);
    EXPECT_EQ(prefs().GetInt("UpgradePropertyCurrentLevelup4", -1), 2);
    EXPECT_EQ(prefs().GetInt("WeaponUpgradePropertyCurrentLevelDamageLaser", -1), 3);
    EXPECT_EQ(prefs().GetInt("MrMarketCurrentLevel", -1), 2);
    EXPECT_EQ(prefs().GetInt("MrMarketCurrentSubLevelRequiered", -1), 40);
    EXPECT_EQ(prefs().GetInt("MRUpgradePropertyMaxLevelMrSpeed", -1), 12);
    EXPECT_TRUE(prefs().HasKey("IsLockedBot1"));
    EXPECT_TRUE(prefs().HasKey("IsLockedLaser"));
}

TEST_F(SeedingTest, StoredKeysWinOverChangedDesignValuesAndAreMirroredBack) {
    Start();
    prefs().SetInt("UpgradePropertyCurrentLevelup0", 7);
    prefs().SetFloat(resources.money.BalanceKey(), 55);
    WriteItemLock("Bot1", false);  // bought
    Restart();
    // The design now disagrees with the store on three points: level 0 against 3, money 999
    // against 55, and Bot1 locked against bought.
    gameData.currentLevel = 0;
    resources.money.amount = 999;
    robots[1]->robotData.unlock.isLocked = true;
    Start();
    EXPECT_EQ(prefs().GetInt("CurrentLevel", -1), 3);
    EXPECT_FALSE(gameData.areas[2].locked) << "the stored level opens it, not the design one";
    EXPECT_FLOAT_EQ(Balance(ResourceType::money), 55);
    EXPECT_FLOAT_EQ(resources.money.amount, 55) << "the mirror shows the stored balance";
    EXPECT_EQ(playerData.playerData.damage.currentlvl, 7);
    EXPECT_FALSE(robots[1]->robotData.unlock.isLocked) << "a later design lock does not reach this player";
}

TEST_F(SeedingTest, TheSecondAreaAlsoNeedsTheFirstThreshold) {
    struct Case {
        int level, xp;
        bool secondOpen;
    };
    // The first threshold is 6 XP, so at level 0 an XP of 5 keeps area 1 shut and 6 opens it,
    // while level 1 needs no XP. Area 2 has the same required level of 0 and opens in each case,
    // so the extra condition concerns area 1 alone.
    for (const Case c : {Case{0, 5, false}, Case{0, 6, true}, Case{1, 0, true}}) {
        prefs().SetInt("CurrentLevel", c.level);
        prefs().SetInt("CurrentXPAmount", c.xp);
        for (auto& a : gameData.areas) a = {true, 0, false, false};
        Start();
        EXPECT_FALSE(gameData.areas[0].locked);
        EXPECT_EQ(!gameData.areas[1].locked, c.secondOpen) << "level " << c.level << ", xp " << c.xp;
        EXPECT_FALSE(gameData.areas[2].locked);
        Restart();
    }
}

// The save store's load reads the design copy when there is no save yet, so the seeding works on that copy.
TEST_F(SeedingTest, OnAFreshInstallWhatTheSeedingOpensReachesThePlayCopy) {
    GameData playGame;
    playGame.areas = gameData.areas;
    playGame.levels = gameData.levels;
    RessourcesData playResources;
    for (int i = 0; i < ResourceTypeCount; ++i) {
        const auto t = static_cast<ResourceType>(i);
        playResources.Slot(t)->type = t;
    }
    engine::GameObject* go = nullptr;
    DataManager* save = Build<DataManager>("Managers", &go);
    save->gameDataDefault = &gameData;
    save->gameDataCurrent = &playGame;
    save->RessourcesDataDefault = &resources;
    save->RessourcesDataCurrent = &playResources;
    go->AddComponent<ErrorsManager>();
    go->EndBuild();
    Step();
    std::vector<bool> locked;
    for (const auto& a : playGame.areas) locked.push_back(a.locked);
    EXPECT_EQ(locked, (std::vector<bool>{false, false, false, true}));
    EXPECT_FLOAT_EQ(playResources.money.amount, 20) << "the mirrored balance";
}

TEST_F(SeedingTest, ANegativeMeatBalanceIsRepairedAFifthOfASecondAfterStart) {
    engine::GameObject* go = nullptr;
    ResourcesManager* wallet = Build<ResourcesManager>("Wallet", &go);
    wallet->data = &resources;
    go->EndBuild();
    prefs().SetFloat(resources.meat.BalanceKey(), -5);
    Start();
    // With frames of 0.02 s this stops near 0.18 s and the next run near 0.22 s, one on either
    // side of the 0.2 s delay.
    RunFor(0.18f);
    EXPECT_FLOAT_EQ(Balance(ResourceType::meat), -5);
    RunFor(0.04f);
    EXPECT_FLOAT_EQ(Balance(ResourceType::meat), 0);
    EXPECT_TRUE(prefs().HasKey("resourceUnlockedmeat"));
}

}  // namespace
}  // namespace hub_test
