/*
 * Tests boxes and chests that break or open, drop pick-ups and come back after a delay. The tests
 * pass a robot's or a shot's collider straight to the trigger methods, so no physics contact is
 * needed, and let time run for the return. A chest adds a standing time, an ad offer and a chain
 * of reward pop-ups, and needs the ads manager that SetUp creates. Success is read from the scene:
 * the prop's collider and look, the active pick-ups and the wallet.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/content/AssetDatabase.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/render/MeshRenderer.h"
#include "game/ui/AdsManager.h"
#include "game/world/Breakables.h"
#include "game/world/Collectables.h"
#include "tests/game/ui/PopUpScene.h"

namespace popups_test {
namespace {

using RT = ResourceType;

// Chests and boxes in the hub's scene, with the robot's and a shot's colliders to touch them with.
class Breakables : public PopUpScene {
protected:
    void SetUp() override {
        PopUpScene::SetUp();
        engine::AssetDatabase::SetMain(&db);
        engine::PrefabLibrary::SetMain(&prefabs);
        engine::GameObject* ads = rt->CreateGameObjectForBuild("Ads");
        ads->AddComponent<AdsManager>();
        ads->EndBuild();
        robot = Toucher("Robot", "Player");
        shot = Toucher("Shot", "Bullet");
        Step();
    }
    void TearDown() override {
        PopUpScene::TearDown();
        engine::PrefabLibrary::SetMain(nullptr);
        engine::AssetDatabase::SetMain(nullptr);
    }

    // The tag tells the props who is touching them; the collider is needed as the argument of the
    // trigger calls.
    engine::Collider* Toucher(const std::string& name, const std::string& tag) {
        engine::GameObject* go = rt->CreateGameObject(name);
        go->SetTag(tag);
        return go->AddComponent<engine::SphereCollider>();
    }
    // Builds a prop with a trigger collider and one child that carries the mesh. The collider and
    // the child exist before the component is added, and Standing relies on that child being the
    // first.
    template <class T>
    T* Prop(const std::string& name) {
        engine::GameObject* go = rt->CreateGameObjectForBuild(name);
        go->AddComponent<engine::BoxCollider>()->isTrigger = true;
        rt->CreateGameObject("Look", go->transform())->AddComponent<engine::MeshRenderer>();
        T* prop = go->AddComponent<T>();
        prop->ressourcesPrefab = {"pickup_money"};
        go->EndBuild();
        return prop;
    }
    int Pickups() const {
        int n = 0;
        for (const auto& o : rt->Objects()) n += o->activeInHierarchy() && o->GetComponent<Collectables>() ? 1 : 0;
        return n;
    }
    // A broken prop stays in the scene with its collider off and its look hidden; both must be
    // back for it to count as standing.
    bool Standing(engine::Component* prop) const {
        return prop->GetComponent<engine::Collider>()->enabled() &&
               prop->transform()->GetChild(0)->gameObject()->activeSelf();
    }

    engine::Collider* robot = nullptr;
    engine::Collider* shot = nullptr;
};

TEST_F(Breakables, ABoxBreaksIntoOnePickupAndStandsAgainAfterThirtySecondsWhateverItsSceneValues) {
    Box* box = Prop<Box>("Box");
    // These values are set to be ignored: the box still drops one pick-up instead of 4 and returns
    // after 30 s instead of 5.
    box->dropAmount = 4;
    box->respawnDelay = 5;
    Step();
    const int before = Pickups();
    box->OnTriggerEnter(*robot);
    EXPECT_TRUE(box->destroyed);
    EXPECT_FALSE(Standing(box));
    EXPECT_EQ(Pickups(), before + 1);
    box->OnTriggerEnter(*robot);  // broken already
    EXPECT_EQ(Pickups(), before + 1);
    RunFor(29.5f);
    EXPECT_FALSE(Standing(box));
    // 29.5 + 0.6 = 30.1 s, so the two checks lie closely on either side of the 30 s mark.
    RunFor(0.6f);
    EXPECT_TRUE(Standing(box));
    EXPECT_FALSE(box->destroyed);

    Box* fence = Prop<Box>("Fence");
    // A prop without drops still breaks.
    fence->dropResources = false;
    Step();
    fence->OnTriggerEnter(*shot);
    EXPECT_TRUE(fence->destroyed) << "a shot breaks it too";
}

TEST_F(Breakables, AChestOpensAfterItsStandingTimeAndAnAdAndPaysItsChainUpToItsFirstCrystal) {
    Chest* chest = Prop<Chest>("Chest");
    chest->type = AdsManager::AdsType::chestVarious;
    chest->timeToActivate = 1;
    chest->dropAmount = 3;
    // The chain pays from the front and stops at the first crystal entry: 100 money is paid, while
    // the 10 gems behind the crystals are never reached.
    chest->chestRewards = {{RT::money, 100}, {RT::crystal, 5}, {RT::gems, 10}};
    Step();
    // Leaving before the time is up starts the next visit from nothing.
    for (int i = 0; i < 30; ++i) chest->OnTriggerStay(*robot);
    chest->OnTriggerExit(*robot);
    EXPECT_FLOAT_EQ(chest->currTime, 0);
    const int stays = static_cast<int>(std::ceil(chest->timeToActivate / engine::Time::fixedDeltaTime()));
    // Two steps short of the full time there must be no offer yet. Had the 30 earlier steps been
    // kept, the total would already be past the limit. The three calls that follow go one step
    // beyond the full count, which leaves room for rounding in the summed time.
    for (int i = 0; i < stays - 2; ++i) chest->OnTriggerStay(*robot);
    EXPECT_FALSE(Visible("UIHub/PopUpAdsCanvas/PopUpAds"));
    chest->OnTriggerStay(*robot);
    chest->OnTriggerStay(*robot);
    chest->OnTriggerStay(*robot);
    ASSERT_TRUE(Visible("UIHub/PopUpAdsCanvas/PopUpAds")) << "the ad offer after a second's stand";

    chest->GainChest(false);
    EXPECT_TRUE(Standing(chest)) << "a failed ad keeps it closed";
    const int before = Pickups();
    // Paid with a ticket: the offer closes, then the chest opens.
    AdsManager::Instance()->ShowRv(chest->type, [chest](bool r) { chest->GainChest(r); }, true);
    EXPECT_FALSE(Standing(chest));
    // Unlike the box, the chest follows its dropAmount and drops three pick-ups, on top of the
    // reward pop-up.
    EXPECT_EQ(Pickups(), before + 3);
    ASSERT_TRUE(Visible(rewardPopUp));
    EXPECT_EQ(TextOf(rewardAmount), "+100");
    // The money reaches the wallet when the reward is collected; the same press moves the chain on
    // to the crystal entry, which closes the pop-up.
    ASSERT_TRUE(Press(rewardCollect));
    EXPECT_FLOAT_EQ(Balance(RT::money), 100);
    EXPECT_FALSE(Visible(rewardPopUp)) << "the crystal entry ends the chain";
    EXPECT_FLOAT_EQ(Balance(RT::gems), 0);
    RunFor(10.1f);
    EXPECT_TRUE(Standing(chest)) << "back after its delay";
}

}  // namespace
}  // namespace popups_test
