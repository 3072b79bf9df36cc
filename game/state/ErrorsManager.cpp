/*
 * Brings the preference store and the data assets into step while the object is created. Awake
 * first fills the asset handles, then runs one seeding step per asset group; a step whose asset is
 * missing does nothing. A step tests for a key, writes the asset's value when the key is absent,
 * and in some groups copies the stored value back into the asset. Start schedules a later wallet
 * call, and ApplyChanges stands apart from the seeding.
 */
#include "game/state/ErrorsManager.h"

#include <string>

#include "engine/content/AssetDatabase.h"
#include "engine/core/Log.h"
#include "game/state/DataManager.h"
#include "game/state/NumberFormat.h"
#include "game/state/Prefs.h"
#include "game/state/ResourcesManager.h"

namespace {

// Tests for the key rather than the value, so a stored 0 counts as progress and is not
// overwritten.
void SeedInt(const std::string& key, int value) {
    if (!Prefs().HasKey(key)) Prefs().SetInt(key, value);
}

// Visits the resource records of the asset in declared order.
struct ResourceRecords {
    std::function<void(RessourcesType&)> fn;
    void operator()(const char*, RessourcesType& record) { fn(record); }
    // Swallows the fields of other types without looking inside them; for a resource record the
    // non-template overload above wins.
    template <class T> void operator()(const char*, T&) {}
};

// The market level key stands for all three counters: when it exists they are read back into the
// asset together, otherwise the asset's three values are written together. A new counter added
// here would stay unseeded in stores that already hold that key.
template <class Keys, class Level, class Boosts>
void SeedMarket(Level& level, Boosts boosts) {
    using Counters = MarketLevels<Keys>;
    if (Prefs().HasKey(std::string(Keys::marketLevel))) {
        level.currentlvl = Counters::MarketLevel();
        level.subLevelRequiered = Counters::SubLevelRequiered();
        level.currentSublvl = Counters::SubLevel();
    } else {
        Counters::SetMarketLevel(level.currentlvl);
        Counters::SetSubLevelRequiered(level.subLevelRequiered);
        Counters::SetSubLevel(level.currentSublvl);
    }
    // Each boost is tested on its own, so one added later is still seeded in an existing store.
    // Its level key answers for the max level too, and the stored level is not copied back into
    // the asset.
    for (auto* boost : boosts) {
        if (Prefs().HasKey(boost->LevelKey())) continue;
        Prefs().SetInt(boost->LevelKey(), boost->currentlvl);
        Prefs().SetInt(boost->MaxLevelKey(), boost->maxlvl);
    }
}

// The lock flag goes one way: an existing key decides the asset, a missing one takes the design flag.
template <class Record>
void SeedLock(Record& record, const std::string& name) {
    if (Prefs().HasKey(ItemLockKey(name))) {
        record.unlock.isLocked = record.IsLocked();
    } else {
        record.SetIsLocked(record.unlock.isLocked);
    }
}

// Writes the store only; the record's currentlvl keeps its asset value, unlike in
// SeedPlayerUpgrades.
template <class Stat>
void SeedStat(const Stat& stat) {
    SeedInt(stat.LevelKey(), stat.currentlvl);
}

}  // namespace

// The wiring has to come first, as the steps after it skip handles that are still unset.
void ErrorsManager::Awake() {
    WireFromSaveStore();
    SeedPlayerProgress();
    SeedResources();
    SeedPlayerUpgrades();
    SeedMiniRobotMarket();
    SeedBlackMarket();
    SeedWeapons();
    SeedRobots();
    SeedMiniRobots();
}

void ErrorsManager::Start() {
    // Through the meat guard this turns a corrupt negative meat balance into a usable one.
    Invoke("RepairMeat", meatRepairDelay, [] {
        // The wallet is looked up when the delay has passed, not when the call is scheduled, so a
        // missing one just skips the repair.
        if (ResourcesManager* wallet = ResourcesManager::Instance()) wallet->AddRessources(ResourceType::meat, 0);
    });
}

namespace {

// The design copy when the save store has one: the snapshot load reads it when no save exists yet, so
// what the seeding opens and mirrors reaches the play copies on a first run too.
template <class T>
void Pick(engine::Handle<T>& slot, const engine::Handle<T>& design, const engine::Handle<T>& current) {
    if (!slot) slot = design ? design : current;
}

// Fills the list only when it is wholly empty. The length comes from the current list and design
// entries replace it slot by slot: current {A, B, C} with design {a, null} gives {a, B, C}, and
// design entries past the third would be dropped.
template <class T>
void PickAll(std::vector<engine::Handle<T>>& slot, const std::vector<engine::Handle<T>>& design,
             const std::vector<engine::Handle<T>>& current) {
    if (!slot.empty()) return;
    slot = current;
    for (size_t i = 0; i < slot.size() && i < design.size(); ++i)
        if (design[i]) slot[i] = design[i];
}

}  // namespace

void ErrorsManager::WireFromSaveStore() {
    DataManager* save = DataManager::Instance();
    if (!save) return;
    // Goes before the picks, which read the handles of this same save store object.
    if (const auto* db = engine::AssetDatabase::Main()) save->WireFromDatabase(*db);
    Pick(gd, save->gameDataDefault, save->gameDataCurrent);
    Pick(rd, save->RessourcesDataDefault, save->RessourcesDataCurrent);
    Pick(pd, save->playerDataDefault, save->playerDataCurrent);
    Pick(mr, save->mrDataDefault, save->mrDataCurrent);
    Pick(bm, save->bmDataDefault, save->bmDataCurrent);
    PickAll(weapons, save->weaponDataDefault, save->weaponDataCurrent);
    PickAll(robots, save->robotDataDefault, save->robotDataCurrent);
    PickAll(miniRobots, save->minitRobotDataDefault, save->minitRobotDataCurrent);
}

