#pragma once
#include <string>

#include "game/state/ItemRecords.h"
#include "game/state/NumberFormat.h"
#include "game/state/StateAsset.h"

// Helpers on one stat of an item, for the item shops.
template <class Property>
struct ItemStatHelpers {
    static void UpgradeProperty(Property& property) { property.SetCurrentLevel(property.CurrentLevel() + 1); }
    // True while the stat can still be upgraded, despite the name.
    static bool IsPropertyMaxLevel(const Property& property) { return property.CurrentLevel() < property.maxlvl; }
    static std::string NextPropertyLevel(const Property& property) { return FloatText(property.valueMultiplier); }
};

// The item assets: their tunable content is one record each; play code adds the behaviour.
class Weapon : public StateAsset, public ItemStatHelpers<WeaponUpgradeProperty> {
public:
    void Validate(engine::ValidationContext& ctx) const;
    WeaponData weaponData;
    template <class V> void Reflect(V& v) { v("weaponData", weaponData); }

    void SetData(const WeaponData& data) { weaponData = data; }
};

class Robot : public StateAsset, public ItemStatHelpers<StateUpgradeProperty> {
public:
    void Validate(engine::ValidationContext& ctx) const;
    RobotData robotData;
    template <class V> void Reflect(V& v) { v("robotData", robotData); }

    void SetData(const RobotData& data) { robotData = data; }
};

class MiniRobot : public StateAsset, public ItemStatHelpers<MiniRobotStateUpgradeProperty> {
public:
    void Validate(engine::ValidationContext& ctx) const;
    MiniRobotData miniRobotData;
    template <class V> void Reflect(V& v) { v("miniRobotData", miniRobotData); }

    void SetData(const MiniRobotData& data) { miniRobotData = data; }
};
