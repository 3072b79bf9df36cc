/*
 * Checks the rules the hub follows when menus, panels, HUD and screen fades are shown or hidden. A
 * test places stand-alone menu objects under their own canvases, assigns them to the hub's fields,
 * calls StartHub and then drives the hub's methods. Results are read from active flags, the pause
 * state, the HUD, and the counts of saves, haptic pulses and sounds. Fields and preferences that
 * the hub reads at its start must be set before StartHub. Tests that loop over cases run TearDown
 * and SetUp themselves where a case needs a fresh hub.
 */
#include <functional>
#include <string>
#include <vector>

#include "HubFixture.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "game/state/Prefs.h"
#include "hoplark/HLIAP.h"

namespace hub_test {
namespace {

using MenuProtocol = HubTest;

// CheckCanvas switches the parent canvas only, while ActivateObject switches the object and its
// canvas together. For the case true, true, false the first call hides the canvas over a menu that
// stays active, and the second brings the canvas back.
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
        // The opposite of the request is used because the canvas already matches the request, so
        // this call has to change it.
        UIManager::ActivateObject(menu, !c.request);
        EXPECT_EQ(canvas->activeSelf(), !c.request);
        EXPECT_EQ(menu->activeSelf(), !c.request);
        EXPECT_EQ(Visible(menu), !c.request) << "shown only with its canvas";
    }
    // An object without a parent, and no object at all, are left as they are.
    engine::GameObject* loose = Object("Loose", false);
    UIManager::CheckCanvas(loose, true);
    EXPECT_FALSE(loose->activeSelf());
    // There is nothing to compare here: the test passes this line if the call returns.
    UIManager::CheckCanvas(nullptr, true);
    // Without a parent there is no canvas to switch, yet the object itself must still be
    // activated.
    UIManager::ActivateObject(loose, true);
    EXPECT_TRUE(loose->activeSelf());
}

TEST_F(MenuProtocol, OpeningAndClosingGiveTheHeavyPulseAndMenuSoundAndTouchNoMenu) {
    engine::GameObject* menu = Menu("Menu");
    StartHub();
    // The second false closes what is already closed, so three calls must give three pulses and
    // three sounds.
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
    // The mission column counts only in rows that own MissionUnlock. In the other rows the panel
    // is expected to stay as it was created.
    const std::vector<Case> cases = {
        {"fresh, shown", {}, true, true, false, false, false},
        {"rats pass owned", {"RatPassunlocked"}, true, true, true, false, false},
        {"skill owned, missions open", {"Skillunlocked", "MissionUnlock"}, true, true, false, true, true},
        {"everything, hidden", {"RatPassunlocked", "Skillunlocked", "MissionUnlock"}, false, false, true, true, false},
    };
    for (const Case& c : cases) {
        // Each case needs a hub that starts with its own preferences. Here SetUp comes first and
        // TearDown last, inside the pair that gtest runs around the whole body.
        SetUp();
        for (const std::string& k : c.keys) prefs().SetInt(k, 0);  // presence counts, not the value
        // The HUD objects start in the opposite state of the flag, so a correct result can come
        // only from the call and not from the way they were created.
        engine::GameObject* level = Object("LevelPanel", !c.show);
        engine::GameObject* counters = Object("Counters", !c.show);
        engine::GameObject* rat = Object("RatButton", false);
        engine::GameObject* skill = Object("SkillButton", false);
        engine::GameObject* mission = Menu("Mission", !c.show, !c.show);
        hub->ObjectToHide = {level, counters};
        hub->ratQuestButton = rat;
        hub->SkillQuestButton = skill;
        hub->Mission = mission;
        // The item buttons are decided at the start from the stored keys, so both the keys and the
        // button fields have to be in place by now.
        StartHub();
        hub->ObjectActivation(c.show);
        EXPECT_EQ(level->activeSelf(), c.hud) << c.what;
        EXPECT_EQ(counters->activeSelf(), c.hud) << c.what;
        EXPECT_EQ(rat->activeSelf(), c.ratButton) << c.what << ": set at start and left by a hide";
        EXPECT_EQ(skill->activeSelf(), c.skillButton) << c.what;
        // Without the key the panel keeps its starting state, which is the opposite of the flag:
        // with show true it began hidden and stays hidden. With the key it follows the flag.
        const bool missionTouched = Prefs().HasKey("MissionUnlock");
        EXPECT_EQ(Visible(mission), missionTouched ? c.mission : !c.show) << c.what;

        // Passing true means hide. The rat and skill buttons survived the HUD switch above and go
        // only through this call.
        hub->CheckUnlockableUI(true);
        EXPECT_FALSE(rat->activeSelf()) << c.what << ": hiding hides the item buttons even when owned";
        EXPECT_FALSE(skill->activeSelf()) << c.what;
        TearDown();
    }
}

