#include <gtest/gtest.h>

#include <string>

#include "engine/scene/physics/Rigidbody.h"
#include "game/play/MiniBot.h"
#include "game/state/DataManager.h"
#include "game/state/Prefs.h"
#include "game/world/ArrowSafeZone.h"
#include "game/world/SafeZone.h"
#include "tests/game/world/PickupScene.h"

namespace world_test {
namespace {

using RT = ResourceType;

// A safe zone 20 m east of the robot (a 6 m box) with its respawn point, and the save store.
class SafeZones : public PickupScene {
protected:
    void SetUp() override {
        PickupScene::SetUp();
        player.playerData.healthRegeneration.initialValue = 2;
        player.playerData.shieldRegeneration.initialValue = 1;
        robotAsset.robotData.health = {1, 3, {}};  // every second, 2 + 3
        robotAsset.robotData.shield = {3, 1, {}};  // every three seconds, 1 + 1
        BuildRobot(4, 10);
        save = Build<DataManager>("Save", &saveObject);
        saveObject->EndBuild();
        DataManager::Saving().Subscribe(*saveObject, [this] { ++saves; });  // dropped with the scene
        engine::GameObject* go = nullptr;
        zone = Build<SafeZone>("SafeZone", &go);
        go->transform()->SetPosition({20, 0, 0});
        auto* volume = go->AddComponent<engine::BoxCollider>();
        volume->isTrigger = true;
        volume->size = {6, 6, 6};
        respawn = rt->CreateGameObject("Respawn", go->transform())->transform();
        respawn->SetLocalPosition({0, 0, 2});
        zone->respawnPos = respawn;
        go->EndBuild();
        hub->OnSafeZoneEnter.AddListener([this] { ++entered; });
        Step();
    }

    // In, and long enough for a small stack to leave.
    void Enter() {
        robot->transform()->SetPosition({20, 1, 0});
        RunFor(0.2f);
    }
    void Leave() {
        robot->transform()->SetPosition({0, 1, 0});
        Step(2);
    }
    void Carry(int coins) {
        for (int i = 0; i < coins; ++i) Pickup(RT::money);
        RunFor(1.2f);
    }

    DataManager* save = nullptr;
    engine::GameObject* saveObject = nullptr;
    SafeZone* zone = nullptr;
    engine::Transform* respawn = nullptr;
    int saves = 0;
    int entered = 0;
};

TEST_F(SafeZones, EnteringRaisesTheEventBanksMeatMovesTheRespawnPointAndSavesAndLeavingSavesAgain) {
    wallet->AddMeatStock(30);
    save->timeBetweenSaves = -1000;  // no autosave in between
    saves = 0;
    Enter();
    EXPECT_EQ(entered, 1);
    EXPECT_TRUE(vitals->isInSafeZone);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(prefs().GetInt("respawnPosSet", 0), 1);
    EXPECT_NEAR(engine::Math::Distance(hub->GetRespawnPosition(), respawn->position()), 0, 1e-4f);
    Step();
    EXPECT_FLOAT_EQ(Balance(RT::meat), 30);
    EXPECT_EQ(wallet->stockMeat, 0);

    RunFor(1.0f);  // staying raises nothing more and saves no more
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(saves, 1);
    Leave();
    EXPECT_FALSE(vitals->isInSafeZone);
    EXPECT_EQ(saves, 2);
}

TEST_F(SafeZones, HealthAndShieldHealAtTheRobotsRatesFromTheFirstStepInside) {
    struct Case {
        float health, shield;  // on entering, of 100 each
        float seconds;
        float healthAfter, shieldAfter;
    };
    const Case cases[] = {
        // The timers ran outside: the first heal comes on the first step; then every 1 s and every 3 s.
        {10, 10, 0.1f, 15, 12},
        {10, 10, 6.5f, 10 + 7 * 5, 10 + 3 * 2},
        {100, 100, 2.5f, 100, 100},  // full: nothing to heal
        {99, 100, 0.1f, 100, 100},   // never past the maximum
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.health) + " for " + std::to_string(c.seconds) + " s");
        RunFor(4);  // a walk outside
        vitals->maxHealth = vitals->maxShield = 100;
        vitals->currentHealth = c.health;
        vitals->currentShield = c.shield;
        robot->transform()->SetPosition({20, 1, 0});
        RunFor(c.seconds);
        EXPECT_FLOAT_EQ(vitals->currentHealth, c.healthAfter);
        EXPECT_FLOAT_EQ(vitals->currentShield, c.shieldAfter);
        Leave();
    }
}

