/*
 * Moves the game's state between the live Current assets, the preference store and the Default
 * design copies. Start wires the empty slots and then loads; loading overwrites each asset from
 * its snapshot, puts design content back over it and last points the equipped weapon and robot at
 * list entries. Update and OnApplicationPause lead to SaveData, which writes changed assets, lets
 * listeners add keys and commits the store. List position ties it together: entry i of a Current
 * list, entry i of its Default list and the save key ending in i must mean the same item.
 */
#include "game/state/DataManager.h"

#include <algorithm>

#include "engine/content/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/serialization/CopyFields.h"
#include "engine/serialization/FieldDigest.h"
#include "engine/serialization/JsonReader.h"
#include "engine/serialization/JsonWriter.h"
#include "game/state/Prefs.h"

std::string DataManager::saveFileName = "SaveFile";
engine::Handle<StorageManager> StorageManager::instance;

namespace {

// These two keys stand beside the snapshots, not inside them. Renaming one makes RelinkEquipped
// skip its item in existing saves, since it acts only on keys it finds.
constexpr std::string_view weaponIndexKey = "WeaponIndex";
constexpr std::string_view robotIndexKey = "RobotIndex";

// Builds the save key of a list entry: "weaponData" and 2 give "weaponData2". SaveDataToJson and
// LoadDataFromJson must pass the same prefixes, or saved entries are no longer found.
std::string Indexed(std::string_view prefix, size_t i) { return std::string(prefix) + std::to_string(i); }

// Gives null both for an index past the end and for an empty handle, so callers need a single
// test. The index is unsigned; callers holding an int must reject negatives first.
template <class T>
T* At(const std::vector<engine::Handle<T>>& list, size_t i) {
    return i < list.size() ? list[i].Get() : nullptr;
}

// A short piece of a bad snapshot for the log: enough to recognise it, never the whole save.
std::string Excerpt(std::string_view text) {
    constexpr size_t limit = 60;
    // substr stops at the end of shorter text, so an empty snapshot gives an empty excerpt. A text
    // of 61 characters gives its first 60 and "...", one of exactly 60 comes back whole.
    std::string piece(text.substr(0, limit));
    // Line breaks become spaces so that the message stays on one log line.
    std::replace(piece.begin(), piece.end(), '\n', ' ');
    return text.size() > limit ? piece + "..." : piece;
}

// Design-side lists copied over the loaded ones entry by entry, as far as both go.
template <class A, class B, class F>
void Pairwise(std::vector<A>& current, const std::vector<B>& design, F&& f) {
    // With 3 loaded entries and 5 in the design, only the first 3 are touched and none are added;
    // loaded entries beyond the design's length keep what they have.
    const size_t n = std::min(current.size(), design.size());
    for (size_t i = 0; i < n; ++i) f(current[i], design[i]);
}

// Only the icons are taken from the design; the other fields of each required resource stay as
// loaded.
void UnlockIcons(Unlock& current, const Unlock& design) {
    Pairwise(current.requiredResources, design.requiredResources,
             [](RequiredResourceToUnlock& c, const RequiredResourceToUnlock& d) { c.icon = d.icon; });
}

template <class Data>
void RepairMarket(Data& current, const Data& design, auto upgradeData, auto levelData) {
    // The member pointers let BMData and MRData share this code. Boosts are paired by position, so
    // All() must list them in the same order for both copies.
    auto boosts = (current.*upgradeData).All();
    const auto designBoosts = (design.*upgradeData).All();
    for (size_t i = 0; i < boosts.size(); ++i) {
        // The multiplier and maxLvl come from the design along with the icons, so a balance change
        // in the build also reaches players who already have a save.
        boosts[i]->valueMultiplier = designBoosts[i]->valueMultiplier;
        boosts[i]->icon = designBoosts[i]->icon;
    }
    (current.*levelData).icon = (design.*levelData).icon;
    current.maxLvl = design.maxLvl;
}

// repair(current, design) for each index where both lists hold an asset.
template <class T, class F>
void RepairEach(const std::vector<engine::Handle<T>>& currents, const std::vector<engine::Handle<T>>& designs,
                F&& repair) {
    for (size_t i = 0; i < currents.size(); ++i) {
        T* current = At(currents, i);
        const T* design = At(designs, i);
        // A missing partner on either side skips that index only; the assets after it are still
        // repaired.
        if (current && design) repair(*current, *design);
    }
}

// Levels and other progress of the farm are not touched here, only its three icons.
void RepairFarm(FarmData& current, const FarmData& design) {
    current.farmUpgradeData.income.icon = design.farmUpgradeData.income.icon;
    current.farmUpgradeData.capacity.icon = design.farmUpgradeData.capacity.icon;
    current.farmLevelData.icon = design.farmLevelData.icon;
}

// The Current asset standing at the index the design reference holds in the design list.
template <class T>
engine::Handle<T> CurrentCounterpart(const engine::Handle<T>& designRef, const std::vector<engine::Handle<T>>& design,
                                     const std::vector<engine::Handle<T>>& current) {
    // Translates by position: a reference equal to design[2] comes back as current[2]. This holds
    // only while both lists are in the same order, which WireDefaults ensures by filling the
    // Default list from the Current one.
    for (size_t i = 0; i < design.size() && i < current.size(); ++i) {
        if (design[i] == designRef) return current[i];
    }
    // A reference that is not in the design list comes back unchanged.
    return designRef;
}

}  // namespace

