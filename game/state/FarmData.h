/*
 * Holds a farm's design tables and its progress side by side, with the rules that read and advance
 * them. FarmData owns the two upgradeable properties, the farm's own level record and the price
 * lists, and its getters combine the farm level with a property's level to find a number. Farm
 * levels count from 1 and property levels from 0. Each record hands its fields to a visitor
 * through Reflect, so a field left out there is not visited.
 */
#pragma once
#include <string>
#include <vector>

#include "game/state/Refs.h"
#include "game/state/ResourceType.h"
#include "game/state/StateAsset.h"

struct FarmUpgradePropertyValue {
    std::vector<float> Value;
    template <class V> void Reflect(V& v) { v("Value", Value); }
};

struct FarmUpgradePropertyCost {
    std::vector<float> Cost;
    template <class V> void Reflect(V& v) { v("Cost", Cost); }
};

// Income or capacity of a farm: one value list per farm level, indexed by the property level.
struct FarmUpgradeProperty {
    std::string Title;
    std::string Key;
    // Used directly as the index into a value or cost list, and put back to 0 when the farm level
    // rises.
    int currentlvl = 0;
    // Reached when currentlvl equals it, so a maximum of 5 takes six entries, 0 to 5, for each
    // level to have its own value.
    int maxlvl = 0;
    SpriteRef icon;
    // At farm level 2 and property level 3 the value is values[1].Value[3].
    std::vector<FarmUpgradePropertyValue> values;
    ResourceType resourceTypeNeeded = ResourceType::money;

    template <class V> void Reflect(V& v) {
        v("Title", Title);
        v("Key", Key);
        v("currentlvl", currentlvl);
        v("maxlvl", maxlvl);
        v("icon", icon);
        v("values", values);
        v("resourceTypeNeeded", resourceTypeNeeded);
    }
};

struct FarmUpgradeData {
    FarmUpgradeProperty income;
    FarmUpgradeProperty capacity;
    template <class V> void Reflect(V& v) {
        v("income", income);
        v("capacity", capacity);
    }
};

struct FarmLevelProperty {
    std::string Title;
    int currentlvl = 1;
    int maxlvl = 1;
    // Goes up with each property upgrade and is not reset by a new farm level.
    int currentSublvl = 0;
    float subLevelRequiered = 0;
    // Added to subLevelRequiered on each farm level, while costMultiplier scales upgradeCost.
    float subLevelRequieredIncrease = 0;
    float upgradeCost = 0;
    float costMultiplier = 1;
    SpriteRef icon;
    ResourceType resourceTypeNeeded = ResourceType::money;

    template <class V> void Reflect(V& v) {
        v("Title", Title);
        v("currentlvl", currentlvl);
        v("maxlvl", maxlvl);
        v("currentSublvl", currentSublvl);
        v("subLevelRequiered", subLevelRequiered);
        v("subLevelRequieredIncrease", subLevelRequieredIncrease);
        v("upgradeCost", upgradeCost);
        v("costMultiplier", costMultiplier);
        v("icon", icon);
        v("resourceTypeNeeded", resourceTypeNeeded);
    }
};

// A farm producing one resource; all its levels live in the asset (and so in its snapshot).
class FarmData : public StateAsset {
public:
    // Rejects design data the rules would read past (content loading calls it).
    void Validate(engine::ValidationContext& ctx) const;
    std::string FarmName;
    std::string Key;
    ResourceType resourceToFarm = ResourceType::money;
    FarmUpgradeData farmUpgradeData;
    FarmLevelProperty farmLevelData;
    // One price list per farm level, shared by income and capacity: at equal property levels both
    // cost the same.
    std::vector<FarmUpgradePropertyCost> cost;

    template <class V> void Reflect(V& v) {
        v("FarmName", FarmName);
        v("Key", Key);
        v("resourceToFarm", resourceToFarm);
        v("farmUpgradeData", farmUpgradeData);
        v("farmLevelData", farmLevelData);
        v("cost", cost);
    }

    void UpgradeProperty(FarmUpgradeProperty& property);
    // Counts a sub-level without raising income or capacity; UpgradeProperty does both.
    void IncreaseSubLevel() { ++farmLevelData.currentSublvl; }
    float GetValue(const FarmUpgradeProperty& property) const;
    float GetCost(const FarmUpgradeProperty& property) const;
    float NextPropertyLevelFloat(const FarmUpgradeProperty& property) const;
    std::string NextPropertyLevel(const FarmUpgradeProperty& property) const;
    std::string NextPropertyLevelNotRounded(const FarmUpgradeProperty& property) const;
    // Uses >= so that a level already past the maximum also counts as full.
    bool IsPropertyMaxLevel(const FarmUpgradeProperty& property) const {
        return property.currentlvl >= property.maxlvl;
    }
    void IncreaseFarmLevel();
    // Replaces the value lists, titles and maximum levels along with the current levels, not the
    // progress alone.
    void SetFarmUpgradeData(const FarmUpgradeData& data) { farmUpgradeData = data; }
    void SetFarmLevelData(const FarmLevelProperty& data) { farmLevelData = data; }

private:
    float ValueAt(const FarmUpgradeProperty& property, int level) const;
};
