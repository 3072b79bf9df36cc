/*
 * Pins down the numbers that FormulaCalculator gives for upgrade values and costs, then checks
 * that UpgradeProperty and DataFunctions feed it the stored level correctly. The small Value and
 * Cost helpers fill in the arguments a case does not care about, so each table row shows only what
 * matters. Values and costs follow different rounding rules: polynomial values are rounded up and
 * custom table values truncated, while costs keep their fraction until a caller rounds them.
 * Expected results are worked out from the formulas, with the level counted from 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "game/state/DataFunctions.h"
#include "game/state/FormulaCalculator.h"
#include "game/state/UpgradeProperty.h"
#include "StateTestSupport.h"

namespace {

using FC = FormulaCalculator;
// Stands in for the custom kind wherever the formula type is not Custom and the argument has no
// effect on the result.
constexpr auto MS = FormulaTypeCustom::MoveSpeed;

// Fixes the max level at 100 and defaults the polynomial coefficients to 0, so multiplier and
// additioner cases can stop after add.
float Value(FormulaType type, int level, float initial, float mul, float add, float x3 = 0, float x2 = 0,
            float x1 = 0, float a = 0) {
    return FC::CalculateValue(type, MS, level, 100, initial, mul, add, x3, x2, x1, a);
}

struct ValueCase {
    const char* name;
    FormulaType type;
    int level;
    float initial, mul, add, x3, x2, x1, a;
    float expected;
};

TEST(FormulaValue, KindsAtLevelsZeroOneAndBeyond) {
    // Growth starts at level 1, which returns the initial value, so the exponent or factor is
    // level - 1: level 3 gives 10 x 1.1^2 = 12.1 and level 50 gives 10 + 49 x 3 = 157. Level 0
    // goes one step back, 10 / 2 = 5, and a negative level gives the same result as level 0.
    // Polynomials use the level itself and round up, so 1.2 x 2 = 2.4 becomes 3. An unknown kind
    // yields 0.
    const ValueCase cases[] = {
        {"mul L0", FormulaType::ValueMultiplier, 0, 10, 2, 0, 0, 0, 0, 0, 5.0f},
        {"mul L1", FormulaType::ValueMultiplier, 1, 10, 1.1f, 0, 0, 0, 0, 0, 10.0f},
        {"mul L3", FormulaType::ValueMultiplier, 3, 10, 1.1f, 0, 0, 0, 0, 0, 12.1000004f},
        {"mul negative", FormulaType::ValueMultiplier, -4, 10, 2, 0, 0, 0, 0, 0, 5.0f},
        {"add L0", FormulaType::ValueAdditioner, 0, 10, 0, 3, 0, 0, 0, 0, 7.0f},
        {"add L1", FormulaType::ValueAdditioner, 1, 10, 0, 3, 0, 0, 0, 0, 10.0f},
        {"add L50", FormulaType::ValueAdditioner, 50, 10, 0, 3, 0, 0, 0, 0, 157.0f},
        {"poly L0", FormulaType::Polynomial, 0, 0, 0, 0, 1, 1, 1, 0.5f, 1.0f},
        {"poly ceil", FormulaType::Polynomial, 2, 0, 0, 0, 0, 0, 1.2f, 0, 3.0f},
        {"poly cubic", FormulaType::Polynomial, 3, 0, 0, 0, 0.5f, 0.25f, 1, 0.1f, 19.0f},  // ceil 18.85
        {"unknown kind", static_cast<FormulaType>(9), 3, 10, 2, 2, 1, 1, 1, 1, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(Value(c.type, c.level, c.initial, c.mul, c.add, c.x3, c.x2, c.x1, c.a), c.expected)
            << c.name;
    }
    // Single precision: 10 x 1.1f^3 is 13.3100014 with the float power; the double power narrowed
    // afterwards gives 13.3100004, one step lower.
    EXPECT_EQ(Value(FormulaType::ValueMultiplier, 4, 10, 1.1f, 0), 0x1.a9eb88p+3f);
}

TEST(FormulaValue, MoveSpeedIsPiecewiseLinear) {
    // The cases sit at both ends of each segment. Up to level 15 the speed rises by 1 per level
    // from the initial 2, from 16 to 60 by 0.5 (30.5 + 44 x 0.5 = 52.5), and beyond 60 by 0.2
    // (52.5 + 40 x 0.2 = 60.5). Between 15 and 16 it jumps from 16 to 30.5.
    const std::pair<int, float> cases[] = {
        {0, 2.0f - 1.0f}, {1, 2.0f}, {15, 16.0f}, {16, 30.5f}, {60, 52.5f}, {61, 52.7f}, {100, 60.5f}};
    for (const auto& [level, expected] : cases) {
        // The max level plays no part.
        EXPECT_FLOAT_EQ(FC::CalculateValue(FormulaType::Custom, MS, level, 1, 2.0f, 0, 0, 0, 0, 0, 0), expected)
            << level;
    }
}

struct TableCase {
    FormulaTypeCustom kind;
    int level, maxLevel;
    float expected;
};

TEST(FormulaValue, CustomTablesTruncateEntries) {
    // Level n reads entry n - 1 and drops the fraction, so level 50 finds 29.5 and returns 29.
    // From the max level on, the last entry is used whatever the level, which is why HP at level 5
    // with a max of 3 already gives 4230.
    const TableCase cases[] = {
        {FormulaTypeCustom::CatchingRadius, 1, 180, 15},     // 15.5
        {FormulaTypeCustom::CatchingRadius, 50, 180, 29},    // 29.5
        {FormulaTypeCustom::CatchingRadius, 179, 180, 42},   // 42.4
        {FormulaTypeCustom::CatchingRadius, 180, 180, 42},   // last entry 42.5
        {FormulaTypeCustom::CatchingRadius, 500, 180, 42},   // past the table
        {FormulaTypeCustom::HP, 37, 100, 295},
        {FormulaTypeCustom::HP, 38, 100, 210},               // the dip of the design table
        {FormulaTypeCustom::HP, 43, 100, 396},
        {FormulaTypeCustom::HP, 44, 100, 396},
        {FormulaTypeCustom::HP, 100, 100, 4230},
        {FormulaTypeCustom::HP, 5, 3, 4230},                 // at or past max level: last entry
        {FormulaTypeCustom::Cargo, 1, 130, 4},
        {FormulaTypeCustom::Cargo, 129, 130, 4240},
        {FormulaTypeCustom::CathingSpeed, 66, 447, 135},
        {FormulaTypeCustom::CathingSpeed, 67, 447, 140},     // 140.625
        {FormulaTypeCustom::CathingSpeed, 69, 447, 154},     // 154.6875
        {FormulaTypeCustom::CathingSpeed, 447, 447, 1011296},
        {FormulaTypeCustom::GroupAttack, 3, 10, 0},          // no value table: one 0 entry
        {FormulaTypeCustom::CacthingTentacle, 1, 10, 0},
    };
    for (const auto& c : cases) {
        // The initial value of 7 appears in no expected result, so a wrong fall back to it would
        // be noticed, also for the kinds that should give 0.
        EXPECT_EQ(FC::CalculateValueCustom(c.kind, c.level, c.maxLevel, 7.0f, 0, 0), c.expected)
            << static_cast<int>(c.kind) << " L" << c.level;
    }
}

TEST(FormulaValue, CustomLookupAtLevelZeroLogsAndFallsBack) {
    // Has to exist before the lookups, since it counts the message of both calls.
    engine::LogCapture log;
    EXPECT_EQ(FC::CalculateValue(FormulaType::Custom, FormulaTypeCustom::HP, 0, 100, 7.5f, 0, 0, 0, 0, 0, 0), 7.5f);
    EXPECT_EQ(FC::CalculateValue(FormulaType::Custom, FormulaTypeCustom::HP, -3, 100, 7.5f, 0, 0, 0, 0, 0, 0), 7.5f);
    EXPECT_EQ(log.Count("Level out of range."), 2);
}

// Guards the tables against lost, added or shifted entries. The comparisons are exact against
// double literals, so an entry narrowed to single precision, such as 29.6f for 29.6, would fail.
TEST(FormulaTables, LengthsAndLandmarks) {
    EXPECT_EQ(FC::valuesHP.size(), 100u);
    EXPECT_EQ(FC::valuesCargo.size(), 130u);
    EXPECT_EQ(FC::valuesBotCargo, FC::valuesCargo);
    EXPECT_EQ(FC::valuesCatchingRadius.size(), 180u);
    EXPECT_EQ(FC::valuesCatchingSpeed.size(), 447u);
    EXPECT_EQ(FC::costCatchingTentacles.size(), 24u);
    EXPECT_EQ(FC::costGroupAttack.size(), 11u);
    EXPECT_EQ(FC::valuesCatchingRadius[49], 29.5);
    EXPECT_EQ(FC::valuesCatchingRadius[50], 29.6);  // decimal, not an accumulated 0.1 step
    EXPECT_EQ(FC::valuesCatchingRadius[179], 42.5);
    EXPECT_EQ(FC::valuesCatchingSpeed[65], 135.0);
    // Two neighbouring levels, 7 and 8, share one price on purpose of the table; this is not a row
    // to deduplicate.
    EXPECT_EQ(FC::costGroupAttack[6], FC::costGroupAttack[7]);
    EXPECT_EQ(FC::costCatchingTentacles.back(), 8610000000000.0);
}

// Custom kind and max level come last because only the table cases set them; the polynomial
// coefficients are always 0 here.
float Cost(FormulaType type, int level, bool nonLinear, std::vector<int> first, float initial, float mul,
           float add = 0, FormulaTypeCustom custom = MS, int maxLevel = 100) {
    return FC::CalculateCost(type, custom, level, maxLevel, nonLinear, first, initial, mul, add, 0, 0, 0, 0);
}

TEST(FormulaCost, KindsAndNonLinearFirstLevels) {
    // With the non-linear flag, levels below the number of listed prices take their price
    // directly: 100 at level 1 and 250 at level 2. From the last listed price on, that price is
    // multiplied by the multiplier to the power level - 2, so level 3 costs 600 x 2 = 1200 and
    // level 4 costs 600 x 4 = 2400. A single price of 80 is already the last one at level 1, which
    // gives 80 x 3^-1.
    const std::vector<int> first = {100, 250, 600};
    struct Case {
        const char* name;
        float got, expected;
    } cases[] = {
        {"mul L0", Cost(FormulaType::ValueMultiplier, 0, false, {}, 50, 2), 25},
        {"mul L1", Cost(FormulaType::ValueMultiplier, 1, false, {}, 50, 2), 50},
        {"mul L4", Cost(FormulaType::ValueMultiplier, 4, false, {}, 50, 2), 400},
        {"nonlinear L1", Cost(FormulaType::ValueMultiplier, 1, true, first, 50, 2), 100},
        {"nonlinear L2", Cost(FormulaType::ValueMultiplier, 2, true, first, 50, 2), 250},
        {"nonlinear L3", Cost(FormulaType::ValueMultiplier, 3, true, first, 50, 2), 1200},
        {"nonlinear L4", Cost(FormulaType::ValueMultiplier, 4, true, first, 50, 2), 2400},
        {"nonlinear one price L1", Cost(FormulaType::ValueMultiplier, 1, true, {80}, 50, 3), 80.0f / 3.0f},
        {"nonlinear L0 uses initial", Cost(FormulaType::ValueMultiplier, 0, true, first, 50, 2), 25},
        {"prices ignored when linear", Cost(FormulaType::ValueMultiplier, 2, false, first, 50, 2), 100},
        {"add L0", Cost(FormulaType::ValueAdditioner, 0, false, {}, 50, 0, 5), 45},
        {"add L3", Cost(FormulaType::ValueAdditioner, 3, false, {}, 50, 0, 5), 60},
        {"unknown", Cost(static_cast<FormulaType>(-1), 3, false, {}, 50, 2), 0},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(c.got, c.expected) << c.name;
}

TEST(FormulaCost, PolynomialIsNotRounded) {
    // Same coefficients for both calls: the cost stays at 1.2 x 2 = 2.4 where the value is rounded
    // up to 3.
    EXPECT_FLOAT_EQ(FC::CalculateCost(FormulaType::Polynomial, MS, 2, 10, false, {}, 0, 0, 0, 0, 0, 1.2f, 0), 2.4f);
    EXPECT_FLOAT_EQ(FC::CalculateValue(FormulaType::Polynomial, MS, 2, 10, 0, 0, 0, 0, 0, 1.2f, 0), 3.0f);
}

TEST(FormulaCost, CustomTablesAreNarrowedNotTruncated) {
    // The expected price goes through the same conversion to float, because a float cannot hold
    // each double of this size exactly.
    const float last = static_cast<float>(7260000000000.0);
    EXPECT_EQ(Cost(FormulaType::Custom, 11, false, {}, 0, 0, 0, FormulaTypeCustom::GroupAttack, 11), last);
    EXPECT_EQ(Cost(FormulaType::Custom, 30, false, {}, 0, 0, 0, FormulaTypeCustom::GroupAttack, 11), last);
    // This price is above the range of a signed 32-bit integer, so a detour through int, as a
    // truncation might take, would not give it back.
    EXPECT_EQ(Cost(FormulaType::Custom, 7, false, {}, 0, 0, 0, FormulaTypeCustom::GroupAttack, 11), 4200000000.0f);
    EXPECT_EQ(Cost(FormulaType::Custom, 2, false, {}, 0, 0, 0, FormulaTypeCustom::CacthingTentacle, 24), 1000.0f);
    // HP has a value table but no cost table, so its cost is 0 and not an error.
    EXPECT_EQ(Cost(FormulaType::Custom, 2, false, {}, 0, 0, 0, FormulaTypeCustom::HP, 24), 0.0f);
    engine::LogCapture log;
    // Below level 1 there is no entry to read; the initial cost comes back and the problem is
    // logged, as for values.
    EXPECT_EQ(Cost(FormulaType::Custom, 0, false, {}, 33, 0, 0, FormulaTypeCustom::GroupAttack, 11), 33.0f);
    EXPECT_TRUE(log.Contains("Level out of range."));
}

TEST(FormulaCost, WholePricesRoundHalfToEven) {
    // Additive costs landing on halves: 2.5 -> 2, 3.5 -> 4, 4.5 -> 4 in single precision.
    const std::pair<int, int> cases[] = {{1, 2}, {2, 4}, {3, 4}, {4, 6}};
    for (const auto& [level, expected] : cases) {
        // Levels 1 to 4 cost 2.5, 3.5, 4.5 and 5.5, all exact in single precision, so only the tie
        // rule decides the result.
        const float cost = Cost(FormulaType::ValueAdditioner, level, false, {}, 2.5f, 0, 1.0f);
        EXPECT_EQ(engine::Math::RoundToInt(cost), expected) << level;
    }
}

class UpgradePropertyTest : public PrefsTest {};

TEST_F(UpgradePropertyTest, LevelKeyValueCostAndSpecialLevels) {
    UpgradeProperty p;
    p.Title = "Damage";
    p.maxlvl = 5;
    p.valueFormulaType = FormulaType::ValueAdditioner;
    p.initialValue = 10;
    p.valueAdditioner = 2.5f;
    p.initialCost = 100;
    p.costMultiplier = 1.5f;
    // No level has been stored yet, so the property reports level 1 and returns its initial value
    // and cost.
    EXPECT_EQ(p.CurrentLevel(), 1);
    EXPECT_FLOAT_EQ(p.currentValue(), 10);
    EXPECT_FLOAT_EQ(p.upgradeCost(), 100);
    p.SetCurrentLevel(3);
    EXPECT_EQ(prefs().GetInt("UpgradePropertyCurrentLevelDamage"), 3);
    EXPECT_FLOAT_EQ(p.currentValue(), 15);
    // The cost formula type is left at its default, which has to be the multiplier for this to
    // hold: 100 x 1.5^2 = 225.
    EXPECT_FLOAT_EQ(p.upgradeCost(), 225);
    EXPECT_EQ(DataFunctions::NextPropertyLevel(p, "F0"), "18");  // 17.5 -> 18
    EXPECT_EQ(DataFunctions::NextPropertyLevelNotRounded(p), "17.5");
    EXPECT_FALSE(DataFunctions::IsPropertyMaxLevel(p));
    p.SetCurrentLevel(5);
    EXPECT_TRUE(DataFunctions::IsPropertyMaxLevel(p));
    prefs().SetInt("UpgradePropertyCurrentLevelDamage", -2);  // a negative level behaves as level 0
    EXPECT_FLOAT_EQ(p.currentValue(), 7.5f);

    SpecialLevelRequirement after{RequirementType::LevelAfter, {4}, {}, 6, {{ResourceType::gems, 3}}};
    SpecialLevelRequirement range{RequirementType::LevelRange, {}, {{2, 3}, {8, 9}}, 0, {{ResourceType::keys, 1}}};
    SpecialLevelRequirement specific{RequirementType::SpecificLevel, {4, 9}, {}, 0, {{ResourceType::claws, 2}}};
    // The order matters, because the first matching requirement supplies the resources. Level 9
    // fits all three and yields gems from the first. Level 4 yields claws, so the level list of
    // the LevelAfter entry is ignored, and its bound of 6 is exclusive: 7 matches and 6 does not.
    p.specialLevels = {after, range, specific};
    const std::pair<int, ResourceType> matches[] = {
        {2, ResourceType::keys}, {4, ResourceType::claws}, {7, ResourceType::gems}, {9, ResourceType::gems}};
    for (const auto& [level, kind] : matches) {
        p.SetCurrentLevel(level);
        ASSERT_TRUE(DataFunctions::DoesLevelRequireSpecialResources(p)) << level;
        const auto needed = DataFunctions::GetResourcesNeededForLevel(p);
        ASSERT_EQ(needed.size(), 1u);
        EXPECT_EQ(needed[0].ressourceType, kind) << level;
    }
    for (int level : {1, 5, 6}) {
        p.SetCurrentLevel(level);
        EXPECT_FALSE(DataFunctions::DoesLevelRequireSpecialResources(p)) << level;
        EXPECT_TRUE(DataFunctions::GetResourcesNeededForLevel(p).empty());
    }
    EXPECT_TRUE(after.CanShowResources());
    EXPECT_FALSE(SpecialLevelRequirement{}.CanShowResources());
}

}  // namespace
