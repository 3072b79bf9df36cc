/*
 * Plays the missions and the exchanger of the content's main scene through their real menus. The
 * first test checks the data: the chains, their givers and the translations. The others activate a
 * pad directly, step the scene until the menu is up, press its buttons through the UI driver and
 * then compare balances. Both menu tests use a portrait and a landscape screen on the same scene,
 * so progress from the first pass has to be undone or allowed for in the second.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/content/AssetDatabase.h"
#include "engine/content/Paths.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTestDriver.h"
#include "game/RegisterGame.h"
#include "game/state/ResourcesManager.h"
#include "game/state/RessourcesData.h"
#include "game/state/services/LocalizationService.h"
#include "game/ui/ExchangerManager.h"
#include "game/world/MissionIds.h"
#include "game/world/MissionManager.h"
#include "game/world/NarrativeManager.h"
#include "game/world/ZoneTrigger.h"
#include "tests/game/MainScene.h"

namespace {

// Paths of the two menus' panels in the UI tree; the tests append child names such as "/Next" to
// them.
const std::string panel = "MissionMenuCanvas/Box/Panel";
const std::string exchanger = "UIHub/ExchangerMenuCanvas/ExchangerMenu/Panel";

// The content's main scene on a fresh install, its texts in English.
class MissionContent : public testscene::MainSceneTest {
protected:
    // Set in the constructor because that runs before SetUp, so the base setup already finds the
    // flag raised.
    MissionContent() { localized = true; }

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MainSceneTest::SetUp());
        missions = MissionManager::Instance();
        ASSERT_NE(missions, nullptr);
    }

    // Gives null both for an unknown id and for an object that is no zone pad, so callers check
    // once.
    ZoneTrigger* Pad(const std::string& id) const {
        engine::GameObject* go = Find(id);
        return go ? go->GetComponent<ZoneTrigger>() : nullptr;
    }
    MissionManager* missions = nullptr;
};

TEST_F(MissionContent, TwoChainsWithTheirGiversAndEveryTextInSixLanguages) {
    // Fatal, as the lines below index chains 0 and 1 directly.
    ASSERT_EQ(missions->ChainCount(), 2);
    EXPECT_GE(missions->Chain(0)->missions.size(), 19u);
    EXPECT_GE(missions->Chain(1)->missions.size(), 18u);
    // The catch-ups send their own level ids at fixed places of the second chain.
    for (const auto& [index, id] : {std::pair{4, "level3"}, {10, "level4"}, {17, "level5"}})
        EXPECT_EQ(missions->Chain(1)->missions[static_cast<size_t>(index)].id, id);
    ASSERT_EQ(missions->MissionTrigger.size(), 1u);
    const auto* givers = missions->GetMissionTriggerByWorld(0);
    ASSERT_TRUE(givers && givers->size() == 2u);
    // A giver's place in the list, its pad's missionSystemIndex and its mission object's index
    // must all be the same chain number, or a pad would hand out the other chain's missions.
    for (int chain = 0; chain < 2; ++chain) {
        const ZoneTrigger* pad = (*givers)[static_cast<size_t>(chain)]->gameObject()->GetComponent<ZoneTrigger>();
        ASSERT_NE(pad, nullptr);
        EXPECT_EQ(pad->zoneType, ZoneTrigger::ZoneType::Quest);
        EXPECT_EQ(pad->missionSystemIndex, chain);
        ASSERT_NE(missions->ObjectOf(chain), nullptr);
        EXPECT_EQ(missions->ObjectOf(chain)->missionIndex, chain);
    }
    EXPECT_EQ(missions->weapons.size(), 4u);
    EXPECT_EQ(missions->robots.size(), 4u);
    EXPECT_TRUE(missions->firstAttackMiniRobot);

    // The table file is read directly, which checks all six languages without switching the
    // running game's language.
    std::ifstream in(std::string(SCRAPBOT_CONTENT) + "/localization/LocalizationTable.json");
    const engine::Json table = engine::Json::parse(in)["entries"];
    std::vector<std::string> keys = {"MISSION_FINISH_TEXT_1", "MISSION_DISCOVER_1", "MISSION_DISCOVER_4",
                                     "MISSION_UI_OBJETC_DONE_1", "MISSION_UI_OBJETC_DONE_2", "EXCHANGER_TITLE"};
    for (int chain = 0; chain < 2; ++chain)
        for (const Mission& m : missions->Chain(chain)->missions) keys.push_back(m.key);
    for (const std::string& key : keys)
        for (const char* locale : {"en", "fr", "de", "es", "ja", "ko"}) {
            // A missing key has to stop the test, because the next line indexes the table with it.
            // A missing language only falls back to an empty string, so it fails the same way as a
            // blank text.
            ASSERT_TRUE(table.contains(key)) << key;
            EXPECT_FALSE(table[key].value(locale, "").empty()) << key << " " << locale;
        }
}

TEST_F(MissionContent, TheGiverHandsOutTheFirstMissionAndPaysItOnTheReturn) {
    for (const engine::Vector2 screen : {engine::Vector2(540, 960), engine::Vector2(1280, 720)}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y)));
        ui->SetScreenSize(screen);
        ZoneTrigger* pad = Pad("missionGiver0");
        ASSERT_NE(pad, nullptr);
        // Called directly, so no standing time is needed; the 20 steps after it let the menu come
        // up.
        pad->ActivateTrigger();
        Step(20);
        const Mission& first = missions->Chain(0)->missions[0];
        EXPECT_TRUE(driver->IsVisible(panel));
        EXPECT_TRUE(NarrativeManager::Instance()->gameIsPaused);
        EXPECT_EQ(driver->TextOf(panel + "/Speech"), "New mission: " + Localization::GetText(first.key) + ".");
        EXPECT_EQ(driver->TextOf(panel + "/Goal/Progress"), "0/" + std::to_string(first.amountMissionRequired));
        EXPECT_TRUE(driver->IsVisible("MissionHud/SafeArea/Panel/Line0")) << "the chain's line is on the HUD";
        ExpectOnScreen(panel, screen);
        ExpectOnScreen(panel + "/Next", screen, 40);
        ExpectOnScreen("MissionHud/SafeArea/Panel/Line0", screen);
        ASSERT_TRUE(driver->Click(panel + "/Next"));
        Step();
        EXPECT_FALSE(driver->IsVisible(panel));
        EXPECT_FALSE(NarrativeManager::Instance()->gameIsPaused);

        // Read anew in each pass, since the reward of the first screen is still in the balance
        // during the second.
        const float gems = Balance(ResourceType::gems);
        // Progress is sent one unit at a time, so a mission that asks for 3 gets three calls and
        // must be complete after the last.
        for (int i = 0; i < first.amountMissionRequired; ++i) missions->MissionStep(first.id, 1);
        EXPECT_TRUE(driver->IsVisible("MissionHud/SafeArea/MissionCompleted")) << "the HUD says so";
        EXPECT_TRUE(driver->IsVisible("MissionHud/SafeArea/Panel/Line0/Done"));
        // The same pad now leads to the claim, because the mission is complete and its reward
        // still waiting.
        pad->ActivateTrigger();
        Step(20);
        ExpectOnScreen(panel, screen);
        ExpectOnScreen(panel + "/Claim", screen, 40);
        ASSERT_TRUE(driver->Click(panel + "/Claim"));
        EXPECT_FLOAT_EQ(Balance(ResourceType::gems), gems + static_cast<float>(first.amountReward));
        // Claiming moves the chain from mission 0 to mission 1, and the menu stays open to show
        // it.
        EXPECT_EQ(missions->ObjectOf(0)->missionNumber, 1) << "the next mission is shown";
        EXPECT_TRUE(driver->IsVisible(panel + "/Next"));
        ASSERT_TRUE(driver->Click(panel + "/Next"));
        Step();
        // Start over for the other screen.
        engine::PreferenceStore::Instance().SetInt(MissionObject::CurrentMissionKey(0), 0);
        // Sets the chain up again after its stored index is put back to 0. Without both steps the
        // landscape pass would start at the second mission, and its number after the claim would
        // no longer be 1.
        missions->SetUpMission(0);
    }
}

TEST_F(MissionContent, AnExchangerPadOpensItsOffersAndTradesAtTheMenusButton) {
    ZoneTrigger* pad = Pad("exchanger0");
    ASSERT_NE(pad, nullptr);
    ASSERT_FALSE(pad->exchangerToActivate.empty());
    // A copy of the pad's first offer, the one shown as Row0 and traded at the end.
    const ExchangerResource offer = pad->exchangerToActivate.front();
    // The balance is set to exactly the price, so one trade must leave 0.
    ResourcesManager::Instance()->data->Slot(offer.ressourceToExchange)->SetCurrentAmount(
        static_cast<float>(offer._ressourceToExchange));
    const float before = Balance(offer.ressourceToRecieve);
    for (const engine::Vector2 screen : {engine::Vector2(540, 960), engine::Vector2(1280, 720)}) {
        ui->SetScreenSize(screen);
        pad->ActivateTrigger();
        Step(20);
        EXPECT_TRUE(driver->IsVisible(exchanger));
        ExpectOnScreen(exchanger, screen);
        // The menu has three rows checked here, and those past the pad's offers must be hidden:
        // with one offer only Row0 shows.
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(driver->IsVisible(exchanger + "/Rows/Row" + std::to_string(i)), i < pad->exchangerToActivate.size());
        ExpectOnScreen(exchanger + "/Rows/Row0/Button", screen, 40);
        // The landscape pass leaves the loop with the menu still open, as the trade below needs
        // it. The portrait pass goes on to close it, so the pad can open it afresh.
        if (screen.x > screen.y) break;
        ASSERT_TRUE(driver->Click(exchanger + "/CloseButton"));
        Step();
        EXPECT_FALSE(driver->IsVisible(exchanger));
    }
    ASSERT_TRUE(driver->Click(exchanger + "/Rows/Row0/Button"));
    Step(10);
    // Both sides of the trade are checked: the price is gone, and the other resource has grown by
    // the offered amount, once.
    EXPECT_FLOAT_EQ(Balance(offer.ressourceToExchange), 0);
    EXPECT_FLOAT_EQ(Balance(offer.ressourceToRecieve), before + static_cast<float>(offer._ressourceToReceive));
}

}  // namespace
