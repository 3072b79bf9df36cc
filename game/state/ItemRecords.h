/*
 * Describes weapons, robots and mini robots as plain records that combine design values,
 * upgradeable stats and unlock costs. The tunable fields travel through Reflect, whereas whether
 * an item is locked lives in the preferences under its name. IsLocked and SetIsLocked on the
 * records go through the shared lock functions, so the answer outlives the record object. Stats
 * likewise keep their levels in the preferences, which makes names and titles part of the saved
 * state.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/state/ItemStats.h"
#include "game/state/Refs.h"
#include "game/state/ResourceType.h"

// Couples two plain numbers with one upgradeable stat. Upgrades change the level of property; rate
// and valuePerRate have no level of their own.
struct HealProperty {
    float rate = 0;
    float valuePerRate = 0;
    StateUpgradeProperty property;
    template <class V> void Reflect(V& v) {
        v("rate", rate);
        v("valuePerRate", valuePerRate);
        v("property", property);
    }
};

struct SelfHeal {
    float healRate = 0;
    float healValue = 0;
    template <class V> void Reflect(V& v) {
        v("healRate", healRate);
        v("healValue", healValue);
    }
};

struct BurstSettings {
    bool burst = false;
    int burstProjectileCount = 0;
    template <class V> void Reflect(V& v) {
        v("burst", burst);
        v("burstProjectileCount", burstProjectileCount);
    }
};

struct RequiredResourceToUnlock {
    ResourceType requiredResource = ResourceType::money;
    int amount = 0;
    SpriteRef icon;
    template <class V> void Reflect(V& v) {
        v("requiredResource", requiredResource);
        v("amount", amount);
        v("icon", icon);
    }
};

// isLocked is a design value that the records' IsLocked() methods do not consult; they ask the
// preferences instead. Each entry of requiredResources names one resource and its amount.
struct Unlock {
    bool isLocked = true;
    std::vector<RequiredResourceToUnlock> requiredResources;
    template <class V> void Reflect(V& v) {
        v("isLocked", isLocked);
        v("requiredResources", requiredResources);
    }
};

enum class MiniRobotType : int32_t { Attack = 0, Collect = 1 };

// The lock key "IsLocked" + name is shared by weapons, robots and mini robots.
std::string ItemLockKey(const std::string& itemName);
// Only a stored 1 counts as locked, and a missing entry defaults to 1. A new item is therefore
// locked until WriteItemLock() stores 0 for its name.
bool ReadItemLock(const std::string& itemName);
void WriteItemLock(const std::string& itemName, bool locked);

// The speed, stock, health and shield stats share one level key prefix. Their Title and
// PropertyName must therefore differ as a pair, both within a robot and between robots, or two
// stats would share one saved level.
struct RobotData {
    int robotIndex = 0;
    // Part of the lock key, so renaming a robot makes it lose its saved unlock. A weapon or mini
    // robot with the same name would share the lock.
    std::string robotName;
    std::string Key;
    SpriteRef robotIcon;
    bool sixLegs = false;
    float robotHeight = 0;
    StateUpgradeProperty speed;
    StateUpgradeProperty stock;
    HealProperty health;
    SelfHeal selfHealAbility;
    HealProperty shield;
    // These flags are plain data: the stat's SetCurrentLevel() does not look at them, so a caller
    // that respects them must test them first.
    bool canUpgradeHealth = false;
    bool canUpgradeStock = false;
    bool canUpgradeSpeed = false;
    bool canUpgradeShield = false;
    bool canUpgradeSelfHeal = false;
    ::Unlock unlock;

    template <class V> void Reflect(V& v) {
        v("robotIndex", robotIndex);
        v("robotName", robotName);
        v("Key", Key);
        v("robotIcon", robotIcon);
        v("sixLegs", sixLegs);
        v("robotHeight", robotHeight);
        v("speed", speed);
        v("stock", stock);
        v("health", health);
        v("selfHealAbility", selfHealAbility);
        v("shield", shield);
        v("canUpgradeHealth", canUpgradeHealth);
        v("canUpgradeStock", canUpgradeStock);
        v("canUpgradeSpeed", canUpgradeSpeed);
        v("canUpgradeShield", canUpgradeShield);
        v("canUpgradeSelfHeal", canUpgradeSelfHeal);
        v("unlock", unlock);
    }

    // Index 0 is the starting robot: always unlocked.
    bool IsLocked() const { return robotIndex > 0 && ReadItemLock(robotName); }
    // For index 0 the flag is stored, but IsLocked() goes on returning false because it tests the
    // index before the preference.
    void SetIsLocked(bool locked) { WriteItemLock(robotName, locked); }
};

// Works like RobotData with the weapon prefix for its stat levels, so a weapon stat and a robot
// stat with equal titles keep separate levels. The six weapon stats still need distinct pairs of
// Title and PropertyName.
struct WeaponData {
    int weaponIndex = 0;
    // This name, not weaponKey, forms the lock key.
    std::string weaponName;
    std::string weaponKey;
    SpriteRef weaponIcon;
    PrefabRef projectile;
    float speed = 0;
    float chargeDelay = 0;
    bool projectileGoThrough = false;
    WeaponUpgradeProperty damage;
    WeaponUpgradeProperty range;
    WeaponUpgradeProperty push;
    WeaponUpgradeProperty fireRate;
    WeaponUpgradeProperty accuracy;
    WeaponUpgradeProperty passiveDamage;
    // Belongs to the weapon as a whole and has no upgrade level, unlike the stats above.
    BurstSettings burstSettings;
    AudioClipRef weaponSound;
    float audioPitch = 1;
    ::Unlock unlock;
    bool canUpgradePush = false;
    bool canUpgradePassiveDamage = false;
    bool canUpgradeFireRate = false;
    bool canUpgradeAccuracy = false;
    bool canUpgradeRange = false;
    bool canUpgradeDamage = false;

    template <class V> void Reflect(V& v) {
        v("weaponIndex", weaponIndex);
        v("weaponName", weaponName);
        v("weaponKey", weaponKey);
        v("weaponIcon", weaponIcon);
        v("projectile", projectile);
        v("speed", speed);
        v("chargeDelay", chargeDelay);
        v("projectileGoThrough", projectileGoThrough);
        v("damage", damage);
        v("range", range);
        v("push", push);
        v("fireRate", fireRate);
        v("accuracy", accuracy);
        v("passiveDamage", passiveDamage);
        v("burstSettings", burstSettings);
        v("weaponSound", weaponSound);
        v("audioPitch", audioPitch);
        v("unlock", unlock);
        v("canUpgradePush", canUpgradePush);
        v("canUpgradePassiveDamage", canUpgradePassiveDamage);
        v("canUpgradeFireRate", canUpgradeFireRate);
        v("canUpgradeAccuracy", canUpgradeAccuracy);
        v("canUpgradeRange", canUpgradeRange);
        v("canUpgradeDamage", canUpgradeDamage);
    }

    // Index 0 is the starting weapon: always unlocked.
    bool IsLocked() const { return weaponIndex > 0 && ReadItemLock(weaponName); }
    void SetIsLocked(bool locked) { WriteItemLock(weaponName, locked); }
};

// Uses a third stat type with its own prefix, which keeps its levels apart from those of robots
// and weapons. The lock key has no such separation by kind.
struct MiniRobotData {
    int miniRobotIndex = 0;
    std::string miniRobotName;
    std::string Key;
    SpriteRef miniRobotIcon;
    MiniRobotType miniRobotType = MiniRobotType::Attack;
    MiniRobotStateUpgradeProperty damage;
    MiniRobotStateUpgradeProperty push;
    MiniRobotStateUpgradeProperty speed;
    MiniRobotStateUpgradeProperty stock;
    bool canUpgradeStock = false;
    bool canUpgradeSpeed = false;
    bool canUpgradeDamage = false;
    bool canUpgradePush = false;
    ::Unlock unlock;

    template <class V> void Reflect(V& v) {
        v("miniRobotIndex", miniRobotIndex);
        v("miniRobotName", miniRobotName);
        v("Key", Key);
        v("miniRobotIcon", miniRobotIcon);
        v("miniRobotType", miniRobotType);
        v("damage", damage);
        v("push", push);
        v("speed", speed);
        v("stock", stock);
        v("canUpgradeStock", canUpgradeStock);
        v("canUpgradeSpeed", canUpgradeSpeed);
        v("canUpgradeDamage", canUpgradeDamage);
        v("canUpgradePush", canUpgradePush);
        v("unlock", unlock);
    }

    // No exemption for index 0 here.
    bool IsLocked() const { return ReadItemLock(miniRobotName); }
    // Applies to index 0 as well, so even the first mini robot stays locked until false is written
    // here.
    void SetIsLocked(bool locked) { WriteItemLock(miniRobotName, locked); }
};
