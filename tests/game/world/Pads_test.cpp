/*
 * Moves a robot between the origin and a trigger pad 20 m east, runs time, and reads which
 * canvases, gauges and flags changed. The Pads fixture builds the world that its tests share:
 * robot, director, save store and hub. Each test then adds its own pad through Pad() and
 * alternates StepOn and StepOff around timed runs. UpgradePad adds a movement controller and a pad
 * with its own view, to check the HUD, the movement lock and the saving around it. Positions are
 * set directly, so a pad notices a visit only once time has been stepped.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/physics/Collider.h"
#include "engine/ui/Graphic.h"
#include "game/play/MovementController.h"
#include "game/state/DataManager.h"
#include "game/ui/BMManager.h"
#include "game/ui/MRManager.h"
#include "game/ui/UIManager.h"
#include "game/world/FarmManager.h"
#include "game/world/NarrativeManager.h"
#include "game/world/UpgradeShopTrigger.h"
#include "game/world/ZoneTrigger.h"
#include "tests/game/world/PickupScene.h"

namespace world_test {
namespace {

using Kind = ZoneTrigger::ZoneType;

// The robot, the director, the save store and the hub with a hidden menu per facility; pads 20 m east.
class Pads : public PickupScene {
protected:
    void SetUp() override {
        PickupScene::SetUp();
        BuildRobot(2, 10);
        engine::GameObject* d = rt->CreateGameObjectForBuild("Director");
        narrative = d->AddComponent<NarrativeManager>();
        d->EndBuild();
        engine::GameObject* s = rt->CreateGameObjectForBuild("Save");
        save = s->AddComponent<DataManager>();
        save->timeBetweenSaves = -1000;
        s->EndBuild();
        // Counts saves from here on, setup included, so a test that wants an exact number zeroes
        // the counter just before the action it measures.
        DataManager::Saving().Subscribe(*s, [this] { ++saves; });
        engine::GameObject* h = rt->CreateGameObjectForBuild("Hub");
        ui = h->AddComponent<UIManager>();
        ui->FarmMenu = Menu("FarmMenu");
        ui->BMMenu = Menu("BMMenu");
        ui->MRMenu = Menu("MRMenu");
        ui->ControlPanelMenu = Menu("ControlPanelMenu");
        ui->ArenaMenu = Menu("ArenaMenu");
        hud = rt->CreateGameObject("Hud");
        ui->ObjectToHide = {hud};
        h->EndBuild();
        Step();
    }

    // Both the canvas and the menu inside it start inactive. Shown() reads activeInHierarchy, so
    // it turns true only when both have been switched on; activating the menu alone would still
    // count as hidden. The child is returned, not the canvas.
    engine::GameObject* Menu(const std::string& name) {
        engine::GameObject* c = rt->CreateGameObject(name + "Canvas");
        engine::GameObject* menu = rt->CreateGameObject(name, c->transform());
        menu->SetActive(false);
        c->SetActive(false);
        return menu;
    }

    // A 3 m pad at (20, 0, 0); with standing time it has its gauge.
    ZoneTrigger* Pad(Kind kind, bool usingTime, float timeToActivate = 1.5f) {
        engine::GameObject* go = nullptr;
        // The object stays open for building until EndBuild below, so the collider, kind, timing
        // and gauge are all in place by then.
        ZoneTrigger* pad = Build<ZoneTrigger>("Pad", &go);
        go->transform()->SetPosition({20, 0, 0});
        auto* volume = go->AddComponent<engine::BoxCollider>();
        volume->isTrigger = true;
        // Around (20, 0, 0) this reaches from 18.5 to 21.5 in x, so StepOn's point is inside and
        // StepOff's is far outside.
        volume->size = {3, 4, 3};
        pad->zoneType = kind;
        pad->usingTime = usingTime;
        pad->timeToActivate = timeToActivate;
        // The gauge and fill members follow the pad built last; an earlier pad's gauge is no
        // longer reachable through them.
        gauge = rt->CreateGameObject("Gauge", go->transform());
        gauge->SetActive(false);
        fill = gauge->AddComponent<engine::Image>();
        pad->ProgressImage = gauge;
        pad->ProgressFill = fill;
        go->EndBuild();
        Step();
        return pad;
    }

    // Only moves the robot: the caller has to step before the pad can react. StepOff runs two
    // steps itself, so its callers can read the reset state at once.
    void StepOn() { robot->transform()->SetPosition({20, 1, 0}); }
    void StepOff() {
        robot->transform()->SetPosition({0, 1, 0});
        Step(2);
    }
    static bool Shown(const engine::Handle<engine::GameObject>& menu) { return menu && menu->activeInHierarchy(); }
    void CloseAll() {
        for (auto* m : {&ui->FarmMenu, &ui->BMMenu, &ui->MRMenu, &ui->ControlPanelMenu, &ui->ArenaMenu})
            UIManager::ActivateObject(m->Get(), false);
    }

    NarrativeManager* narrative = nullptr;
    DataManager* save = nullptr;
    UIManager* ui = nullptr;
    engine::GameObject* hud = nullptr;
    engine::GameObject* gauge = nullptr;
    engine::Image* fill = nullptr;
    int saves = 0;
};

TEST_F(Pads, ATimedPadFillsItsGaugeFiresOnceAndOnlyAgainAfterTheRobotLeftAndCameBack) {
    ZoneTrigger* pad = Pad(Kind::BlackMarket, true, 1.5f);
    StepOn();
    // 0.76 s of 1.5 s is a fill of about 0.507, within the tolerance around one half.
    RunFor(0.76f);
    EXPECT_FALSE(Shown(ui->BMMenu));
    EXPECT_TRUE(gauge->activeSelf());
    EXPECT_NEAR(fill->fillAmount, 0.5f, 0.03f);

    // Brings the visit to 1.56 s, just past the standing time.
    RunFor(0.8f);
    EXPECT_TRUE(Shown(ui->BMMenu));
    EXPECT_TRUE(narrative->gameIsPaused);
    EXPECT_TRUE(pad->triggerActivated);
    EXPECT_FALSE(gauge->activeSelf());

    CloseAll();
    RunFor(3);  // staying on does not fire again
    EXPECT_FALSE(Shown(ui->BMMenu));
    EXPECT_FALSE(gauge->activeSelf());

    StepOff();
    EXPECT_FALSE(pad->triggerActivated);
    EXPECT_FLOAT_EQ(pad->currTime, 0);
    StepOn();
    // 1.0 s is short of 1.5 s, so the menu stays hidden unless time from the first visit was kept;
    // the next 0.6 s makes 1.6 s and opens it.
    RunFor(1.0f);  // a new visit starts from an empty gauge
    EXPECT_FALSE(Shown(ui->BMMenu));
    RunFor(0.6f);
    EXPECT_TRUE(Shown(ui->BMMenu));
}

TEST_F(Pads, LeavingBeforeTheTimeResetsTheGaugeSoShortVisitsNeverAddUp) {
    Pad(Kind::Farm, true, 1.5f);
    // Three visits of 1.0 s make 3 s in total, twice the time needed, so a gauge that kept its
    // progress would open the menu on the second visit.
    for (int i = 0; i < 3; ++i) {
        StepOn();
        RunFor(1.0f);
        StepOff();
        EXPECT_FALSE(gauge->activeSelf());
    }
    EXPECT_FALSE(Shown(ui->FarmMenu));
}

TEST_F(Pads, EachKindOpensItsMenuThroughTheHub) {
    const struct {
        Kind kind;
        // A pointer to member lets one loop read a different menu handle of the same hub for each
        // kind.
        engine::Handle<engine::GameObject> UIManager::*menu;
    } cases[] = {
        {Kind::Farm, &UIManager::FarmMenu},
        {Kind::BlackMarket, &UIManager::BMMenu},
        {Kind::MiniRobotsMarket, &UIManager::MRMenu},
        {Kind::ControlPanel, &UIManager::ControlPanelMenu},
        {Kind::Arena, &UIManager::ArenaMenu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ZoneTrigger::TypeName(c.kind)));
        ZoneTrigger* pad = Pad(c.kind, false);
        StepOn();
        Step(2);  // an untimed pad opens on entering
        EXPECT_TRUE(Shown(ui->*c.menu));
        EXPECT_TRUE(narrative->gameIsPaused);
        StepOff();
        // Hides the opened menu, so the next case cannot pass on what this one left visible.
        CloseAll();
        // The pads of all cases stand on the same spot; one left behind would be entered along
        // with the next.
        rt->Destroy(pad->gameObject());
        Step();
    }
}

TEST_F(Pads, AMissionGiversPadMarksItsChainVisitedOnEveryVisit) {
    ZoneTrigger* pad = Pad(Kind::Quest, false);
    // Set after the pad has already been stepped, so the visit has to use the current value: key 1
    // appears and key 0 stays absent.
    pad->missionSystemIndex = 1;
    StepOn();
    Step(2);
    EXPECT_EQ(prefs().GetInt("MissionUnlock1", 0), 1);
    EXPECT_FALSE(prefs().HasKey("MissionUnlock0"));
    // With the first visit's key gone, the check below can pass only if the second visit writes it
    // again.
    prefs().DeleteKey("MissionUnlock1");
    StepOff();
    StepOn();
    Step(2);
    EXPECT_EQ(prefs().GetInt("MissionUnlock1", 0), 1);
    EXPECT_TRUE(pad->showMissionIdex());
}

TEST_F(Pads, OnlyThePlayerTriggersAPad) {
    // Untimed, so a visitor that counted would open the menu on entering; the rat's sphere sits
    // within the volume for the full 2 s.
    Pad(Kind::BlackMarket, false);
    engine::GameObject* rat = rt->CreateGameObjectForBuild("Rat");
    rat->SetTag("Rat");
    rat->transform()->SetPosition({20, 1, 0});
    rat->AddComponent<engine::SphereCollider>()->radius = 1;
    rat->AddComponent<engine::Rigidbody>()->isKinematic = true;
    rat->EndBuild();
    RunFor(2);
    EXPECT_FALSE(Shown(ui->BMMenu));
}

// The upgrade pad: its view in a hidden canvas, the robot's movement with its target.
class UpgradePad : public Pads {
protected:
    void SetUp() override {
        Pads::SetUp();
        engine::GameObject* m = rt->CreateGameObjectForBuild("Movement");
        movement = m->AddComponent<MovementController>();
        movement->target = rt->CreateGameObject("MovementTarget")->transform();
        m->EndBuild();
        // Reuses the hidden canvas layout of the hub's menus, so the view is visible only if its
        // canvas is activated too.
        view = Menu("UpgradeView");
        engine::GameObject* go = nullptr;
        trigger = Build<UpgradeShopTrigger>("UpgradePad", &go);
        go->transform()->SetPosition({20, 0, 0});
        auto* volume = go->AddComponent<engine::BoxCollider>();
        volume->isTrigger = true;
        volume->size = {3, 4, 3};
        trigger->upgradeUi = view;
        trigger->hideDelay = 0.5f;
        go->EndBuild();
        Step();
    }

    MovementController* movement = nullptr;
    engine::GameObject* view = nullptr;
    UpgradeShopTrigger* trigger = nullptr;
};

TEST_F(UpgradePad, EnteringShowsTheViewHidesTheHudAndStopsTheRobotWithoutPausing) {
    StepOn();
    Step(2);
    EXPECT_TRUE(view->activeInHierarchy());
    EXPECT_FALSE(hud->activeSelf());
    EXPECT_FALSE(narrative->gameIsPaused);
    EXPECT_EQ(HapticCount(HapticTypes::Selection), 1);
    RunFor(0.3f);  // the robot turns to face the camera first, then stands
    EXPECT_FALSE(movement->canMove);
    // Turning the forward axis by the target's rotation gives the direction it faces; z near -1
    // means it looks along negative z.
    const engine::Vector3 facing = movement->target->rotation() * engine::Vector3(0, 0, 1);
    EXPECT_NEAR(facing.z, -1, 1e-3f);
}

TEST_F(UpgradePad, ZoomingOutHidesTheViewSavesAndGivesTheHudAndMovementBackAfterTheDelay) {
    StepOn();
    // Long enough for the turn on entering to finish, so movement is already locked when the zoom
    // out begins.
    RunFor(0.4f);
    saves = 0;
    trigger->Zoomout();
    EXPECT_FALSE(view->activeInHierarchy());
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(HapticCount(HapticTypes::HeavyImpact), 1);
    // 0.3 s is inside the 0.5 s hideDelay and the second run reaches 0.6 s, so the two groups of
    // checks stand on either side of it.
    RunFor(0.3f);
    EXPECT_FALSE(hud->activeSelf());
    EXPECT_FALSE(movement->canMove);
    RunFor(0.3f);
    EXPECT_TRUE(hud->activeSelf());
    EXPECT_TRUE(movement->canMove);
}

}  // namespace
}  // namespace world_test
