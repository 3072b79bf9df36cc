/*
 * Drives the tutorial's step machine against a small scene in which a bare object or an inline
 * value stands for each thing a step touches. SetUp builds that scene without the tutorial, a test
 * then sets what the player has already done, and Start adds the TutorialManager last, so that it
 * meets this state on its first frame. The saved number is the next step to run, so running step n
 * saves n + 1. Some tests call Checkstep directly to see one step's effect; others change the
 * scene, run frames and watch which steps follow by themselves.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/physics/Collider.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "game/play/PlayerStates.h"
#include "game/play/WeaponManager.h"
#include "game/state/ItemAssets.h"
#include "game/state/RessourcesData.h"
#include "game/state/ResourcesManager.h"
#include "game/state/services/DesignEvents.h"
#include "game/world/AreaUnlock.h"
#include "game/world/ArrowManager.h"
#include "game/world/TutoCollectable.h"
#include "game/world/TutorialManager.h"
#include "tests/game/play/PlayFixture.h"
#include "tests/game/world/DirectorRig.h"

namespace {

using RT = ResourceType;

// The tutorial with every object its steps touch: the guide arrow at the origin, its targets 100 m
// apart, the two collect goals, the first sub-area's pay point (50 money, 8 screws; hidden, its
// collider off), the weapon shop's scroll, close button, shotgun slot and hands, and two elements the
// first launch hides.
class Tutorial : public play_test::PlayTest {
protected:
    // Leaves out the TutorialManager, so a test can still change areas, level or resources before
    // Start. The restart test also calls this by hand, once per case.
    void SetUp() override {
        PlayTest::SetUp();
        // The sink captures this fixture, so it must be taken out again before the fixture goes
        // away; TearDown does that.
        DesignEvents::SetSink([this](const std::string& id, const hoplark::HLFields*, float) { events.push_back(id); });
        for (int i = 0; i < ResourceTypeCount; ++i)
            resources.Slot(static_cast<RT>(i))->type = static_cast<RT>(i);
        // Area 0 starts open, areas 1 and 2 locked. Step 2 waits for area 1 to open, so unlocking
        // it here would let that step run at once.
        game.areas = {{false, 0, false, false}, {true, 0, false, false}, {true, 1, true, false}};
        player.playerData.maxHealth.initialValue = 100;

        vitals = Build<PlayerStates>("Robot", &robotObject);
        robotObject->EndBuild();
        gun.weaponData.damage.Title = "Damage";
        gun.weaponData.damage.PropertyName = "Gun";
        // Differs on purpose from the gem goal's 15: the checks for 15 can pass only if the
        // tutorial has rewritten the cost.
        gun.weaponData.damage.initialCost = 50;
        WeaponManager* weapons = Build<WeaponManager>("Weapon");
        weapons->Gun = &gun;
        weapons->gameObject()->EndBuild();
        engine::GameObject* walletObject = nullptr;
        wallet = Build<ResourcesManager>("Wallet", &walletObject);
        // The wallet and the fixture share one resources object, so amounts written through Set
        // are what the wallet holds.
        wallet->data = &resources;
        walletObject->EndBuild();

        engine::GameObject* arrowObject = nullptr;
        arrow = Build<ArrowManager>("Arrow", &arrowObject);
        arrow->childToDeactivate = rt->CreateGameObject("ArrowVisual", arrowObject->transform());
        arrowObject->EndBuild();

        // The first target lies at x = 100, the next at 200 and so on, so the arrow at the origin
        // is within the 2 m reach of none of them until a test moves it. "Earlier" belongs to no
        // step; it marks an arrow that a step left alone.
        float x = 100;
        for (const char* name : {"AreaFTUE", "SafeZone0Entry", "Area0", "SafeZone", "WeaponsShop", "UnlockArea",
                                 "Gate1", "BossPortalZone2", "Earlier"}) {
            engine::GameObject* target = rt->CreateGameObject(name);
            target->transform()->SetPosition({x, 0, 0});
            x += 100;
        }

        engine::GameObject* pad = rt->CreateGameObjectForBuild("PayPoint");
        payPoint = pad->AddComponent<AreaUnlock>();
        for (const RT type : {RT::money, RT::screws}) {
            RequiredResources line;
            line.type = type;
            line.requiredAmout = 99;
            line.amountText = rt->CreateGameObject("Amount", pad->transform())->AddComponent<engine::Text>();
            payPoint->requiredResources.push_back(line);
        }
        padCollider = pad->AddComponent<engine::BoxCollider>();
        padCollider->isTrigger = true;
        // Being visible and being payable are separate states: step 10 shows the pad with its
        // collider still off, and step 11 turns the collider on.
        padCollider->SetEnabled(false);
        pad->EndBuild();
        pad->SetActive(false);

        // The loop runs over the addresses of the two fixture pointers, so it fills goal1 and
        // goal2 themselves. Both goals get the same pay point, because what was already paid into
        // it counts towards them.
        for (TutoCollectable** goal : {&goal1, &goal2}) {
            engine::GameObject* go = rt->CreateGameObjectForBuild("Goal");
            *goal = go->AddComponent<TutoCollectable>();
            (*goal)->amountText = rt->CreateGameObject("Text", go->transform())->AddComponent<engine::Text>();
            (*goal)->collectableImage = rt->CreateGameObject("Icon", go->transform())->AddComponent<engine::Image>();
            (*goal)->gem = "gem";
            (*goal)->money = "coin";
            (*goal)->screw = "screw";
            (*goal)->area1Unlock = payPoint;
            go->EndBuild();
            go->SetActive(false);
        }
        // The weapon shop's view, closed as at a scene start.
        shopView = rt->CreateGameObject("ShopView");
        // The scroll, close button and shotgun slot sit under the view, so switching the view on
        // or off opens or closes the shop for them. The manager is handed these children and not
        // the view itself. The two hands stay outside it.
        scroll = rt->CreateGameObject("Scroll", shopView->transform())->AddComponent<engine::ScrollRect>();
        closeButton = rt->CreateGameObject("Close", shopView->transform());
        shotgun = rt->CreateGameObject("Shotgun", shopView->transform())->AddComponent<engine::Button>();
        shopView->SetActive(false);
        handUpgrade = rt->CreateGameObject("HandUpgrade");
        handClose = rt->CreateGameObject("HandClose");
        handUpgrade->SetActive(false);
        handClose->SetActive(false);
        // Must stay the first child of Area0, since GemShown looks at child 0.
        rt->CreateGameObject("Gem", T("Area0"));
        hidden[0] = rt->CreateGameObject("Hidden0");
        hidden[1] = rt->CreateGameObject("Hidden1");
    }

    void TearDown() override {
        // Done before the base class tears down, so that no later event reaches a fixture that is
        // being taken apart.
        DesignEvents::SetSink({});
        PlayTest::TearDown();
    }

public:
    // The helpers and fields from here on are public because the lambdas in the case tables reach
    // them through a Tutorial&. C++ refuses protected access through a base reference from inside
    // a derived test class.
    void OpenAreaOne() { game.areas[1].locked = false; }
    // The stored level: 0 before the first level-up.
    void SetLevel(int level) { game.SetCurrentLevel(level); }
    // The name must be that of an object in the scene; the result of Find is used without a null
    // check.
    engine::Transform* T(const char* name) const { return rt->Find(name)->transform(); }

    // The tutorial on a scene start with "TutoStep" saved as `saved` (absent for 0).
    TutorialManager& Start(int saved) {
        // Written before the manager is built, because it picks up its step from the store when it
        // starts. For 0 the key stays absent, which makes it a first launch.
        if (saved) prefs().SetInt(TutorialManager::stepKey, saved);
        engine::GameObject* go = rt->CreateGameObjectForBuild("Tutorial");
        tuto = go->AddComponent<TutorialManager>();
        tuto->arrow = arrow;
        tuto->elementsToHide = {hidden[0], hidden[1]};
        tuto->AreaFTUETransform = T("AreaFTUE");
        tuto->SafeZone0EntryTransform = T("SafeZone0Entry");
        tuto->Area0Transform = T("Area0");
        tuto->safeZone = T("SafeZone");
        tuto->WeaponsShop = T("WeaponsShop");
        tuto->UnlockAreaTransform = T("UnlockArea");
        tuto->Gate1 = T("Gate1");
        tuto->BossPortalZone2 = rt->Find("BossPortalZone2");
        tuto->unlockArea = payPoint->gameObject();
        tuto->tutoCollectable = goal1;
        tuto->tutoCollectable2 = goal2;
        tuto->HandUpgrade = handUpgrade;
        tuto->HandClose = handClose;
        tuto->weaponScroll = scroll;
        tuto->closeWeaponButton = closeButton;
        tuto->ShotGunButton = shotgun;
        // The goals were built in SetUp, before there was a manager, so their link back to it can
        // only be set here. It has to be in place before the first frame, on which a goal may
        // already be met.
        goal1->tuto = tuto;
        goal2->tuto = tuto;
        go->EndBuild();
        // Runs the first frame, so a step that is due at once has already been run and saved when
        // Start returns: after Start(0) the saved step is 1.
        Step();
        return *tuto;
    }

    bool GemShown() const { return T("Area0")->GetChild(0)->gameObject()->activeSelf(); }
    int Saved() { return prefs().GetInt(TutorialManager::stepKey, 0); }
    std::string ArrowOn() const { return arrow->target ? arrow->target->gameObject()->name() : "none"; }
    void Set(RT type, float amount) { resources.Slot(type)->SetCurrentAmount(amount); }
    // Reads each object's own flag, so it also works while the shop view is hidden. All four
    // conditions must hold; a false result says only that at least one of them is lifted.
    bool ShopLocked() const {
        return handUpgrade->activeSelf() && !scroll->enabled() && !closeButton->activeSelf() && !shotgun->interactable;
    }

    // The resources and the gun are held by value and outlive a TearDown and SetUp pair, which
    // resets just the fields SetUp assigns. The pointers below refer to scene objects and are set
    // anew by each SetUp.
    RessourcesData resources;
    Weapon gun;
    PlayerStates* vitals = nullptr;
    engine::GameObject* robotObject = nullptr;
    ResourcesManager* wallet = nullptr;
    ArrowManager* arrow = nullptr;
    AreaUnlock* payPoint = nullptr;
    engine::BoxCollider* padCollider = nullptr;
    TutoCollectable* goal1 = nullptr;
    TutoCollectable* goal2 = nullptr;
    engine::GameObject* shopView = nullptr;
    engine::ScrollRect* scroll = nullptr;
    engine::GameObject* closeButton = nullptr;
    engine::Button* shotgun = nullptr;
    engine::GameObject* handUpgrade = nullptr;
    engine::GameObject* handClose = nullptr;
    engine::GameObject* hidden[2] = {nullptr, nullptr};
    TutorialManager* tuto = nullptr;
    std::vector<std::string> events;
};

// Calls Checkstep once per case and runs no frames in between, so no step can trigger the next.
// The cases depend on their order: step 8 undoes the lock set by step 7, and step 11 hides the
// goals shown by step 10.
TEST_F(Tutorial, EachStepPointsTheArrowRunsItsEffectAndSavesTheNextStep) {
    struct Case {
        int step;
        const char* arrowOn;  // "Earlier": the step leaves the arrow as it was
        std::function<void(Tutorial&)> check;
    };
    const Case cases[] = {
        {0, "AreaFTUE", {}},
        {1, "none", {}},
        {2, "SafeZone0Entry", {}},
        {3, "Area0", {}},
        {4, "none",
         [](Tutorial& t) {
             EXPECT_TRUE(t.goal1->gameObject()->activeSelf());
             EXPECT_EQ(t.goal1->ressourceToCollect, RT::gems);
             EXPECT_EQ(t.goal1->amountToCollect, 15);
             EXPECT_EQ(t.goal1->collectableImage->sprite, "gem");
             // The sprite comes from the goal's own gem field, which SetUp filled with a plain
             // word to compare against.
             EXPECT_EQ(t.gun.weaponData.damage.initialCost, 15) << "the gun's first damage upgrade costs the goal";
         }},
        {5, "SafeZone", {}},
        {6, "WeaponsShop", {}},
        {7, "none",
         [](Tutorial& t) {
             // Step 4 had shown this goal, so by now the steps after it must have hidden it again.
             EXPECT_FALSE(t.goal1->gameObject()->activeSelf());
             EXPECT_TRUE(t.ShopLocked());
         }},
        {8, "Earlier",
         [](Tutorial& t) {
             EXPECT_FALSE(t.handUpgrade->activeSelf());
             EXPECT_TRUE(t.handClose->activeSelf());
             EXPECT_TRUE(t.scroll->enabled() && t.closeButton->activeSelf() && t.shotgun->interactable);
         }},
        {9, "Area0",
         [](Tutorial& t) {
             EXPECT_FALSE(t.handClose->activeSelf());
             EXPECT_EQ(engine::PreferenceStore::Instance().GetInt("CanShowUIElements", 0), 1);
         }},
        {10, "none",
         [](Tutorial& t) {
             EXPECT_TRUE(t.payPoint->gameObject()->activeSelf());
             EXPECT_FALSE(t.padCollider->enabled()) << "shown, not yet payable";
             EXPECT_EQ(t.payPoint->requiredResources[0].requiredAmout, 50);
             EXPECT_EQ(t.payPoint->requiredResources[1].requiredAmout, 8);
             // The first goal is used a second time: it counted gems in step 4 and now counts
             // money, with the second goal beside it for screws.
             EXPECT_EQ(t.goal1->ressourceToCollect, RT::money);
             EXPECT_EQ(t.goal2->ressourceToCollect, RT::screws);
             EXPECT_EQ(t.goal2->amountToCollect, 8);
             EXPECT_TRUE(t.goal1->gameObject()->activeSelf() && t.goal2->gameObject()->activeSelf());
         }},
        {11, "UnlockArea",
         [](Tutorial& t) {
             EXPECT_TRUE(t.padCollider->enabled());
             EXPECT_FALSE(t.goal1->gameObject()->activeSelf() || t.goal2->gameObject()->activeSelf());
         }},
        {12, "none",
         [](Tutorial& t) {
             EXPECT_TRUE(t.hidden[0]->activeSelf()) << "the first element stays";
             EXPECT_FALSE(t.hidden[1]->activeSelf());
         }},
        {13, "BossPortalZone2", {}},
        {14, "none", {}},
        {15, "Gate1", {}},
        {16, "none", [](Tutorial&) { EXPECT_EQ(engine::PreferenceStore::Instance().GetInt("NarrativeStep", 0), 16); }},
        {17, "Earlier", {}},
    };
    // 99 is beyond the last step, so the manager starts with nothing to run and the loop below can
    // choose the step.
    Start(99);
    // Past every step, a restart shows the pay point ready to pay: take it back to the scene's state.
    EXPECT_TRUE(payPoint->gameObject()->activeSelf() && padCollider->enabled());
    payPoint->gameObject()->SetActive(false);
    padCollider->SetEnabled(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        events.clear();
        // Both arrow fields get values that the step must change or visibly leave: "none" then
        // means that the step cleared the target, and "Earlier" that it did not touch it.
        arrow->isTuto = false;
        arrow->target = T("Earlier");
        tuto->currTutoStep = c.step;
        tuto->Checkstep();
        EXPECT_EQ(ArrowOn(), c.arrowOn);
        EXPECT_TRUE(arrow->isTuto);
        EXPECT_EQ(tuto->currTutoStep, c.step + 1);
        EXPECT_EQ(Saved(), c.step + 1);
        // Steps 0 to 16 report one event each, for example "Tutorial:4" for step 4. Step 17
        // reports nothing, yet the counter still moves on to 18.
        EXPECT_EQ(events, c.step <= 16 ? std::vector<std::string>{"Tutorial:" + std::to_string(c.step)}
                                       : std::vector<std::string>{});
        if (c.check) c.check(*this);
    }
}

// Start runs a single frame, after which both elements are still visible. The 0.25 s that follow,
// in frames of 0.02 s, take the clock past the 0.2 s delay.
TEST_F(Tutorial, AFirstLaunchRunsStepZeroAndHidesItsElementsAFifthOfASecondLater) {
    Start(0);
    EXPECT_EQ(ArrowOn(), "AreaFTUE");
    EXPECT_EQ(Saved(), 1);
    EXPECT_TRUE(hidden[0]->activeSelf() && hidden[1]->activeSelf());
    rt->RunSeconds(0.25f, 0.02f);
    EXPECT_FALSE(hidden[0]->activeSelf() || hidden[1]->activeSelf());
}

TEST_F(Tutorial, ARestartPutsBackWhatTheStepsLeftAndRunsAStepWhoseTriggerAlreadyHappened) {
    struct Case {
        int saved;
        // What the player had done before the restart; it is applied after SetUp and before Start.
        // Where savedAfter equals saved, the tutorial must go on waiting.
        std::function<void(Tutorial&)> before;
        int savedAfter;
        const char* arrowOn;
        std::function<void(Tutorial&)> check;
    };
    // The saved number is the next step, so the arrow returns to the target of the step before it:
    // saved 3 shows step 2's SafeZone0Entry. Several steps may run in a row: saved 8 with the
    // upgrade bought runs step 8, then step 9 because the shop is closed, and ends at 10.
    const Case cases[] = {
        // Arrow steps wait at their target's arrow.
        {1, {}, 1, "AreaFTUE", {}},
        {3, {}, 3, "SafeZone0Entry", {}},
        {14, {}, 14, "BossPortalZone2", {}},
        // Step 2 follows the first level-up: done before the restart, it runs now.
        {2, {}, 2, "none", {}},
        {2, [](Tutorial& t) { t.OpenAreaOne(); }, 3, "SafeZone0Entry", {}},
        // The gem goal shows again; gems gathered before the restart meet it on its first frame.
        {5, {}, 5, "none",
         [](Tutorial& t) { EXPECT_TRUE(t.goal1->gameObject()->activeSelf() && t.GemShown()); }},
        {5, [](Tutorial& t) { t.Set(RT::gems, 15); }, 6, "SafeZone",
         [](Tutorial& t) { EXPECT_EQ(t.gun.weaponData.damage.initialCost, 15); }},
        // Inside the safe zone already; the goal's gems are not laid out again.
        {6, [](Tutorial& t) { t.vitals->isInSafeZone = true; }, 7, "WeaponsShop",
         [](Tutorial& t) { EXPECT_FALSE(t.GemShown()); }},
        // In the weapon shop before the upgrade: locked again; after it, the upgrade and the close run.
        {8, {}, 8, "none", [](Tutorial& t) { EXPECT_TRUE(t.ShopLocked()); }},
        {8, [](Tutorial& t) { t.gun.weaponData.damage.SetCurrentLevel(2); }, 10, "Area0",
         [](Tutorial& t) { EXPECT_FALSE(t.ShopLocked() || t.handClose->activeSelf()); }},
        {9, {}, 10, "Area0", [](Tutorial& t) { EXPECT_FALSE(t.handClose->activeSelf()); }},
        // Both zone goals met before the restart: the pay point opens its collider now.
        {11, [](Tutorial& t) { t.Set(RT::money, 50), t.Set(RT::screws, 8); }, 12, "UnlockArea",
         [](Tutorial& t) { EXPECT_TRUE(t.padCollider->enabled()); }},
        {12, {}, 12, "UnlockArea",
         [](Tutorial& t) { EXPECT_TRUE(t.payPoint->gameObject()->activeSelf() && t.padCollider->enabled()); }},
        // Step 13 follows the first level-up's opening (area 2's boss portal), also one before the restart.
        {13, [](Tutorial& t) { t.SetLevel(0); }, 13, "none", {}},
        {13, [](Tutorial& t) { t.SetLevel(1); }, 14, "BossPortalZone2", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        // The test framework has already called SetUp once, so each case first tears that scene,
        // or the previous case's, down. The last scene built here is left for the framework's own
        // TearDown.
        TearDown();
        SetUp();
        if (c.before) c.before(*this);
        Start(c.saved);
        // Together with the frame inside Start this gives steps that follow one another time to
        // run.
        Step(2);
        EXPECT_EQ(Saved(), c.savedAfter);
        EXPECT_EQ(ArrowOn(), c.arrowOn);
        EXPECT_TRUE(hidden[0]->activeSelf() && hidden[1]->activeSelf()) << "only a first launch hides them";
        if (c.check) c.check(*this);
    }
}

TEST_F(Tutorial, GoalsCountCarriedAndPaidInMoneyAndStepElevenWaitsForBoth) {
    Start(99);
    tuto->currTutoStep = 10;
    tuto->Checkstep();
    Step(2);  // the pay point reads what was paid into it
    Set(RT::money, 20);
    // The money goal adds up three sources: 20 in the wallet, 5 carried and 10 paid in make 35 of
    // 50. Carried coins do not count for screws, so the second goal stays at 0.
    wallet->currentTargetIndex = 5;                 // carried coins
    payPoint->requiredResources[0].currentAmount = 10;  // already paid in
    Step();
    EXPECT_EQ(goal1->amountText->text(), "35/50");
    EXPECT_EQ(goal2->amountText->text(), "0/8");
    Set(RT::screws, 3);
    // 3 in the wallet and 5 paid in make exactly the 8 required.
    payPoint->requiredResources[1].currentAmount = 5;
    Step();
    EXPECT_TRUE(goal2->amountCompleted);
    EXPECT_EQ(goal2->amountText->text(), "8/8");
    EXPECT_EQ(Saved(), 11) << "one goal of two";
    // Now 40 + 5 + 10 = 55, which the text cuts to 50. With the screws already complete, this is
    // the change that lets step 11 run.
    Set(RT::money, 40);
    Step();
    EXPECT_EQ(goal1->amountText->text(), "50/50") << "capped at the goal";
    EXPECT_EQ(Saved(), 12);
    EXPECT_EQ(ArrowOn(), "UnlockArea");
}

TEST_F(Tutorial, TheGemGoalLeadsTheStoryOnAndTheSafeZoneStepFollowsInsideOne) {
    Start(99);
    tuto->currTutoStep = 4;
    tuto->Checkstep();
    Set(RT::gems, 14);
    Step();
    EXPECT_EQ(Saved(), 5);
    EXPECT_EQ(goal1->amountText->text(), "14/15");
    // Set before the gem goal is met, so that step 6 finds its condition fulfilled as soon as step
    // 5 has run. Both then happen within one frame.
    vitals->isInSafeZone = true;
    Set(RT::gems, 16);
    Step();
    EXPECT_EQ(Saved(), 7) << "step 5, then step 6 at once inside the zone";
    EXPECT_EQ(ArrowOn(), "WeaponsShop");
}

TEST_F(Tutorial, TheShopButtonsTheSavedStepCallersAndTheHandOverActOnlyAtTheirSteps) {
    struct Case {
        int at;
        std::function<void(TutorialManager&)> call;
        int after;
    };
    // Callers are paired with a step at which they act and one at which they must do nothing.
    // HandOver differs: it jumps forward from an earlier step, so 3 and 14 both end at 16, the
    // number saved after step 15. Called at 16, it neither goes back nor runs anything.
    const Case cases[] = {
        {8, [](TutorialManager& t) { t.OnUpgradeShop(); }, 9},
        {7, [](TutorialManager& t) { t.OnUpgradeShop(); }, 7},
        {9, [](TutorialManager& t) { t.OnCloseMenu(); }, 10},
        {8, [](TutorialManager& t) { t.OnCloseMenu(); }, 8},
        {13, [](TutorialManager&) { TutorialManager::CheckOnMainOpening(); }, 14},
        {12, [](TutorialManager&) { TutorialManager::CheckOnMainOpening(); }, 12},
        {16, [](TutorialManager&) { TutorialManager::CheckOnCameraZone(2); }, 17},
        {16, [](TutorialManager&) { TutorialManager::CheckOnCameraZone(1); }, 16},
        {15, [](TutorialManager&) { TutorialManager::CheckOnCameraZone(2); }, 15},
        {3, [](TutorialManager& t) { t.HandOver(); }, 16},
        {14, [](TutorialManager& t) { t.HandOver(); }, 16},
        {15, [](TutorialManager& t) { t.HandOver(); }, 16},
        {16, [](TutorialManager& t) { t.HandOver(); }, 16},
    };
    Start(99);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        // The live step and the stored one are set together, so a call sees the same number
        // whichever of the two it reads.
        tuto->currTutoStep = c.at;
        prefs().SetInt(TutorialManager::stepKey, c.at);
        c.call(*tuto);
        EXPECT_EQ(Saved(), c.after);
    }
}

// The weapon shop's steps follow the shop itself: opened (the robot may stop on the pad short of the
// arrow's reach), the gun's damage bought, the shop left; each only at its own step.
TEST_F(Tutorial, TheWeaponShopStepsFollowItsOpeningTheGunsUpgradeAndItsClosing) {
    Start(7);
    Step(3);
    EXPECT_EQ(Saved(), 7) << "the shop is closed";
    // Showing the view is all it takes; neither the arrow nor the robot is moved to the shop.
    shopView->SetActive(true);
    Step();
    EXPECT_EQ(Saved(), 8) << "opening it runs step 7";
    EXPECT_TRUE(ShopLocked());
    Step(3);
    EXPECT_EQ(Saved(), 8) << "waiting for the upgrade";
    // Level 2 is the first bought level. The manager notices it on the next frame, without a call
    // to OnUpgradeShop.
    gun.weaponData.damage.SetCurrentLevel(2);
    Step();
    EXPECT_EQ(Saved(), 9);
    EXPECT_TRUE(handClose->activeSelf() && closeButton->activeSelf());
    Step(3);
    EXPECT_EQ(Saved(), 9) << "waiting for the close";
    // Hiding the view is enough for step 9 as well, without a call to OnCloseMenu.
    shopView->SetActive(false);
    Step();
    EXPECT_EQ(Saved(), 10);
    EXPECT_EQ(ArrowOn(), "Area0");
    shopView->SetActive(true);
    Step();
    EXPECT_EQ(Saved(), 10) << "a later visit moves nothing";
}

TEST_F(Tutorial, TheArrowHandsOverAtItsTargetAndStepTwoFollowsTheFirstLevelUp) {
    Start(0);
    EXPECT_EQ(ArrowOn(), "AreaFTUE");
    // The arrow's own position is what counts as arriving, so the test moves the arrow and not the
    // robot. 1.5 m is inside the 2 m reach.
    arrow->transform()->SetPosition(T("AreaFTUE")->position() + engine::Vector3(1.5f, 0, 0));
    Step();
    EXPECT_EQ(Saved(), 2) << "within 2 m: step 1";
    EXPECT_EQ(ArrowOn(), "none");
    Step(10);
    EXPECT_EQ(Saved(), 2) << "area 1 still locked";
    // Opening area 1 is the first level-up that step 2 waits for; the ten frames before it show
    // that time alone does not run the step.
    game.areas[1].locked = false;
    Step();
    EXPECT_EQ(Saved(), 3);
    EXPECT_EQ(ArrowOn(), "SafeZone0Entry");
}

// A player who levels up before paying the first sub-area finds the boss portal's arrow once it is paid.
TEST_F(Tutorial, StepThirteenFollowsAFirstLevelUpThatCameBeforeThePay) {
    SetLevel(0);
    Start(12);
    // The level-up comes while step 12 is still pending, so it must be remembered and not lost.
    // Once the arrow reaches the pay point, step 12 runs and step 13 follows at once, which takes
    // the saved step from 12 to 14.
    SetLevel(1);
    Step(3);
    EXPECT_EQ(Saved(), 12) << "step 12 waits for the arrow at the pay point";
    arrow->transform()->SetPosition(T("UnlockArea")->position());
    Step(2);
    EXPECT_EQ(Saved(), 14);
    EXPECT_EQ(ArrowOn(), "BossPortalZone2");
}

TEST_F(Tutorial, AreaOnesCutSceneRunsTheNextStepAndAreaTwosHandsOverToTheGate) {
    narrative_test::DirectorRig box;
    box.Build(*rt, robotObject->transform());
    // With the level at 0, step 13 does not run by itself on a frame, so the cut-scene is what
    // moves it on.
    SetLevel(0);
    Start(99);
    tuto->currTutoStep = 13;
    box.director->UnlockArea(1);
    rt->RunSeconds(1.1f, 0.02f);
    EXPECT_EQ(Saved(), 14) << "at the cut-scene's second stage";
    // Lets the rest of the cut-scene play before the next one is started; the same wait follows
    // the portal's.
    rt->RunSeconds(2.5f, 0.02f);
    box.director->UnlockPortal(1);
    rt->RunSeconds(1.1f, 0.02f);
    EXPECT_EQ(Saved(), 15);
    rt->RunSeconds(2.5f, 0.02f);
    // Area 2's cut-scene ends in the hand-over. The saved step is already 15 here, so step 15
    // runs, saves 16 and points the arrow at the gate.
    box.director->UnlockArea(2);
    rt->RunSeconds(4, 0.02f);
    EXPECT_EQ(Saved(), 16) << "the hand-over runs step 15";
    EXPECT_EQ(ArrowOn(), "Gate1");
}

}  // namespace