// Every menu: its canvas with it, the pause on opening with the HUD left alone, the resume with the
// HUD shown again on closing, and a save on closing only for the menus that change progress.
TEST_F(MenuProtocol, EveryMenuPausesOnOpeningAndResumesOnClosingSavingWhereItShould) {
    using Op = std::function<void(UIManager&, bool)>;
    // Pointers to members let one table name the hub's fields before the hub of each case exists.
    // A null alert marks a menu without an alert dot.
    struct Case {
        const char* name;
        UIManager::Object UIManager::*menu;
        Op op;
        bool saves;
        UIManager::Object UIManager::*alert = nullptr;
    };
    // Two entries reach a field that another entry also uses, through the call that takes an extra
    // argument, so both ways of opening the shop and the control panel must obey the same rules.
    const std::vector<Case> cases = {
        {"PlayerUpgrade", &UIManager::UpgradeShop, [](UIManager& h, bool b) { h.ActivatePlayerUpgrade(b); }, true},
        {"Farm", &UIManager::FarmMenu, [](UIManager& h, bool b) { h.ActivateFarmMenu(b, nullptr); }, true},
        {"BlackMarket", &UIManager::BMMenu, [](UIManager& h, bool b) { h.ActivateBMMenu(b, nullptr); }, true},
        {"RobotMarket", &UIManager::MRMenu, [](UIManager& h, bool b) { h.ActivateMRMenu(b, nullptr); }, true},
        {"Shop", &UIManager::IAPMenu, [](UIManager& h, bool b) { h.ActivateIAPMenu(b); }, true},
        {"ShopFragments", &UIManager::IAPMenu, [](UIManager& h, bool b) { h.ActivateIAPMenuSpecific(b, 1); }, true},
        {"Skills", &UIManager::SkillsQuestMenu, [](UIManager& h, bool b) { h.ActivateSkillsQuestMenu(b); }, false,
         &UIManager::NotifSkillsAlert},
        {"ControlPanel", &UIManager::ControlPanelMenu, [](UIManager& h, bool b) { h.ActivateControlPanelMenu(b); },
         false},
        {"ControlPanelOf", &UIManager::ControlPanelMenu,
         [](UIManager& h, bool b) { h.ActivateControlPanelMenu(b, 2); }, false},
        {"Arena", &UIManager::ArenaMenu, [](UIManager& h, bool b) { h.ActivateArenaMenu(b); }, false},
        {"RatsChest", &UIManager::RatsChest, [](UIManager& h, bool b) { h.ActivateRatsChestMenu(b); }, false,
         &UIManager::NotifRatAlert},
    };
    for (const Case& c : cases) {
        // The fixture that gtest set up is taken down first, so pulses, sounds and saves are
        // counted from zero for each menu.
        TearDown();
        SetUp();
        // The object is named after the case because OpenMenuName reports the object's name, not
        // the name of the hub's field.
        engine::GameObject* menu = Menu(c.name);
        engine::GameObject* canvas = menu->transform()->parent()->gameObject();
        hub->*c.menu = menu;
        engine::GameObject* alert = Object("Alert");
        // In cases without an alert field the dot is left unattached, and it must then stay active
        // after the menu opens.
        if (c.alert) hub->*c.alert = alert;
        StartHub();

        c.op(*hub, true);
        EXPECT_TRUE(canvas->activeSelf() && menu->activeSelf()) << c.name;
        EXPECT_TRUE(Paused()) << c.name;
        EXPECT_TRUE(HudShown()) << c.name << ": opening pauses with the hide flag off";
        EXPECT_EQ(hub->OpenMenuName(), c.name);
        EXPECT_EQ(alert->activeSelf(), !c.alert) << c.name << ": opening clears the menu's alert dot";
        EXPECT_EQ(saves, 0) << c.name;

        // Opening left the HUD visible, so it is hidden by hand. Otherwise the check after closing
        // would hold even if closing did nothing to it.
        narrativeHud->SetActive(false);
        c.op(*hub, false);
        EXPECT_FALSE(menu->activeSelf()) << c.name;
        EXPECT_FALSE(canvas->activeSelf()) << c.name << ": the canvas goes with the menu";
        EXPECT_FALSE(Paused()) << c.name;
        EXPECT_TRUE(HudShown()) << c.name << ": closing resumes with the show flag";
        EXPECT_EQ(hub->OpenMenuName(), "");
        EXPECT_EQ(saves, c.saves ? 1 : 0) << c.name;
        // One pulse and one sound belong to the opening, one of each to the closing.
        EXPECT_EQ(Haptics(HapticTypes::HeavyImpact), 2) << c.name;
        EXPECT_EQ(MenuSounds(), 2) << c.name;
    }
}