// --- life cycle ---

void DataManager::Init() {
    // Surviving scene changes keeps the autosave timer and the written digests alive for the whole
    // run.
    if (gameObject()) runtime().DontDestroyOnLoad(gameObject());
}

void DataManager::Start() {
    // Wiring must come before loading: LoadDataFromJson passes over an empty Current slot, and an
    // asset wired later would miss its snapshot. Without a database the slots stay as the scene
    // set them.
    if (const auto* db = engine::AssetDatabase::Main()) WireFromDatabase(*db);
    LoadDataFromJson();
}

void DataManager::Update() {
    // SaveData sets the timer back to zero, so a save made for another reason, such as a pause,
    // also postpones the next autosave by a full interval.
    timeBetweenSaves += engine::Time::deltaTime();
    if (timeBetweenSaves >= autosaveInterval) SaveData();
}

void DataManager::OnApplicationPause(bool paused) {
    // Saves on the way into the pause, since a suspended app may be ended without returning here.
    // Coming back from the pause writes nothing.
    if (paused) SaveData();
}

// --- wiring ---

namespace {

template <class T>
void WireCurrent(engine::Handle<T>& slot, const engine::AssetDatabase& db, const char* id) {
    // A slot the scene has already filled wins over the content.
    if (!slot) slot = db.Get<T>(id);
}

template <class T>
void WireDefault(engine::Handle<T>& slot, const engine::Handle<T>& current, const engine::AssetDatabase& db) {
    // Without a Current asset there is no id to look up. A slot already holding a design copy is
    // kept, while one naming an ordinary asset is replaced: otherwise Default and Current could be
    // the same object and repairs would copy it onto itself.
    if (!current || (slot && slot->isDefaultCopy)) return;
    slot = db.GetDefault<T>(current->id());
}

template <class T>
void WireDefaults(std::vector<engine::Handle<T>>& defaults, const std::vector<engine::Handle<T>>& currents,
                  const engine::AssetDatabase& db) {
    // The Default list always gets the length of the Current one, so both can be indexed alike; an
    // empty Current entry keeps its place.
    defaults.resize(currents.size());
    for (size_t i = 0; i < currents.size(); ++i) WireDefault(defaults[i], currents[i], db);
}

// Items of one kind in the order of their index field (their save keys use that order).
template <class T, class IndexOf>
void WireItems(std::vector<engine::Handle<T>>& slot, const engine::AssetDatabase& db, IndexOf indexOf) {
    if (!slot.empty()) return;
    auto items = db.All<T>();
    // The position after sorting, not the index field, becomes the number in the save key: items
    // with indices 0, 2 and 5 are stored under 0, 1 and 2. An item added in the middle therefore
    // moves the later ones to other keys. Equal indices keep the database's order.
    std::stable_sort(items.begin(), items.end(), [&](const T* a, const T* b) { return indexOf(*a) < indexOf(*b); });
    slot.assign(items.begin(), items.end());
}

}  // namespace

