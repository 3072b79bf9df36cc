/*
 * Defines the kinds of upgrade formula and the record that says which levels ask for extra
 * resources. A requirement names its levels as a list, as ranges or as a starting level, and
 * RequirementType tells which of the three forms it is.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "game/state/ResourceType.h"

// Selects the branch in FormulaCalculator; the custom kinds below matter only when this is Custom.
enum class FormulaType : int32_t { ValueMultiplier = 0, ValueAdditioner = 1, Custom = 2, Polynomial = 3 };

enum class FormulaTypeCustom : int32_t {
    MoveSpeed = 0,
    CathingSpeed = 1,
    Cargo = 2,
    CatchingRadius = 3,
    HP = 4,
    CacthingTentacle = 5,
    GroupAttack = 6,
};

enum class RequirementType : int32_t { SpecificLevel = 0, LevelRange = 1, LevelAfter = 2 };

struct LevelRange {
    int From = 0;
    int To = 0;
    template <class V> void Reflect(V& v) {
        v("From", From);
        v("To", To);
    }
};

struct SpecialLevelsResourcesNeeded {
    ResourceType ressourceType = ResourceType::money;
    float ressourceAmount = 0;
    template <class V> void Reflect(V& v) {
        v("ressourceType", ressourceType);
        v("ressourceAmount", ressourceAmount);
    }
};

// Levels of an upgrade that demand extra resources besides the price.
struct SpecialLevelRequirement {
    ::RequirementType RequirementType = ::RequirementType::SpecificLevel;
    std::vector<int> SpecificLevels;
    // The leading :: names the global type, as it does for RequirementType, whose member of the
    // same name hides the enum inside this struct.
    std::vector<::LevelRange> LevelRanges;
    int LevelAfter = 0;
    std::vector<SpecialLevelsResourcesNeeded> resourcesNeeded;

    template <class V> void Reflect(V& v) {
        v("RequirementType", RequirementType);
        v("SpecificLevels", SpecificLevels);
        v("LevelRanges", LevelRanges);
        v("LevelAfter", LevelAfter);
        v("resourcesNeeded", resourcesNeeded);
    }

    bool IsSpecificLevel() const { return RequirementType == ::RequirementType::SpecificLevel; }
    bool IsLevelRange() const { return RequirementType == ::RequirementType::LevelRange; }
    // Looks at the level data alone, not at RequirementType or at whether resourcesNeeded has
    // entries. A LevelAfter of 0 counts as unset.
    bool CanShowResources() const { return !SpecificLevels.empty() || !LevelRanges.empty() || LevelAfter > 0; }
    bool Matches(int level) const;
};
