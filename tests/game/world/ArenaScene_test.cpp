/*
 * Plays the built main scene through its screens, as a player would, and checks what they show and
 * what ends up in the preferences. A test writes its preferences first, then calls Build, which
 * makes the scene start from them, then opens a menu through the hub and lets time run. The arena
 * tests follow a run from ticket to first wave; the chest tests cover the rows, the reward lanes
 * and claims that outlive a restart.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "game/play/RatAi.h"
#include "game/play/RatsManager.h"
#include "game/state/ResourcesManager.h"
#include "game/state/RessourcesData.h"
#include "game/ui/ArenaPanels.h"
#include "game/ui/RatsChestPanel.h"
#include "game/ui/UIManager.h"
#include "game/ui/WavePanels.h"
#include "game/world/ArenaManager.h"
#include "game/world/NarrativeManager.h"
#include "tests/game/MainScene.h"

namespace {

using engine::Vector2;

// Paths from the scene's root down to each screen's panel; tests append a child's name, so
// renaming an object in the content breaks them here.
constexpr const char* kMenu = "UIHub/ArenaMenuCanvas/ArenaMenu/Panel";
constexpr const char* kPowerUps = "UIHub/WavePowerUpCanvas/WavePowerUp/Box";
constexpr const char* kChest = "UIHub/RatsChestCanvas/RatsChest/Panel";

// The content's main scene, driven through the arena's and the rats chest's screens.
class ArenaScene : public testscene::MainSceneRig {
protected:
    // Fetches the two managers for the scene just built. A test that builds twice gets fresh
    // pointers, and those of the earlier scene must not be used again.
    void AfterBuild() override {
        hub = UIManager::Instance();
        arena = ArenaManager::Instance();
        ASSERT_NE(hub, nullptr);
        ASSERT_NE(arena, nullptr);
    }

    UIManager* hub = nullptr;
    ArenaManager* arena = nullptr;
};

TEST_F(ArenaScene, TheMenuListsEveryWaveAndEntersARunWithMouseOrTouchInPortraitAndLandscape) {
    struct Case {
        Vector2 screen;
        int pointer;
    };
    for (const Case& k : {Case{{540, 960}, 0}, Case{{1280, 720}, 1}}) {
        SCOPED_TRACE(k.pointer == 0 ? "mouse, portrait" : "touch, landscape");
        // Each case needs its own scene, so SetUp and TearDown are called by hand inside the loop,
        // besides the framework's own calls. Both therefore have to bear being run again.
        SetUp();
        prefs().SetInt("arenaTickets", 3);
        // Any value other than 1 would do: it shows that opening the menu resets the wave.
        prefs().SetInt("CurrentWave", 7);
        Build(k.screen);
        hub->ActivateArenaMenu(true);
        Run(0.5f);
        EXPECT_EQ(prefs().GetInt("CurrentWave"), 1) << "opening the menu starts over at wave 1";
        EXPECT_EQ(driver->TextOf(std::string(kMenu) + "/Tickets/Count"), "3/2");
        const engine::GameObject* rows = driver->Find(std::string(kMenu) + "/Viewport/Rows");
        ASSERT_NE(rows, nullptr);
        // One row for each wave and one more, so the count follows the content instead of a fixed
        // number.
        EXPECT_EQ(rows->transform()->childCount(), static_cast<int>(arena->Waves.size()) + 1) << "and the weapon's row";
        ExpectOnScreen(kMenu, k.screen);
        ExpectOnScreen(std::string(kMenu) + "/EnterButton", k.screen);
        ASSERT_TRUE(Press(std::string(kMenu) + "/EnterButton", k.pointer));
        EXPECT_FALSE(driver->IsVisible(kMenu));
        // Entering costs one ticket, 3 - 1 = 2, taken at the press and before the arena is
        // reached.
        EXPECT_EQ(prefs().GetInt("arenaTickets"), 2);
        // Time for the move into the arena; the power-up pick opens at its end, so the checks
        // below would fail if made straight after the press.
        Run(2.5f);
        EXPECT_TRUE(arena->isArena);
        ASSERT_TRUE(driver->IsVisible(kPowerUps)) << "the power-up pick comes before the first wave";
        EXPECT_FALSE(driver->IsVisible(std::string(kPowerUps) + "/WaveBefore")) << "no wave before wave 1";
        Run(0.6f);  // its bounce-in over
        ExpectOnScreen(kPowerUps, k.screen);
        ASSERT_TRUE(Press(std::string(kPowerUps) + "/Continue", k.pointer));
        Run(3);
        EXPECT_FALSE(driver->IsVisible(kPowerUps));
        EXPECT_EQ(arena->ratsToKill, 4);
        EXPECT_TRUE(driver->IsVisible("UIHub/ArenaHudCanvas/ArenaHud/ArenaUI"));
        int alive = 0;
        // The arena lies far from the hub, beyond z 900. The position keeps the hub's own enemies
        // out of the count, which must match ratsToKill.
        for (const RatAi* rat : rt->FindObjectsOfType<RatAi>())
            if (rat->transform()->position().z > 900) ++alive;
        EXPECT_EQ(alive, 4);
        TearDown();
    }
}

TEST_F(ArenaScene, WithoutTicketsTheEnterButtonShowsTheRefill) {
    prefs().SetInt("arenaTickets", 0);
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds, or 01:02:05.
    prefs().SetFloat("ArenaTicketTimer", 3725);
    Build();
    hub->ActivateArenaMenu(true);
    Run(0.1f);
    // Just the first seven characters are compared, since the last digit may already have dropped
    // while the menu was open.
    EXPECT_EQ(driver->TextOf(std::string(kMenu) + "/EnterButton").substr(0, 7), "01:02:0") << "the countdown runs";
    // The result of the press is not checked; what counts is that after 3 seconds the menu is
    // still up, no run has begun and no ticket was taken.
    Press(std::string(kMenu) + "/EnterButton", 0);
    Run(3);
    EXPECT_TRUE(driver->IsVisible(kMenu));
    EXPECT_FALSE(arena->isArena);
    EXPECT_EQ(prefs().GetInt("arenaTickets"), 0);
}

// --- the rats chest ---

struct ChestRow {
    eRat rat;
    int kills;
};

class RatsChestScene : public ArenaScene {
protected:
    // Opens the chest through the hub, as the game does, and gives it 0.3 s to fill. Returns null
    // if the object is missing, so callers check the result before using it.
    RatsChestPanel* Open() {
        hub->ActivateRatsChestMenu(true);
        Run(0.3f);
        const engine::GameObject* menu = driver->Find("UIHub/RatsChestCanvas/RatsChest");
        return menu ? menu->GetComponent<RatsChestPanel>() : nullptr;
    }
};

// The rows are built ahead, a few a frame from a second after the start (and after a reset); an opening
// before they are all there builds the rest. Whenever it opens, the screen shows the same rows.
TEST_F(RatsChestScene, EverySpeciesHasARowAndItsReachedStagesByLane) {
    // How far the building ahead has come when the screen is opened. The checks after the opening
    // are the same for all four, which is what proves the result does not depend on the moment.
    enum class Ahead { None, Part, All, AfterAReset };
    struct Case {
        const char* name;
        bool pass;
        Ahead ahead;
    };
    const Case cases[] = {{"opened at once", false, Ahead::None},
                          {"opened at once, with the pass", true, Ahead::None},
                          {"some rows built ahead", true, Ahead::Part},
                          {"every row built ahead", false, Ahead::All},
                          {"built ahead again after a reset", true, Ahead::AfterAReset}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        prefs().SetInt("RatPassunlocked", 1);
        if (c.pass) prefs().SetInt("RatsPass", 1);
        prefs().SetInt("ratKilledBase_Normal", 12);  // two stages of 1 and 10
        Build();
        const auto species = RatsManager::Instance()->GetRatDefinitionsInRatChest();
        // More than 4 species leave room for a state with at least three rows built and some still
        // to come.
        ASSERT_GT(species.size(), 4u);
        auto* chest = driver->Find("UIHub/RatsChestCanvas/RatsChest")->GetComponent<RatsChestPanel>();
        ASSERT_NE(chest, nullptr);
        EXPECT_TRUE(chest->ratsChestPropertyPanel.empty()) << "nothing built in the start's busy frames";
        // Stops after 200 frames, so a chest that never finishes fails the checks below instead of
        // hanging the test.
        const auto buildAhead = [&] {
            for (int i = 0; i < 200 && !chest->isSetUp; ++i) Step();
        };
        if (c.ahead == Ahead::Part)
            for (int i = 0; i < 200 && chest->ratsChestPropertyPanel.size() < 3; ++i) Step();
        if (c.ahead == Ahead::All || c.ahead == Ahead::AfterAReset) buildAhead();
        if (c.ahead == Ahead::AfterAReset) {
            // Must drop the rows and the set-up flag together; with the flag left on, the second
            // building ahead would end before its first frame.
            chest->ResetPanel();
            Step();
            EXPECT_TRUE(chest->ratsChestPropertyPanel.empty());
            buildAhead();
        }
        if (c.ahead == Ahead::Part) {
            EXPECT_GE(chest->ratsChestPropertyPanel.size(), 3u);
            EXPECT_LT(chest->ratsChestPropertyPanel.size(), species.size());
        }
        if (c.ahead == Ahead::All || c.ahead == Ahead::AfterAReset) {
            EXPECT_TRUE(chest->isSetUp);
            EXPECT_FALSE(hub->RatsChest->activeSelf()) << "built while closed";
        }
        ASSERT_EQ(Open(), chest);
        ASSERT_EQ(chest->ratsChestPropertyPanel.size(), species.size());
        // Counts the objects under the holder as well as the list, because rows left from before a
        // reset could be missing from the list and still be on screen.
        EXPECT_EQ(static_cast<size_t>(chest->holder->childCount()), species.size()) << "no row left over from before";
        for (size_t i = 0; i < species.size(); ++i) {
            const RatsChestPropertyPanel* row = chest->ratsChestPropertyPanel[i].Get();
            EXPECT_EQ(row->ratType, species[i].rat) << i;
            EXPECT_EQ(row->ratNumber->text(), std::to_string(i + 1)) << i;
        }
        // Two stages are reached, each with a normal and a pass reward: 2 x 2 = 4 with the pass, 2
        // without it.
        EXPECT_EQ(chest->ClaimableCount(), c.pass ? 4 : 2);
        RatsChestPropertyPanel* first = chest->ratsChestPropertyPanel.front().Get();
        ASSERT_EQ(first->ratType, eRat::Base_Normal);
        EXPECT_TRUE(first->ratImage->gameObject()->activeSelf());
        RatsChestPropertyPanel* second = chest->ratsChestPropertyPanel[1].Get();
        EXPECT_FALSE(second->ratImage->gameObject()->activeSelf()) << "not yet discovered";
        EXPECT_TRUE(second->notDiscover->activeSelf());
        // Index 1 is the stage of 10 kills, which 12 kills have reached. Its normal reward can be
        // collected either way, its pass reward only with the pass.
        const RatsChestSubPropertyPanel* reached = first->ratsChestSubPropertyPanel[1].Get();
        EXPECT_TRUE(reached->normalReward.collectButton->interactable);
        EXPECT_EQ(reached->passReward.collectButton->interactable, c.pass);
        EXPECT_EQ(reached->passReward.Lock->gameObject()->activeSelf(), !c.pass);
        const RatsChestSubPropertyPanel* open = first->ratsChestSubPropertyPanel[2].Get();
        EXPECT_TRUE(open->amountToKillText->gameObject()->activeSelf()) << "the next stage counts";
        const RatsChestSubPropertyPanel* later = first->ratsChestSubPropertyPanel[3].Get();
        EXPECT_FALSE(later->amountToKillText->gameObject()->activeSelf()) << "a stage after an open one is locked";
        EXPECT_TRUE(later->Lock->activeSelf());
        EXPECT_TRUE(chest->ClaimAllBtn->interactable);
        TearDown();
    }
}

TEST_F(RatsChestScene, AClaimIsPaidAndSavedBeforeItsPopUpAndClaimAllQueuesOneAtATime) {
    const std::filesystem::path save = std::filesystem::temp_directory_path() /
                                       ("scrapbot-chest-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".sqlite");
    // Removes a file left by an earlier run, so the store starts empty and no claim is already
    // marked.
    std::filesystem::remove(save);
    auto store = std::make_unique<engine::PreferenceStore>();
    ASSERT_TRUE(store->Open(save));
    // A real store on disk takes the place of the current one, because the test closes the game
    // and has to read the claims back from the file.
    engine::PreferenceStore::SetInstance(std::move(store));
    prefs().SetInt("RatPassunlocked", 1);
    prefs().SetInt("RatsPass", 1);
    prefs().SetInt("ratKilledBase_Normal", 12);
    prefs().Save();
    Build();
    RatsChestPanel* chest = Open();
    ASSERT_NE(chest, nullptr);
    RatsChestSubPropertyPanel* stage = chest->ratsChestPropertyPanel.front()->ratsChestSubPropertyPanel[0].Get();
    const float money = Balance(stage->normalReward.ressourceType);
    ASSERT_TRUE(stage->normalReward.collectButton->Press());
    EXPECT_FLOAT_EQ(Balance(stage->normalReward.ressourceType), money + stage->normalReward.amount) << "paid at once";
    EXPECT_EQ(hub->OpenMenuName(), "PopUpReward");
    // Four rewards were open, two stages with two lanes each; one has been claimed, so 4 - 1 = 3
    // remain.
    EXPECT_EQ(chest->ClaimableCount(), 3);

    ASSERT_TRUE(chest->ClaimAllBtn->Press());
    EXPECT_EQ(chest->ClaimableCount(), 0);
    EXPECT_FALSE(chest->ClaimAllBtn->interactable);
    // The pop-up of the single claim is still showing, so the three from claiming all wait behind
    // it.
    EXPECT_EQ(hub->popUps().Waiting(), 3u) << "one pop-up showing, three waiting their turn";

    // The game stops before any pop-up is collected: the next start finds every claim paid and marked.
    const float gems = Balance(ResourceType::gems);
    // Drops the scene with its pop-ups still uncollected. The gem balance was read just before, as
    // the wallet goes with the scene.
    rt.reset();
    auto reopened = std::make_unique<engine::PreferenceStore>();
    // Opened afresh from the same file, so the keys checked next come from disk and not from the
    // first store's memory.
    ASSERT_TRUE(reopened->Open(save));
    engine::PreferenceStore::SetInstance(std::move(reopened));
    // A key joins the lane, the species and the stage index from zero:
    // NormalRewardCollectedBase_Normal1 is the normal reward of the second stage.
    for (const char* key : {"NormalRewardCollectedBase_Normal0", "NormalRewardCollectedBase_Normal1",
                            "PassRewardCollectedBase_Normal0", "PassRewardCollectedBase_Normal1"})
        EXPECT_TRUE(prefs().HasKey(key)) << key;
    Build();
    // The same balance after the restart shows that the gems were saved at the claim and are not
    // paid a second time.
    EXPECT_FLOAT_EQ(Balance(ResourceType::gems), gems);
    RatsChestPanel* again = Open();
    EXPECT_EQ(again->ClaimableCount(), 0);
    EXPECT_FALSE(again->ClaimAllBtn->interactable);
    // Called by hand so that the scene is gone before the file it was using is removed.
    TearDown();
    std::filesystem::remove(save);
}

}  // namespace