void DataManager::WireFromDatabase(const engine::AssetDatabase& db) {
    WireCurrent(gameDataCurrent, db, "gameData");
    WireCurrent(playerDataCurrent, db, "playerData");
    WireCurrent(farmDataCurrent, db, "farmMeat");
    if (otherFarmDataCurrent.empty()) {
        // The order of these ids sets the keys: smallMeatFarm is saved as "otherFarmData0" and
        // purpleFragmentFarm as "otherFarmData1". An id that is not found leaves no gap, so the
        // next one moves up.
        for (const char* id : {"smallMeatFarm", "purpleFragmentFarm"}) {
            if (auto* farm = db.Get<FarmData>(id)) otherFarmDataCurrent.emplace_back(farm);
        }
    }
    WireCurrent(bmDataCurrent, db, "bmData");
    WireCurrent(mrDataCurrent, db, "mrData");
    WireCurrent(RessourcesDataCurrent, db, "ressourcesData");
    WireItems(weaponDataCurrent, db, [](const Weapon& w) { return w.weaponData.weaponIndex; });
    WireItems(robotDataCurrent, db, [](const Robot& r) { return r.robotData.robotIndex; });
    WireItems(minitRobotDataCurrent, db, [](const MiniRobot& m) { return m.miniRobotData.miniRobotIndex; });

    // Defaults come after all Current slots because each is looked up by the id of its Current
    // asset.
    WireDefault(gameDataDefault, gameDataCurrent, db);
    WireDefault(playerDataDefault, playerDataCurrent, db);
    WireDefault(farmDataDefault, farmDataCurrent, db);
    WireDefaults(otherFarmDataDefault, otherFarmDataCurrent, db);
    WireDefault(bmDataDefault, bmDataCurrent, db);
    WireDefault(mrDataDefault, mrDataCurrent, db);
    WireDefault(RessourcesDataDefault, RessourcesDataCurrent, db);
    WireDefaults(weaponDataDefault, weaponDataCurrent, db);
    WireDefaults(robotDataDefault, robotDataCurrent, db);
    WireDefaults(minitRobotDataDefault, minitRobotDataCurrent, db);
}

// --- saving ---

DataContainer DataManager::GatherCurrent() const {
    // Empty list entries are passed on as null instead of being dropped, so that position i in the
    // container still matches save key i.
    DataContainer c;
    c.gameData = gameDataCurrent.Get();
    c.playerData = playerDataCurrent.Get();
    c.farmData = farmDataCurrent.Get();
    for (const auto& f : otherFarmDataCurrent) c.otherFarmData.push_back(f.Get());
    c.bmData = bmDataCurrent.Get();
    c.mrData = mrDataCurrent.Get();
    c.ressourcesData = RessourcesDataCurrent.Get();
    for (const auto& w : weaponDataCurrent) c.weaponData.push_back(w.Get());
    for (const auto& r : robotDataCurrent) c.robotData.push_back(r.Get());
    for (const auto& m : minitRobotDataCurrent) c.miniRobotData.push_back(m.Get());
    return c;
}

// Stores one asset as text under its key, but only in the preference store; SaveData commits it to
// the disk. The digest is recorded after the text is set, so it describes what the store holds.
template <class T>
void DataManager::WriteSnapshot(const std::string& key, const T& asset) {
    // Only what changed since this run last wrote it is turned into text again.
    const uint64_t digest = engine::FieldDigest(asset);
    const auto written = writtenDigests.find(key);
    // An equal digest is not enough: if the key has been deleted from the store meanwhile, the
    // snapshot has to be written again even though the asset did not change.
    if (written != writtenDigests.end() && written->second == digest && Prefs().HasKey(key)) return;
    Prefs().SetString(key, engine::ToJson(asset, true));
    writtenDigests.insert_or_assign(key, digest);
}

engine::Event<>& DataManager::Saving() {
    // A local static is built on the first call, so listeners can subscribe from any place without
    // depending on the order in which globals are initialised.
    static engine::Event<> event;
    return event;
}

// The order matters: snapshots first, then the listeners' own keys, then one commit for both. A
// key written by a listener after Save would wait for the next commit.
void DataManager::SaveData() {
    timeBetweenSaves = 0;
    SaveDataToJson();
    // Straight to the disk: a crash or kill then loses at most the time since this save.
    Saving().Invoke();
    Prefs().Save();
}

