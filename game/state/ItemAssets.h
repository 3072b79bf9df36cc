#pragma once
#include "game/state/ItemRecords.h"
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
};

class MiniRobot : public StateAsset {
public:
    void Validate(engine::ValidationContext& ctx) const;
    MiniRobotData miniRobotData;
    template <class V> void Reflect(V& v) { v("miniRobotData", miniRobotData); }
};
