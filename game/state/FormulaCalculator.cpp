/*
 * Turns an upgrade level into a value or a price by one of four rules: geometric growth, linear
 * growth, a custom kind or a cubic polynomial. CalculateValue and CalculateCost raise negative
 * levels to 0 and then switch on the rule, and an unknown rule gives 0. Custom kinds read a table,
 * apart from move speed, which has its own piecewise formula. Table values are truncated to whole
 * numbers while table prices are not.
 */
#include "game/state/FormulaCalculator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"

namespace {

// One entry rather than none, because LookUp subtracts 1 from the size. It has static storage, so
// a returned span stays valid.
constexpr std::array<double, 1> zeroTable = {0.0};

// Entry `level` (from 1) while below the max level, the last entry from there on; a level past a
// table shorter than the max level also reads the last entry.
double LookUp(std::span<const double> table, int level, int maxLevel) {
    // Level must be 1 or more, which both callers check first; level 0 would wrap around and read
    // the last entry. With a max level of 10, level 3 reads index 2 and level 10 reads the end of
    // the table.
    const size_t index = level < maxLevel ? static_cast<size_t>(level) - 1 : table.size() - 1;
    return table[std::min(index, table.size() - 1)];
}

// Toward zero as the original did; an entry that fits no int gives the most negative int.
float TruncateEntry(double entry) {
    constexpr double lo = static_cast<double>(std::numeric_limits<int32_t>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<int32_t>::max());
    // The range is tested before the cast, since converting a double that does not fit an int is
    // undefined. So 12.9 gives 12, -3.7 gives -3, and 3e9 gives -2147483648.
    if (!std::isfinite(entry) || entry <= lo - 1.0 || entry >= hi + 1.0) {
        return static_cast<float>(std::numeric_limits<int32_t>::min());
    }
    return static_cast<float>(static_cast<int32_t>(entry));
}

float Power(float base, int exponent) { return std::pow(base, static_cast<float>(exponent)); }

// Level 2 with coefficients 1, 2, 3 and constant 4 gives 8 + 8 + 6 + 4 = 26. Values are rounded up
// by the caller, prices are not.
float Cubic(int level, float x3, float x2, float x1, float a) {
    const float l = static_cast<float>(level);
    const float cube = l * l * l * x3;
    const float square = (l * l) * x2;
    const float linear = l * x1;
    return ((cube + square) + linear) + a;
}

// Only the first 15 levels use `initial`; from there on the curve is fixed. With an initial of 16,
// level 15 gives 30, level 16 gives 30.5, level 60 gives 52.5 and level 61 gives 52.7.
float MoveSpeed(int level, float initial) {
    if (level <= 15) return static_cast<float>(level - 1) + initial;
    if (level <= 60) return 30.0f + 0.5f * static_cast<float>(level - 15);
    return 52.5f + 0.2f * static_cast<float>(level - 60);
}

}  // namespace

std::span<const double> FormulaCalculator::ValueTable(FormulaTypeCustom custom) {
    switch (custom) {
    case FormulaTypeCustom::CathingSpeed: return valuesCatchingSpeed;
    case FormulaTypeCustom::Cargo: return valuesCargo;
    case FormulaTypeCustom::CatchingRadius: return valuesCatchingRadius;
    case FormulaTypeCustom::HP: return valuesHP;
    default: return zeroTable;
    }
}

std::span<const double> FormulaCalculator::CostTable(FormulaTypeCustom custom) {
    switch (custom) {
    case FormulaTypeCustom::GroupAttack: return costGroupAttack;
    case FormulaTypeCustom::CacthingTentacle: return costCatchingTentacles;
    default: return zeroTable;
    }
}

float FormulaCalculator::CalculateValue(FormulaType type, FormulaTypeCustom custom, int level, int maxLevel,
                                        float initial, float multiplier, float additioner, float x3, float x2,
                                        float x1, float a) {
    const int l = std::max(level, 0);
    switch (type) {
    // Level 1 is the initial value itself. With 10 and a multiplier of 2, level 3 gives 40, and
    // level 0 has exponent -1 and gives 5.
    case FormulaType::ValueMultiplier: return initial * Power(multiplier, l - 1);
    case FormulaType::ValueAdditioner: return initial + static_cast<float>(l - 1) * additioner;
    case FormulaType::Custom: return CalculateValueCustom(custom, l, maxLevel, initial, multiplier, additioner);
    case FormulaType::Polynomial: return std::ceil(Cubic(l, x3, x2, x1, a));
    default: return 0.0f;
    }
}

float FormulaCalculator::CalculateValueCustom(FormulaTypeCustom custom, int level, int maxLevel, float initial,
                                              float /*multiplier*/, float /*additioner*/) {
    const int l = std::max(level, 0);
    // Handled ahead of the level check, so move speed accepts level 0 and gives initial - 1 there.
    if (custom == FormulaTypeCustom::MoveSpeed) return MoveSpeed(l, initial);
    if (l <= 0) {
        engine::Log::Error("Level out of range.");
        return initial;
    }
    return TruncateEntry(LookUp(ValueTable(custom), l, maxLevel));
}

float FormulaCalculator::CalculateCost(FormulaType type, FormulaTypeCustom custom, int level, int maxLevel,
                                       bool nonLinear, std::span<const int> firstLevelsCosts, float initial,
                                       float multiplier, float additioner, float x3, float x2, float x1,
                                       float a) {
    const int l = std::max(level, 0);
    switch (type) {
    case FormulaType::ValueMultiplier: {
        const int n = static_cast<int>(firstLevelsCosts.size());
        // Prices {10, 20} with a multiplier of 2 give 10 at level 1, 20 * 2^0 = 20 at level 2 and
        // 40 at level 3. With no hand-set prices, or at level 0, the plain geometric rule below
        // applies.
        if (l >= 1 && n > 0 && nonLinear) {
            if (l < n) return static_cast<float>(firstLevelsCosts[static_cast<size_t>(l) - 1]);
            // The exponent is L - 2 whatever the number of hand-set prices.
            return Power(multiplier, l - 2) * static_cast<float>(firstLevelsCosts.back());
        }
        return initial * Power(multiplier, l - 1);
    }
    case FormulaType::ValueAdditioner: return initial + static_cast<float>(l - 1) * additioner;
    case FormulaType::Custom:
        if (l <= 0) {
            engine::Log::Error("Level out of range.");
            return initial;
        }
        // A kind without a price table reads the single 0 entry, so its price is 0 at any level
        // from 1 up.
        return static_cast<float>(LookUp(CostTable(custom), l, maxLevel));
    case FormulaType::Polynomial: return Cubic(l, x3, x2, x1, a);
    default: return 0.0f;
    }
}