// Fills the store without committing it. Called on its own, it neither raises Saving nor resets
// the autosave timer.
void DataManager::SaveDataToJson() {
    engine::Log::Info("Game Saving");
    const DataContainer c = GatherCurrent();
    auto write = [this](const std::string& key, const auto* asset) {
        // Slots that were never wired are skipped, which leaves any snapshot already stored under
        // that key as it is.
        if (asset) WriteSnapshot(key, *asset);
    };
    write("gameData", c.gameData);
    write("playerData", c.playerData);
    write("farmData", c.farmData);
    write("bmData", c.bmData);
    write("mrData", c.mrData);
    write("ressourcesData", c.ressourcesData);
    for (size_t i = 0; i < c.otherFarmData.size(); ++i) write(Indexed("otherFarmData", i), c.otherFarmData[i]);

    // The equipped item's index is stored too, so loading can equip it again.
    auto writeItems = [&](std::string_view prefix, const auto& items, const auto* equipped,
                          void (DataManager::*setIndex)(int), std::string_view savedLine) {
        for (size_t i = 0; i < items.size(); ++i) {
            write(Indexed(prefix, i), items[i]);
            // Equality is by address, so the equipped handle must name the Current asset and not
            // its design copy; ResetGameData translates its references for this reason. The null
            // test keeps an empty entry from matching when nothing is equipped. If no entry
            // matches, the stored index stays as it was.
            if (items[i] && items[i] == equipped) {
                (this->*setIndex)(static_cast<int>(i));
                engine::Log::Info(std::string(savedLine) + std::to_string(i) + " named : " + items[i]->ContentId());
            }
        }
    };
    // Without GameData the equipped item is null: the weapons are still saved, but no index is
    // written.
    writeItems("weaponData", c.weaponData, c.gameData ? c.gameData->currentWeapon.Get() : nullptr,
               &DataManager::SetWeaponIndex, "Saved Equipped Weapon of index : ");
    writeItems("robotData", c.robotData, c.gameData ? c.gameData->currentRobot.Get() : nullptr,
               &DataManager::SetRobotIndex, "Saved Equipped Robot of index : ");
    for (size_t i = 0; i < c.miniRobotData.size(); ++i) write(Indexed("miniRobotData", i), c.miniRobotData[i]);
}

// --- loading ---

template <class T>
void DataManager::LoadSnapshot(const std::string& key, const T* defaultCopy, T& current) {
    // Fills one Current asset from its saved text, or from its design copy when nothing is saved
    // yet. With neither, the asset keeps the content it came with.
    auto& prefs = Prefs();
    const bool saved = prefs.HasKey(key);
    if (!saved && !defaultCopy) return;
    // Turning the design copy into text sends a first run through the same reading path as a saved
    // game, so both follow the same rules for references, list lengths and non-finite numbers.
    const std::string text = saved ? prefs.GetString(key) : engine::ToJson(*defaultCopy, false);
    // References in a snapshot are never trusted: they are re-linked from the build below.
    engine::ReadContext ctx;
    ctx.keepReferences = true;
    ctx.maxListLength = maxSavedListLength;
    ctx.keepNonFinite = true;
    if (engine::FromJsonOverwrite(std::string_view(text), current, ctx)) {
        if (const auto& kept = ctx.KeptNonFinite(); !kept.empty()) {
            std::string fields = kept.front();
            // At most five field names are listed: with 7 kept fields the message names 5 and ends
            // in "and 2 more".
            for (size_t i = 1; i < kept.size() && i < 5; ++i) fields += ", " + kept[i];
            if (kept.size() > 5) fields += " and " + std::to_string(kept.size() - 5) + " more";
            engine::Log::Warning("Snapshot \"" + key + "\" holds NaN or infinite values (" + fields +
                                 "); those fields keep their design values");
        }
        return;
    }
    // Here the text was made from the design copy a moment ago, so there is no player data to set
    // aside.
    if (!saved) {
        engine::Log::Error("Design copy of \"" + key + "\" could not be read back (" + ctx.Error() + ")");
        return;
    }
    // The text is kept once under its own key; the asset plays from the design and saves normally.
    const std::string aside = key + std::string(unreadableSuffix);
    // For "gameData" the copy goes to "gameData.unreadable". It has to be made now, because the
    // next save replaces the text under the original key.
    prefs.SetString(aside, text);
    engine::Log::Error("Snapshot \"" + key + "\" could not be read (" + ctx.Error() + "; text begins \"" +
                       Excerpt(text) + "\"); set aside as \"" + aside + "\", playing from the design values");
}

