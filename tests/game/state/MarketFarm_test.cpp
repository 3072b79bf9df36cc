/*
 * Covers the prices, boost values and level raises of the two markets, BMData and MRData, and of
 * the farm. Market progress lives in preferences under separate keys for each market, while the
 * farm tests read their levels from the FarmData fields. In all three, raising the main level puts
 * the boosts back to level 0 and moves them to a new row or tier of values. The expected prices
 * are exact, because a change of rounding or of float precision would alter what players pay.
 */
#include <gtest/gtest.h>

#include "game/state/FarmData.h"
#include "game/state/MarketData.h"
#include "StateTestSupport.h"

namespace {

TEST(MarketPrices, BlackMarketRoundsHalfToEvenInSinglePrecision) {
    // The arguments are the market level and the boost level. The results fit a base per market
    // level times (level + 1)^0.8: for {1, 9}, 10^0.8 is about 6.31 and rounds to 6; for {3, 4}, 5
    // x 3.62 is about 18.1 and gives 18. Market levels 0 and 6 both get the base 50.
    const std::tuple<int, int, float> cases[] = {
        {1, 0, 1}, {1, 9, 6}, {2, 0, 2}, {3, 4, 18}, {5, 0, 25}, {6, 0, 50}, {0, 0, 50}, {4, 99, 597},
        // The float power lands on 1393.5 (double: 1393.49997): even rounding gives 1394.
        {1, 8513, 1394},
        // The float power lands on 3322.5 (double: 3322.50002): even rounding gives 3322, rounding
        // away from zero or in double precision 3323.
        {1, 25224, 3322}};
    for (const auto& [m, n, expected] : cases) EXPECT_EQ(BMData::Price(m, n), expected) << m << "/" << n;
}

TEST(MarketPrices, MiniRobotMarketFloorsInDoublePrecision) {
    // The same shape with larger bases, but rounded down: {1, 9} is 1000 x 6.3096 = 6309.6 and
    // gives 6309.
    const std::tuple<int, int, float> cases[] = {
        {1, 0, 1000}, {1, 1, 1741}, {2, 1, 3482}, {1, 9, 6309}, {7, 0, 50000},
        // The exponent is the float 0.8 widened: the double 0.8 gives 151347.
        {3, 70, 151348},
        // Double precision: the same formula in float gives 328316.
        {5, 24, 328315}};
    for (const auto& [m, n, expected] : cases) EXPECT_EQ(MRData::Price(m, n), expected) << m << "/" << n;
}

class MarketTest : public PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        int i = 0;
        for (auto* boost : bm.bmUpgradeData.All()) {
            // Titles are part of the preference keys, so they must differ or the boosts would
            // share one level. The damage boost comes second and becomes bm1.
            boost->Title = "bm" + std::to_string(i);
            boost->maxlvl = 10;
            // The first six boosts are on sale at market level 1 and the others from level 2,
            // which the sublevel sums below depend on.
            boost->marquetLvlRequiere = i < 6 ? 1 : 2;
            ++i;
        }
        i = 0;
        for (auto* boost : mr.mrUpgradeData.All()) {
            boost->Title = "mr" + std::to_string(i++);
            boost->maxlvl = 10;
        }
        bm.bmLevelData.upgradeCost = 100;
        bm.bmLevelData.costMultiplier = 1.5f;
    }
    BMData bm;
    MRData mr;
};

