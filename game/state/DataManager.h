#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/state/DataContainer.h"
#include "game/state/FarmData.h"
#include "game/state/GameData.h"
#include "game/state/ItemAssets.h"
#include "game/state/MarketData.h"
#include "game/state/PlayerData.h"
#include "game/state/RessourcesData.h"
#include "library/core/MonoSingleton.h"

namespace engine {
class AssetDatabase;
}

// Keeps the state assets between runs: the Current copies are written as JSON snapshots into the
// preference store and, at start, overwritten from them and repaired from the Default copies, so
// progress comes from the save while design tables and references come from the build.
class DataManager : public TolvaneLibrary::Core::MonoSingleton<DataManager> {
public:
    static std::string saveFileName;  // not used: everything lives in the preference store

    engine::Handle<GameData> gameDataDefault, gameDataCurrent;
    engine::Handle<PlayerData> playerDataDefault, playerDataCurrent;
    engine::Handle<FarmData> farmDataDefault, farmDataCurrent;
    std::vector<engine::Handle<FarmData>> otherFarmDataDefault, otherFarmDataCurrent;
    engine::Handle<BMData> bmDataDefault, bmDataCurrent;
    engine::Handle<MRData> mrDataDefault, mrDataCurrent;
    engine::Handle<RessourcesData> RessourcesDataDefault, RessourcesDataCurrent;
    std::vector<engine::Handle<Weapon>> weaponDataDefault, weaponDataCurrent;
    std::vector<engine::Handle<Robot>> robotDataDefault, robotDataCurrent;
    std::vector<engine::Handle<MiniRobot>> minitRobotDataDefault, minitRobotDataCurrent;
    float timeBetweenSaves = 0;

    template <class V> void Reflect(V& v) {
        v("gameDataDefault", gameDataDefault);
        v("gameDataCurrent", gameDataCurrent);
        v("playerDataDefault", playerDataDefault);
        v("playerDataCurrent", playerDataCurrent);
        v("farmDataDefault", farmDataDefault);
        v("farmDataCurrent", farmDataCurrent);
        v("otherFarmDataDefault", otherFarmDataDefault);
        v("otherFarmDataCurrent", otherFarmDataCurrent);
        v("bmDataDefault", bmDataDefault);
        v("bmDataCurrent", bmDataCurrent);
        v("mrDataDefault", mrDataDefault);
        v("mrDataCurrent", mrDataCurrent);
        v("RessourcesDataDefault", RessourcesDataDefault);
        v("RessourcesDataCurrent", RessourcesDataCurrent);
        v("weaponDataDefault", weaponDataDefault);
        v("weaponDataCurrent", weaponDataCurrent);
        v("robotDataDefault", robotDataDefault);
        v("robotDataCurrent", robotDataCurrent);
        v("minitRobotDataDefault", minitRobotDataDefault);
        v("minitRobotDataCurrent", minitRobotDataCurrent);
        v("timeBetweenSaves", timeBetweenSaves);
    }

    static constexpr float autosaveInterval = 5.0f;

    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    void SaveData();
    void SaveDataToJson();
    void LoadDataFromJson();

    int WeaponIndex() const;
    void SetWeaponIndex(int index);
    int RobotIndex() const;
    void SetRobotIndex(int index);

    void ResetData();
    void ResetGameData();
    void ResetRessourcesData();
    void ResetPlayerData();
    void ResetBMData();
    void ResetMRData();
    void ResetFarmData();
    void ResetOtherFarmData(int index);
    void ResetWeaponData(int index);
    void ResetMinitRobotData(int index);
    void ResetRobotData(int index);

    DataContainer GatherCurrent() const;

    // Fills the Current slots the scene left empty from the content (items in index order), and points
    // every Default slot at the design copy of its Current asset: content references always lead to
    // Current copies, so the scene cannot name a design copy itself.
    void WireFromDatabase(const engine::AssetDatabase& db);
    // Raised by every SaveData just before the preference store commits: counters kept outside the
    // snapshots (play time) write their keys here to reach the disk in the same transaction.
    static engine::Event<>& Saving();

    // A saved list longer than this makes its snapshot unreadable: no design list comes near it.
    static constexpr size_t maxSavedListLength = 10000;
    // An unreadable snapshot's text is kept under its key followed by this.
    static constexpr std::string_view unreadableSuffix = ".unreadable";

protected:
    void Init() override;

private:
    template <class T>
    void WriteSnapshot(const std::string& key, const T& asset);
    template <class T>
    void LoadSnapshot(const std::string& key, const T* defaultCopy, T& current);
    void RepairFromDefaults();
    void RelinkEquipped();

    std::unordered_map<std::string, uint64_t> writtenDigests;  // per key, what this run last wrote
};

// Holds the vibration switch of the device.
class StorageManager : public engine::MonoBehaviour {
public:
    static StorageManager* Instance() { return instance.Get(); }
    void Awake() override;

    bool HapticsOn() const;
    void SetHapticsOn(bool on);

private:
    static engine::Handle<StorageManager> instance;
};