void DataManager::LoadDataFromJson() {
    // Loading changes the assets behind the digests' back. Forgetting them makes the next save
    // write every wired asset again, which also replaces a snapshot that could not be read.
    writtenDigests.clear();
    auto load = [this](const std::string& key, const auto& defaultRef, const auto& currentRef) {
        // The Current handle decides whether anything is loaded; a missing Default is passed on as
        // null and merely removes the fallback.
        if (auto* current = currentRef.Get()) LoadSnapshot(key, defaultRef.Get(), *current);
    };
    load("gameData", gameDataDefault, gameDataCurrent);
    load("playerData", playerDataDefault, playerDataCurrent);
    load("farmData", farmDataDefault, farmDataCurrent);
    load("bmData", bmDataDefault, bmDataCurrent);
    load("mrData", mrDataDefault, mrDataCurrent);
    load("ressourcesData", RessourcesDataDefault, RessourcesDataCurrent);

    auto loadAll = [&load](std::string_view prefix, const auto& defaults, const auto& currents) {
        using Handle = std::decay_t<decltype(currents[0])>;
        for (size_t i = 0; i < currents.size(); ++i) {
            // A Default list shorter than the Current one yields an empty handle, so those entries
            // can be filled only from a snapshot.
            load(Indexed(prefix, i), i < defaults.size() ? defaults[i] : Handle{}, currents[i]);
        }
    };
    loadAll("otherFarmData", otherFarmDataDefault, otherFarmDataCurrent);
    loadAll("weaponData", weaponDataDefault, weaponDataCurrent);
    loadAll("robotData", robotDataDefault, robotDataCurrent);
    loadAll("miniRobotData", minitRobotDataDefault, minitRobotDataCurrent);

    // Both steps need the finished load: repairing earlier would let the snapshots overwrite the
    // design values again. Relinking comes last and picks from the Current lists by index.
    RepairFromDefaults();
    RelinkEquipped();
}

// Puts build content back over loaded assets while leaving progress alone. Each block needs both
// the Current and the Default copy and is skipped otherwise, so a missing design copy leaves that
// asset as loaded.
void DataManager::RepairFromDefaults() {
    if (GameData* gd = gameDataCurrent.Get(); gd && gameDataDefault) {
        const GameData& design = *gameDataDefault;
        // Areas added to the design after the save was made come in locked, as designed.
        for (size_t i = gd->areas.size(); i < design.areas.size(); ++i) gd->areas.push_back(design.areas[i]);
        for (size_t i = gd->subareas.size(); i < design.subareas.size(); ++i) {
            gd->subareas.push_back(design.subareas[i]);
        }
        // The level table is replaced whole, unlike the areas, which hold saved entries worth
        // keeping. The player's current level and XP are separate fields and stay as loaded.
        gd->levels = design.levels;
    }
    if (RessourcesData* rd = RessourcesDataCurrent.Get(); rd && RessourcesDataDefault) {
        for (int i = 0; i < ResourceTypeCount; ++i) {
            const auto type = static_cast<ResourceType>(i);
            rd->Slot(type)->icon = RessourcesDataDefault->Slot(type)->icon;
        }
    }
    if (PlayerData* pd = playerDataCurrent.Get(); pd && playerDataDefault) {
        // The pointers lead into the Default copy, which is not changed between the two passes.
        // Matching is by visiting order alone, so ForEach must visit the same properties in the
        // same order for both copies.
        std::vector<const SpriteRef*> icons;
        playerDataDefault->playerData.ForEach([&icons](const UpgradeProperty& p) { icons.push_back(&p.icon); });
        size_t i = 0;
        pd->playerData.ForEach([&icons, &i](UpgradeProperty& p) { p.icon = *icons[i++]; });
    }
    if (BMData* bm = bmDataCurrent.Get(); bm && bmDataDefault) {
        RepairMarket(*bm, *bmDataDefault, &BMData::bmUpgradeData, &BMData::bmLevelData);
    }
    if (MRData* mr = mrDataCurrent.Get(); mr && mrDataDefault) {
        RepairMarket(*mr, *mrDataDefault, &MRData::mrUpgradeData, &MRData::mrLevelData);
    }
    if (FarmData* farm = farmDataCurrent.Get(); farm && farmDataDefault) RepairFarm(*farm, *farmDataDefault);
    RepairEach(otherFarmDataCurrent, otherFarmDataDefault, RepairFarm);
    RepairEach(weaponDataCurrent, weaponDataDefault, [](Weapon& current, const Weapon& design) {
        WeaponData& w = current.weaponData;
        const WeaponData& d = design.weaponData;
        // Icon, projectile and sound are references to build content, so they come from the
        // design; the remaining weapon fields keep their loaded values.
        w.weaponIcon = d.weaponIcon;
        w.projectile = d.projectile;
        w.weaponSound = d.weaponSound;
        UnlockIcons(w.unlock, d.unlock);
    });
    RepairEach(robotDataCurrent, robotDataDefault, [](Robot& current, const Robot& design) {
        current.robotData.robotIcon = design.robotData.robotIcon;
        UnlockIcons(current.robotData.unlock, design.robotData.unlock);
    });
    RepairEach(minitRobotDataCurrent, minitRobotDataDefault, [](MiniRobot& current, const MiniRobot& design) {
        current.miniRobotData.miniRobotIcon = design.miniRobotData.miniRobotIcon;
        UnlockIcons(current.miniRobotData.unlock, design.miniRobotData.unlock);
    });
}

