/*
 * Loads the main scene from the game's content and checks that the narrative director is wired to
 * the right objects and that its dialogue and gift boxes work as a player meets them. The tests
 * call the director, step the scene until the box has settled, then look up and click widgets by
 * path through the UI driver. The closing checks confirm that play, HUD and wallet end in the
 * expected state.
 */
#include <gtest/gtest.h>

#include <algorithm>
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
#include "engine/scene/media/RegisterMedia.h"
#include "engine/scene/navigation/NavigationSystem.h"
#include "engine/scene/physics/PhysicsSystem.h"
#include "engine/scene/render/RenderSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTestDriver.h"
#include "game/RegisterGame.h"
#include "game/play/CameraController.h"
#include "game/state/ResourcesManager.h"
#include "game/state/RessourcesData.h"
#include "game/state/services/LocalizationService.h"
#include "game/ui/UIManager.h"
#include "game/world/NarrativeManager.h"
#include "tests/game/MainScene.h"

namespace {

// The paths follow object names in the scene content, so renaming or moving one of those objects
// means changing them here.
const std::string box = "UIHub/NarrativeBoxCanvas/NarrativeBox";
const std::string next = box + "/Panel/NextButton";
const std::string gift = "UIHub/NarrativeBoxCanvas/NarrativeGiftBox";
const std::string claim = gift + "/Panel/ClaimButton";

// The whole main scene of the content on a fresh install, its texts in English.
class NarrativeContent : public testscene::MainSceneTest {
protected:
    // Set in the constructor because that runs before SetUp, where the scene is prepared.
    NarrativeContent() { localized = true; }

    void SetUp() override {
        // A fatal failure inside the base SetUp returns from that function alone; without this
        // wrapper the next lines would go on with a half-built scene.
        ASSERT_NO_FATAL_FAILURE(MainSceneTest::SetUp());
        director = NarrativeManager::Instance();
        ASSERT_NE(director, nullptr);
    }

    // True when the widget lies on the screen.
    bool OnScreen(const std::string& path, engine::Vector2 screen) const {
        // A path that finds nothing, or an object without a rect, counts as off screen, so a wrong
        // path fails the test.
        const engine::GameObject* go = driver->Find(path);
        const engine::RectTransform* r = go ? engine::RectOf(go) : nullptr;
        if (!r) return false;
        // All four corners must fit, with half a unit of slack for rounding: on a 540 wide screen
        // a corner at 540.5 passes and one at 541 does not.
        for (const auto& c : r->GetWorldCorners())
            if (c.x < -0.5f || c.y < -0.5f || c.x > screen.x + 0.5f || c.y > screen.y + 0.5f) return false;
        return true;
    }


    NarrativeManager* director = nullptr;
};

TEST_F(NarrativeContent, TheDirectorReachesItsBoxCameraRobotTargetsAndTheHudItHides) {
    // Fatal on a mismatch, since the next line dereferences the box.
    ASSERT_EQ(director->NarrativeBox.Get(), Find("narrativeBox"));
    EXPECT_EQ(director->NarrativeBox->transform()->parent()->gameObject(), Find("narrativeBoxCanvas"));
    EXPECT_EQ(director->NarrativeGiftBox->transform()->parent()->gameObject(), Find("narrativeBoxCanvas"))
        << "the gift shares the box's canvas";
    EXPECT_EQ(director->cam.Get(), CameraController::Instance());
    EXPECT_EQ(director->Player->gameObject(), Find("player"));
    EXPECT_TRUE(director->NextButton);
    EXPECT_TRUE(director->textBox);
    ASSERT_EQ(director->Gates.size(), 10u);
    for (const auto& gate : director->Gates) EXPECT_TRUE(gate);
    const UIManager* hub = UIManager::Instance();
    ASSERT_NE(hub, nullptr);
    // The sizes must agree before the loop indexes both lists. The order is compared as well,
    // entry by entry.
    ASSERT_EQ(director->ToHide.size(), hub->ObjectToHide.size());
    for (size_t i = 0; i < hub->ObjectToHide.size(); ++i) {
        EXPECT_TRUE(director->ToHide[i]);
        EXPECT_EQ(director->ToHide[i].Get(), hub->ObjectToHide[i].Get());
    }
    EXPECT_FALSE(driver->IsVisible(box));
    EXPECT_FALSE(director->gameIsPaused);
}

TEST_F(NarrativeContent, TheDialogueBoxReadsOnBothScreensAndNextIsAPressAway) {
    // One portrait and one landscape screen; the box is closed at the end of a pass, so the second
    // one opens it afresh.
    for (const engine::Vector2 screen : {engine::Vector2(540, 960), engine::Vector2(1280, 720)}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y)));
        ui->SetScreenSize(screen);
        int nexts = 0;
        NarrativeManager::Dialogue(director->Player.Get(), "DIALOGBOX_6", [&] { ++nexts; });
        Step(25);  // bounced in
        EXPECT_TRUE(driver->IsVisible(box));
        EXPECT_EQ(driver->TextOf(box + "/Panel/Text"), Localization::GetText("DIALOGBOX_6"));
        EXPECT_EQ(driver->TextOf(next), "Next");
        EXPECT_TRUE(OnScreen(box + "/Panel", screen));
        EXPECT_TRUE(director->gameIsPaused);
        EXPECT_FALSE(Find("levelPanel")->activeSelf()) << "the HUD steps aside";
        ASSERT_TRUE(driver->Click(next));
        // Next just runs the callback given to Dialogue; closing the box is left to EndDialogue
        // below.
        EXPECT_EQ(nexts, 1);
        NarrativeManager::EndDialogue();
        Step();
        EXPECT_FALSE(driver->IsVisible(box));
        EXPECT_TRUE(Find("levelPanel")->activeSelf());
    }
}

TEST_F(NarrativeContent, ClaimingTheFirstDeathGiftAddsItsGemsAndGivesPlayBack) {
    ResourcesManager* wallet = ResourcesManager::Instance();
    ASSERT_NE(wallet, nullptr);
    // The amount is compared before and after, so the test doesn't depend on what a fresh install
    // starts with.
    const float before = wallet->data->AvailableAmount(ResourceType::gems);
    ui->SetScreenSize({540, 960});
    director->ShowGift();
    Step(50);  // bounced in
    EXPECT_TRUE(driver->IsVisible(gift));
    EXPECT_TRUE(OnScreen(gift + "/Panel", {540, 960}));
    ASSERT_TRUE(driver->Click(claim));
    Step();
    EXPECT_FLOAT_EQ(wallet->data->AvailableAmount(ResourceType::gems), before + NarrativeManager::giftGems);
    EXPECT_FALSE(driver->IsVisible(gift));
    EXPECT_FALSE(director->gameIsPaused);
}

}  // namespace