TEST_F(MenuProtocol, ClosingAnyMenuResumesPlayEvenWithAnotherStillOpen) {
    hub->UpgradeShop = Menu("UpgradeShop");
    hub->IAPMenu = Menu("Shop");
    StartHub();
    hub->ActivatePlayerUpgrade(true);
    hub->ActivateIAPMenu(true);
    // The shop was opened last, but the upgrade shop is reported, so the name does not follow the
    // order of opening.
    EXPECT_EQ(hub->OpenMenuName(), "UpgradeShop");
    hub->ActivateIAPMenu(false);
    EXPECT_FALSE(Paused()) << "the last call wins: pauses do not nest";
    EXPECT_TRUE(hub->UpgradeShop->activeInHierarchy());
    hub->ActivatePlayerUpgrade(false);
    EXPECT_FALSE(Paused());
    // Each of the two closings saves once, and the openings add nothing.
    EXPECT_EQ(saves, 2);
}

TEST_F(MenuProtocol, TheRatsChestLeavesTheGamePausedWhenADialogueOpenedOverIt) {
    hub->RatsChest = Menu("RatsChest");
    // The box is active together with its canvas, as during a running dialogue, before the chest
    // is opened.
    engine::GameObject* box = Menu("NarrativeBox", true, true);
    narrative->NarrativeBox = box;
    StartHub();
    hub->ActivateRatsChestMenu(true);
    hub->ActivateRatsChestMenu(false);
    EXPECT_FALSE(hub->RatsChest->activeSelf());
    EXPECT_TRUE(Paused()) << "the dialogue box still holds the game";
    // Hiding the box does not resume the game by itself in this test. The chest is opened and
    // closed once more, and that closing finds no dialogue in the way.
    box->SetActive(false);
    hub->ActivateRatsChestMenu(true);
    hub->ActivateRatsChestMenu(false);
    EXPECT_FALSE(Paused());
}

TEST_F(MenuProtocol, ArenaPanelsResumeWithoutTheHudAndShadeTheScreenBehindThem) {
    engine::GameObject* bgObject = Object("BG", false);
    engine::Image* bg = bgObject->AddComponent<engine::Image>();
    // The shade starts fully opaque, so the low alpha after opening shows that the fade resets it
    // before it begins.
    bg->color = {0, 0, 0, 1};
    hub->BG = bg;
    hub->WinWave = Object("WinWave", false);
    hub->WaveInfo = Object("WaveInfo", false);
    hub->WavePowerUp = Object("WavePowerUp", false);
    StartHub();

    hub->ActivateWinArena(true, ResourceType::gems, 5, {});
    EXPECT_TRUE(Paused());
    EXPECT_TRUE(HudShown());
    EXPECT_TRUE(bgObject->activeSelf());
    EXPECT_LT(bg->color.a, 0.1f) << "the shade fades in from nothing";
    // Forty frames are enough for both the fade to 0.8 and the bounce of the panel to finish.
    Step(40);
    EXPECT_FLOAT_EQ(bg->color.a, 0.8f);
    EXPECT_EQ(hub->WinWave->transform()->localScale(), engine::Vector3(1, 1, 1)) << "the bounce settles at its scale";
    hub->ActivateWinArena(false, ResourceType::gems, 5, {});
    EXPECT_FALSE(Paused());
    EXPECT_FALSE(HudShown()) << "closing an arena panel leaves the HUD hidden";
    EXPECT_FALSE(hub->WinWave->activeSelf());
    // The shade object may be switched off only after its fade, so the frames have to run before
    // it is checked.
    Step(40);
    EXPECT_FALSE(bgObject->activeSelf()) << "the shade fades out and goes";

    struct Case {
        std::function<void(UIManager&, bool)> op;
        bool shadeAfterClosing;
    };
    // The two wave panels differ in one point: closing the wave info leaves the shade on, closing
    // the power-up panel takes it away.
    const Case cases[] = {{[](UIManager& h, bool on) { h.ActiveWaveInfoPanel(on); }, true},
                          {[](UIManager& h, bool on) { h.ActiveWavePowerUpPanel(on); }, false}};
    for (const Case& c : cases) {
        c.op(*hub, true);
        Step(40);
        EXPECT_TRUE(bgObject->activeSelf());
        c.op(*hub, false);
        Step(40);
        EXPECT_EQ(bgObject->activeSelf(), c.shadeAfterClosing);
        EXPECT_FALSE(Paused());
        // The first case leaves the shade on, so it is switched off by hand. The next opening then
        // has to show it again by itself.
        bgObject->SetActive(false);
    }
}

