/*
 * Holds the design data of one upgradable property and answers what it is worth and what it costs
 * at a level. The fields are filled through Reflect and describe two separate formulas, one for
 * the value and one for the price. The level in play is not among them: it is read from the
 * preference store, so copies with the same title share it.
 */
#pragma once
#include <string>
#include <vector>

#include "game/state/FormulaTypes.h"
#include "game/state/Refs.h"

// One upgradable property of the player: its level lives in the preference store, its value and the
// price of its next level come from the formula kinds chosen in the design data.
struct UpgradeProperty {
    // Forms the preference key, so changing it abandons levels already saved. It must be filled,
    // and unique among the player's properties.
    std::string Title;
    std::string Key;
    SpriteRef icon;
    // Must lie within 1..maxlvl, yet CurrentLevel does not read it.
    int currentlvl = 1;
    int maxlvl = 1;
    FormulaType valueFormulaType = FormulaType::ValueMultiplier;
    float initialValue = 0;
    float valueMultiplier = 1;
    float valueAdditioner = 0;
    float X3 = 0, X2 = 0, X1 = 0, A = 0;
    // Has to be a known kind even when the value formula is not Custom.
    FormulaTypeCustom valueFormulaTypeCustom = FormulaTypeCustom::MoveSpeed;
    FormulaType costFormulaType = FormulaType::ValueMultiplier;
    float initialCost = 0;
    float costMultiplier = 1;
    bool nonLinearCostMultiplier = false;
    std::vector<int> firstLevelsCosts;
    float costAdditioner = 0;
    float cX3 = 0, cX2 = 0, cX1 = 0, cA = 0;
    FormulaTypeCustom costFormulaTypeCustom = FormulaTypeCustom::MoveSpeed;
    // Any kind except xp, since a price is taken from a stored balance.
    ResourceType resourceTypeNeeded = ResourceType::money;
    std::vector<SpecialLevelRequirement> specialLevels;

    // The strings name the fields for the visitor, so a member can be renamed without changing its
    // string.
    template <class V> void Reflect(V& v) {
        v("Title", Title);
        v("Key", Key);
        v("icon", icon);
        v("currentlvl", currentlvl);
        v("maxlvl", maxlvl);
        v("valueFormulaType", valueFormulaType);
        v("initialValue", initialValue);
        v("valueMultiplier", valueMultiplier);
        v("valueAdditioner", valueAdditioner);
        v("X3", X3);
        v("X2", X2);
        v("X1", X1);
        v("A", A);
        v("valueFormulaTypeCustom", valueFormulaTypeCustom);
        v("costFormulaType", costFormulaType);
        v("initialCost", initialCost);
        v("costMultiplier", costMultiplier);
        v("nonLinearCostMultiplier", nonLinearCostMultiplier);
        v("firstLevelsCosts", firstLevelsCosts);
        v("costAdditioner", costAdditioner);
        v("cX3", cX3);
        v("cX2", cX2);
        v("cX1", cX1);
        v("cA", cA);
        v("costFormulaTypeCustom", costFormulaTypeCustom);
        v("resourceTypeNeeded", resourceTypeNeeded);
        v("specialLevels", specialLevels);
    }

    std::string LevelKey() const;
    int CurrentLevel() const;  // preference "UpgradePropertyCurrentLevel" + Title, default 1
    // Writes to the store only and changes no field. The level is saved as given, without a clamp
    // to maxlvl.
    void SetCurrentLevel(int level);

    // Reads the store on each call, so a new level shows at once.
    float currentValue() const { return ValueAt(CurrentLevel()); }
    float upgradeCost() const { return CostAt(CurrentLevel()); }
    float ValueAt(int level) const;
    // Takes the level as an argument, so another level can be priced without saving it.
    float CostAt(int level) const;

    // Editor-only visibility rules of the design tool.
    bool ShowsInitialValue() const {
        return valueFormulaType != FormulaType::Custom && valueFormulaType != FormulaType::Polynomial;
    }
    bool ShowsCostExample() const {
        // The non-linear option also hides the example, even for a formula kind that would show
        // it.
        return costFormulaType != FormulaType::Custom && costFormulaType != FormulaType::Polynomial &&
               !nonLinearCostMultiplier;
    }
};
