/*
 * Walks the repair of a portal's terminals from the first opening of the panel, through claimed
 * steps and guardians, to the opened portal and the unlocked world. SetUp creates the wallet, then
 * the terminals with their portal, then the menu, and finishes the hub last, once its menu fields
 * are filled. A test seeds preference keys and gears, calls Open, presses Claim or RepairPanel,
 * and reads back the widgets, the wallet, the spawners and the keys. The preference store is the
 * state that ties these together, so a key has to be written before the opening that is meant to
 * see it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/SceneBuilder.h"
#include "engine/scene/render/LineRenderer.h"
#include "engine/scene/render/Material.h"
#include "engine/scene/render/MeshRenderer.h"
#include "game/RegisterGame.h"
#include "game/play/RatSpawner.h"
#include "game/state/Prefs.h"
#include "game/state/ResourcesManager.h"
#include "game/state/RessourcesData.h"
#include "game/ui/ControlPanelManager.h"
#include "game/world/PortalActivator.h"
#include "game/world/PortalManager.h"
#include "tests/game/ui/HubFixture.h"

namespace hub_test {
namespace {

using RT = ResourceType;

// Five terminals of which four are needed, each with a guardian spawner of two repair steps; the
// control-panel menu with three step rows (crystal, xp, gems) in the hub's slot; a wallet.
class ControlPanel : public HubTest {
protected:
    static void SetUpTestSuite() { RegisterGameTypes(); }

    void SetUp() override {
        HubTest::SetUp();
        // The prefab gives the guard 10 health, so a guard with any other maximum got it from the
        // terminal's spawn data. It neither chases nor attacks.
        ASSERT_TRUE(prefabs.LoadDocument(engine::Json::parse(R"({"prefabs": [
            {"id": "testGuard", "root": {"name": "Guard", "tag": "Rat", "components": [
                {"type": "RatAi", "fields": {"type": 36, "maxHealth": 10, "chasePlayer": false, "canAttack": false}}]}}
        ]})"),
                                          "guard fixture"));
        engine::PrefabLibrary::SetMain(&prefabs);
        // Each slot takes the type of its own index, so asking by slot and asking by type reach
        // the same entry.
        for (int i = 0; i < ResourceTypeCount; ++i) resources.Slot(static_cast<RT>(i))->type = static_cast<RT>(i);
        engine::GameObject* w = rt->CreateGameObjectForBuild("Wallet");
        wallet = w->AddComponent<ResourcesManager>();
        wallet->data = &resources;
        w->EndBuild();
        BuildPortal();
        BuildMenu();
        // The hub is finished last because BuildMenu assigns its ControlPanelMenu and
        // controlPanelManager, which have to be set when the hub starts.
        StartHub();
    }

    void TearDown() override {
        // The library is a member of this fixture, so the global pointer is cleared before the
        // fixture goes away.
        engine::PrefabLibrary::SetMain(nullptr);
        HubTest::TearDown();
    }

    // Builds one terminal with its spawner on the same object, which is how Spawner finds it
    // again. The fields are filled before EndBuild finishes the object.
    PortalActivator* Terminal(int index) {
        engine::GameObject* go = rt->CreateGameObjectForBuild("Terminal" + std::to_string(index));
        auto* spawner = go->AddComponent<RatSpawner>();
        RatType guard;
        guard.type = eRat::Crab_Base_Normal;
        // Has to match the prefab id loaded in SetUp.
        guard.ratPrefab = "testGuard";
        spawner->rats = {guard};
        spawner->respawn = false;
        spawner->spawnPositions.emplace_back(go->transform());
        PortalActivator* t = go->AddComponent<PortalActivator>();
        t->activatorIndex = index;
        // The entry is picked by the number of steps already claimed, and its first number becomes
        // the guardian's maximum health. With one step claimed the second entry applies and gives
        // 60. With two claimed there is no entry left and nothing is spawned, although the panel
        // has three steps.
        t->ennemiSpawnDatas = {{30, 2, 4}, {60, 3, 5}};
        t->line = go->AddComponent<engine::LineRenderer>();
        t->Dome = rt->CreateGameObject("Dome", go->transform());
        t->Dome->AddComponent<engine::MeshRenderer>();
        // Points at a fixture member. The runtime is destroyed in TearDown, so the material
        // outlives the terminals that refer to it.
        t->unlockDomeMat = &repaired;
        go->EndBuild();
        return t;
    }

    void BuildPortal() {
        engine::GameObject* go = rt->CreateGameObjectForBuild("Portal");
        portal = go->AddComponent<PortalManager>();
        // Here a terminal's place in the list equals its activatorIndex. The second ring, whose
        // places 0 to 4 hold terminals 5 to 9, breaks that match.
        for (int i = 0; i < 5; ++i) portal->portalActivators.emplace_back(Terminal(i));
        portal->portalToActivated = 4;
        portal->Barrier = rt->CreateGameObject("Barrier");
        portal->Plasma = rt->CreateGameObject("Plasma");
        // The closed portal shows its barrier and hides its plasma. Opening swaps the two.
        portal->Plasma->SetActive(false);
        portal->uiText = rt->CreateGameObject("Count")->AddComponent<engine::Text>();
        portal->activatedLineColor = engine::Gradient::TwoColors({0, 1, 0, 1}, {0, 1, 0, 1});
        portal->worldToUnlock = WorldType::Ocean;
        go->EndBuild();
    }

    engine::Text* TextChild(engine::GameObject* parent, const char* name) {
        return rt->CreateGameObject(name, parent->transform())->AddComponent<engine::Text>();
    }

    // Builds the panel inside a hidden menu and hands both to the hub. Each row is finished before
    // the panel that lists it, and the panel before the hub.
    void BuildMenu() {
        menu = Menu("ControlPanelMenu");
        engine::GameObject* go = rt->CreateGameObjectForBuild("ControlPanel", menu->transform());
        panel = go->AddComponent<ControlPanelManager>();
        panel->PanelCompleted = TextChild(go, "Count");
        panel->RepairButton = rt->CreateGameObject("Repair", go->transform())->AddComponent<engine::Button>();
        panel->RepairImage = rt->CreateGameObject("Repaired", go->transform());
        engine::GameObject* list = rt->CreateGameObject("Steps", go->transform());
        const RT rewards[] = {RT::crystal, RT::xp, RT::gems};
        for (int q = 0; q < 3; ++q) {
            engine::GameObject* r = rt->CreateGameObjectForBuild("Step" + std::to_string(q), list->transform());
            auto* row = r->AddComponent<ControlPanelPropertyPanel>();
            row->controlPanelManager = panel;
            row->ressourcesType = rewards[q];
            // The list is indexed by terminal, the factor by step. Step 0 pays 10 at terminal 0,
            // while step 1 pays 100 * 2 = 200 at terminal 1.
            row->ressourceGiven = {10 * (q + 1), 100 * (q + 1), 0, 0, 0};  // terminals 2.. pay nothing
            row->buttonClaim = rt->CreateGameObject("Claim", r->transform())->AddComponent<engine::Button>();
            row->Title = TextChild(r, "Title");
            // A marker text: a row that gets no localized title still carries it after opening.
            row->Title->SetText("scene title");
            row->Desc = TextChild(r, "Desc");
            engine::GameObject* frame = rt->CreateGameObject("RewardFrame", r->transform());
            row->Reward = TextChild(frame, "Reward");
            row->LockPanel = rt->CreateGameObject("Lock", r->transform());
            row->Check = rt->CreateGameObject("Check", r->transform());
            r->EndBuild();
            rows.push_back(row);
            panel->property.emplace_back(row);
        }
        go->EndBuild();
        hub->ControlPanelMenu = menu;
        hub->controlPanelManager = panel;
    }

    void Open(int terminal) {
        hub->ActivateControlPanelMenu(true, terminal);
        Step();
    }

    // Presses a step's claim and lets its bounce end; without a reward window the hub grants at once.
    void Claim(int step) {
        rows[static_cast<size_t>(step)]->Claim();
        // Eight frames of 0.02 s make 0.16 s, enough for the bounce to end and the claim to be
        // settled.
        Step(8);
    }

    int Guards(int terminal) const { return static_cast<int>(Spawner(terminal)->ratsAlive.size()); }
    RatSpawner* Spawner(int terminal) const { return portal->Terminal(terminal)->GetComponent<RatSpawner>(); }
    // Destroys the guards directly instead of through damage, so the list of living ones is
    // emptied by hand. The step afterwards lets the destruction take effect.
    void KillGuards(int terminal) {
        for (auto& g : Spawner(terminal)->ratsAlive) engine::Destroy(g.Get());
        Spawner(terminal)->ratsAlive.clear();
        Step();
    }
    // Reads the object's own flag and ignores its parents, unlike Visible, so a row's widgets can
    // be checked even while the menu around them is hidden.
    bool Shown(const engine::Handle<engine::GameObject>& go) const { return go->activeSelf(); }
    template <class W>
    bool Shown(const engine::Handle<W>& w) const { return w->gameObject()->activeSelf(); }

    engine::PrefabLibrary prefabs;
    RessourcesData resources;
    ResourcesManager* wallet = nullptr;
    PortalManager* portal = nullptr;
    engine::Material repaired;
    engine::GameObject* menu = nullptr;
    ControlPanelManager* panel = nullptr;
    std::vector<ControlPanelPropertyPanel*> rows;
};

// Without the opened key, opening writes the key, spawns the guardian, makes it the focus object
// and hides the menu until the camera is done. With the key present the menu stays open.
TEST_F(ControlPanel, TheFirstOpeningCallsTheFirstGuardianClosesTheMenuAndReopensItAfterTheFocus) {
    Open(1);
    EXPECT_EQ(prefs().GetInt("questPanelOpenned1", 0), 1);
    EXPECT_FALSE(Visible(menu)) << "closed at once";
    ASSERT_EQ(Guards(1), 1);
    EXPECT_EQ(portal->Terminal(1)->ObjectToFocus.Get(), Spawner(1)->ratsAlive[0].Get());
    EXPECT_EQ(Guards(0), 0);
    // 160 frames of 0.02 s are 3.2 s, just past the focus.
    Step(160);  // the 3 s camera focus
    EXPECT_TRUE(Visible(menu));
    EXPECT_EQ(panel->panelIndex, 1);
    hub->ActivateControlPanelMenu(false, 1);
    Open(1);
    EXPECT_EQ(Guards(1), 1) << "no second guardian while the first lives";
    EXPECT_TRUE(Visible(menu));
}

TEST_F(ControlPanel, StepsBecomeReachableOneByOneAndEachClaimTakesAGearForItsTerminalsReward) {
    // Marks the first opening as done, so the menu stays up instead of giving way to the camera
    // focus.
    prefs().SetInt("questPanelOpenned0", 1);
    resources.Slot(RT::gears)->SetCurrentAmount(0);
    Open(0);
    EXPECT_FALSE(rows[0]->buttonClaim->interactable) << "no gear";
    // Only the tail, gears owned over gears needed, is compared, which leaves the wording before
    // it free.
    EXPECT_EQ(rows[0]->Desc->text().substr(rows[0]->Desc->text().size() - 4), " 0/1");
    EXPECT_TRUE(Shown(rows[0]->buttonClaim));
    EXPECT_FALSE(Shown(rows[0]->LockPanel));
    for (int q : {1, 2}) {
        EXPECT_TRUE(Shown(rows[q]->LockPanel)) << q;
        EXPECT_FALSE(Shown(rows[q]->buttonClaim)) << q;
    }
    EXPECT_EQ(rows[0]->Reward->text(), "10");
    EXPECT_EQ(rows[2]->Title->text(), "scene title") << "only crystal and xp steps take a localized title";

    // Two gears against a price of one, so the wallet must keep exactly one after the claim.
    resources.Slot(RT::gears)->SetCurrentAmount(2);
    KillGuards(0);
    Open(0);
    ASSERT_TRUE(rows[0]->buttonClaim->interactable);
    Claim(0);
    EXPECT_FLOAT_EQ(resources.AvailableAmount(RT::gears), 1);
    EXPECT_FLOAT_EQ(resources.AvailableAmount(RT::crystal), 10);
    // This key counts the claimed steps of terminal 0. The next one has the step number appended
    // and marks step 0 alone.
    EXPECT_EQ(prefs().GetInt("questPanelCompleted0", 0), 1);
    EXPECT_EQ(prefs().GetInt("questPanelCompleted00", 0), 1);
    EXPECT_FALSE(prefs().HasPendingChanges()) << "the gear, the step and the reward are committed together";
    EXPECT_EQ(Guards(0), 1) << "the next step's guardian";
    // 60 comes from the second spawn entry, chosen because one step is now claimed. The prefab's
    // own value is 10.
    EXPECT_FLOAT_EQ(Spawner(0)->ratsAlive[0]->GetComponent<RatAi>()->maxHealth, 60);
    // Collecting again must change neither the crystals nor the step count, so a grant that
    // arrives twice pays once.
    rows[0]->GetRessources();  // a second collect of the same claim
    EXPECT_FLOAT_EQ(resources.AvailableAmount(RT::crystal), 10);
    EXPECT_EQ(prefs().GetInt("questPanelCompleted0", 0), 1);

    // With one step claimed the rows show all three states: row 0 is checked off, row 1 can be
    // claimed and row 2 still waits.
    Open(0);
    EXPECT_TRUE(Shown(rows[0]->Check));
    EXPECT_FALSE(Shown(rows[0]->buttonClaim));
    EXPECT_TRUE(Shown(rows[1]->buttonClaim));
    EXPECT_FALSE(Shown(rows[2]->buttonClaim));
    EXPECT_EQ(panel->PanelCompleted->text(), "1/3");

    // Terminal 1 pays its own amounts.
    prefs().SetInt("questPanelOpenned1", 1);
    Open(1);
    EXPECT_EQ(rows[1]->Reward->text(), "200");
}

TEST_F(ControlPanel, AClaimWhoseGearIsGoneByTheEndOfThePressTakesAndWritesNothing) {
    prefs().SetInt("questPanelOpenned0", 1);
    resources.Slot(RT::gears)->SetCurrentAmount(1);
    Open(0);
    prefs().Save();
    // Calls the row directly instead of the Claim helper, because the gear has to vanish between
    // the press and the end of the bounce. The price is therefore checked when the bounce ends,
    // not only when the button is pressed.
    rows[0]->Claim();
    resources.Slot(RT::gears)->SetCurrentAmount(0);  // spent elsewhere during the bounce
    Step(8);
    // Tests for absence, not for zero: a refused claim must not even create the step's key.
    EXPECT_FALSE(prefs().HasKey("questPanelCompleted00"));
    EXPECT_EQ(prefs().GetInt("questPanelCompleted0", 0), 0);
    EXPECT_FLOAT_EQ(resources.AvailableAmount(RT::crystal), 0);
}

TEST_F(ControlPanel, TheLastClaimEnablesTheRepairWhichOpensThePortalWithEnoughTerminals) {
    for (int i = 0; i < 3; ++i) prefs().SetInt("PortalActivator" + std::to_string(i), 1);
    // The terminals started before these keys were written, so their flags are set by hand to
    // agree with the store. CheckPortal then counts three of the four needed.
    for (int i = 0; i < 5; ++i) portal->Terminal(i)->isRepair = prefs().HasKey("PortalActivator" + std::to_string(i));
    portal->CheckPortal();
    EXPECT_EQ(portal->uiText->text(), "3/4");
    EXPECT_TRUE(portal->Barrier->activeSelf());
    EXPECT_FALSE(prefs().HasKey("WorldUnlockedOcean"));

    prefs().SetInt("questPanelOpenned3", 1);
    // Two of three steps count as claimed, which makes row 2 the reachable one. One gear pays for
    // it and the count rises to 3, the condition for the repair button.
    prefs().SetInt("questPanelCompleted3", 2);
    resources.Slot(RT::gears)->SetCurrentAmount(1);
    Open(3);
    EXPECT_FALSE(panel->RepairButton->interactable);
    Claim(2);
    Open(3);
    EXPECT_TRUE(panel->RepairButton->interactable);
    EXPECT_EQ(Guards(3), 0) << "past the last step's spawn data nothing spawns";
    // One call has to do the whole chain: close the menu, store the repair, recount to 4/4, swap
    // barrier and plasma, unlock the world and recolour the terminal's line.
    panel->RepairPanel();
    EXPECT_FALSE(Visible(menu));
    EXPECT_EQ(prefs().GetInt("PortalActivator3", 0), 1);
    EXPECT_EQ(portal->uiText->text(), "4/4");
    EXPECT_FALSE(portal->Barrier->activeSelf());
    EXPECT_TRUE(portal->Plasma->activeSelf());
    EXPECT_EQ(prefs().GetInt("WorldUnlockedOcean", 0), 1);
    EXPECT_EQ(portal->Terminal(3)->line->colorGradient.Evaluate(0), (engine::Color{0, 1, 0, 1}));
    Open(3);
    EXPECT_FALSE(Shown(panel->RepairButton));
    EXPECT_TRUE(Shown(panel->RepairImage));
}

// The Ocean's ring (terminals 5 to 9) shows with its world: while shown it is the portal the panel and the
// repairs reach, and its last repair opens the Alien world, not the Ocean; back on the Earth the first ring is
// reached again.
TEST_F(ControlPanel, TheShownWorldsRingTakesThePanelsTerminalsAndItsRepairsOpenItsOwnWorld) {
    engine::GameObject* ocean = rt->CreateGameObjectForBuild("OceanPortal");
    // Hidden before its build is finished, so the later portal does not displace the first as the
    // instance.
    ocean->SetActive(false);
    auto* second = ocean->AddComponent<PortalManager>();
    for (int i = 5; i < 10; ++i) second->portalActivators.emplace_back(Terminal(i));
    second->portalToActivated = 5;
    second->worldToUnlock = WorldType::Alien;
    ocean->EndBuild();
    Step();
    EXPECT_EQ(PortalManager::Instance(), portal) << "a hidden world's portal is not reached";

    // The first ring is hidden before the second is shown, so the two are not active together.
    portal->gameObject()->SetActive(false);
    ocean->SetActive(true);
    Step();
    ASSERT_EQ(PortalManager::Instance(), second);
    // Four of the five needed terminals are repaired, which leaves the opening to terminal 9. They
    // are looked up by number because their list places start at 0.
    for (int i = 5; i < 9; ++i) {
        prefs().SetInt("PortalActivator" + std::to_string(i), 1);
        second->TerminalNumbered(i)->isRepair = true;
    }
    prefs().SetInt("questPanelOpenned9", 1);
    // All three steps count as claimed, so the repair is available at once without gears or
    // claims.
    prefs().SetInt("questPanelCompleted9", 3);
    Open(9);
    ASSERT_TRUE(panel->RepairButton->interactable);
    panel->RepairPanel();
    EXPECT_EQ(prefs().GetInt("PortalActivator9", 0), 1);
    EXPECT_TRUE(second->isPortalActivated);
    EXPECT_EQ(prefs().GetInt("WorldUnlockedAlien", 0), 1);
    EXPECT_FALSE(prefs().HasKey("WorldUnlockedOcean"));
    EXPECT_FALSE(portal->isPortalActivated);

    ocean->SetActive(false);
    portal->gameObject()->SetActive(true);
    // No step runs before this check: the instance has to follow the activation itself.
    EXPECT_EQ(PortalManager::Instance(), portal);
}

// After a restart a repaired terminal looks repaired at once and calls no guardian.
TEST_F(ControlPanel, ARepairedTerminalAtStartShowsItsLookAndSpawnsNothing) {
    prefs().SetInt("PortalActivator4", 1);
    prefs().SetInt("questPanelOpenned4", 1);
    // Built after the keys are written, since a terminal takes over its stored repair when it
    // starts. The one from SetUp started without them and is replaced in the portal's list.
    PortalActivator* t = Terminal(4);
    portal->portalActivators[4] = t;
    Step();
    portal->CheckPortal();
    EXPECT_TRUE(t->isRepair);
    // Compares addresses: the dome must use the assigned material itself, not a copy.
    EXPECT_EQ(t->Dome->GetComponent<engine::MeshRenderer>()->sharedMaterial(), &repaired);
    EXPECT_EQ(static_cast<int>(t->GetComponent<RatSpawner>()->ratsAlive.size()), 0);
}

// Plain joining of numbers is ambiguous from terminal 10 on: terminal 1, step 3 and the step count
// of terminal 13 would both end in "13". Keys of terminals 0 to 9 must stay as they are, since
// stored progress is found by them, so later terminals need a different form.
TEST_F(ControlPanel, TheStoredKeysOfTerminalsZeroToNineKeepTheirSchemeAndLaterOnesNeverMeetThem) {
    EXPECT_EQ(PortalActivator::StepsClaimedKey(3), "questPanelCompleted3");
    EXPECT_EQ(PortalActivator::StepClaimedKey(3, 1), "questPanelCompleted31");
    EXPECT_EQ(PortalActivator::PanelOpenedKey(9), "questPanelOpenned9");
    EXPECT_EQ(PortalActivator::RepairedKey(0), "PortalActivator0");
    std::vector<std::string> keys;
    // 14 terminals with one count key and 12 step keys each give 182 keys, reaching two digits on
    // both sides.
    for (int terminal = 0; terminal < 14; ++terminal) {
        keys.push_back(PortalActivator::StepsClaimedKey(terminal));
        for (int step = 0; step < 12; ++step) keys.push_back(PortalActivator::StepClaimedKey(terminal, step));
    }
    // Sorting puts equal keys next to each other, which adjacent_find relies on.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << "two meanings under one key";
}

}  // namespace
}  // namespace hub_test
