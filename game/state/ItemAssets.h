#pragma once
#include <string>

#include "game/state/ItemRecords.h"
#include "game/state/NumberFormat.h"
#include "game/state/StateAsset.h"

// The item assets: their tunable content is one record each; play code adds the behaviour.
class Weapon : public StateAsset {
public:
    void Validate(engine::ValidationContext& ctx) const;
    WeaponData weaponData;
    template <class V> void Reflect(V& v) { v("weaponData", weaponData); }
};

class Robot : public StateAsset {
public:
    void Validate(engine::ValidationContext& ctx) const;
    RobotData robotData;
    template <class V> void Reflect(V& v) { v("robotData", robotData); }

    // Helpers on one of its stats, for the robot shop.
    void SetData(const RobotData& data) { robotData = data; }
    static void UpgradeProperty(StateUpgradeProperty& property) {
        property.SetCurrentLevel(property.CurrentLevel() + 1);
    }
    // True while the stat can still be upgraded, despite the name.
    static bool IsPropertyMaxLevel(const StateUpgradeProperty& property) {
        return property.CurrentLevel() < property.maxlvl;
    }
    static std::string NextPropertyLevel(const StateUpgradeProperty& property) {
        return FloatText(property.valueMultiplier);
    }
};

class MiniRobot : public StateAsset {
public:
    void Validate(engine::ValidationContext& ctx) const;
    MiniRobotData miniRobotData;
    template <class V> void Reflect(V& v) { v("miniRobotData", miniRobotData); }
};
