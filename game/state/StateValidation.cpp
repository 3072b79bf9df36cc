// Content checks of the state assets: a table shorter than the levels it will be read at, a level
// outside its range, a key-forming name left empty or a price, amount or multiplier that is not a
// finite number is a start error naming the field.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "game/state/FarmData.h"
#include "game/state/FormulaCalculator.h"
#include "game/state/GameData.h"
#include "game/state/ItemAssets.h"
#include "game/state/MarketData.h"
#include "game/state/PlayerData.h"
#include "game/state/RessourcesData.h"

namespace {

using engine::ValidationContext;

// Builds the path shown in an error, for example "weaponData.damage" and "Title" give
// "weaponData.damage.Title".
std::string Field(const std::string& record, const char* member) { return record + "." + member; }

// A price is paid in a stored balance: any kind but experience.
void CheckCurrency(ResourceType type, const std::string& at, ValidationContext& ctx) {
    // Zero-cost entries are checked too, because the kind is tested without looking at the price.
    if (!IsValid(type) || type == ResourceType::xp) ctx.Error(at, "not a payable resource");
}

// NaN passes every range check below and infinity makes every price infinite; neither is a design value.
void CheckFinite(float value, const std::string& at, ValidationContext& ctx) {
    if (!std::isfinite(value)) ctx.Error(at, "must be a finite number");
}
// Each bad entry gets its own error with its position, such as "cost[2].Cost[0]". An empty list
// passes, so callers that need entries check the size themselves.
void CheckFinite(const std::vector<float>& values, const std::string& at, ValidationContext& ctx) {
    for (size_t i = 0; i < values.size(); ++i) CheckFinite(values[i], at + "[" + std::to_string(i) + "]", ctx);
}

// The kind is compared as a number, so a value with no matching enumerator is caught too. Adding a
// formula kind means raising the upper bound here, and likewise in IsCustomKind.
bool IsFormulaKind(FormulaType type) {
    return static_cast<int32_t>(type) >= 0 && static_cast<int32_t>(type) <= 3;
}
bool IsCustomKind(FormulaTypeCustom type) {
    return static_cast<int32_t>(type) >= 0 && static_cast<int32_t>(type) <= 6;
}

// No check returns early, so one pass can report several faults of the same property. Later checks
// therefore also run on values that an earlier one has already reported.
void CheckUpgrade(const UpgradeProperty& p, const std::string& at, ValidationContext& ctx) {
    if (p.Title.empty()) ctx.Error(Field(at, "Title"), "empty (it forms the level key)");
    if (p.maxlvl < 1) ctx.Error(Field(at, "maxlvl"), "must be at least 1");
    // With maxlvl below 1 no level can satisfy this, so such a record gets both errors.
    if (p.currentlvl < 1 || p.currentlvl > p.maxlvl) ctx.Error(Field(at, "currentlvl"), "outside 1..maxlvl");
    // Both enums are checked whatever the main kind is, so an out-of-range custom kind is an error
    // even where the formula is not Custom.
    if (!IsFormulaKind(p.valueFormulaType) || !IsCustomKind(p.valueFormulaTypeCustom)) {
        ctx.Error(Field(at, "valueFormulaType"), "unknown formula kind");
    }
    if (!IsFormulaKind(p.costFormulaType) || !IsCustomKind(p.costFormulaTypeCustom)) {
        ctx.Error(Field(at, "costFormulaType"), "unknown formula kind");
    }
    CheckCurrency(p.resourceTypeNeeded, Field(at, "resourceTypeNeeded"), ctx);
    // Every coefficient of the value and price formulas.
    for (const auto& [name, value] :
         {std::pair{"initialValue", p.initialValue}, {"valueMultiplier", p.valueMultiplier},
          {"valueAdditioner", p.valueAdditioner}, {"X3", p.X3}, {"X2", p.X2}, {"X1", p.X1}, {"A", p.A},
          {"initialCost", p.initialCost}, {"costMultiplier", p.costMultiplier}, {"costAdditioner", p.costAdditioner},
          {"cX3", p.cX3}, {"cX2", p.cX2}, {"cX1", p.cX1}, {"cA", p.cA}})
        CheckFinite(value, Field(at, name), ctx);
    // A table needs one entry fewer than there are levels: maxlvl 10 is covered by 9 entries, and
    // maxlvl 1 by an empty table. The 1 is added to the length rather than taken from maxlvl, so
    // an unsigned subtraction cannot wrap.
    const auto tableCovers = [&p](size_t length) { return static_cast<size_t>(p.maxlvl) <= length + 1; };
    // MoveSpeed is exempt from the length check for values, and the && order means its value table
    // is not even asked for.
    if (p.valueFormulaType == FormulaType::Custom && p.valueFormulaTypeCustom != FormulaTypeCustom::MoveSpeed &&
        !tableCovers(FormulaCalculator::ValueTable(p.valueFormulaTypeCustom).size())) {
        ctx.Error(Field(at, "valueFormulaTypeCustom"), "its table is shorter than maxlvl - 1");
    }
    // Prices have no such exemption: each custom cost kind, MoveSpeed included, must have a table
    // long enough for maxlvl.
    if (p.costFormulaType == FormulaType::Custom &&
        !tableCovers(FormulaCalculator::CostTable(p.costFormulaTypeCustom).size())) {
        ctx.Error(Field(at, "costFormulaTypeCustom"), "its table is shorter than maxlvl - 1");
    }
    // Zero is accepted as a price, and so is an empty list.
    for (int cost : p.firstLevelsCosts) {
        if (cost < 0) ctx.Error(Field(at, "firstLevelsCosts"), "negative price");
    }
    for (const auto& special : p.specialLevels) {
        for (const auto& range : special.LevelRanges) {
            // From equal to To is a valid range of one level, because
            // SpecialLevelRequirement::Matches includes both ends.
            if (range.From > range.To) ctx.Error(Field(at, "specialLevels"), "a range ends before it starts");
        }
    }
}

// Shared by the weapon, robot and mini robot stats. It needs no common base class, only members
// with the names used below.
template <class Stat>
void CheckStat(const Stat& s, const std::string& at, ValidationContext& ctx) {
    if (s.Title.empty()) ctx.Error(Field(at, "Title"), "empty (it forms the level key)");
    if (s.maxlvl < 1) ctx.Error(Field(at, "maxlvl"), "must be at least 1");
    if (s.currentlvl < 1 || s.currentlvl > s.maxlvl) ctx.Error(Field(at, "currentlvl"), "outside 1..maxlvl");
    // A starting cost of 0 passes, but the multiplier must be above 0. NaN makes both comparisons
    // false and slips through here, which is why the two fields are also in the finite check
    // below.
    if (s.initialCost < 0 || s.costMultiplier <= 0) ctx.Error(Field(at, "initialCost"), "prices must be positive");
    // Only the first entry spells out std::pair. It fixes the element type, and the bare braces
    // after it convert to that type.
    for (const auto& [name, value] : {std::pair{"initialValue", s.initialValue}, {"initialCost", s.initialCost},
                                      {"valueMultiplier", s.valueMultiplier}, {"costMultiplier", s.costMultiplier}})
        CheckFinite(value, Field(at, name), ctx);
}

// An empty requirement list is accepted, as is an amount of 0. The errors name the list and not
// the entry, so two bad entries give the same path.
void CheckUnlock(const Unlock& u, const std::string& at, ValidationContext& ctx) {
    for (const auto& r : u.requiredResources) {
        if (r.amount < 0) ctx.Error(at + ".requiredResources", "negative amount");
        CheckCurrency(r.requiredResource, at + ".requiredResources", ctx);
    }
}

// Common rules of both markets. fixedTiers is the length of the market's built-in table of maximum
// levels and caps both the market level and the steps of a boost. at is the short prefix that
// completes the field names, so "bm" gives "bmLevelData.maxlvl".
template <class Boosts>
void CheckMarket(const Boosts& boosts, int marketLevels, size_t fixedTiers, const std::vector<int>& maxLvl,
                 const std::string& at, ValidationContext& ctx) {
    // The test for values below 1 comes first, so the cast to size_t is only reached with a
    // positive number.
    if (marketLevels < 1 || static_cast<size_t>(marketLevels) > fixedTiers) {
        ctx.Error(at + "LevelData.maxlvl", "must be 1.." + std::to_string(fixedTiers));
    }
    // maxLvl may be longer than the market needs, but not shorter: 5 market levels need at least 5
    // entries.
    if (maxLvl.size() < static_cast<size_t>(marketLevels)) {
        ctx.Error("maxLvl", "needs one maximum per market level");
    }
    std::set<std::string> titles;
    for (const auto* b : boosts) {
        const std::string where = at + "UpgradeData." + b->Title;
        // The insert both records the title and tells whether it was new. An empty title stops
        // before the insert and is reported once for each boost that has it.
        if (b->Title.empty() || !titles.insert(b->Title).second) ctx.Error(where, "Title empty or repeated");
        // The number of steps is tied to fixedTiers and not to marketLevels, so a list shorter
        // than the market passes. CheckCriticalMultiplier allows for that.
        if (b->valueMultiplier.empty() || b->valueMultiplier.size() > fixedTiers) {
            ctx.Error(where + ".valueMultiplier", "needs 1.." + std::to_string(fixedTiers) + " steps");
        }
        CheckCurrency(b->resourceTypeNeeded, where + ".resourceTypeNeeded", ctx);
        CheckFinite(b->valueMultiplier, where + ".valueMultiplier", ctx);
        // The required level counts from 1 and must be one the market can reach, otherwise the
        // boost could not be unlocked by levelling the market.
        if (b->marquetLvlRequiere < 1 || b->marquetLvlRequiere > marketLevels) {
            ctx.Error(where + ".marquetLvlRequiere", "outside the market levels");
        }
    }
}

// The price of the next level of a farm or a market.
template <class Level>
void CheckLevelPrice(const Level& level, const std::string& at, ValidationContext& ctx) {
    CheckFinite(level.upgradeCost, at + ".upgradeCost", ctx);
    CheckFinite(level.costMultiplier, at + ".costMultiplier", ctx);
}

// Used for both farm properties. The outer list goes by farm level, and each inner list by
// property level.
void CheckFarmProperty(const FarmUpgradeProperty& p, int farmLevels, const std::string& at, ValidationContext& ctx) {
    if (p.maxlvl < 1) ctx.Error(at + ".maxlvl", "must be at least 1");
    CheckCurrency(p.resourceTypeNeeded, at + ".resourceTypeNeeded", ctx);
    if (p.values.size() < static_cast<size_t>(farmLevels)) ctx.Error(at + ".values", "needs one list per farm level");
    // Lists beyond the last farm level are checked as well. With maxlvl 5 an inner list needs 7
    // entries: indices 0 to 5 for the levels and 6 for the preview.
    for (size_t i = 0; i < p.values.size(); ++i) {
        CheckFinite(p.values[i].Value, at + ".values[" + std::to_string(i) + "].Value", ctx);
        // Levels 0..maxlvl and the preview of the level after the maximum.
        if (p.values[i].Value.size() < static_cast<size_t>(p.maxlvl) + 2) {
            ctx.Error(at + ".values[" + std::to_string(i) + "].Value", "needs maxlvl + 2 entries");
        }
    }
}

}  // namespace

