/*
 * Holds the design data and the rules of two upgrade markets that share their code through a
 * key-set template parameter. A key set names a market's preference keys and tier maxima;
 * MarketLevels reads the market counters through it, and MarketUpgradeProperty combines them with
 * the boost's own level to work out a value. The two assets tie boosts, level record and prices
 * together. Live levels sit in preferences, so copying an asset or record does not copy progress,
 * and instances of one market share it.
 */
#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/state/Refs.h"
#include "game/state/ResourceType.h"
#include "game/state/StateAsset.h"

// Keys and fixed tables of the two markets. The mini-robot market's own level keys are spelled "Mr".
struct BlackMarketKeys {
    // The two boost keys are prefixes to which the boost's Title is appended; the market keys are
    // used whole. Changing a text leaves the values stored under it unread.
    static constexpr std::string_view boostLevel = "BMUpgradePropertyCurrentLevel";
    static constexpr std::string_view boostMax = "BMUpgradePropertyMaxLevel";
    static constexpr std::string_view marketLevel = "BMMarketCurrentLevel";
    static constexpr std::string_view marketSubLevel = "BMMarketCurrentSubLevel";
    static constexpr std::string_view marketSubLevelRequiered = "BMMarketCurrentSubLevelRequiered";
    // Tier maxima by market level minus 1, read by CalculateBaseValue for the tiers already
    // passed. Resets take theirs from BMData::maxLvl, so a change to a tier belongs in both
    // tables.
    static constexpr std::array<int, 5> maxLevels = {10, 20, 35, 50, 100};
};

struct MiniRobotMarketKeys {
    static constexpr std::string_view boostLevel = "MRUpgradePropertyCurrentLevel";
    static constexpr std::string_view boostMax = "MRUpgradePropertyMaxLevel";
    static constexpr std::string_view marketLevel = "MrMarketCurrentLevel";
    static constexpr std::string_view marketSubLevel = "MrMarketCurrentSubLevel";
    static constexpr std::string_view marketSubLevelRequiered = "MrMarketCurrentSubLevelRequiered";
    static constexpr std::array<int, 10> maxLevels = {10, 20, 35, 50, 100, 150, 150, 150, 150, 150};
};

// Market level and sub-level counters shared by both markets' assets.
template <class Keys>
struct MarketLevels {
    static int MarketLevel();
    static void SetMarketLevel(int level);
    static int SubLevel();
    static void SetSubLevel(int level);
    static int SubLevelRequiered();
    static void SetSubLevelRequiered(int level);
};

// The market level record's level fields are shadowed by these preference-backed properties.
template <class Keys>
struct MarketLevelRecord {
    static int CurrentLevel() { return MarketLevels<Keys>::MarketLevel(); }
    static void SetCurrentLevel(int level) { MarketLevels<Keys>::SetMarketLevel(level); }
    static int CurrentSubLevel() { return MarketLevels<Keys>::SubLevel(); }
    static void SetCurrentSubLevel(int level) { MarketLevels<Keys>::SetSubLevel(level); }
    static int CurrentSubLevelRequiered() { return MarketLevels<Keys>::SubLevelRequiered(); }
    static void SetCurrentSubLevelRequiered(int level) { MarketLevels<Keys>::SetSubLevelRequiered(level); }
};

// One boost of a market; its level and maximum are preference integers.
template <class Keys>
struct MarketUpgradeProperty {
    // Also the tail of both preference keys, so it must be unique within a market.
    std::string Title;
    std::string Key;
    // Upgrades and resets write the preference behind CurrentLevel() and leave this field
    // unchanged.
    int currentlvl = 0;
    // Written together with the stored maximum on a reset. The black market's sub-level sum reads
    // this field, the mini-robot market's the stored value.
    int maxlvl = 10;
    // First market level at which the boost counts towards the sub-level requirement: with 3 it
    // adds 0 at market level 2.
    int marquetLvlRequiere = 1;
    // The value before any upgrade, despite the name: upgrades do not write it, and CurrentValue()
    // builds on it.
    float currentValue = 0;
    // Amounts added per boost level, not factors; entry m - 1 serves market level m.
    std::vector<float> valueMultiplier;
    SpriteRef icon;
    ResourceType resourceTypeNeeded = ResourceType::money;

    template <class V> void Reflect(V& v) {
        v("Title", Title);
        v("Key", Key);
        v("currentlvl", currentlvl);
        v("maxlvl", maxlvl);
        v("marquetLvlRequiere", marquetLvlRequiere);
        v("currentValue", currentValue);
        v("valueMultiplier", valueMultiplier);
        v("icon", icon);
        v("resourceTypeNeeded", resourceTypeNeeded);
    }

