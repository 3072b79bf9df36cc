/*
 * Gives the three kinds of stat record the same level, value and price rules through a base class
 * that takes the record as its template argument. A call reads the level from the preferences,
 * then feeds it with the record's design fields into FormulaCalculator. Results are computed on
 * each request and not written back to the record. The kinds differ in their key prefix, which
 * keeps their saved levels apart, and in a few extra fields.
 */
#pragma once
#include <string>
#include <string_view>

#include "game/state/FormulaCalculator.h"
#include "game/state/Prefs.h"

// Rules shared by the item stat records: the level is a preference integer under
// prefix + Title + PropertyName (default 1); value = initial + (L - 1) x step and
// price = initial price x multiplier^(L - 1), single precision.
template <class Self>
struct ItemStatRules {
    std::string LevelKey() const { return PrefKey(Self::levelKeyPrefix, self().Title, self().PropertyName); }
    // Passes the key's parts to PrefIntAt instead of calling LevelKey(). Both must name the same
    // parts in the same order, or reads would miss what SetCurrentLevel() wrote.
    int CurrentLevel() const { return PrefIntAt(Self::levelKeyPrefix, self().Title, self().PropertyName, 1); }
    // Stores the level as given; maxlvl is not applied, so callers check the limit beforehand.
    void SetCurrentLevel(int level) { Prefs().SetInt(LevelKey(), level); }

    // Despite its name, valueMultiplier is an added step: an initial value of 10 and a step of 2.5
    // give 15 at level 3.
    float ValueAt(int level) const {
        return FormulaCalculator::CalculateValue(FormulaType::ValueAdditioner, FormulaTypeCustom::MoveSpeed, level,
                                                 self().maxlvl, self().initialValue, 0.0f, self().valueMultiplier,
                                                 0.0f, 0.0f, 0.0f, 0.0f);
    }
    // An initial cost of 100 and a multiplier of 1.5 give 100 at level 1 and 225 at level 3.
    float CostAt(int level) const {
        return FormulaCalculator::CalculateCost(FormulaType::ValueMultiplier, FormulaTypeCustom::MoveSpeed, level,
                                                self().maxlvl, false, {}, self().initialCost,
                                                self().costMultiplier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    float CurrentValue() const { return ValueAt(CurrentLevel()); }
    float upgradeCost() const { return CostAt(CurrentLevel()); }

private:
    // The cast is valid because each record derives from ItemStatRules of itself; passing another
    // type as Self would break it.
    const Self& self() const { return static_cast<const Self&>(*this); }
};

struct StateUpgradeProperty : ItemStatRules<StateUpgradeProperty> {
    static constexpr std::string_view levelKeyPrefix = "RobotUpgradePropertyCurrentLevel";
    std::string Title;
    std::string PropertyName;
    // CurrentValue() computes its result and does not read this field. In the same way,
    // CurrentLevel() reads the preferences and not currentlvl.
    float currentValue = 0;
    float initialValue = 0;
    int currentlvl = 1;
    int maxlvl = 1;
    float initialCost = 0;
    // The defaults of 0 here and 1 for costMultiplier keep value and price the same at each level.
    float valueMultiplier = 0;
    float costMultiplier = 1;

    template <class V> void Reflect(V& v) {
        v("Title", Title);
        v("PropertyName", PropertyName);
        v("currentValue", currentValue);
        v("initialValue", initialValue);
        v("currentlvl", currentlvl);
        v("maxlvl", maxlvl);
        v("initialCost", initialCost);
        v("valueMultiplier", valueMultiplier);
        v("costMultiplier", costMultiplier);
    }
};

struct WeaponUpgradeProperty : ItemStatRules<WeaponUpgradeProperty> {
    static constexpr std::string_view levelKeyPrefix = "WeaponUpgradePropertyCurrentLevel";
    std::string Title;
    std::string PropertyName;
    float currentValue = 0;
    float initialValue = 0;
    int currentlvl = 1;
    int maxlvl = 1;
    float initialCost = 0;
    float valueMultiplier = 0;
    float costMultiplier = 1;
    // Takes no part in the value or cost formulas, so it does not grow with the level.
    float passiveDamageduration = 0;

    template <class V> void Reflect(V& v) {
        v("Title", Title);
        v("PropertyName", PropertyName);
        v("currentValue", currentValue);
        v("initialValue", initialValue);
        v("currentlvl", currentlvl);
        v("maxlvl", maxlvl);
        v("initialCost", initialCost);
        v("valueMultiplier", valueMultiplier);
        v("costMultiplier", costMultiplier);
        v("passiveDamageduration", passiveDamageduration);
    }
};

struct MiniRobotStateUpgradeProperty : ItemStatRules<MiniRobotStateUpgradeProperty> {
    static constexpr std::string_view levelKeyPrefix = "MiniRobotUpgradePropertyCurrentLevel";
    std::string Title;
    std::string PropertyName;
    // Not part of the level key, which uses Title and PropertyName as in the other kinds.
    std::string Key;
    float initialValue = 0;
    int currentlvl = 1;
    int maxlvl = 1;
    float initialCost = 0;
    float valueMultiplier = 0;
    float costMultiplier = 1;

    template <class V> void Reflect(V& v) {
        v("Title", Title);
        v("PropertyName", PropertyName);
        v("Key", Key);
        v("initialValue", initialValue);
        v("currentlvl", currentlvl);
        v("maxlvl", maxlvl);
        v("initialCost", initialCost);
        v("valueMultiplier", valueMultiplier);
        v("costMultiplier", costMultiplier);
    }
};