// Checks the starting state of the game: equipped items, areas, the experience table and the paint
// colours. The loops do nothing on empty lists, so emptiness has its own errors.
void GameData::Validate(ValidationContext& ctx) const {
    if (!currentWeapon) ctx.Error("currentWeapon", "no weapon equipped");
    if (!currentRobot) ctx.Error("currentRobot", "no robot equipped");
    if (areas.empty()) ctx.Error("areas", "no main area");
    for (size_t i = 0; i < areas.size(); ++i) {
        if (areas[i].lvlRequired < 0) ctx.Error("areas[" + std::to_string(i) + "].lvlRequired", "negative");
    }
    if (levels.empty()) ctx.Error("levels", "the experience table is empty");
    // Starts at 1 because each entry is compared with the one before it. Equal values fail too:
    // 100, 250, 250 is reported at levels[2].
    for (size_t i = 1; i < levels.size(); ++i) {
        if (levels[i].xpRequired <= levels[i - 1].xpRequired) {
            ctx.Error("levels[" + std::to_string(i) + "].xpRequired", "must grow from level to level");
        }
    }
    if (colors.empty()) ctx.Error("colors", "no paint colour");
    if (!HasColor(selectedColorIndex)) ctx.Error("selectedColorIndex", "no such colour");
    for (size_t i = 0; i < colors.size(); ++i) {
        if (colors[i].price < 0) ctx.Error("colors[" + std::to_string(i) + "].price", "negative");
    }
    // Both starting values report under currentLevel, so a negative currentXPAmount also appears
    // under that name.
    if (currentLevel < 0 || currentXPAmount < 0) ctx.Error("currentLevel", "negative start");
}