    std::string LevelKey() const;
    std::string MaxLevelKey() const;
    int CurrentLevel() const;  // default 0
    void SetCurrentLevel(int level);
    int MaxLevel() const;      // default 10
    void SetMaxLevel(int level);

    // Recomputed from preferences on each call, so it follows an upgrade or a market level-up at
    // once.
    float CurrentValue() const { return CalculateCurrentValue(); }
    float CalculateCurrentValue() const;
    // The value at boost level 0 of the given market level; below market level 2 that is
    // currentValue itself.
    float CalculateBaseValue(int marketLevel) const;
    // The value step per boost level at a market level; 0 past the table.
    float StepAt(int marketLevel) const;
    static int GetMaxLevelsByMarketlevel(int marketLevel);
};

using BMUpgradeProperty = MarketUpgradeProperty<BlackMarketKeys>;
using MRUpgradeProperty = MarketUpgradeProperty<MiniRobotMarketKeys>;

extern template struct MarketUpgradeProperty<BlackMarketKeys>;
extern template struct MarketUpgradeProperty<MiniRobotMarketKeys>;

struct BMUpgradeData {
    BMUpgradeProperty speed, damage, health, shield, criticDamageRate, criticDamage, xp, ennemiesDamage,
        ennemiesHealth, minePower;

    template <class V> void Reflect(V& v) {
        v("speed", speed);
        v("damage", damage);
        v("health", health);
        v("shield", shield);
        v("criticDamageRate", criticDamageRate);
        v("criticDamage", criticDamage);
        v("xp", xp);
        v("ennemiesDamage", ennemiesDamage);
        v("ennemiesHealth", ennemiesHealth);
        v("minePower", minePower);
    }

    // A new boost belongs in Reflect and in both All() lists. Raising the size to 11 without
    // listing it would leave a null last pointer, which the loops dereference.
    std::array<BMUpgradeProperty*, 10> All() {
        return {&speed, &damage, &health, &shield, &criticDamageRate, &criticDamage, &xp, &ennemiesDamage,
                &ennemiesHealth, &minePower};
    }
    std::array<const BMUpgradeProperty*, 10> All() const {
        return {&speed, &damage, &health, &shield, &criticDamageRate, &criticDamage, &xp, &ennemiesDamage,
                &ennemiesHealth, &minePower};
    }
};

struct BMLevelProperty : MarketLevelRecord<BlackMarketKeys> {
    std::string Title;
    // Mirror of the stored market level, written by IncreaseBMLevel; the rules read the
    // preference.
    int currentlvl = 1;
    int maxlvl = 5;
    int currentSublvl = 0;
    int subLevelRequiered = 50;
    float upgradeCost = 0;
    // Applied to upgradeCost at each market level-up: a cost of 100 with 1.5 becomes 150, then
    // 225. The default 1 keeps the cost level.
    float costMultiplier = 1;
    SpriteRef icon;
    ResourceType resourceTypeNeeded = ResourceType::money;

    template <class V> void Reflect(V& v) {
        v("Title", Title);
        v("currentlvl", currentlvl);
        v("maxlvl", maxlvl);
        v("currentSublvl", currentSublvl);
        v("subLevelRequiered", subLevelRequiered);
        v("upgradeCost", upgradeCost);
        v("costMultiplier", costMultiplier);
        v("icon", icon);
        v("resourceTypeNeeded", resourceTypeNeeded);
    }
};

struct MRUpgradeData {
    MRUpgradeProperty speed, damage, firerate, push, capacity, speedboost, damageboost, firerateboost;

    template <class V> void Reflect(V& v) {
        v("speed", speed);
        v("damage", damage);
        v("firerate", firerate);
        v("push", push);
        v("capacity", capacity);
        v("speedboost", speedboost);
        v("damageboost", damageboost);
        v("firerateboost", firerateboost);
    }

    // Sums and totals run over these lists, but IncreaseMRLevel spells out its own, so a new boost
    // goes into both places.
    std::array<MRUpgradeProperty*, 8> All() {
        return {&speed, &damage, &firerate, &push, &capacity, &speedboost, &damageboost, &firerateboost};
    }
    std::array<const MRUpgradeProperty*, 8> All() const {
        return {&speed, &damage, &firerate, &push, &capacity, &speedboost, &damageboost, &firerateboost};
    }
};

struct MRLevelProperty : MarketLevelRecord<MiniRobotMarketKeys> {
    std::string Title;
    std::string Key;
    int currentlvl = 1;
    int maxlvl = 10;
    int currentSublvl = 0;
    int subLevelRequiered = 50;
    // Multiplied in place by costMultiplier on each level-up, so it holds the present cost, not
    // the first one.
    float upgradeCost = 0;
    float costMultiplier = 1;
    SpriteRef icon;
    ResourceType resourceTypeNeeded = ResourceType::money;

