#pragma once
#include <array>
#include <span>

#include "game/state/FormulaTypes.h"

// Stateless value and price formulas of the upgrades; the item stats call it with fixed kinds.
class FormulaCalculator {
public:
    static float CalculateValue(FormulaType type, FormulaTypeCustom custom, int level, int maxLevel,
                                float initial, float multiplier, float additioner, float x3, float x2,
                                float x1, float a);
    static float CalculateValueCustom(FormulaTypeCustom custom, int level, int maxLevel, float initial,
                                      float multiplier, float additioner);
    static float CalculateCost(FormulaType type, FormulaTypeCustom custom, int level, int maxLevel,
                               bool nonLinear, std::span<const int> firstLevelsCosts, float initial,
                               float multiplier, float additioner, float x3, float x2, float x1, float a);

    // The table a custom kind reads for values / costs (a single 0 entry for kinds without one).
    static std::span<const double> ValueTable(FormulaTypeCustom custom);
    static std::span<const double> CostTable(FormulaTypeCustom custom);

    static const std::array<double, 100> valuesHP;
    static const std::array<double, 130> valuesCargo;
    static const std::array<double, 130> valuesBotCargo;  // read by no formula
    static const std::array<double, 180> valuesCatchingRadius;
    static const std::array<double, 447> valuesCatchingSpeed;
    static const std::array<double, 24> costCatchingTentacles;
    static const std::array<double, 11> costGroupAttack;
};