void PlayerData::Validate(ValidationContext& ctx) const {
    std::set<std::string> titles;
    // The names are matched to the properties by position alone. They must stay in the order in
    // which ForEach visits them and be as many, or errors would name the wrong property and the
    // index would run past the array.
    const char* names[] = {"damage", "speed", "multipleTarget", "attackRadius", "capacity", "maxHealth",
                           "healthRegeneration", "shield", "shieldRegeneration"};
    size_t i = 0;
    playerData.ForEach([&](const ::UpgradeProperty& p) {
        const std::string at = std::string("playerData.") + names[i++];
        CheckUpgrade(p, at, ctx);
        // The saved level is keyed by Title alone, so two properties with one title would share a
        // level. Empty titles are left out here because CheckUpgrade has already reported them.
        if (!p.Title.empty() && !titles.insert(p.Title).second) ctx.Error(at + ".Title", "repeated");
    });
}

// An empty stage list is accepted. The kill counts must rise strictly, so 10, 20, 20 is reported
// at stages[2].
void RatRewardData::Validate(ValidationContext& ctx) const {
    for (size_t i = 0; i < stages.size(); ++i) {
        const std::string at = "stages[" + std::to_string(i) + "]";
        if (i > 0 && stages[i].killRequired <= stages[i - 1].killRequired) {
            ctx.Error(at + ".killRequired", "must grow from stage to stage");
        }
        if (stages[i].normalReward.amount < 0 || stages[i].passReward.amount < 0) ctx.Error(at, "negative reward");
        CheckFinite(stages[i].normalReward.amount, at + ".normalReward.amount", ctx);
        CheckFinite(stages[i].passReward.amount, at + ".passReward.amount", ctx);
    }
}