void DataManager::RelinkEquipped() {
    GameData* gd = gameDataCurrent.Get();
    if (!gd) return;
    auto relink = [](std::string_view key, const auto& list, auto& slot) {
        // With no index stored, for instance on a first run, the slot keeps the reference it
        // already has.
        if (!Prefs().HasKey(key)) return;
        const int index = Prefs().GetInt(key, 0);
        // In a list of 4 the valid indices are 0 to 3, so a stored 4 is refused, and so is an
        // index whose entry is empty. This can happen when a build has fewer items than the one
        // that saved.
        if (index < 0 || static_cast<size_t>(index) >= list.size() || !list[static_cast<size_t>(index)]) {
            engine::Log::Error(std::string("Stored ") + std::string(key) + " " + std::to_string(index) +
                               " names no item of the build (" + std::to_string(list.size()) +
                               "); equipped item left as loaded");
            return;
        }
        slot = list[static_cast<size_t>(index)];
    };
    relink(weaponIndexKey, weaponDataCurrent, gd->currentWeapon);
    relink(robotIndexKey, robotDataCurrent, gd->currentRobot);
}

// Gives 0 when nothing is stored, the same as for the first weapon; RelinkEquipped tests HasKey to
// tell the two apart.
int DataManager::WeaponIndex() const { return Prefs().GetInt(weaponIndexKey, 0); }
// Changes the stored number only, not the equipped weapon. The next save writes the index of the
// weapon GameData has equipped over it, provided that weapon is in the list.
void DataManager::SetWeaponIndex(int index) { Prefs().SetInt(weaponIndexKey, index); }
int DataManager::RobotIndex() const { return Prefs().GetInt(robotIndexKey, 0); }
void DataManager::SetRobotIndex(int index) { Prefs().SetInt(robotIndexKey, index); }

// --- resets: design content back into the Current copies; counters are left alone ---

void DataManager::ResetData() {
    // Works on the assets in memory; the snapshots follow with the next save. The order of the
    // calls is free, because ResetGameData takes only handles from the item lists, not their
    // contents.
    ResetGameData();
    ResetRessourcesData();
    ResetPlayerData();
    ResetBMData();
    ResetMRData();
    ResetFarmData();
    for (size_t i = 0; i < otherFarmDataCurrent.size(); ++i) ResetOtherFarmData(static_cast<int>(i));
    for (size_t i = 0; i < weaponDataCurrent.size(); ++i) ResetWeaponData(static_cast<int>(i));
    for (size_t i = 0; i < minitRobotDataCurrent.size(); ++i) ResetMinitRobotData(static_cast<int>(i));
    for (size_t i = 0; i < robotDataCurrent.size(); ++i) ResetRobotData(static_cast<int>(i));
}

// Fields are copied one by one, so those not named here, gameQuality among them, survive a reset.
// A new field that should be reset has to be added to this list.
void DataManager::ResetGameData() {
    GameData* gd = gameDataCurrent.Get();
    if (!gd || !gameDataDefault) return;
    const GameData& d = *gameDataDefault;
    gd->areas = d.areas;
    gd->subareas = d.subareas;
    gd->levels = d.levels;
    gd->currentXPAmount = d.currentXPAmount;
    gd->currentLevel = d.currentLevel;
    gd->colors = d.colors;
    gd->respawnZone = d.respawnZone;
    // The design copy names design items; the Current copy must hold the Current ones.
    gd->currentRobot = CurrentCounterpart(d.currentRobot, robotDataDefault, robotDataCurrent);
    gd->currentWeapon = CurrentCounterpart(d.currentWeapon, weaponDataDefault, weaponDataCurrent);
    gd->selectedColorIndex = d.selectedColorIndex;
}

