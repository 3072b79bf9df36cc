/*
 * Drives LevelManager through experience gains and checks the level, the carried experience, the
 * panel, the stored progress, the analytics events and the saves together. The fixture puts
 * GameManager, LevelManager and DataManager on one object and wires them before the build ends, so
 * the first frame already shows real data. Levels are stored from 0 but shown from 1. Saves are
 * counted through their log line, so that text is part of what the tests rely on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/state/DataManager.h"
#include "game/state/GameManager.h"
#include "game/state/LevelManager.h"
#include "HubFixture.h"

namespace hub_test {
namespace {

class LevelTest : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        // Four entries make stored level 3 the last one. The first entry, 6, is not used as a
        // threshold here: leaving level 0 costs the second entry, 100.
        gameData.levels = {{6}, {100}, {900}, {7000}};
        for (int i = 0; i < 5; ++i) gameData.areas.push_back({i > 0, i == 0 ? 0 : i - 1, i == 3, false});
        engine::GameObject* go = nullptr;
        GameManager* hub = Build<GameManager>("Managers", &go);
        hub->gameData = &gameData;
        level = go->AddComponent<LevelManager>();
        save = go->AddComponent<DataManager>();
        save->gameDataCurrent = &gameData;
        engine::GameObject* panel = rt->CreateGameObject("LevelPanel");
        level->LevelUI = panel;
        level->levelNumberText = rt->CreateGameObject("Number", panel->transform())->AddComponent<engine::Text>();
        level->currentXPText = rt->CreateGameObject("XP", panel->transform())->AddComponent<engine::Text>();
        level->playerName = rt->CreateGameObject("Name", panel->transform())->AddComponent<engine::Text>();
        level->slider = rt->CreateGameObject("Slider", panel->transform())->AddComponent<engine::Slider>();
        prefs().SetString("PlayerName", "Ada");
        // Level 0 has to be written explicitly, because a level that was never stored reads as 1.
        gameData.SetCurrentLevel(0);
        gameData.SetCurrentXPAmount(0);
        go->EndBuild();
        Step();
        events.clear();  // the hub's level-start report
    }


    LevelManager* level = nullptr;
    DataManager* save = nullptr;
    engine::LogCapture saves;
};

TEST_F(LevelTest, APanelShowsLevelNameAndProgressFromStart) {
    EXPECT_EQ(level->levelNumberText->text(), "1");
    EXPECT_EQ(level->playerName->text(), "Ada");
    EXPECT_EQ(level->currentXPText->text(), "0/100");
    EXPECT_FLOAT_EQ(level->slider->value(), 0);
}

// Thresholds: entry s + 1 takes stored level s to s + 1.
TEST_F(LevelTest, GainsRaiseAsManyLevelsAsTheTableAllows) {
    struct Case {
        const char* what;
        bool keepXp;
        int gain;
        int level, xp;
        const char* shown;
        int levelUps;
    };
    // Without the keep flag, each level-up spends its threshold: 150 - 100 leaves 50, and 8005 -
    // 100 - 900 - 7000 leaves 5. With the flag, the total is compared with each threshold in turn:
    // 1000 passes 100 and 900 but not 7000. Exactly 7000 is enough to reach the last level.
    const Case cases[] = {
        {"one level, the rest carried", false, 150, 1, 50, "50/900", 1},
        {"short of the next threshold", false, 99, 0, 99, "99/100", 0},
        {"several levels in one call", false, 1000 + 7000 + 5, 3, 5, "Max Level", 3},
        {"kept experience passes thresholds without spending", true, 1000, 2, 1000, "1.00K/7.00K", 2},
        {"kept experience to the last level", true, 7000, 3, 7000, "Max Level", 3},
    };
    for (const Case& c : cases) {
        // The fields are reset but the stored progress is not. The second case therefore starts
        // with level 1 still stored from the first, and expecting 0 shows that a gain without a
        // level-up stores the level too.
        level->currentLevel = 0;
        level->currentXP = 0;
        if (c.keepXp) prefs().SetInt(LevelManager::keepXpKey, 1);
        else prefs().DeleteKey(LevelManager::keepXpKey);
        events.clear();
        saves.Clear();
        level->IncreaseXP(c.gain);
        EXPECT_EQ(level->currentLevel, c.level) << c.what;
        EXPECT_EQ(level->currentXP, c.xp) << c.what;
        EXPECT_EQ(gameData.CurrentLevel(), c.level) << c.what << ": stored";
        EXPECT_EQ(gameData.CurrentXPAmount(), c.xp) << c.what << ": stored";
        EXPECT_EQ(level->currentXPText->text(), c.shown) << c.what;
        EXPECT_EQ(level->levelNumberText->text(), std::to_string(c.level + 1)) << c.what;
        EXPECT_EQ(EventCount("Player Level"), c.levelUps) << c.what << ": one report per level-up";
        EXPECT_EQ(saves.Count("Game Saving"), c.levelUps) << c.what << ": one save per level-up";
        // Reports carry the shown level, one above the stored one: three level-ups from level 0
        // must report 2, 3 and 4 once each.
        for (int s = 1; s <= c.levelUps; ++s)
            EXPECT_EQ(EventCount("Player Level " + std::to_string(s + 1)), 1) << c.what;
    }
}

TEST_F(LevelTest, AtTheLastLevelExperienceOnlyAddsUpAndTheBarIsFull) {
    level->currentLevel = 3;
    level->currentXP = 0;
    level->IncreaseXP(123456);
    EXPECT_EQ(level->currentLevel, 3);
    EXPECT_EQ(level->currentXP, 123456);
    EXPECT_EQ(level->currentXPText->text(), "Max Level");
    EXPECT_FLOAT_EQ(level->slider->value(), 1);
    EXPECT_TRUE(events.empty());

    // The sum 123456 + 2147483647 does not fit in an int, so the gain is cut at the largest value.
    level->IncreaseXP(2147483647);
    EXPECT_EQ(level->currentXP, 2147483647) << "saturates instead of wrapping negative";
}

TEST_F(LevelTest, TheBarShowsTheShareOfTheNextThreshold) {
    // The first 100 pays for level 1, which leaves 450 of the 900 needed for the next level, so
    // the bar stands at one half.
    level->IncreaseXP(450 + 100);
    EXPECT_EQ(level->currentLevel, 1);
    EXPECT_FLOAT_EQ(level->slider->value(), 0.5f);
    EXPECT_EQ(level->currentXPText->text(), "450/900");
}

TEST_F(LevelTest, ALevelUpWithoutExperienceStoresTheLevelButReportsNothing) {
    // Calling IncreaseLevel directly, with no experience held, still stores the level and
    // refreshes the number, but it sends no event and triggers no save.
    level->IncreaseLevel();
    EXPECT_EQ(gameData.CurrentLevel(), 1);
    EXPECT_EQ(level->levelNumberText->text(), "2");
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(saves.Count("Game Saving"), 0);
}

}  // namespace
}  // namespace hub_test