void RessourcesData::Validate(ValidationContext& ctx) const {
    for (int i = 0; i < ResourceTypeCount; ++i) {
        const auto type = static_cast<ResourceType>(i);
        // Slot returns null only outside the enumeration, and the loop stays within
        // 0..ResourceTypeCount - 1, so the result can be dereferenced. This relies on the kinds
        // being numbered without gaps.
        const RessourcesType& r = *Slot(type);
        const std::string at(ToString(type));
        // The balance key is built from the record's type and not from its slot. A gems slot that
        // carried money would read and write the money balance.
        if (r.type != type) ctx.Error(at + ".type", "each slot must carry its own kind");
        if (r.amount < 0) ctx.Error(at + ".amount", "negative start");
        CheckFinite(r.amount, at + ".amount", ctx);
        if (r.icon.empty()) ctx.Error(at + ".icon", "missing");
    }
}

void FarmData::Validate(ValidationContext& ctx) const {
    if (FarmName.empty()) ctx.Error("FarmName", "empty");
    // The same rule as CheckCurrency, with a message that fits a produced resource instead of a
    // price.
    if (!IsValid(resourceToFarm) || resourceToFarm == ResourceType::xp) ctx.Error("resourceToFarm", "not a balance");
    CheckCurrency(farmLevelData.resourceTypeNeeded, "farmLevelData.resourceTypeNeeded", ctx);
    // The farm's maximum level is the yardstick for the outer lists below: both property tables
    // and the price table need at least this many entries.
    const int levels = farmLevelData.maxlvl;
    if (levels < 1) ctx.Error("farmLevelData.maxlvl", "must be at least 1");
    if (farmLevelData.currentlvl < 1 || farmLevelData.currentlvl > levels) {
        ctx.Error("farmLevelData.currentlvl", "outside 1..maxlvl");
    }
    CheckLevelPrice(farmLevelData, "farmLevelData", ctx);
    CheckFinite(farmLevelData.subLevelRequiered, "farmLevelData.subLevelRequiered", ctx);
    CheckFinite(farmLevelData.subLevelRequieredIncrease, "farmLevelData.subLevelRequieredIncrease", ctx);
    CheckFarmProperty(farmUpgradeData.income, levels, "farmUpgradeData.income", ctx);
    CheckFarmProperty(farmUpgradeData.capacity, levels, "farmUpgradeData.capacity", ctx);
    if (cost.size() < static_cast<size_t>(levels)) ctx.Error("cost", "needs one price list per farm level");
    // Both properties share one price list per farm level, so the higher maximum decides its
    // length. With income up to 5 and capacity up to 8, each list needs 9 entries, for indices 0
    // to 8.
    const int top = std::max(farmUpgradeData.income.maxlvl, farmUpgradeData.capacity.maxlvl);
    for (size_t i = 0; i < cost.size(); ++i) {
        CheckFinite(cost[i].Cost, "cost[" + std::to_string(i) + "].Cost", ctx);
        if (cost[i].Cost.size() < static_cast<size_t>(top) + 1) {
            ctx.Error("cost[" + std::to_string(i) + "].Cost", "needs an entry for every property level");
        }
    }
}