void DataManager::ResetRessourcesData() {
    if (RessourcesDataCurrent && RessourcesDataDefault) {
        // The source comes first and the target second; swapping them would overwrite the design
        // copy with the player's state.
        engine::CopyFields(*RessourcesDataDefault, *RessourcesDataCurrent);
    }
}

void DataManager::ResetPlayerData() {
    if (playerDataCurrent && playerDataDefault) {
        engine::CopyFields(playerDataDefault->playerData, playerDataCurrent->playerData);
    }
}

void DataManager::ResetBMData() {
    if (!bmDataCurrent || !bmDataDefault) return;
    engine::CopyFields(bmDataDefault->bmUpgradeData, bmDataCurrent->bmUpgradeData);
    engine::CopyFields(bmDataDefault->bmLevelData, bmDataCurrent->bmLevelData);
    bmDataCurrent->maxLvl = bmDataDefault->maxLvl;
}

void DataManager::ResetMRData() {
    if (!mrDataCurrent || !mrDataDefault) return;
    engine::CopyFields(mrDataDefault->mrUpgradeData, mrDataCurrent->mrUpgradeData);
    engine::CopyFields(mrDataDefault->mrLevelData, mrDataCurrent->mrLevelData);
}

namespace {
void ResetFarm(FarmData* current, const FarmData* design) {
    // Callers pass the results of Get or At unchecked, so a missing farm or design copy ends here
    // without effect.
    if (!current || !design) return;
    current->FarmName = design->FarmName;
    current->resourceToFarm = design->resourceToFarm;
    engine::CopyFields(design->farmUpgradeData, current->farmUpgradeData);
    engine::CopyFields(design->farmLevelData, current->farmLevelData);
    current->cost = design->cost;
}

// The design fields of one item over its Current copy; an index outside either list is ignored.
template <class T, class Data>
void ResetItem(const std::vector<engine::Handle<T>>& currents, const std::vector<engine::Handle<T>>& designs,
               int index, Data T::*data) {
    // Must come before the casts: -1 as size_t would turn into a huge index.
    if (index < 0) return;
    T* current = At(currents, static_cast<size_t>(index));
    const T* design = At(designs, static_cast<size_t>(index));
    // The member pointer limits the copy to the item's data block, so the asset itself and the
    // handles pointing at it stay the same.
    if (current && design) engine::CopyFields(design->*data, current->*data);
}
}  // namespace

void DataManager::ResetFarmData() { ResetFarm(farmDataCurrent.Get(), farmDataDefault.Get()); }

void DataManager::ResetOtherFarmData(int index) {
    if (index < 0) return;
    ResetFarm(At(otherFarmDataCurrent, static_cast<size_t>(index)), At(otherFarmDataDefault, static_cast<size_t>(index)));
}

void DataManager::ResetWeaponData(int index) {
    ResetItem(weaponDataCurrent, weaponDataDefault, index, &Weapon::weaponData);
}

void DataManager::ResetMinitRobotData(int index) {
    ResetItem(minitRobotDataCurrent, minitRobotDataDefault, index, &MiniRobot::miniRobotData);
}

void DataManager::ResetRobotData(int index) { ResetItem(robotDataCurrent, robotDataDefault, index, &Robot::robotData); }

// --- device setting ---

void StorageManager::Awake() {
    // Returning here keeps the instance pointing at the first one, which callers may already be
    // using.
    if (instance && instance.Get() != this) {
        runtime().Destroy(this);  // a second one removes only itself
        return;
    }
    instance = engine::Handle<StorageManager>(this);
}

// Vibration counts as on until a player switches it off, since a missing key reads as 1. A stored
// value other than 1 reads as off.
bool StorageManager::HapticsOn() const { return Prefs().GetInt("_HapticsOn", 1) == 1; }
void StorageManager::SetHapticsOn(bool on) { Prefs().SetInt("_HapticsOn", on ? 1 : 0); }