void ErrorsManager::SeedPlayerProgress() {
    GameData* data = gd.Get();
    if (!data) return;
    SeedInt("CurrentXPAmount", data->currentXPAmount);
    SeedInt("CurrentLevel", data->currentLevel);
    // Level and experience are read through the accessors only after both keys have been seeded.
    const int level = data->CurrentLevel();
    const int xp = data->CurrentXPAmount();
    // Runs at every creation, not just the first. With required levels 0, 1 and 5 and a player at
    // level 1, the first two areas are unlocked and the third is skipped. The experience test
    // below decides only when the level is under 1 and the second area's required level let it
    // through.
    for (size_t i = 0; i < data->areas.size(); ++i) {
        if (level < data->areas[i].lvlRequired) continue;
        // The second area opens by the first experience threshold, not by level alone.
        if (i == 1 && !(level >= 1 || (!data->levels.empty() && xp >= data->levels.front().xpRequired))) continue;
        data->UnlockArea(static_cast<int>(i), UnlockType::MainArea);
    }
    Prefs().Save();
}

void ErrorsManager::SeedResources() {
    RessourcesData* data = rd.Get();
    if (!data) return;
    ResourceRecords visit{[](RessourcesType& record) {
        // Logged ahead of the seed, so on a first run it shows what currentAmount() gives while no
        // balance is stored.
        engine::Log::Info("Resource " + std::string(ToString(record.type)) +
                          ": Current Amount = " + FloatText(record.currentAmount()));
        if (!Prefs().HasKey(record.BalanceKey())) record.SetCurrentAmount(record.amount);
        // Copies the balance back after the seed, so the asset holds the stored amount on first
        // and later runs alike.
        record.amount = record.currentAmount();
    }};
    data->Reflect(visit);
}

void ErrorsManager::SeedPlayerUpgrades() {
    PlayerData* data = pd.Get();
    if (!data) return;
    data->playerData.ForEach([](UpgradeProperty& property) {
        SeedInt(property.LevelKey(), property.currentlvl);
        // From here on the asset carries the stored level, whether it was just seeded or kept from
        // an earlier run.
        property.currentlvl = property.CurrentLevel();
    });
}

void ErrorsManager::SeedMiniRobotMarket() {
    if (MRData* data = mr.Get()) SeedMarket<MiniRobotMarketKeys>(data->mrLevelData, data->mrUpgradeData.All());
}

void ErrorsManager::SeedBlackMarket() {
    if (BMData* data = bm.Get()) SeedMarket<BlackMarketKeys>(data->bmLevelData, data->bmUpgradeData.All());
}

void ErrorsManager::SeedWeapons() {
    for (const auto& handle : weapons) {
        Weapon* weapon = handle.Get();
        if (!weapon) continue;
        WeaponData& w = weapon->weaponData;
        // The lock key is built from the weapon's name, so renaming a weapon makes it seed its
        // lock again from the asset's flag.
        SeedLock(w, w.weaponName);
        for (const WeaponUpgradeProperty* stat : {&w.damage, &w.range, &w.push, &w.fireRate, &w.accuracy,
                                                  &w.passiveDamage})
            SeedStat(*stat);
    }
}

void ErrorsManager::SeedRobots() {
    for (const auto& handle : robots) {
        Robot* robot = handle.Get();
        if (!robot) continue;
        RobotData& r = robot->robotData;
        SeedLock(r, r.robotName);
        // The stat records inside health and shield are left alone: their levels read 1 until raised.
        SeedStat(r.speed);
        SeedStat(r.stock);
    }
}

void ErrorsManager::SeedMiniRobots() {
    for (const auto& handle : miniRobots) {
        MiniRobot* mini = handle.Get();
        if (!mini) continue;
        MiniRobotData& m = mini->miniRobotData;
        SeedLock(m, m.miniRobotName);
        for (const MiniRobotStateUpgradeProperty* stat : {&m.damage, &m.push, &m.speed, &m.stock}) SeedStat(*stat);
    }
}

void ErrorsManager::ApplyChanges(int weaponIndex) {
    // The range tests must precede the handle test, which indexes the list.
    if (weaponIndex < 0 || static_cast<size_t>(weaponIndex) >= weapons.size() || !weapons[weaponIndex]) {
        engine::Log::Warning("ApplyChanges: no weapon at index " + std::to_string(weaponIndex));
        return;
    }
    WeaponData& w = weapons[static_cast<size_t>(weaponIndex)]->weaponData;
    // Passive damage has to stay last: the loop below recognises it by position and stops after
    // setting its title.
    const std::pair<WeaponUpgradeProperty*, const char*> titled[] = {
        {&w.damage, "Damage"}, {&w.accuracy, "Accurancy"}, {&w.range, "Range"},
        {&w.push, "Push"},     {&w.fireRate, "Fire Rate"}, {&w.passiveDamage, "Passive damage"},
    };
    for (size_t i = 0; i < std::size(titled); ++i) {
        auto& [stat, title] = titled[i];
        stat->Title = title;
        if (i == std::size(titled) - 1) break;  // the passive damage keeps its own name and values
        stat->PropertyName = w.weaponName;
        stat->initialValue = stat->currentValue;
        stat->initialCost = stat->upgradeCost();
    }
}