TEST_F(MarketTest, BoostValueTiers) {
    auto& boost = bm.bmUpgradeData.damage;
    boost.currentValue = 1;
    boost.valueMultiplier = {0.1f, 0.2f, 0.3f};
    prefs().SetInt("BMMarketCurrentLevel", 3);
    prefs().SetInt("BMUpgradePropertyCurrentLevelbm1", 4);
    // The tiers below the market level form the base, 1 + 0.3 x 20 = 7; the boost's own level 4
    // multiplies just the third entry and adds 1.2.
    EXPECT_FLOAT_EQ(boost.CurrentValue(), 8.2f);  // 1 + (0.1 + 0.2) x 20 + 0.3 x 4
    EXPECT_FLOAT_EQ(boost.CalculateBaseValue(1), 1);
    EXPECT_FLOAT_EQ(boost.CalculateBaseValue(2), 2);  // 1 + 0.1 x 10
    prefs().SetInt("BMMarketCurrentLevel", 4);         // past the step table: the level itself
    EXPECT_EQ(boost.CurrentValue(), 4.0f);
    prefs().SetInt("BMMarketCurrentLevel", 0);
    EXPECT_EQ(boost.CurrentValue(), 0.0f);
    EXPECT_EQ(BMUpgradeProperty::GetMaxLevelsByMarketlevel(3), 35);
    EXPECT_EQ(MRUpgradeProperty::GetMaxLevelsByMarketlevel(7), 150);
}

TEST_F(MarketTest, NextValueTexts) {
    auto& boost = bm.bmUpgradeData.speed;
    boost.currentValue = 1;
    boost.valueMultiplier = {1.0f};
    // With nothing stored, the market is at level 1 and the boost at level 0, so the next value is
    // 1 + 1 x 1 = 2. The "not rounded" variant ignores the requested two decimals and gives the
    // shortest text.
    EXPECT_EQ(bm.NextPropertyLevelNotRounded(boost, "F2"), "2");
    EXPECT_EQ(bm.NextPropertyLevel(boost, "F2"), "2.00");
    boost.valueMultiplier = {1.5f};
    EXPECT_EQ(bm.NextPropertyLevelNotRounded(boost, "F2"), "2.5");
}

TEST_F(MarketTest, UpgradeAndRaiseBlackMarket) {
    auto& boost = bm.bmUpgradeData.health;
    EXPECT_EQ(bm.GetCost(boost), 1);
    for (int i = 0; i < 10; ++i) bm.UpgradeProperty(boost);
    EXPECT_EQ(boost.CurrentLevel(), 10);
    EXPECT_EQ(prefs().GetInt("BMMarketCurrentSubLevel"), 10);
    EXPECT_TRUE(bm.IsPropertyMaxLevel(boost));
    EXPECT_EQ(bm.GetSublevel(), 60);  // six boosts on sale at level 1
    // Ten boosts are summed: nine still cost 1, and the one at level 10 costs 11^0.8, about 6.81,
    // rounded to 7.
    EXPECT_FLOAT_EQ(bm.GetTotalPropertyPrice(), 9 * 1 + BMData::Price(1, 10));

    bm.IncreaseBMLevel();
    EXPECT_EQ(prefs().GetInt("BMMarketCurrentLevel"), 2);
    EXPECT_EQ(boost.CurrentLevel(), 0);
    for (const auto* b : bm.bmUpgradeData.All()) {
        EXPECT_EQ(b->maxlvl, 20);
        EXPECT_EQ(b->MaxLevel(), 20);
    }
    // The 200 is ten boosts times the new maximum of 20. It comes out right only if the market
    // level and the maxima are raised before the requirement is summed; the old state would add
    // 60.
    EXPECT_EQ(prefs().GetInt("BMMarketCurrentSubLevelRequiered"), 50 + 200);  // accumulates
    EXPECT_EQ(prefs().GetInt("BMMarketCurrentSubLevel"), 10);                 // not reset
    EXPECT_FLOAT_EQ(bm.bmLevelData.upgradeCost, 150);
    EXPECT_EQ(bm.bmLevelData.CurrentLevel(), 2);
    EXPECT_EQ(bm.bmLevelData.CurrentSubLevelRequiered(), 250);
    EXPECT_EQ(bm.bmLevelData.CurrentSubLevel(), 10);
    // Raising one market must leave the other at its first level.
    EXPECT_EQ(mr.mrLevelData.CurrentLevel(), 1);
    EXPECT_EQ(bm.GetCost(boost), 2);
}