    template <class V> void Reflect(V& v) {
        v("Title", Title);
        v("Key", Key);
        v("currentlvl", currentlvl);
        v("maxlvl", maxlvl);
        v("currentSublvl", currentSublvl);
        v("subLevelRequiered", subLevelRequiered);
        v("upgradeCost", upgradeCost);
        v("costMultiplier", costMultiplier);
        v("icon", icon);
        v("resourceTypeNeeded", resourceTypeNeeded);
    }
};


// The black market: ten boosts of the player and enemies, tiered by market level.
class BMData : public StateAsset {
public:
    // Rejects design data the rules would read past (content loading calls it).
    void Validate(engine::ValidationContext& ctx) const;
    BMUpgradeData bmUpgradeData;
    BMLevelProperty bmLevelData;
    // Maximum by market level minus 1, given to each boost on a level-up. A market level past its
    // end leaves the maxima as they were.
    std::vector<int> maxLvl{10, 20, 35, 50, 100};

    template <class V> void Reflect(V& v) {
        v("bmUpgradeData", bmUpgradeData);
        v("bmLevelData", bmLevelData);
        v("maxLvl", maxLvl);
    }

    using Levels = MarketLevels<BlackMarketKeys>;

    // Also counts one sub-level for the market. The caller pays and checks IsPropertyMaxLevel()
    // first, as nothing here refuses.
    void UpgradeProperty(BMUpgradeProperty& boost);
    void IncreaseSubLevel();
    float GetCost(const BMUpgradeProperty& boost) const;
    // Checks neither cost, sub-levels nor the record's maxlvl, so the caller decides when a
    // level-up is due. Each call raises the requirement and the cost again, so it must run once
    // per level-up.
    void IncreaseBMLevel();
    void ResetUpgradeProperty(BMUpgradeProperty& boost);
    // The levels that the unlocked boosts offer at the present market level: their maxima summed,
    // not the levels bought.
    int GetSublevel() const;
    int SumPropertyLevels(const BMUpgradeProperty& boost) const;
    float GetTotalPropertyPrice() const;
    // Compares the two stored values; the plain currentlvl and maxlvl fields play no part. An
    // unset maximum counts as 10.
    bool IsPropertyMaxLevel(const BMUpgradeProperty& boost) const;
    std::string NextPropertyLevel(const BMUpgradeProperty& boost, std::string_view format) const;
    // The format is ignored: whole values show no decimals, others one.
    std::string NextPropertyLevelNotRounded(const BMUpgradeProperty& boost, std::string_view format) const;
    // Replaces the plain fields; bought levels stay in preferences and attach to the new boosts by
    // Title.
    void SetBMUpgradeData(const BMUpgradeData& data) { bmUpgradeData = data; }
    void SetBMLevelData(const BMLevelProperty& data) { bmLevelData = data; }

    // f(m) x (n + 1)^0.8 in single precision, half to even.
    static float Price(int marketLevel, int boostLevel);
};

// The mini-robot market: eight boosts of the mini robots.
class MRData : public StateAsset {
public:
    void Validate(engine::ValidationContext& ctx) const;
    MRUpgradeData mrUpgradeData;
    MRLevelProperty mrLevelData;
    // Needs ten entries to serve each market level up to mrLevelData's default maxlvl of 10.
    std::vector<int> maxLvl{10, 20, 35, 50, 100, 150, 150, 150, 150, 150};

    template <class V> void Reflect(V& v) {
        v("mrUpgradeData", mrUpgradeData);
        v("mrLevelData", mrLevelData);
        v("maxLvl", maxLvl);
    }

    using Levels = MarketLevels<MiniRobotMarketKeys>;

    void UpgradeProperty(MRUpgradeProperty& boost);
    void IncreaseSubLevel();
    float GetCost(const MRUpgradeProperty& boost) const;
    void IncreaseMRLevel();
    void ResetUpgradeProperty(MRUpgradeProperty& boost);
    int GetSublevel() const;
    int SumPropertyLevels(const MRUpgradeProperty& boost) const;
    float GetTotalPropertyPrice() const;
    bool IsPropertyMaxLevel(const MRUpgradeProperty& boost) const;
    std::string NextPropertyLevel(const MRUpgradeProperty& boost, std::string_view format) const;
    std::string NextPropertyLevelNotRounded(const MRUpgradeProperty& boost, std::string_view format) const;
    void SetMRMUpgradeData(const MRUpgradeData& data) { mrUpgradeData = data; }
    void SetMRMLevelData(const MRLevelProperty& data) { mrLevelData = data; }

    // f(m) x 1000 x (n + 1)^0.8 in double precision, rounded down.
    static float Price(int marketLevel, int boostLevel);
};

// Price factor of a market level: 1, 2, 5, 15, 25 for levels 1 to 5, 50 otherwise.
float MarketPriceFactor(int marketLevel);