namespace {

// The critical multiplier is this boost's value (plus a skill bonus that never lowers it): below 1 at
// some market and boost level, a critical hit would deal less than a normal one.
void CheckCriticalMultiplier(const BMUpgradeProperty& boost, int marketLevels, const std::vector<int>& maxLvl,
                             ValidationContext& ctx) {
    // The earlier market checks report a bad length but do not stop, so the loop is held to the
    // steps that exist. With 5 market levels and 3 steps only levels 1 to 3 are tested, and an
    // empty list tests none.
    const int tiers = std::min(marketLevels, static_cast<int>(boost.valueMultiplier.size()));
    for (int m = 1; m <= tiers; ++m) {
        // The larger of the built-in and the designed maximum is used, so the check holds for
        // either one. Market levels count from 1 and maxLvl from 0, hence the m - 1.
        int top = BMUpgradeProperty::GetMaxLevelsByMarketlevel(m);
        if (static_cast<size_t>(m) <= maxLvl.size()) top = std::max(top, maxLvl[static_cast<size_t>(m) - 1]);
        // Linear in the boost level: its two ends bound it.
        const float base = boost.CalculateBaseValue(m);
        // A negative step puts the lowest value at the top level, a positive one at level 0. A
        // base of 1.5 with a step of -0.1 and 6 levels falls to 0.9 and is rejected.
        const float lowest = std::min(base, base + boost.StepAt(m) * static_cast<float>(top));
        if (lowest < 1) {
            ctx.Error("bmUpgradeData.criticDamage",
                      "the critical multiplier falls to " + std::to_string(lowest) + " at market level " +
                          std::to_string(m) + "; it must stay at least 1");
            // Stops at the first market level that fails, so one bad boost gives one error.
            return;
        }
    }
}

}  // namespace