TEST_F(SafeZones, TheStackIsBankedOncePerVisit) {
    Carry(3);
    ASSERT_EQ(Carried(), 3);
    Enter();
    EXPECT_FLOAT_EQ(Balance(RT::money), 3);
    EXPECT_EQ(Carried(), 0);
    Carry(2);  // picked up inside: it waits for the next visit
    EXPECT_EQ(Carried(), 2);
    EXPECT_FLOAT_EQ(Balance(RT::money), 3);
    Leave();
    Enter();
    EXPECT_FLOAT_EQ(Balance(RT::money), 5);
    EXPECT_EQ(Carried(), 0);
}

// A collector's stack is banked once per visit of a "Range" volume, one money per coin, and its coins
// never count on the robot's own stack.
TEST_F(SafeZones, ACollectorBanksItsStackOncePerVisit) {
    MiniRobot picker;
    picker.miniRobotData.stock.initialValue = 10;
    engine::GameObject* go = nullptr;
    MiniBot* bot = Build<MiniBot>("Collector", &go);
    go->SetTag("Range");
    const Vector3 outside{-30, 1, 0};
    game.respawnZone = outside;  // where a companion starts
    go->transform()->SetPosition(outside);
    auto* body = go->AddComponent<engine::Rigidbody>();
    body->isKinematic = true;
    go->AddComponent<engine::SphereCollider>()->radius = 1.5f;
    go->GetComponent<engine::SphereCollider>()->isTrigger = true;
    bot->miniRobot = &picker;
    for (int i = 0; i < 3; ++i) bot->targetPositions.emplace_back(rt->CreateGameObject("Slot", go->transform())->transform());
    go->EndBuild();
    const auto carry = [&](int coins) {
        for (int i = 0; i < coins; ++i) Pickup(RT::money, go->transform()->position());
        RunFor(1.2f);
    };
    const auto move = [&](const Vector3& to) {
        go->transform()->SetPosition(to);
        body->MovePosition(to);
        RunFor(0.2f);
    };
    carry(2);
    ASSERT_EQ(bot->stock.size(), 2u);
    EXPECT_EQ(Carried(), 0);
    move({20, 1, 0});
    EXPECT_FLOAT_EQ(Balance(RT::money), 2);
    EXPECT_TRUE(bot->stock.empty());
    EXPECT_EQ(Carried(), 0);
    carry(1);  // gathered inside: it waits for the next visit
    EXPECT_EQ(bot->stock.size(), 1u);
    EXPECT_FLOAT_EQ(Balance(RT::money), 2);
    move(outside);
    move({20, 1, 0});
    EXPECT_FLOAT_EQ(Balance(RT::money), 3);
    EXPECT_TRUE(bot->stock.empty());
}

TEST_F(SafeZones, OnlyANumberedZoneLetsASilencedSafeZoneArrowSpeakAgain) {
    engine::GameObject* go = nullptr;
    ArrowSafeZone* arrow = Build<ArrowSafeZone>("ArrowSafeZone", &go);
    go->EndBuild();
    Step();
    EXPECT_EQ(zone->safeZoneIndex, 0);  // no pay point in front of it
    for (int index : {0, 2}) {
        arrow->isActive = false;
        arrow->canActive = false;
        zone->safeZoneIndex = index;
        Enter();
        EXPECT_EQ(arrow->isActive, index > 0) << index;
        EXPECT_EQ(arrow->canActive, index > 0) << index;
        Leave();
    }
}

}  // namespace
}  // namespace world_test