TEST_F(MenuProtocol, TheDelayedHudSwitchWaitsItsGameTime) {
    engine::GameObject* level = Object("LevelPanel");
    hub->ObjectToHide = {level};
    StartHub();
    hub->ShowHideDelayed(false, 0);
    Step();
    EXPECT_FALSE(level->activeSelf()) << "no delay: the next frame";
    hub->ShowHideDelayed(true, 1.0f);
    // The one second delay ends between frame 45 and frame 55, which leaves room on both sides for
    // rounding of the frame time.
    Step(45);
    EXPECT_FALSE(level->activeSelf());
    Step(10);
    EXPECT_TRUE(level->activeSelf());
}

TEST_F(MenuProtocol, TheFadeRunsItsCallbackAndHidesOnlyWhenItEndsTransparent) {
    struct Case {
        float from, to;
        bool shownAfter;
    };
    // The last case ends at half opacity and must stay visible like the full one, since only an
    // end at 0 hides the image and its canvas.
    for (const Case c : {Case{1, 0, false}, Case{0, 1, true}, Case{0, 0.5f, true}}) {
        TearDown();
        SetUp();
        engine::GameObject* fade = Menu("Transition");
        engine::Image* image = fade->AddComponent<engine::Image>();
        // The image begins opaque, so the two fades from 0 show that the start value comes from
        // the argument and not from the current colour. The unequal channels reveal a change of
        // anything but the alpha.
        image->color = {0.1f, 0.2f, 0.3f, 1};
        hub->Transition = image;
        StartHub();
        int called = 0;
        hub->PlayTransition(c.from, c.to, 0.5f, [&] { ++called; });
        EXPECT_TRUE(Visible(fade));
        EXPECT_NEAR(image->color.a, c.from, 0.1f) << "the fade starts from the given opacity";
        // Thirty-five frames outlast the half second. The counter also catches a callback that
        // runs more than once.
        Step(35);
        EXPECT_EQ(called, 1);
        EXPECT_FLOAT_EQ(image->color.a, c.to);
        EXPECT_FLOAT_EQ(image->color.g, 0.2f) << "only the alpha fades";
        EXPECT_EQ(fade->activeSelf(), c.shownAfter) << c.from << "->" << c.to;
        EXPECT_EQ(fade->transform()->parent()->gameObject()->activeSelf(), c.shownAfter);
    }
}

TEST_F(MenuProtocol, TheOpenMenuIsTheTopOne) {
    hub->UpgradeShop = Menu("UpgradeShop");
    hub->PopUpReward = Menu("PopUpReward");
    StartHub();
    EXPECT_EQ(hub->OpenMenuName(), "");
    hub->ActivatePlayerUpgrade(true);
    // The pop-up is shown without a hub call of its own, so the reported name must come from what
    // is active and not from a record of openings.
    UIManager::ActivateObject(hub->PopUpReward.Get(), true);
    EXPECT_EQ(hub->OpenMenuName(), "PopUpReward") << "a pop-up sits above the menu";
    // Only the canvas is hidden and the menu object stays active, so its own flag is not enough to
    // count as open.
    hub->UpgradeShop->transform()->parent()->gameObject()->SetActive(false);
    UIManager::ActivateObject(hub->PopUpReward.Get(), false);
    EXPECT_EQ(hub->OpenMenuName(), "") << "a menu whose canvas is hidden is not open";
}

// The start-up offer waits for the store module: never on the very first start, and a store that
// reports a failure drops the hub's listener.
TEST_F(MenuProtocol, TheStartUpOfferListensToTheStoreOnlyAfterTheFirstStart) {
    for (const bool later : {false, true}) {
        TearDown();
        SetUp();
        // StartHub writes this key itself, so a later start can be imitated only by storing it
        // beforehand.
        if (later) prefs().SetInt("firstInit", 1);
        hoplark::HLIAPManager* store = hoplark::HLIAPManager::Instance();
        ASSERT_FALSE(store->IsInitialized());
        // The callback list is shared and not owned by the hub, so the test compares with the
        // count before the start instead of expecting 0 or 1.
        const int before = hoplark::HLIAP::Callbacks().OnInitialized.Count();
        StartHub();
        EXPECT_EQ(prefs().GetInt("firstInit", 0), 1);
        EXPECT_EQ(hoplark::HLIAP::Callbacks().OnInitialized.Count(), before + (later ? 1 : 0)) << later;
        // On a later start this report removes the listener and the count falls back by one. On
        // the first start no listener was added and it stays the same.
        hoplark::HLIAP::Callbacks().OnInitialized.Invoke(false);
        EXPECT_EQ(hoplark::HLIAP::Callbacks().OnInitialized.Count(), before) << "a failed store shows nothing";
    }
}

}  // namespace
}  // namespace hub_test