// The critical check comes on top of the common market rules and applies only to criticDamage.
// MRData has no counterpart to it.
void BMData::Validate(ValidationContext& ctx) const {
    CheckCurrency(bmLevelData.resourceTypeNeeded, "bmLevelData.resourceTypeNeeded", ctx);
    CheckLevelPrice(bmLevelData, "bmLevelData", ctx);
    CheckMarket(bmUpgradeData.All(), bmLevelData.maxlvl, BlackMarketKeys::maxLevels.size(), maxLvl, "bm", ctx);
    CheckCriticalMultiplier(bmUpgradeData.criticDamage, bmLevelData.maxlvl, maxLvl, ctx);
}

// Follows the same steps as BMData, but measures the tiers against the mini robot market's own
// table.
void MRData::Validate(ValidationContext& ctx) const {
    CheckCurrency(mrLevelData.resourceTypeNeeded, "mrLevelData.resourceTypeNeeded", ctx);
    CheckLevelPrice(mrLevelData, "mrLevelData", ctx);
    CheckMarket(mrUpgradeData.All(), mrLevelData.maxlvl, MiniRobotMarketKeys::maxLevels.size(), maxLvl, "mr", ctx);
}

// Looks at one weapon by itself. A repeated name, or a gap in the indices, shows only across
// assets and is found by CheckItemCatalogue.
void Weapon::Validate(ValidationContext& ctx) const {
    const WeaponData& w = weaponData;
    if (w.weaponName.empty()) ctx.Error("weaponData.weaponName", "empty (it forms the lock key)");
    if (w.weaponIndex < 0) ctx.Error("weaponData.weaponIndex", "negative");
    // Only the presence of a template reference is tested here, not whether it leads to an asset.
    if (w.projectile.empty()) ctx.Error("weaponData.projectile", "no projectile template");
    CheckStat(w.damage, "weaponData.damage", ctx);
    CheckStat(w.range, "weaponData.range", ctx);
    CheckStat(w.push, "weaponData.push", ctx);
    CheckStat(w.fireRate, "weaponData.fireRate", ctx);
    CheckStat(w.accuracy, "weaponData.accuracy", ctx);
    CheckStat(w.passiveDamage, "weaponData.passiveDamage", ctx);
    CheckUnlock(w.unlock, "weaponData.unlock", ctx);
}

void Robot::Validate(ValidationContext& ctx) const {
    const RobotData& r = robotData;
    if (r.robotName.empty()) ctx.Error("robotData.robotName", "empty (it forms the lock key)");
    if (r.robotIndex < 0) ctx.Error("robotData.robotIndex", "negative");
    CheckStat(r.speed, "robotData.speed", ctx);
    CheckStat(r.stock, "robotData.stock", ctx);
    // Health and shield wrap their stat in a property member, so the error path has one step more
    // than for speed and stock.
    CheckStat(r.health.property, "robotData.health.property", ctx);
    CheckStat(r.shield.property, "robotData.shield.property", ctx);
    CheckUnlock(r.unlock, "robotData.unlock", ctx);
}

// The name must be filled because it forms the lock key, and it shares that namespace with weapons
// and robots.
void MiniRobot::Validate(ValidationContext& ctx) const {
    const MiniRobotData& m = miniRobotData;
    if (m.miniRobotName.empty()) ctx.Error("miniRobotData.miniRobotName", "empty (it forms the lock key)");
    if (m.miniRobotIndex < 0) ctx.Error("miniRobotData.miniRobotIndex", "negative");
    CheckStat(m.damage, "miniRobotData.damage", ctx);
    CheckStat(m.push, "miniRobotData.push", ctx);
    CheckStat(m.speed, "miniRobotData.speed", ctx);
    CheckStat(m.stock, "miniRobotData.stock", ctx);
    CheckUnlock(m.unlock, "miniRobotData.unlock", ctx);
}
