#pragma once
#include "game/state/ItemRecords.h"
#include "game/state/StateAsset.h"

// The item assets: their tunable content is one record each; play code adds the behaviour.
class Weapon : public StateAsset {
public:
    WeaponData weaponData;
    template <class V> void Reflect(V& v) { v("weaponData", weaponData); }
};

class Robot : public StateAsset {
public:
    RobotData robotData;
    template <class V> void Reflect(V& v) { v("robotData", robotData); }
};

class MiniRobot : public StateAsset {
public:
    MiniRobotData miniRobotData;
    template <class V> void Reflect(V& v) { v("miniRobotData", miniRobotData); }
};
