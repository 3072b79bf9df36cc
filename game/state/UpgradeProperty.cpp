/*
 * Connects an upgradable property to its saved level and to the formula code. The level is read
 * from and written to the preference store under a key made from the title, while values and
 * prices are computed anew on each call from the design fields. Matching of special levels stands
 * apart and uses only its own record.
 */
#include "game/state/UpgradeProperty.h"

#include <algorithm>

#include "game/state/FormulaCalculator.h"
#include "game/state/Prefs.h"

bool SpecialLevelRequirement::Matches(int level) const {
    switch (RequirementType) {
    // The bound itself is left out: LevelAfter 10 matches from level 11 on.
    case ::RequirementType::LevelAfter: return LevelAfter < level;
    case ::RequirementType::LevelRange:
        // Both ends count, so 5 to 8 matches 5 and 8. An empty list matches nothing.
        return std::any_of(LevelRanges.begin(), LevelRanges.end(),
                           [level](const ::LevelRange& r) { return r.From <= level && level <= r.To; });
    case ::RequirementType::SpecificLevel:
        return std::find(SpecificLevels.begin(), SpecificLevels.end(), level) != SpecificLevels.end();
    }
    return false;
}

std::string UpgradeProperty::LevelKey() const { return PrefKey("UpgradePropertyCurrentLevel", Title); }

// Prefix and title must stay the same as in LevelKey, which is used for writing. An unsaved level
// reads as 1, whatever currentlvl holds.
int UpgradeProperty::CurrentLevel() const { return PrefIntAt("UpgradePropertyCurrentLevel", Title, {}, 1); }

void UpgradeProperty::SetCurrentLevel(int level) { Prefs().SetInt(LevelKey(), level); }

float UpgradeProperty::ValueAt(int level) const {
    return FormulaCalculator::CalculateValue(valueFormulaType, valueFormulaTypeCustom, level, maxlvl, initialValue,
                                             valueMultiplier, valueAdditioner, X3, X2, X1, A);
}

float UpgradeProperty::CostAt(int level) const {
    return FormulaCalculator::CalculateCost(costFormulaType, costFormulaTypeCustom, level, maxlvl,
                                            nonLinearCostMultiplier, firstLevelsCosts, initialCost, costMultiplier,
                                            costAdditioner, cX3, cX2, cX1, cA);
}
