/*
 * Runs the content's main scene and checks the farm, market and upgrade pads: where they lie, what
 * they are wired to, and what the robot gets by standing on them. The first tests sweep the
 * scene's objects by component type and hold their positions against physics and navigation
 * queries. The later ones place the robot on a pad, run the clock in fixed steps, and then read
 * menus, texts and the pause state. The scene, its clock and the UI driver come from the base
 * fixture, so its setup has to succeed before the rest can run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/content/AssetDatabase.h"
#include "engine/content/Paths.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/navigation/NavMesh.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/physics/Physics.h"
#include "engine/ui/Selectable.h"
#include "game/RegisterGame.h"
#include "game/play/MovementController.h"
#include "game/play/PlayerStates.h"
#include "game/ui/BMManager.h"
#include "game/ui/MRManager.h"
#include "game/ui/UIManager.h"
#include "game/world/BossPortalTrigger.h"
#include "game/world/FarmManager.h"
#include "game/world/NarrativeManager.h"
#include "game/world/UpgradeShopTrigger.h"
#include "game/world/ZoneTrigger.h"
#include "tests/game/MainScene.h"

namespace {

using engine::Vector3;
using Kind = ZoneTrigger::ZoneType;

// The whole main scene of the content on a fresh install.
class FacilitiesContent : public testscene::MainSceneTest {
protected:
    // A fatal assertion in the base setup only returns from that function. The wrapper stops this
    // one as well, so nothing is looked up in a half-built scene.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MainSceneTest::SetUp());
        hub = UIManager::Instance();
        ASSERT_NE(hub, nullptr);
    }

    template <class T>
    std::vector<T*> All() const {
        // Takes one component of the type per object, so a second one on the same object would not
        // be counted.
        std::vector<T*> found;
        for (const auto& o : rt->Objects())
            if (T* c = o->GetComponent<T>()) found.push_back(c);
        return found;
    }
    // The main area a point of the ground lies in: the camera-zone volume over it.
    int AreaAt(const Vector3& p) const {
        // Height is ignored and the edges count as inside: a box centred at x = 10 with size 20
        // covers 0 to 20. Numbers without a zone or box are skipped, and the lowest matching
        // number wins where zones overlap.
        for (int k = 0; k < 10; ++k) {
            const engine::GameObject* zone = Find("camZone" + std::to_string(k));
            const auto* box = zone ? zone->GetComponent<engine::BoxCollider>() : nullptr;
            if (!box) continue;
            const Vector3 c = zone->transform()->position() + box->center;
            if (std::abs(p.x - c.x) <= box->size.x / 2 && std::abs(p.z - c.z) <= box->size.z / 2) return k;
        }
        return -1;
    }
    // Solid things in a pad's footprint other than the ground.
    static std::vector<std::string> SolidsOver(const Vector3& pad, float radius) {
        std::vector<std::string> found;
        // The sphere is lifted so that its lowest point hangs 0.3 m over the pad. For radius 1.4
        // the centre is 1.7 m up and it spans 0.3 to 3.1 m, which keeps flat ground at the pad's
        // height out of the result.
        for (const engine::Collider* c : engine::Physics::OverlapSphere(pad + Vector3(0, radius + 0.3f, 0), radius)) {
            if (c->isTrigger || c->attachedRigidbody()) continue;  // walkers come and go
            found.push_back(c->gameObject()->name());
        }
        return found;
    }
    // The robot is set down once, 1 m above the pad, and the scene then runs in 0.02 s steps: 0.7
    // s is 35 steps.
    void StandOn(const engine::GameObject* pad, float seconds) {
        PlayerStates::Instance()->transform()->SetPosition(pad->transform()->position() + Vector3(0, 1, 0));
        rt->RunSeconds(seconds, 0.02f);
    }
    static bool Shown(const engine::Handle<engine::GameObject>& o) { return o && o->activeInHierarchy(); }

    UIManager* hub = nullptr;
};

// The islands of the other worlds lie far from the Earth's areas (around x = 1000 and 2000).
constexpr float earthReach = 500;

TEST_F(FacilitiesContent, EveryPadLiesOnFreeWalkableGroundAndTheEarthsInsideAnArea) {
    std::vector<const engine::GameObject*> pads;
    for (const ZoneTrigger* z : All<ZoneTrigger>()) pads.push_back(z->gameObject());
    for (const UpgradeShopTrigger* u : All<UpgradeShopTrigger>()) pads.push_back(u->gameObject());
    // Without a minimum, an empty sweep would let the loop below pass with nothing checked.
    ASSERT_GE(pads.size(), 6u);
    for (const engine::GameObject* pad : pads) {
        SCOPED_TRACE(pad->ContentId());
        const Vector3 p = pad->transform()->position();
        // The message is only evaluated when the check fails, so front() is never called on an
        // empty list.
        EXPECT_TRUE(SolidsOver(p, 1.4f).empty()) << SolidsOver(p, 1.4f).front();
        engine::NavMeshHit hit;
        EXPECT_TRUE(engine::NavMesh::SamplePosition(p, hit, 0.6f, engine::NavMesh::AllAreas));
        // Pads on the far islands get just the two checks above, as the area rule is for the
        // Earth's.
        if (std::abs(p.x) < earthReach) {
            EXPECT_GE(AreaAt(p), 0);
        }
    }
}

// The farms' and markets' buildings are solid: walkers go round them, and no way leads from a pad into its
// building. No building stands on a boss portal, and the spot a portal brings the robot back to is off
// every pad (a pad under the returning robot would open its menu).
TEST_F(FacilitiesContent, TheBuildingsAreSolidAndThePortalsStandClearOfThemAndOfThePads) {
    std::vector<Vector3> bodies;
    for (const ZoneTrigger* z : All<ZoneTrigger>()) {
        // A pad's building is the object of whichever manager it is wired to. Pads with none of
        // the three are skipped and do not count in the total below.
        const engine::GameObject* b = z->farmManager   ? z->farmManager->gameObject()
                                      : z->bmManager ? z->bmManager->gameObject()
                                      : z->mrManager ? z->mrManager->gameObject()
                                                     : nullptr;
        if (!b) continue;
        SCOPED_TRACE(b->ContentId());
        const Vector3 centre = b->transform()->position();
        bodies.push_back(centre);
        engine::RaycastHit hit;
        // The ray starts 10 m above the centre and reaches 10 m below it, so what it meets first
        // is the top of whatever stands there.
        ASSERT_TRUE(engine::Physics::Raycast(centre + Vector3(0, 10, 0), Vector3(0, -1, 0), hit, 20));
        EXPECT_TRUE(hit.transform->IsChildOf(b->transform())) << "its body, not " << hit.transform->gameObject()->name();
        EXPECT_GT(hit.point.y, centre.y + 2) << "a wall to walk round";
        engine::NavMeshPath path;
        // The return value is ignored because finding no path is a good outcome here; the status
        // and the corners are judged instead.
        engine::NavMesh::CalculatePath(z->transform()->position(), centre, engine::NavMesh::AllAreas, path);
        // A complete path alone is no failure. It must also end within 1.5 m of the building's
        // centre to count as a way in.
        EXPECT_FALSE(path.status == engine::NavMeshPathStatus::PathComplete && !path.corners.empty() &&
                     glm::distance(path.corners.back(), centre) < 1.5f)
            << "a way from its pad into it";
    }
    EXPECT_EQ(bodies.size(), 5u) << "three farms and two markets";

    std::vector<Vector3> pads;
    for (const ZoneTrigger* z : All<ZoneTrigger>()) pads.push_back(z->transform()->position());
    for (const UpgradeShopTrigger* u : All<UpgradeShopTrigger>()) pads.push_back(u->transform()->position());
    int portals = 0;
    for (const BossPortalTrigger* portal : All<BossPortalTrigger>()) {
        const Vector3 p = portal->transform()->position();
        // Portals without a return point are left out of the count too, so the six expected below
        // are Earth portals that bring the robot back.
        if (std::abs(p.x) >= earthReach || !portal->returnPos) continue;
        SCOPED_TRACE(portal->gameObject()->ContentId());
        ++portals;
        // The larger of the x and z gaps is compared, which suits square footprints: half of 4 m
        // plus half of 3 m is 3.5 m, where the two would just touch. A building 4 m off in x and 1
        // m in z passes.
        for (const Vector3& body : bodies)  // a 4 m building, a 3 m portal
            EXPECT_GT(std::max(std::abs(body.x - p.x), std::abs(body.z - p.z)), 3.5f) << "a building at " << body.x << ", " << body.z;
        const Vector3 back = portal->returnPos->position();
        engine::NavMeshHit ground;
        EXPECT_TRUE(engine::NavMesh::SamplePosition(back, ground, 0.6f, engine::NavMesh::AllAreas));
        // The same square measure, so a return point must be more than 2.5 m from a pad along at
        // least one axis.
        for (const Vector3& pad : pads)
            EXPECT_GT(std::max(std::abs(pad.x - back.x), std::abs(pad.z - back.z)), 2.5f) << "a pad at " << pad.x << ", " << pad.z;
    }
    EXPECT_EQ(portals, 6) << "the Earth's boss portals";
}

TEST_F(FacilitiesContent, EachPadIsWiredToItsFacilityAndEachFarmKindStandsOnce) {
    std::set<int> farmTypes;
    int markets = 0;
    for (const ZoneTrigger* z : All<ZoneTrigger>()) {
        SCOPED_TRACE(z->gameObject()->ContentId());
        switch (z->zoneType) {
            case Kind::Farm:
                ASSERT_TRUE(z->farmManager);
                // insert reports false for a kind already seen, which catches two pads leading to
                // the same kind of farm.
                EXPECT_TRUE(farmTypes.insert(static_cast<int>(z->farmManager->farmType)).second);
                EXPECT_TRUE(z->usingTime);
                break;
            case Kind::BlackMarket: markets += z->bmManager ? 1 : 100; break;
            case Kind::MiniRobotsMarket: markets += z->mrManager ? 10 : 100; break;
            default: break;
        }
    }
    EXPECT_EQ(farmTypes, (std::set<int>{0, 1, 2}));
    // The sum encodes both markets: 1 for a wired black market, 10 for a wired mini robot market,
    // 100 for an unwired pad. Only one of each gives 11; a second black market would give 12.
    EXPECT_EQ(markets, 11);
    for (const FarmManager* farm : All<FarmManager>()) {
        SCOPED_TRACE(farm->playerPrefsKey);
        EXPECT_NE(farm->farmData, nullptr);
        EXPECT_TRUE(farm->currentMeatText && farm->CircleFillProgress && farm->SquareFillProgress);
    }
    EXPECT_EQ(All<BMManager>().front()->progressText->text(), "0/50");
}

TEST_F(FacilitiesContent, StandingOnAFacilitysPadOpensItsFilledMenuAndClosingGivesPlayBack) {
    const struct {
        const char* pad;
        // A pointer to member lets one loop read three different menus of the hub, as
        // hub->*c.menu.
        engine::Handle<engine::GameObject> UIManager::*menu;
        const char* titleId;
        const char* title;
    } cases[] = {
        {"blackMarketPad", &UIManager::BMMenu, "bmTitle", "BLACK MARKET"},
        {"miniRobotsMarketPad", &UIManager::MRMenu, "mrTitle", "MINI ROBOT MARKET"},
        {"farmBuildingSmallMeatPad", &UIManager::FarmMenu, "farmMainTitle", "SMALL MEAT FARM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pad);
        const engine::GameObject* pad = Find(c.pad);
        ASSERT_NE(pad, nullptr);
        StandOn(pad, 1.0f);
        EXPECT_FALSE(Shown(hub->*c.menu)) << "the pad asks for standing time";
        // One second alone did not open the menu, so these 0.7 s suffice only if standing time
        // carries on from the first call, to about 1.7 s in all.
        StandOn(pad, 0.7f);
        ASSERT_TRUE(Shown(hub->*c.menu));
        EXPECT_TRUE(NarrativeManager::Instance()->gameIsPaused);
        EXPECT_EQ(Find(c.titleId)->GetComponent<engine::Text>()->text(), c.title);
        engine::Button* close = nullptr;
        for (engine::Button* b : (hub->*c.menu)->GetComponentsInChildren<engine::Button>())
            if (b->gameObject()->name() == "CloseButton") close = b;
        ASSERT_NE(close, nullptr);
        ASSERT_TRUE(close->Press());
        rt->RunSeconds(0.1f, 0.02f);
        EXPECT_FALSE(Shown(hub->*c.menu));
        EXPECT_FALSE(NarrativeManager::Instance()->gameIsPaused);
        // Moves the robot 8 m off the pad and lets the scene notice, so the next case does not
        // start from this pad.
        PlayerStates::Instance()->transform()->SetPosition(pad->transform()->position() + Vector3(0, 1, 8));
        rt->RunSeconds(0.2f, 0.02f);
    }
}

TEST_F(FacilitiesContent, TheUpgradePadShowsTheItemShopsAndTheirCloseButtonLeavesTheView) {
    engine::GameObject* view = Find("itemShops");
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(view->activeInHierarchy());
    // Half a second is enough here, while the facility pads above stay shut for a full second.
    StandOn(Find("upgradePad"), 0.5f);
    ASSERT_TRUE(view->activeInHierarchy()) << "the pad shows the view and its canvas";
    // This view does not pause the game as the facility menus do; it only holds the robot still.
    EXPECT_FALSE(NarrativeManager::Instance()->gameIsPaused);
    EXPECT_FALSE(MovementController::Instance()->canMove);
    EXPECT_TRUE(Find("shopW_slot0Frame")->activeInHierarchy()) << "the equipped weapon picked as it shows";
    EXPECT_EQ(Find("shopW_damageUpgradeValue")->GetComponent<engine::Text>()->text(), "10") << "filled as it shows";
    ASSERT_TRUE(driver->Click("UIHub/ItemShopsCanvas/ItemShops/Panel/CloseButton"));
    rt->RunSeconds(1.0f, 0.02f);
    EXPECT_FALSE(view->activeInHierarchy());
    EXPECT_TRUE(MovementController::Instance()->canMove);
}

}  // namespace
