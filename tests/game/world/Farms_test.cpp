/*
 * Checks how a farm's stock grows, is stored, caught up after an absence and claimed, with small
 * hand-made tables in place of the real data. The fixture hangs the farm and market data on the
 * hub, silences the time service and then builds the farm. Tests drive it by running time or by
 * calling its methods directly, and compare the stock in memory with the one stored under
 * "farmMeat". A test that plants a stored stock must call SetUpData afterwards for the farm to
 * take it up.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/state/FarmData.h"
#include "game/state/MarketData.h"
#include "game/state/services/CoinsRewardInternet.h"
#include "game/world/FarmManager.h"
#include "tests/game/world/PickupScene.h"

namespace world_test {
namespace {

// A time service that never answers: the tests say when the offline time is known.
class SilentClock final : public TimeSource {
public:
    // Dropping the callback means no answer can arrive by itself, so catching up happens just when
    // a test invokes the event.
    void Request(Callback) override {}
};

// One meat farm (income and capacity from one-level tables), the black market, the offline-time service.
class Farms : public PickupScene {
protected:
    void SetUp() override {
        PickupScene::SetUp();
        farmData.FarmName = "farmMeat";
        farmData.resourceToFarm = ResourceType::meat;
        // At the starting level the farm earns 6 a minute and holds 10; capacity level 1 is 50.
        farmData.farmUpgradeData.income = {"Income", "FARM_MARKET_7", 0, 2, {}, {{{6, 60, 120}}}, ResourceType::money};
        farmData.farmUpgradeData.capacity = {"Capacity", "FARM_MARKET_8", 0, 2, {}, {{{10, 50, 100}}},
                                             ResourceType::money};
        farmData.cost = {{{5, 10, 20}}};
        bm.bmUpgradeData.minePower.Title = "BMMinePower";
        bm.bmUpgradeData.minePower.valueMultiplier = {10};
        game.currentRobot = &robotAsset;
        BuildRobot(2, 10);
        hub->farmData = &farmData;
        hub->bmData = &bm;
        engine::GameObject* c = rt->CreateGameObjectForBuild("Clock");
        clock = c->AddComponent<CoinsRewardInternet>();
        c->EndBuild();
        clock->SetTimeSource(std::make_unique<SilentClock>());
        // The farm's type and text are filled in before EndBuild closes the build, and the first
        // step runs after that.
        engine::GameObject* go = nullptr;
        farm = Build<FarmManager>("Farm", &go);
        farm->farmType = FarmManager::FarmType::farmMeat;
        farm->currentMeatText = rt->CreateGameObject("Stock")->AddComponent<engine::Text>();
        go->EndBuild();
        Step();
    }

    std::string Text() const { return farm->currentMeatText->text(); }

    FarmData farmData;
    BMData bm;
    CoinsRewardInternet* clock = nullptr;
    FarmManager* farm = nullptr;
};

// 6 a minute is 0.1 a second, so 50 s give 5. After 101 s it would be 10.1, which the capacity
// cuts to 10.
TEST_F(Farms, StockGrowsByTheIncomePerMinuteUntilTheCapacityThenStops) {
    EXPECT_TRUE(farm->isActive);
    EXPECT_FLOAT_EQ(farm->income, 6);
    EXPECT_FLOAT_EQ(farm->capacity, 10);
    RunFor(50);
    EXPECT_NEAR(farm->currentMeat, 5, 0.05f);
    EXPECT_EQ(Text().substr(Text().find('/')), "/10");
    EXPECT_EQ(Text().size(), std::string("5.00/10").size());  // two decimals while producing
    RunFor(51);
    EXPECT_TRUE(farm->isFull);
    EXPECT_FLOAT_EQ(farm->currentMeat, 10);
    EXPECT_EQ(Text(), "10/10");
    EXPECT_FLOAT_EQ(prefs().GetFloat("farmMeat", 0), 10);  // stored once full
    RunFor(30);
    EXPECT_FLOAT_EQ(farm->currentMeat, 10);
}

// The expected value is the stock plus 0.1 per second away, capped at 10: 2 + 60 x 0.1 = 8, while
// 7200 s would add 720.
TEST_F(Farms, TimeAwayIsCaughtUpAtTheIncomeUpToTheCapacity) {
    const struct {
        float stock, away, expected;
    } cases[] = {
        {0, 30, 3},      // 30 s at 6 a minute
        {2, 60, 8},      // added to what was already there
        {0, 7200, 10},   // two hours: capped
        {4, 0, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.away) + " s away");
        prefs().SetFloat("farmMeat", c.stock);
        farm->SetUpData();
        prefs().SetFloat("TimeSincePaused", c.away);
        clock->OnCalculationFinshed.Invoke();
        EXPECT_NEAR(farm->currentMeat, c.expected, 1e-4f);
        EXPECT_NEAR(prefs().GetFloat("farmMeat", -1), c.expected, 1e-4f);
    }
}

// The payment is stock x (1 + level x 10 / 100): level 2 turns 10 into 12, and level 5 turns 4
// into 6.
TEST_F(Farms, AClaimPaysTheStockTimesTheMinePowerBonusAndEmptiesTheFarm) {
    const struct {
        int minePowerLevel;  // 10 per level
        float stock, paid;
    } cases[] = {{0, 10, 10}, {2, 10, 12}, {5, 4, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minePowerLevel);
        prefs().SetInt("BMUpgradePropertyCurrentLevelBMMinePower", c.minePowerLevel);
        // Earlier cases have already paid in, so the gain is measured and not the total.
        const float before = Balance(ResourceType::meat);
        prefs().SetFloat("farmMeat", c.stock);
        farm->SetUpData();
        farm->Claim();
        EXPECT_FLOAT_EQ(Balance(ResourceType::meat) - before, c.paid);
        EXPECT_FLOAT_EQ(farm->currentMeat, 0);
        // The default of -1 tells a stored zero from a key that is absent.
        EXPECT_FLOAT_EQ(prefs().GetFloat("farmMeat", -1), 0);
        EXPECT_FALSE(farm->isFull);
    }
}

TEST_F(Farms, AStockIsKeptAcrossAPauseAndAFarmWithoutIncomeProducesNothing) {
    RunFor(20);
    const float stock = farm->currentMeat;
    farm->OnApplicationPause(true);
    EXPECT_FLOAT_EQ(prefs().GetFloat("farmMeat", 0), stock);
    // Wiping the value in memory proves that the stock after the pause comes from the store.
    farm->currentMeat = 0;
    farm->OnApplicationPause(false);
    EXPECT_FLOAT_EQ(farm->currentMeat, stock);

    // An income of 0 at the current level switches the farm off, yet the stock it holds stays.
    farmData.farmUpgradeData.income.values = {{{0, 6}}};
    farm->UpdateAndSave();
    EXPECT_FALSE(farm->isActive);
    RunFor(10);
    EXPECT_FLOAT_EQ(farm->currentMeat, stock);
}

TEST_F(Farms, ARaisedCapacityClearsTheFullFlagAndProductionResumes) {
    RunFor(101);
    ASSERT_TRUE(farm->isFull);
    // With room for 50 the farm goes on from 10, and 10 s at 0.1 a second bring it to 11.
    farmData.farmUpgradeData.capacity.currentlvl = 1;  // 50
    farm->UpdateAndSave();
    EXPECT_FALSE(farm->isFull);
    RunFor(10);
    EXPECT_NEAR(farm->currentMeat, 11, 0.05f);
}

}  // namespace
}  // namespace world_test
