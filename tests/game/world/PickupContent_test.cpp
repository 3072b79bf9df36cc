/*
 * Runs the real main scene and checks that its pickups, safe zones and first unlock pad fit
 * together. The fixture loads the scene through MainSceneTest and keeps the wallet. Two tests
 * inspect loaded content without stepping the runtime; the other two move the robot, step the
 * runtime and compare what it carries with what is banked or paid. Balances live in the wallet's
 * data, carried money in its stock, and payments on a pad are also written to the preference
 * store. Steps within a test build on each other, so their order matters.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/content/AssetDatabase.h"
#include "engine/content/Paths.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/media/Animator.h"
#include "engine/scene/media/RegisterMedia.h"
#include "engine/scene/navigation/NavigationSystem.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/physics/PhysicsSystem.h"
#include "engine/scene/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/RegisterGame.h"
#include "game/play/PlayerStates.h"
#include "game/play/Pool.h"
#include "game/state/GameManager.h"
#include "game/state/ResourcesManager.h"
#include "game/world/AreaUnlock.h"
#include "game/world/ArrowManager.h"
#include "game/world/ArrowSafeZone.h"
#include "game/world/Collectables.h"
#include "game/world/SafeZone.h"
#include "tests/game/MainScene.h"

namespace {

// The whole main scene of the content on a fresh install.
class PickupContent : public testscene::MainSceneTest {
protected:
    void SetUp() override {
        // A fatal assertion inside the base SetUp only leaves that function. The macro stops here
        // as well, so the wallet is not looked up in a scene that failed to load.
        ASSERT_NO_FATAL_FAILURE(MainSceneTest::SetUp());
        wallet = ResourcesManager::Instance();
        ASSERT_NE(wallet, nullptr);
    }

    ResourcesManager* wallet = nullptr;
};

// Template ids are built from the enum names, so a kind added to the enum without a matching
// template in the content fails here, and the trace names the missing id.
TEST_F(PickupContent, EveryResourceKindAndItemHasAPickupTemplateOfItsOwn) {
    for (int i = 0; i < ResourceTypeCount; ++i) {
        const auto kind = static_cast<ResourceType>(i);
        const std::string id = "pickup_" + std::string(ToString(kind));
        SCOPED_TRACE(id);
        engine::GameObject* t = Pool::Current().Template(id);
        ASSERT_NE(t, nullptr);
        const auto* pickup = t->GetComponent<Collectables>();
        ASSERT_NE(pickup, nullptr);
        EXPECT_EQ(pickup->collect, kind);
        EXPECT_TRUE(t->CompareTag("Collectables"));
        const auto* trigger = t->GetComponent<engine::Collider>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->isTrigger);
        EXPECT_GT(pickup->scaleDown, 0);
        // The spawn duration may equal the shared delay but not be shorter than it.
        EXPECT_GE(pickup->spawnduration, Collectables::collectableDelay);
        ASSERT_GT(t->transform()->childCount(), 0);  // the token
    }
    // Weapon3 is the inclusive upper bound: an item placed after it in the enum would not be
    // visited by this loop.
    for (int i = 0; i <= static_cast<int>(ItemsManager::CollectableItemType::Weapon3); ++i) {
        const auto item = static_cast<ItemsManager::CollectableItemType>(i);
        const std::string id = "pickupItem_" + ItemsManager::TypeName(item);
        SCOPED_TRACE(id);
        const auto* pickup = Pool::Current().TemplateComponent<CollectableItem>(id);
        ASSERT_NE(pickup, nullptr);
        EXPECT_EQ(pickup->item, item);
    }
}

TEST_F(PickupContent, EachMainAreasSafeZoneStandsOnItsPadAndRespawnsThere) {
    const GameManager* hub = GameManager::Instance();
    ASSERT_NE(hub, nullptr);
    // The count is asserted first, since the loop below would pass without checking anything on an
    // empty list.
    ASSERT_EQ(hub->SafeZonePos.size(), 10u);
    for (size_t k = 0; k < hub->SafeZonePos.size(); ++k) {
        SCOPED_TRACE(k);
        const engine::GameObject* zone = Find("safeZone" + std::to_string(k));
        ASSERT_NE(zone, nullptr);
        const auto* safe = zone->GetComponent<SafeZone>();
        ASSERT_NE(safe, nullptr);
        // Compares the transforms themselves: the zone must point at the very object the hub
        // lists, not at another one in the same place. The next check then compares positions,
        // within 1e-4.
        EXPECT_EQ(safe->respawnPos.Get(), hub->SafeZonePos[k].Get());
        EXPECT_NEAR(engine::Math::Distance(zone->transform()->position(), hub->SafeZonePos[k]->position()), 0, 1e-4f);
        const auto* volume = zone->GetComponent<engine::Collider>();
        ASSERT_NE(volume, nullptr);
        EXPECT_TRUE(volume->isTrigger);
    }
    EXPECT_NE(ArrowSafeZone::Instance(), nullptr);
    EXPECT_NE(ArrowManager::Instance(), nullptr);
}

TEST_F(PickupContent, KillDropsRideOnTheRobotAndAreBankedInTheStartZoneWithTheMeat) {
    PlayerStates* vitals = PlayerStates::Instance();
    ASSERT_NE(vitals, nullptr);
    // Zone membership follows from stepping the runtime, so half a second is run after the start
    // and after each move before isInSafeZone is read.
    rt->RunSeconds(0.5f, 0.02f);
    ASSERT_TRUE(vitals->isInSafeZone);  // the robot starts on the start area's pad
    // Walk out of it, then drops land around the robot.
    vitals->transform()->SetPosition({0, 6, 12});
    rt->RunSeconds(0.5f, 0.02f);
    ASSERT_FALSE(vitals->isInSafeZone);
    // Money and screws are checked against these starting balances, so the test does not depend on
    // what a fresh install grants.
    const float money = wallet->data->AvailableAmount(ResourceType::money);
    const float screws = wallet->data->AvailableAmount(ResourceType::screws);
    // The limit is set well above the 45 money pickups and 12 meat, so capacity is not what
    // decides the counts below.
    wallet->maxStock = 100;
    wallet->AddMeatStock(12);
    // No scatter: the pickups land at the robot's feet.
    Pool& pool = Pool::Current();
    // Changed on the templates, before the first spawn, rather than on each spawned pickup.
    for (const char* id : {"pickup_money", "pickup_screws"}) pool.TemplateComponent<Collectables>(id)->UnitSphere = 0;
    for (int i = 0; i < 45; ++i) pool.Spawn("pickup_money", {0, 7, 12}, {});
    pool.Spawn("pickup_screws", {0, 7, 12}, {});
    rt->RunSeconds(3, 0.02f);
    // The index counts the money only: 45 bills and one screw were picked up, yet it reads 45, not
    // 46. The screw goes straight to the balance, which is already one higher while the robot is
    // still outside the zone.
    EXPECT_EQ(wallet->currentTargetIndex, 45);  // past the 40 slots of the robot
    EXPECT_FLOAT_EQ(wallet->data->AvailableAmount(ResourceType::screws), screws + 1);
    ASSERT_FALSE(wallet->stock.empty());
    // The last bill has no slot of its own, being past the fortieth, but it must still hang under
    // the robot to travel with it.
    EXPECT_TRUE(wallet->stock.back()->transform()->IsChildOf(vitals->transform()));

    // Going back to the start zone turns what is carried into balance: the 45 bills become 45
    // money, the 12 stocked meat becomes 12 meat, and both carried counts drop to 0.
    vitals->transform()->SetPosition({0, 6, 0});
    rt->RunSeconds(3, 0.02f);
    EXPECT_EQ(wallet->currentTargetIndex, 0);
    EXPECT_FLOAT_EQ(wallet->data->AvailableAmount(ResourceType::money), money + 45);
    EXPECT_EQ(wallet->stockMeat, 0);
    EXPECT_FLOAT_EQ(wallet->data->AvailableAmount(ResourceType::meat), 12);
    EXPECT_EQ(rt->FindObjectsOfType<Collectables>().size(), 0u);  // all back in their pool

    // The next kills reuse those copies, which hop and ride like new ones.
    vitals->transform()->SetPosition({0, 6, 12});
    rt->RunSeconds(0.5f, 0.02f);
    // Read before the next spawns. The 45 bills returned to the pool cover the three wanted now,
    // so the number created must not move.
    const int made = pool.Created(pool.Resolve("pickup_money"));
    for (int i = 0; i < 3; ++i) pool.Spawn("pickup_money", {0, 7, 12}, {});
    rt->RunSeconds(2, 0.02f);
    EXPECT_EQ(pool.Created(pool.Resolve("pickup_money")), made);
    // A bill that kept its collected state from the first round would not be picked up again, and
    // the index would stay below 3.
    EXPECT_EQ(wallet->currentTargetIndex, 3);
}

// The start area's pad in front of the first sub-area asks the remote defaults, 50 money and 8 screws,
// shows its lines with the kinds' icons, and takes them from a robot standing on it.
TEST_F(PickupContent, TheFirstSubAreasPadInTheStartAreaTakesFiftyMoneyAndEightScrews) {
    const engine::GameObject* go = Find("subAreaPayPoint0");
    ASSERT_NE(go, nullptr);
    auto* pad = go->GetComponent<AreaUnlock>();
    ASSERT_NE(pad, nullptr);
    // Must be exactly two, as the loop below indexes both this list and the expected table.
    ASSERT_EQ(pad->requiredResources.size(), 2u);
    const struct {
        ResourceType type;
        int cost;
    } expected[] = {{ResourceType::money, 50}, {ResourceType::screws, 8}};
    rt->RunSeconds(0.5f, 0.02f);
    for (size_t i = 0; i < 2; ++i) {
        const RequiredResources& line = pad->requiredResources[i];
        EXPECT_EQ(line.type, expected[i].type);
        EXPECT_EQ(line.requiredAmout, expected[i].cost);
        // Fatal, because the lines that follow dereference these references.
        ASSERT_TRUE(line.amountText && line.imageComponent && line.CheckIcon && line.pos);
        EXPECT_EQ(line.amountText->text(), "0/" + std::to_string(expected[i].cost));
        EXPECT_EQ(line.imageComponent->sprite, wallet->data->GetIcon(line.type));
        EXPECT_FALSE(line.CheckIcon->gameObject()->activeSelf());
    }
    ASSERT_NE(wallet->GetDropableType(ResourceType::screws), nullptr);
    // Both balances exceed the cost, which shows that the pad stops at its price: 60 - 50 leaves
    // 10 money and 10 - 8 leaves 2 screws.
    wallet->data->Slot(ResourceType::money)->SetCurrentAmount(60);
    wallet->data->Slot(ResourceType::screws)->SetCurrentAmount(10);
    PlayerStates::Instance()->transform()->SetPosition(go->transform()->position() + engine::Vector3{0, 1, 0});
    rt->RunSeconds(4, 0.02f);
    EXPECT_FLOAT_EQ(wallet->data->AvailableAmount(ResourceType::money), 10);
    EXPECT_FLOAT_EQ(wallet->data->AvailableAmount(ResourceType::screws), 2);
    EXPECT_TRUE(pad->isFull);
    // The amounts paid are stored per resource, so the saved values must equal the full costs, 50
    // and 8.
    EXPECT_EQ(engine::PreferenceStore::Instance().GetInt("Area:0-0-money-currentAmount"), 50);
    EXPECT_EQ(engine::PreferenceStore::Instance().GetInt("Area:0-0-screws-currentAmount"), 8);
    EXPECT_EQ(pad->requiredResources[1].amountText->text(), "8/8");
    EXPECT_TRUE(pad->requiredResources[1].CheckIcon->gameObject()->activeSelf());
}

}  // namespace