TEST_F(MarketTest, MiniRobotSubLevelReadsStoredMaximum) {
    // SetMaxLevel changes the stored maximum but not the maxlvl field, so 8 x 12 = 96 shows which
    // of the two the sum uses.
    for (auto* b : mr.mrUpgradeData.All()) b->SetMaxLevel(12);
    EXPECT_EQ(mr.GetSublevel(), 8 * 12);  // fields still say 10
    mr.IncreaseMRLevel();
    EXPECT_EQ(prefs().GetInt("MrMarketCurrentLevel"), 2);
    EXPECT_EQ(prefs().GetInt("MrMarketCurrentSubLevelRequiered"), 50 + 8 * 20);
    EXPECT_EQ(mr.GetCost(mr.mrUpgradeData.push), 2000);
    EXPECT_FALSE(prefs().HasKey("BMMarketCurrentLevel"));
}

class FarmTest : public PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        farm.FarmName = "MeatFarm";
        farm.farmUpgradeData.income.maxlvl = 2;
        // Rows are farm levels and columns are boost levels. With a maximum of 2, columns 0 to 2
        // are reachable values, and the fourth is there for the preview shown at the maximum.
        farm.farmUpgradeData.income.values = {{{1, 2, 3, 4}}, {{10, 20, 30, 40}}};
        farm.farmUpgradeData.capacity.maxlvl = 2;
        farm.farmUpgradeData.capacity.values = {{{100, 150, 200, 250}}, {{1000, 1500, 2000, 2500}}};
        // One price table serves both properties, with a row per farm level and no preview column.
        farm.cost = {{{5, 7, 9}}, {{50, 70, 90}}};
        farm.farmLevelData = {"Farm", 1, 2, 0, 4, 2, 300, 2, "", ResourceType::money};
    }
    FarmData farm;
};

TEST_F(FarmTest, ValuesPricesAndLevels) {
    auto& income = farm.farmUpgradeData.income;
    auto& capacity = farm.farmUpgradeData.capacity;
    EXPECT_EQ(farm.GetValue(income), 1);
    EXPECT_EQ(farm.GetCost(income), 5);
    EXPECT_EQ(farm.NextPropertyLevelFloat(income), 2);
    farm.UpgradeProperty(income);
    farm.UpgradeProperty(capacity);
    EXPECT_EQ(farm.farmLevelData.currentSublvl, 2);
    EXPECT_EQ(farm.GetValue(income), 2);
    EXPECT_EQ(farm.GetValue(capacity), 150);
    EXPECT_EQ(farm.GetCost(capacity), 7);
    farm.UpgradeProperty(income);
    EXPECT_TRUE(farm.IsPropertyMaxLevel(income));
    // Income is at level 2 of farm level 1, so the preview reads the fourth column of the first
    // row, 4.
    EXPECT_EQ(farm.NextPropertyLevel(income), "4");  // the preview past the maximum
    farm.IncreaseFarmLevel();
    EXPECT_EQ(income.currentlvl, 0);
    EXPECT_EQ(capacity.currentlvl, 0);
    EXPECT_EQ(farm.farmLevelData.currentlvl, 2);
    EXPECT_FLOAT_EQ(farm.farmLevelData.subLevelRequiered, 6);
    EXPECT_FLOAT_EQ(farm.farmLevelData.upgradeCost, 600);
    EXPECT_EQ(farm.GetValue(income), 10);
    EXPECT_EQ(farm.GetCost(capacity), 50);
    // The three upgrades above brought the sublevel to 3, and the farm raise did not reset it, so
    // this step makes it 4.
    farm.IncreaseSubLevel();
    EXPECT_EQ(farm.farmLevelData.currentSublvl, 4);
}

TEST_F(FarmTest, LevelsPastTheDesignListsReadTheNearestEntry) {
    farm.farmLevelData.currentlvl = 7;
    farm.farmUpgradeData.income.currentlvl = 9;
    // Farm level 7 falls back to the second row and boost level 9 to the last column of each
    // table: 40 among the values and 90 among the prices.
    EXPECT_EQ(farm.GetValue(farm.farmUpgradeData.income), 40);
    EXPECT_EQ(farm.GetCost(farm.farmUpgradeData.income), 90);
}

}  // namespace
