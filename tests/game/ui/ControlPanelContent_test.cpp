#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/state/ResourcesManager.h"
#include "game/state/services/LocalizationService.h"
#include "game/ui/ControlPanelManager.h"
#include "game/ui/UIManager.h"
#include "game/play/RatAi.h"
#include "game/play/RatSpawner.h"
#include "game/world/PortalActivator.h"
#include "game/world/PortalManager.h"
#include "tests/game/MainScene.h"

namespace {

using engine::Vector2;

constexpr const char* kMenu = "UIHub/ControlPanelMenuCanvas/ControlPanelMenu";

// The main scene of the content on a fresh install, the control panel of terminal 0 reached through the hub.
class ControlPanelContent : public testscene::MainSceneRig {};

// Portrait with the mouse, landscape with a finger: the menu fits, its buttons are large enough to hit, a
// step is claimed through the reward pop-up, and the close button closes it.
TEST_F(ControlPanelContent, TheMenuFitsBothOrientationsAndAStepIsClaimedByMouseOrTouch) {
    struct Case {
        Vector2 screen;
        int pointer;
    };
    for (const Case c : {Case{{540, 960}, 0}, Case{{1280, 720}, 1}}) {
        SCOPED_TRACE(std::to_string(int(c.screen.x)) + "x" + std::to_string(int(c.screen.y)));
        SetUp();
        prefs().SetInt("questPanelOpenned0", 1);  // its first guardian was called already
        prefs().SetInt("Intro", 1);  // past the first launch's intro and tutorial
        prefs().SetInt("TutoStep", 17);
        for (const char* pack : {"starterPack", "limitedPack", "premiumOffer"})  // no pack offer over the menu
            prefs().SetInt(std::string("IAP_BOUGHT") + pack, 1);
        Build(c.screen);
        ASSERT_NE(PortalManager::Instance(), nullptr);
        ASSERT_EQ(PortalManager::Instance()->portalActivators.size(), 5u) << "five terminals";
        ResourcesManager::Instance()->AddRessources(ResourceType::gears, 1);
        UIManager::Instance()->ActivateControlPanelMenu(true, 0);
        Run(0.6f);
        ASSERT_TRUE(driver->Find(kMenu) && driver->Find(kMenu)->activeInHierarchy());
        const Box panel = ScreenBox(std::string(kMenu) + "/Panel");
        EXPECT_GE(panel.x0, 0);
        EXPECT_GE(panel.y0, 0);
        EXPECT_LE(panel.x1, c.screen.x);
        EXPECT_LE(panel.y1, c.screen.y);
        const float unit = std::min(c.screen.x / 540, c.screen.y / 960);
        const std::string claim = std::string(kMenu) + "/Panel/Viewport/Rows/Step0/Claim";
        const Box button = ScreenBox(claim);
        EXPECT_GE(std::min(button.x1 - button.x0, button.y1 - button.y0), 44 * unit) << "too small to press";
        const engine::GameObject* title = driver->Find(std::string(kMenu) + "/Panel/Viewport/Rows/Step0/Title");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->GetComponent<engine::Text>()->text(), Localization::GetText("CONTROL_PANEL_7"));
        EXPECT_EQ(ScreenBox(std::string(kMenu) + "/Panel/Viewport/Rows/Step1/Lock").x1 > 0, true);

        ASSERT_TRUE(Press(claim, c.pointer));
        Run(0.5f);
        ASSERT_TRUE(Press("UIHub/PopUpRewardCanvas/PopUpReward/Card/CollectButton", c.pointer));
        Run(1.0f);
        EXPECT_EQ(prefs().GetInt("questPanelCompleted00", 0), 1);
        EXPECT_EQ(prefs().GetInt("questPanelCompleted0", 0), 1);
        EXPECT_EQ(ResourcesManager::Instance()->data->AvailableAmount(ResourceType::gears), 0);

        UIManager::Instance()->ActivateControlPanelMenu(true, 0);
        Run(0.6f);
        ASSERT_TRUE(Press(std::string(kMenu) + "/Panel/CloseButton", c.pointer));
        Run(0.2f);
        EXPECT_FALSE(driver->Find(kMenu)->activeInHierarchy());
        TearDown();
    }
}

// Every terminal of every world can be repaired in play: its number fits the panel's keys and every row pays
// for it, each of its repair steps has a guardian, and each guardian drops the gear the next claim takes.
TEST_F(ControlPanelContent, EveryTerminalsStepsArePaidForByTheGearsItsGuardiansDrop) {
    Build({540, 960});
    const auto terminals = rt->FindObjectsOfType<PortalActivator>(true);
    ASSERT_EQ(terminals.size(), 10u) << "the Earth's ring and the Ocean's";
    const auto rows = rt->FindObjectsOfType<ControlPanelPropertyPanel>(true);
    ASSERT_FALSE(rows.empty());
    std::set<int> numbers;
    for (const PortalActivator* t : terminals) {
        SCOPED_TRACE(t->name());
        const int i = t->activatorIndex;
        EXPECT_TRUE(numbers.insert(i).second) << "two terminals share the number " << i;
        EXPECT_TRUE(i >= 0 && i < 10) << "outside the single-digit keys";
        for (const ControlPanelPropertyPanel* row : rows)
            EXPECT_GT(row->ressourceGiven.size(), static_cast<size_t>(i)) << row->name() << " pays nothing here";
        EXPECT_GE(t->ennemiSpawnDatas.size(), rows.size()) << "a claim without a guardian to give its gear";
        const RatSpawner* spawner = t->GetComponent<RatSpawner>();
        ASSERT_TRUE(spawner && !spawner->rats.empty());
        engine::GameObject* guardian = prefabs.TemplateOf(spawner->rats[0].ratPrefab, &assets);
        ASSERT_NE(guardian, nullptr) << spawner->rats[0].ratPrefab;
        const RatAi* rat = guardian->GetComponent<RatAi>();
        ASSERT_NE(rat, nullptr);
        int gears = 0;
        for (const Drops& d : rat->dropResources)
            if (d.category == ResourceType::gears && prefabs.Find(d.prefab)) gears += d.amount;
        EXPECT_EQ(gears, 1) << spawner->rats[0].ratPrefab;
    }
}

}  // namespace
