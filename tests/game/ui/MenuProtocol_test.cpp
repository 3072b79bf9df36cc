#include <string>
#include <vector>

#include "HubFixture.h"
#include "game/state/Prefs.h"

namespace hub_test {
namespace {

using MenuProtocol = HubTest;

TEST_F(MenuProtocol, TheCanvasFollowsTheRequestAndTheObjectIsLeftAlone) {
    StartHub();
    struct Case {
        bool canvasBefore, objectBefore, request;
    };
    const std::vector<Case> cases = {
        {false, false, true}, {true, false, true}, {true, true, false}, {false, true, false}, {false, false, false},
    };
    for (const Case& c : cases) {
        engine::GameObject* menu = Menu("Menu", c.canvasBefore, c.objectBefore);
        engine::GameObject* canvas = menu->transform()->parent()->gameObject();
        UIManager::CheckCanvas(menu, c.request);
        EXPECT_EQ(canvas->activeSelf(), c.request) << c.canvasBefore << c.objectBefore << c.request;
        EXPECT_EQ(menu->activeSelf(), c.objectBefore) << "CheckCanvas never touches the object itself";
        UIManager::ActivateObject(menu, !c.request);
        EXPECT_EQ(canvas->activeSelf(), !c.request);
        EXPECT_EQ(menu->activeSelf(), !c.request);
        EXPECT_EQ(Visible(menu), !c.request) << "shown only with its canvas";
    }
    // An object without a parent, and no object at all, are left as they are.
    engine::GameObject* loose = Object("Loose", false);
    UIManager::CheckCanvas(loose, true);
    EXPECT_FALSE(loose->activeSelf());
    UIManager::CheckCanvas(nullptr, true);
    UIManager::ActivateObject(loose, true);
    EXPECT_TRUE(loose->activeSelf());
}

TEST_F(MenuProtocol, OpeningAndClosingGiveTheHeavyPulseAndMenuSoundAndTouchNoMenu) {
    engine::GameObject* menu = Menu("Menu");
    StartHub();
    for (const bool open : {true, false, false}) {
        hub->OpenCloseMenu(open, true);
        EXPECT_FALSE(menu->activeSelf());
        EXPECT_FALSE(menu->transform()->parent()->gameObject()->activeSelf());
    }
    EXPECT_EQ(Haptics(HapticTypes::HeavyImpact), 3) << "a menu closed while closed runs the same steps";
    EXPECT_EQ(MenuSounds(), 3);
}

// HUD visibility by what the player owns: the item buttons, the HUD list and the mission panel.
TEST_F(MenuProtocol, HudVisibilityFollowsTheFlagAndTheOwnedItems) {
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        bool show;  // ObjectActivation's flag
        bool hud, ratButton, skillButton, mission;
    };
    const std::vector<Case> cases = {
        {"fresh, shown", {}, true, true, false, false, false},
        {"rats pass owned", {"RatPassunlocked"}, true, true, true, false, false},
        {"skill owned, missions open", {"Skillunlocked", "MissionUnlock"}, true, true, false, true, true},
        {"everything, hidden", {"RatPassunlocked", "Skillunlocked", "MissionUnlock"}, false, false, true, true, false},
    };
    for (const Case& c : cases) {
        SetUp();
        for (const std::string& k : c.keys) prefs().SetInt(k, 0);  // presence counts, not the value
        engine::GameObject* level = Object("LevelPanel", !c.show);
        engine::GameObject* counters = Object("Counters", !c.show);
        engine::GameObject* rat = Object("RatButton", false);
        engine::GameObject* skill = Object("SkillButton", false);
        engine::GameObject* mission = Menu("Mission", !c.show, !c.show);
        hub->ObjectToHide = {level, counters};
        hub->ratQuestButton = rat;
        hub->SkillQuestButton = skill;
        hub->Mission = mission;
        StartHub();
        hub->ObjectActivation(c.show);
        EXPECT_EQ(level->activeSelf(), c.hud) << c.what;
        EXPECT_EQ(counters->activeSelf(), c.hud) << c.what;
        EXPECT_EQ(rat->activeSelf(), c.ratButton) << c.what << ": set at start and left by a hide";
        EXPECT_EQ(skill->activeSelf(), c.skillButton) << c.what;
        const bool missionTouched = Prefs().HasKey("MissionUnlock");
        EXPECT_EQ(Visible(mission), missionTouched ? c.mission : !c.show) << c.what;

        hub->CheckUnlockableUI(true);
        EXPECT_FALSE(rat->activeSelf()) << c.what << ": hiding hides the item buttons even when owned";
        EXPECT_FALSE(skill->activeSelf()) << c.what;
        TearDown();
    }
}

}  // namespace
}  // namespace hub_test
