/*
 * Checks the narrative director against a small hand-built world: pausing, the stepwise first run,
 * dialogues, camera focus, area and portal cut-scenes, the gift and the dialogues around death and
 * low health. Tests trigger it directly or through the robot, the level manager and areas, then
 * read the result from the rig's box, the robot's flags, the camera target and the stored keys.
 * Time moves just when a test steps the runtime, so delays are pinned by checking shortly before
 * and shortly after they end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/play/MovementController.h"
#include "game/play/PlayerStates.h"
#include "game/play/RobotController.h"
#include "game/play/WeaponManager.h"
#include "game/state/LevelManager.h"
#include "game/state/RessourcesData.h"
#include "game/state/ResourcesManager.h"
#include "game/state/services/LocalizationService.h"
#include "game/ui/UIManager.h"
#include "game/world/Area.h"
#include "game/world/AreaManager.h"
#include "tests/game/play/PlayFixture.h"
#include "tests/game/world/DirectorRig.h"

namespace narrative_test {
namespace {

// Every key reads as its short name: "NARRATIVEMANAGER_4" shows "N4", "DIALOGBOX_6" shows "D6".
std::string TestTable() {
    // Gives 17 narrative and 7 dialogue entries. The first loop skips the comma while the string
    // is still empty, because a leading comma would make the JSON invalid.
    std::string entries;
    for (int i = 1; i <= 17; ++i)
        entries += (entries.empty() ? "" : ",") + std::string("\"NARRATIVEMANAGER_") + std::to_string(i) +
                   "\":{\"en\":\"N" + std::to_string(i) + "\"}";
    // The comma can be unconditional here since the first loop has already written entries.
    for (int i = 1; i <= 7; ++i)
        entries += ",\"DIALOGBOX_" + std::to_string(i) + "\":{\"en\":\"D" + std::to_string(i) + "\"}";
    return R"({"locales":[{"code":"en","name":"English"}],"entries":{)" + entries + "}}";
}

// The robot (vitals, movement, weapon), the wallet, two safe zones, the camera targets of the story
// and the director with its box.
class Director : public play_test::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // The service is shared by the whole process, so the table is cleared before loading and
        // again in TearDown.
        LocalizationService::Instance().Reset();
        ASSERT_TRUE(LocalizationService::Instance().LoadTable("LocalizationTable", TestTable(), "test"));
        for (int i = 0; i < ResourceTypeCount; ++i) resources.Slot(static_cast<ResourceType>(i))->type =
            static_cast<ResourceType>(i);
        // Area 0 starts open and the others locked. Area 3 alone has its third value set, and it
        // is the one the experience test expects to open through a portal.
        game.areas = {{false, 0, false, false}, {true, 0, false, false}, {true, 1, false, false},
                      {true, 2, true, false}};
        game.subareas = {{false}, {true}};

        player.playerData.maxHealth.initialValue = 100;
        vitals = Build<PlayerStates>("Robot", &robotObject);
        movement = robotObject->AddComponent<MovementController>();
        robotObject->AddComponent<RobotController>();
        // Vitals, movement and controller share one object, so its build ends after the last of
        // them is added.
        robotObject->EndBuild();
        weapon = Build<WeaponManager>("Weapon");
        weapon->gameObject()->EndBuild();
        engine::GameObject* walletObject = nullptr;
        wallet = Build<ResourcesManager>("Wallet", &walletObject);
        wallet->data = &resources;
        walletObject->EndBuild();
        GameManager* hub = GameManager::Instance();
        hub->SafeZonePos = {Target("SafeZone0"), Target("SafeZone1")};

        // The rig is built on the robot's transform, so the robot has to exist first.
        box.Build(*rt, robotObject->transform());
        NarrativeManager* d = box.director;
        d->Area0View = Target("Area0View");
        d->Area1View = Target("Area1View");
        d->WeaponShop = Target("WeaponShop");
        d->Area1Unlock = Target("Area1Unlock");
        d->Gate1 = Target("Gate1");
        d->BossPos = Target("BossPos");
        d->Mission = Target("Mission");
        d->SafeZoneLock2 = Target("SafeZoneLock2");
        d->Portal = Target("Portal");
        d->TutoHand = rt->CreateGameObject("TutoHand");
        for (int i = 0; i < 4; ++i) {
            // The position in the list is the area or portal number: UnlockArea(2) must look at
            // "Gate2View". The "View" suffix keeps these apart from the story's own "Gate1"
            // target.
            d->Gates.emplace_back(Target("Gate" + std::to_string(i) + "View"));
            d->BossPortals.emplace_back(Target("BossPortal" + std::to_string(i)));
        }
        // The first step comes after the targets are assigned, so the components start with them
        // in place.
        Step();
    }

    void TearDown() override {
        LocalizationService::Instance().Reset();
        PlayTest::TearDown();
    }

    // The name matters: CameraOn reports the camera's target by it, and the tests compare against
    // that.
    engine::Transform* Target(const std::string& name) { return rt->CreateGameObject(name)->transform(); }
    // The level manager at level 0 of a three-entry experience table.
    LevelManager* LevelsOfSixTenAndTwenty() {
        // Table and level are set before the manager is built, so it starts from them.
        game.levels = {{6}, {10}, {20}};
        game.SetCurrentLevel(0);
        engine::GameObject* go = nullptr;
        LevelManager* level = Build<LevelManager>("Level", &go);
        go->EndBuild();
        Step();
        return level;
    }
    NarrativeManager& director() { return *box.director; }
    // Not the opposite of RobotFree: a robot with just some of its abilities back fails both, so a
    // partial release is caught.
    bool RobotStopped() const { return !movement->canMove && !weapon->canAttack && !vitals->canTakeDamage; }
    bool RobotFree() const { return movement->canMove && weapon->canAttack && vitals->canTakeDamage; }
    void RunFor(float seconds) { rt->RunSeconds(seconds, 0.02f); }

    DirectorRig box;
    RessourcesData resources;
    PlayerStates* vitals = nullptr;
    engine::GameObject* robotObject = nullptr;
    MovementController* movement = nullptr;
    WeaponManager* weapon = nullptr;
    ResourcesManager* wallet = nullptr;
};

TEST_F(Director, ThePauseHoldsTheRobotAndTheLastCallWins) {
    // p: PauseTheGame(false) as a menu opens, P: PauseTheGame(true) as a dialogue opens,
    // r: UnPauseTheGame(true), h: UnPauseTheGame(false) as the arena's panels close.
    struct Case {
        const char* calls;
        bool paused, hudShown;
        float stickiness;
    };
    // "Ph" ends unpaused with the HUD still hidden, and in "Prp" the last p pauses but leaves the
    // HUD that r brought back. The camera's stickiness is 5 while paused and 10 otherwise.
    const Case cases[] = {
        {"p", true, true, 5},   {"P", true, false, 5},  {"pPr", false, true, 10},
        {"Ph", false, false, 10}, {"prr", false, true, 10}, {"Prp", true, true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calls);
        // Brings back the free state the previous case may have left, and does so before the
        // listeners are added so it isn't counted.
        director().UnPauseTheGame(true);
        int pauses = 0, resumes = 0, expectPauses = 0, expectResumes = 0;
        const auto p = director().PauseGame.AddListener([&] { ++pauses; });
        const auto r = director().UnPauseGame.AddListener([&] { ++resumes; });
        for (const char* call = c.calls; *call; ++call) {
            const bool pause = *call == 'p' || *call == 'P';
            if (pause) director().PauseTheGame(*call == 'P');
            else director().UnPauseTheGame(*call == 'r');
            // Each call raises its event even if the state stays the same: "pPr" expects two
            // pauses and one resume.
            ++(pause ? expectPauses : expectResumes);
        }
        EXPECT_EQ(director().gameIsPaused, c.paused);
        EXPECT_TRUE(c.paused ? RobotStopped() : RobotFree());
        EXPECT_EQ(box.HudShown(), c.hudShown);
        EXPECT_EQ(box.HudHidden(), !c.hudShown);
        EXPECT_EQ(box.cutCamera->activeSelf(), c.paused);
        EXPECT_EQ(box.rig->cameraStickiness, c.stickiness);
        EXPECT_EQ(pauses, expectPauses);
        EXPECT_EQ(resumes, expectResumes);
        // The listeners hold references to this pass's counters, so they must be gone before the
        // next pass calls UnPauseTheGame.
        director().PauseGame.RemoveListener(p);
        director().UnPauseGame.RemoveListener(r);
    }
}

TEST_F(Director, ThePauseAndTheFocusTakeTheHubsButtonsAndHudWithThem) {
    engine::GameObject* hubObject = nullptr;
    UIManager* hub = Build<UIManager>("UIHub", &hubObject);
    engine::GameObject* ratButton = rt->CreateGameObject("RatQuestButton");
    engine::GameObject* counters = rt->CreateGameObject("HudCounters");
    hub->ratQuestButton = ratButton;
    hub->ObjectToHide = {counters};
    hubObject->EndBuild();
    prefs().SetInt("RatPassunlocked", 1);
    Step();

    director().PauseTheGame(true);
    EXPECT_FALSE(ratButton->activeSelf()) << "hidden even though the pass is owned";
    director().UnPauseTheGame(false);
    EXPECT_FALSE(ratButton->activeSelf());
    director().UnPauseTheGame(true);
    EXPECT_TRUE(ratButton->activeSelf());

    // An empty action is allowed, and a focus that does not pause the game hides the HUD counters
    // all the same.
    director().FocusOnObject(Target("Terminal"), 1, false, {});
    EXPECT_FALSE(counters->activeSelf());
    // The focus time of 1 s plus one frame of 0.02 s.
    RunFor(1.02f);
    EXPECT_TRUE(counters->activeSelf());
}

TEST_F(Director, ResumingInsideASafeZoneKeepsTheWeaponDown) {
    director().PauseTheGame(false);
    // Set while the game is paused, so it is the resume that must take it into account. The robot
    // then matches neither RobotFree nor RobotStopped, hence the three separate checks.
    vitals->isInSafeZone = true;
    director().UnPauseTheGame(true);
    EXPECT_TRUE(movement->canMove);
    EXPECT_TRUE(vitals->canTakeDamage);
    EXPECT_FALSE(weapon->canAttack);
}

TEST_F(Director, WithTheBoxOffTheFirstRunWalksItselfOnTimersAndStopsAtItsRelease) {
    director().CheckStep();
    EXPECT_EQ(director().step, 1);
    EXPECT_FALSE(box.BoxShown());
    EXPECT_TRUE(RobotStopped());
    EXPECT_TRUE(box.HudHidden());
    RunFor(0.48f);
    EXPECT_EQ(director().step, 1);
    RunFor(0.04f);  // step 1 ran at 0.5 s and waits its 2 s
    EXPECT_EQ(director().step, 2);
    EXPECT_EQ(box.text->text(), "N1");
    // Brings the clock to 0.52 + 1.94 = 2.46 s, just short of the 2.5 s at which step 2 runs; the
    // next call passes it.
    RunFor(1.94f);
    EXPECT_EQ(director().step, 2);
    RunFor(0.1f);  // step 2 at 2.5 s, step 3 on the next frame
    EXPECT_EQ(director().step, 4);
    // Five idle seconds show that the run really ends at 4 and no timer carries it on.
    RunFor(5);
    EXPECT_EQ(director().step, 4);
    EXPECT_EQ(prefs().GetInt("NarrativeStep", 0), 4);
    EXPECT_FALSE(box.BoxShown());
    EXPECT_TRUE(RobotFree());
    EXPECT_TRUE(box.HudShown()) << "onboardingShops is on by default";
    EXPECT_TRUE(director().TutoHand->activeSelf());
}

TEST_F(Director, WithTheBoxOnEachNextShowsOneStepUntilTheRunsRelease) {
    DirectorRig::SetSwitch(&RemoteConfigValues::useNarrativeBox, true);
    struct Shown {
        const char* text;  // nullptr: the step shows no text of its own
        const char* camera;
        bool paused;
    };
    struct Run {
        int first;
        std::vector<Shown> steps;  // the last is the release
    };
    // Each run starts where the one before it released: 0 plus four entries gives 4, 4 plus two
    // gives 6, and so on up to 16, whose five entries end at 21. Adding a step shifts the runs
    // after it.
    const Run runs[] = {
        {0, {{nullptr, "Robot", false}, {"N1", "Area0View", false}, {"N2", "Robot", false}, {nullptr, "Robot", false}}},
        {4, {{"N3", "Area1View", false}, {nullptr, "Robot", false}}},
        {6, {{"N4", "Robot", true}, {"N5", "WeaponShop", true}, {nullptr, "Robot", false}}},
        {9, {{"N6", "Robot", true}, {"N7", "Area1Unlock", true}, {nullptr, "Robot", false}}},
        {12, {{"N8", "Gate1", true}, {nullptr, "Robot", false}}},
        {14, {{"N9", "BossPos", true}, {nullptr, "Robot", false}}},
        {16,
         {{"N10", "Robot", true},
          {"N11", "Mission", true},
          {"N12", "SafeZoneLock2", true},
          {"N13", "Portal", true},
          {nullptr, "Robot", false}}},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE("run from step " + std::to_string(run.first));
        // The step is set by hand, so a run is tested without the game event that would normally
        // start it.
        director().step = run.first;
        // Emptied so that a text found below was written during this run.
        box.text->SetText("");
        director().CheckStep();  // the outside trigger
        for (size_t i = 0; i < run.steps.size(); ++i) {
            const Shown& s = run.steps[i];
            const bool release = i + 1 == run.steps.size();
            SCOPED_TRACE("step " + std::to_string(run.first + static_cast<int>(i)));
            // CheckStep has already shown the first entry; the later ones appear through a press
            // of Next.
            if (i > 0) {
                ASSERT_TRUE(box.next->Press());
            }
            // The counter moves on as soon as a step is shown, so it names the one to come: in the
            // run from 6, the second entry leaves it at 8.
            EXPECT_EQ(director().step, run.first + static_cast<int>(i) + 1);
            EXPECT_EQ(prefs().GetInt("NarrativeStep", 0), director().step);
            if (s.text) {
                EXPECT_EQ(box.text->text(), s.text);
            }
            EXPECT_EQ(box.CameraOn(), s.camera);
            EXPECT_EQ(director().gameIsPaused, s.paused);
            EXPECT_EQ(box.BoxShown(), !release);
        }
        EXPECT_FALSE(box.next->Press()) << "the released box hears no click";
        // Waits many frames without a trigger to prove that the next run doesn't begin by itself.
        Step(200);
        EXPECT_EQ(director().step, run.first + static_cast<int>(run.steps.size())) << "a run waits for its trigger";
    }
}

TEST_F(Director, TheDialogueBoxPausesShowsTheTextAndNextRunsOnlyTheLatestAction) {
    engine::Transform* mine = Target("Mine");
    std::vector<std::string> ran;
    director().OpenDialogBox(mine, "first", [&] { ran.push_back("first"); });
    // Opened again without closing: the new action has to replace the old one, or a single press
    // would run both.
    director().OpenDialogBox(mine, "Watch out", [&] { ran.push_back("second"); });
    EXPECT_TRUE(box.BoxShown());
    EXPECT_EQ(box.text->text(), "Watch out");
    EXPECT_EQ(box.CameraOn(), "Mine");
    EXPECT_TRUE(director().gameIsPaused);
    EXPECT_TRUE(box.HudHidden());
    EXPECT_TRUE(RobotStopped());
    ASSERT_TRUE(box.next->Press());
    EXPECT_EQ(ran, std::vector<std::string>{"second"});
    EXPECT_TRUE(box.BoxShown()) << "the action decides when the box closes";

    director().CloseDialogBox();
    EXPECT_FALSE(box.box->activeSelf());
    EXPECT_FALSE(box.canvas->activeSelf());
    EXPECT_FALSE(director().gameIsPaused);
    EXPECT_TRUE(box.HudShown());
    EXPECT_TRUE(RobotFree());
    EXPECT_EQ(box.CameraOn(), "Robot");
    // No listener may stay behind, as it would answer a press after the box is closed.
    EXPECT_EQ(box.next->onClick.ListenerCount(), 0);
}

TEST_F(Director, AFocusGivesPlayBackBeforeItsActionSoAMenuItOpensStaysPaused) {
    struct Case {
        const char* name;
        bool pauseTheGame;
        bool actionOpensMenu;
        bool pausedAfter;
    };
    const Case cases[] = {
        {"a focus without pause", false, false, false},
        {"a paused focus", true, false, false},
        {"a focus that opens a menu", false, true, true},
        {"a paused focus that opens a menu", true, true, true},
    };
    engine::Transform* guardian = Target("Guardian");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case may have ended with a menu holding the pause, so play is given back
        // before the listener starts counting.
        director().UnPauseTheGame(true);
        int pauses = 0;
        const auto id = director().PauseGame.AddListener([&] { ++pauses; });
        bool acted = false;
        director().FocusOnObject(guardian, 3, c.pauseTheGame, [&] {
            acted = true;
            if (c.actionOpensMenu) director().PauseTheGame(false);  // what the hub's menu opening does
        });
        EXPECT_EQ(box.CameraOn(), "Guardian");
        EXPECT_TRUE(RobotStopped());
        EXPECT_EQ(director().gameIsPaused, c.pauseTheGame);
        // Stops at 2.96 s, just short of the 3 s focus; the next 0.06 s reach 3.02 s, when the
        // action must have run.
        RunFor(2.96f);
        EXPECT_FALSE(acted);
        RunFor(0.06f);
        ASSERT_TRUE(acted);
        EXPECT_EQ(director().gameIsPaused, c.pausedAfter);
        EXPECT_EQ(RobotStopped(), c.pausedAfter);
        EXPECT_EQ(box.CameraOn(), "Robot");
        // A paused focus whose action opens a menu raises the event twice, once at its start and
        // once from the action.
        EXPECT_EQ(pauses, (c.pauseTheGame ? 1 : 0) + (c.actionOpensMenu ? 1 : 0));
        director().PauseGame.RemoveListener(id);
    }
}

TEST_F(Director, AreaAndPortalCutScenesRunTheirThreeStagesAndOfferAPack) {
    struct Case {
        bool portal;
        int index;
        bool packOffered;  // the area's offer is forced; the portal's waits for the pack timer
    };
    const Case cases[] = {{false, 1, false}, {false, 2, true}, {true, 3, false}};
    // The trailing space is deliberate: the name and the text are joined as they are, so "Ada "
    // and "N14" read "Ada N14".
    prefs().SetString("PlayerName", "Ada ");
    for (const Case& c : cases) {
        SCOPED_TRACE((c.portal ? "portal " : "area ") + std::to_string(c.index));
        // An earlier case may have written this key, which would hide whether the present one
        // offers the pack.
        engine::PreferenceStore::Instance().DeleteKey("Pack_ShowstarterPack");
        vitals->packTimer = 0;
        c.portal ? director().UnlockPortal(c.index) : director().UnlockArea(c.index);
        const std::string view = c.portal ? "BossPortal" + std::to_string(c.index) : "Gate" + std::to_string(c.index) + "View";
        EXPECT_TRUE(director().gameIsPaused);
        EXPECT_TRUE(box.HudHidden());
        EXPECT_EQ(box.CameraOn(), view);
        EXPECT_EQ(box.text->text(), c.portal ? "Ada N16" : "Ada N14");
        // The first stage lasts 1 s and is passed by one frame here. Two more seconds reach 3.02
        // s, where the scene is over and play is back.
        RunFor(1.02f);
        EXPECT_EQ(box.text->text(), c.portal ? "N17" : "N15");
        EXPECT_TRUE(director().gameIsPaused);
        RunFor(2);
        EXPECT_FALSE(director().gameIsPaused);
        EXPECT_TRUE(RobotFree());
        EXPECT_TRUE(box.HudShown());
        EXPECT_EQ(box.CameraOn(), "Robot");
        EXPECT_FALSE(box.BoxShown());
        // Leaves the offer half a second after the scene to be made, so its absence in the other
        // cases means something.
        RunFor(0.5f);
        EXPECT_EQ(prefs().HasKey("Pack_ShowstarterPack"), c.packOffered);
        EXPECT_FALSE(box.next->Press()) << "the closed box hears no click";
    }
}

TEST_F(Director, TheAreaCutSceneOpensItsAreaWithAShakeAndAMissingGateKeepsTheCameraOnTheRobot) {
    engine::GameObject* managers = nullptr;
    AreaManager* areas = Build<AreaManager>("AreaManager", &managers);
    managers->EndBuild();
    engine::GameObject* areaObject = nullptr;
    Area* area = Build<Area>("Area2", &areaObject);
    area->AreaNumber = 2;
    area->unlockType = UnlockType::MainArea;
    area->AreaManager = managers;
    areaObject->EndBuild();
    // Indexed by area number, so entries 0 and 1 are null placeholders that put the object at 2.
    areas->mainAreas = {nullptr, nullptr, areaObject};
    // Keeps indexes 0 and 1, which makes area 2 the first one without a gate.
    director().Gates.resize(2);  // no gate for area 2
    Step();

    engine::LogCapture log;
    director().UnlockArea(2);
    EXPECT_EQ(box.CameraOn(), "Robot");
    EXPECT_TRUE(log.Contains("no Gates entry for area 2"));
    // Still locked during the first stage: the area opens with the second one, after 1 s, and a
    // missing gate doesn't prevent that.
    EXPECT_TRUE(game.areas[2].locked);
    RunFor(1.02f);
    EXPECT_FALSE(game.areas[2].locked);
    EXPECT_TRUE(box.rig->isShaking || box.rig->shakeDuration > 0);
    EXPECT_TRUE(log.Contains("Narrative Manager 2: Unlock area"));
}

TEST_F(Director, TheGiftPausesAndClosingItAddsExactlyOneHundredGems) {
    resources.Slot(ResourceType::gems)->SetCurrentAmount(7);
    director().ShowGift();
    EXPECT_TRUE(box.gift->activeSelf());
    EXPECT_TRUE(box.giftCanvas->activeSelf());
    EXPECT_TRUE(director().gameIsPaused);
    EXPECT_TRUE(box.HudHidden());
    // Called by name rather than directly, which also checks that the method can be reached that
    // way.
    ASSERT_TRUE(director().CallMethod("CloseGift"));
    EXPECT_FLOAT_EQ(resources.AvailableAmount(ResourceType::gems), 107);
    EXPECT_FALSE(box.gift->activeSelf());
    EXPECT_FALSE(box.giftCanvas->activeSelf());
    EXPECT_FALSE(director().gameIsPaused);
    EXPECT_TRUE(box.HudShown());

    // With the dialogue box up the shared canvas stays.
    director().OpenDialogBox(robotObject->transform(), "D6", {});
    director().ShowGift();
    director().CloseGift();
    EXPECT_TRUE(box.giftCanvas->activeSelf());
    // The second gift adds its 100 to the 107 from before.
    EXPECT_FLOAT_EQ(resources.AvailableAmount(ResourceType::gems), 207);
}

TEST_F(Director, TheFirstDeathsDialoguesHoldTheRespawnUntilNextAndEndOnTheClosestSafeZone) {
    vitals->respawnDelay = 2;
    // Far above the maximum health of 100, so this one hit kills.
    vitals->TakeDamage(1000);
    ASSERT_TRUE(vitals->dead);
    EXPECT_EQ(box.text->text(), "D6");
    EXPECT_EQ(box.CameraOn(), "Robot");
    EXPECT_TRUE(director().gameIsPaused);
    // Longer than the respawn delay of 2 s, so a countdown that was already running would have
    // revived the robot by now.
    RunFor(5);
    EXPECT_TRUE(vitals->dead) << "the respawn waits for Next";

    ASSERT_TRUE(box.next->Press());
    EXPECT_EQ(box.text->text(), "D7");
    EXPECT_EQ(box.CameraOn(), "SafeZone1");
    // The key is written when the second dialogue ends, so the first press must not have set it
    // yet.
    EXPECT_FALSE(prefs().HasKey("TutoDeath"));
    ASSERT_TRUE(box.next->Press());
    EXPECT_EQ(prefs().GetInt("TutoDeath", 0), 1);
    EXPECT_FALSE(box.BoxShown());
    EXPECT_FALSE(director().gameIsPaused);
    // The delay of 2 s runs from the second press; two frames are added to get past it.
    RunFor(2.04f);
    EXPECT_FALSE(vitals->dead);
}

TEST_F(Director, TheFirstDeathOffersTheGiftBoxWhenTheSwitchIsOn) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        // Makes the death of each pass count as a first one.
        engine::PreferenceStore::Instance().DeleteKey("firstDeath");
        // Marks the death dialogues as done, since they would otherwise hold the respawn until
        // Next is pressed.
        prefs().SetInt("TutoDeath", 1);
        box.gift->SetActive(false);
        DirectorRig::SetSwitch(&RemoteConfigValues::popUpFreeGems, on);
        vitals->respawnDelay = 0.1f;
        vitals->TakeDamage(1000);
        RunFor(1.5f);
        EXPECT_EQ(box.gift->activeSelf(), on);
        EXPECT_EQ(prefs().GetInt("deathNumber", 0), 1);
        RunFor(1.1f);
        // The counter isn't cleared between passes, so their order matters. With the switch on it
        // stops at 1; the second pass still reads that 1 after 1.5 s and finds 2 after 2.6 s.
        EXPECT_EQ(prefs().GetInt("deathNumber", 0), on ? 1 : 2) << "the gift ends the after-death actions";
        director().CloseGift();
    }
}

TEST_F(Director, TheLowHealthDialoguesEndWithTheKeyAndPlayBack) {
    // Takes 60 of 100, which leaves the robot alive but low enough for the warning.
    vitals->TakeDamage(vitals->maxHealth * 0.6f);
    EXPECT_EQ(box.text->text(), "D2");
    ASSERT_TRUE(box.next->Press());
    EXPECT_EQ(box.text->text(), "D3");
    EXPECT_EQ(box.CameraOn(), "SafeZone1");
    ASSERT_TRUE(box.next->Press());
    EXPECT_EQ(prefs().GetInt("TutoHP", 0), 1);
    EXPECT_FALSE(director().gameIsPaused);
    EXPECT_TRUE(RobotFree());
}

TEST_F(Director, ExperienceAndLevelsOpenTheNextMainAreaThroughTheirCutScene) {
    LevelManager* level = LevelsOfSixTenAndTwenty();
    struct Case {
        int xp;
        int areaIndex;     // -1: no cut-scene
        bool portal;
    };
    // Area 1 by entry 0's experience; level 1 opens area 2 (no boss); level 2 the portal of area 3.
    const Case cases[] = {{5, -1, false}, {1, 1, false}, {10, 2, false}, {20, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("xp " + std::to_string(c.xp));
        // Cleared so that a number found after the gain comes from this case and not from the last
        // cut-scene.
        director().areaIndexUnlock = -1;
        level->IncreaseXP(c.xp);
        EXPECT_EQ(director().areaIndexUnlock, c.areaIndex);
        if (c.areaIndex >= 0) {
            EXPECT_EQ(c.portal ? director().portalStep : director().areaStep, 1);
        }
        // Longer than a cut-scene of about 3 s, so the next gain doesn't fall into a running one.
        RunFor(3.5f);
        if (c.areaIndex == 1) game.areas[1].locked = false;  // no area object here opens it
    }
}

// One kill crossing the first two thresholds opens area 1 and then area 2: each through its own
// cut-scene, one after the other, and a repeat of the running one is not played again.
TEST_F(Director, TwoOpeningsAtOnceRunTheirCutScenesOneAfterTheOtherEachOpeningItsOwnArea) {
    engine::GameObject* managers = nullptr;
    AreaManager* areas = Build<AreaManager>("AreaManager", &managers);
    managers->EndBuild();
    // A null entry for area 0, so the areas added in the loop sit at the index of their own
    // number.
    areas->mainAreas = {nullptr};
    for (int k = 1; k <= 2; ++k) {
        engine::GameObject* areaObject = nullptr;
        Area* area = Build<Area>("Area" + std::to_string(k), &areaObject);
        area->AreaNumber = k;
        area->unlockType = UnlockType::MainArea;
        area->AreaManager = managers;
        areaObject->EndBuild();
        areas->mainAreas.push_back(areaObject);
    }
    LevelManager* level = LevelsOfSixTenAndTwenty();

    engine::LogCapture log;
    // A total of 12 passes both 6 and 10, so two openings are requested in a single call.
    level->IncreaseXP(12);
    EXPECT_EQ(box.CameraOn(), "Gate1View");
    director().UnlockArea(1);  // the next gain while area 1 is still locked
    RunFor(1.02f);
    EXPECT_FALSE(game.areas[1].locked);
    EXPECT_TRUE(game.areas[2].locked) << "area 2 waits for its own cut-scene";
    EXPECT_EQ(box.CameraOn(), "Gate1View");
    // The clock is now at 3.02 s, when the first scene has ended. The second opens its area one
    // second later and gives play back at about 6.04 s.
    RunFor(2);
    EXPECT_EQ(box.CameraOn(), "Gate2View") << "the second cut-scene follows the first";
    EXPECT_TRUE(director().gameIsPaused);
    RunFor(1.02f);
    EXPECT_FALSE(game.areas[2].locked);
    RunFor(2);
    EXPECT_FALSE(director().gameIsPaused);
    EXPECT_EQ(box.CameraOn(), "Robot");
    // The line appears once per cut-scene played, so a replay of area 1 would make it three.
    EXPECT_EQ(log.Count("Narrative Manager 1: Unlock area"), 2) << "area 1's repeat is not played again";
    RunFor(5);
    EXPECT_EQ(log.Count("Narrative Manager 1: Unlock area"), 2);
}

TEST_F(Director, TheFirstSubAreaOpeningLeadsTheStoryOnAfterABeat) {
    // The stored and the live step are set alike, as if the story had really come this far.
    prefs().SetInt("NarrativeStep", 12);
    director().step = 12;
    engine::GameObject* areaObject = nullptr;
    Area* area = Build<Area>("SubArea1", &areaObject);
    area->AreaNumber = 1;
    area->unlockType = UnlockType::SubArea;
    areaObject->EndBuild();
    Step();
    area->UnlockArea();
    // Ends at 1.48 s; the next two frames pass the 1.5 s after which the story moves on.
    RunFor(1.48f);
    EXPECT_EQ(director().step, 12);
    RunFor(0.04f);
    EXPECT_EQ(director().step, 13);
    EXPECT_TRUE(director().gameIsPaused);
}

}  // namespace
}  // namespace narrative_test
