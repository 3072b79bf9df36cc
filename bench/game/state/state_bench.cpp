// Save store and formula costs on the full design content.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/content/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"
#include "game/state/DataManager.h"
#include "game/state/FormulaCalculator.h"
#include "game/state/StateRegistration.h"

namespace {

template <class T>
std::vector<engine::Handle<T>> Handles(const std::vector<T*>& list) {
    return {list.begin(), list.end()};
}

// The real content loaded once, a save store wired to it, on an in-memory preference store.
struct Fixture {
    // The types are registered before the content loads, as the loader needs them. Content that
    // fails to load throws, so nothing is measured on empty data.
    Fixture() {
        engine::Log::SetQuiet(true);
        RegisterStateAssets();
        if (!db.Load(SCRAPBOT_CONTENT)) throw std::runtime_error("content does not load");
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
        dm = runtime.CreateGameObject("DataManager")->AddComponent<DataManager>();
        // Each asset is wired twice: GetDefault fills the Default field and Get the live Current
        // one, which play and the benchmarks change.
        dm->gameDataDefault = db.GetDefault<GameData>("gameData");
        dm->gameDataCurrent = db.Get<GameData>("gameData");
        dm->playerDataDefault = db.GetDefault<PlayerData>("playerData");
        dm->playerDataCurrent = db.Get<PlayerData>("playerData");
        dm->farmDataDefault = db.GetDefault<FarmData>("farmMeat");
        dm->farmDataCurrent = db.Get<FarmData>("farmMeat");
        // The Default and Current lists are parallel, so both are appended in the same pass and an
        // index means the same farm in each.
        for (const char* id : {"smallMeatFarm", "purpleFragmentFarm"}) {
            dm->otherFarmDataDefault.emplace_back(db.GetDefault<FarmData>(id));
            dm->otherFarmDataCurrent.emplace_back(db.Get<FarmData>(id));
        }
        dm->bmDataDefault = db.GetDefault<BMData>("bmData");
        dm->bmDataCurrent = db.Get<BMData>("bmData");
        dm->mrDataDefault = db.GetDefault<MRData>("mrData");
        dm->mrDataCurrent = db.Get<MRData>("mrData");
        dm->RessourcesDataDefault = db.GetDefault<RessourcesData>("ressourcesData");
        dm->RessourcesDataCurrent = db.Get<RessourcesData>("ressourcesData");
        for (Weapon* w : db.All<Weapon>()) {
            dm->weaponDataCurrent.emplace_back(w);
            // The default is looked up by the live asset's id, which keeps the two lists in step
            // whatever order All returns. Robots and mini robots follow the same rule.
            dm->weaponDataDefault.emplace_back(db.GetDefault<Weapon>(w->id()));
        }
        for (Robot* r : db.All<Robot>()) {
            dm->robotDataCurrent.emplace_back(r);
            dm->robotDataDefault.emplace_back(db.GetDefault<Robot>(r->id()));
        }
        for (MiniRobot* m : db.All<MiniRobot>()) {
            dm->minitRobotDataCurrent.emplace_back(m);
            dm->minitRobotDataDefault.emplace_back(db.GetDefault<MiniRobot>(m->id()));
        }
    }
    // Declared before runtime so that it is destroyed after it: the DataManager in the runtime
    // refers to these assets.
    engine::AssetDatabase db;
    engine::Runtime runtime;
    DataManager* dm = nullptr;
};

// Built on the first call and kept until the program exits, so changes one benchmark makes to the
// live data are seen by the next.
Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

// The idle autosave: nothing changed since the last save.
void BM_SaveData(benchmark::State& state) {
    DataManager& dm = *Shared().dm;
    // This save takes the first write out of the timing, so the loop finds nothing changed.
    dm.SaveData();
    for (auto _ : state) dm.SaveData();
    state.SetLabel("unchanged snapshots");
}
BENCHMARK(BM_SaveData)->Unit(benchmark::kMicrosecond);

// An autosave after play: one snapshot changed, written and committed to a real file.
void BM_SaveDataOneChangedToFile(benchmark::State& state) {
    Fixture& f = Shared();
    // The process id keeps two runs at the same time apart; the removal clears what an earlier
    // call in this process may have left.
    const auto file = std::filesystem::temp_directory_path() / ("scrapbot-bench-save-" + std::to_string(::getpid()));
    std::filesystem::remove_all(file.string() + "-dir");
    auto store = std::make_unique<engine::PreferenceStore>();
    // There is no return: after SkipWithError the loop is passed over, and the code below still
    // restores the in-memory store and removes the directory.
    if (!store->Open(file.string() + "-dir/save.sqlite")) state.SkipWithError("cannot open the save");
    engine::PreferenceStore::SetInstance(std::move(store));
    // Fills the new store with every snapshot first, so that the loop writes just the changed one.
    f.dm->SaveData();
    int level = 0;
    for (auto _ : state) {
        // The value differs from one iteration to the next, so the save cannot pass it over as
        // unchanged.
        f.dm->gameDataCurrent->currentXPAmount = ++level;
        f.dm->SaveData();
    }
    // The file's store is replaced before its directory is deleted. Later benchmarks then start
    // from an empty store in memory.
    engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
    std::filesystem::remove_all(file.string() + "-dir");
    state.SetLabel("gameData changed, committed");
}
BENCHMARK(BM_SaveDataOneChangedToFile)->Unit(benchmark::kMicrosecond);

void BM_LoadDataFromJson(benchmark::State& state) {
    DataManager& dm = *Shared().dm;
    // The current store may be empty, as after the file benchmark, so it is filled before anything
    // is loaded from it.
    dm.SaveData();
    for (auto _ : state) dm.LoadDataFromJson();
    state.SetLabel("overwrite and repair");
}
BENCHMARK(BM_LoadDataFromJson)->Unit(benchmark::kMicrosecond);

void BM_UpgradeValueAndPrice(benchmark::State& state) {
    // Every formula kind, at levels from 0 to past the tables.
    const FormulaType kinds[] = {FormulaType::ValueMultiplier, FormulaType::ValueAdditioner, FormulaType::Custom,
                                 FormulaType::Polynomial};
    const std::vector<int> first = {100, 250, 600};
    int level = 0;
    size_t kind = 0;
    for (auto _ : state) {
        const FormulaType k = kinds[kind];
        const float value = FormulaCalculator::CalculateValue(k, FormulaTypeCustom::CathingSpeed, level, 447, 10,
                                                              1.1f, 2, 0.5f, 1, 1, 3);
        const float cost = FormulaCalculator::CalculateCost(k, FormulaTypeCustom::GroupAttack, level, 11, true, first,
                                                            50, 1.2f, 5, 0.5f, 1, 1, 3);
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(cost);
        // Level 0 is used once, then levels 1 to 500 repeat. Both counters advance together and
        // 500 is a multiple of 4, so a level always meets the same kind: level 6 gets index 6 & 3
        // = 2, Custom.
        level = level == 500 ? 1 : level + 1;
        // The mask wraps the index only because there are four kinds; a count that is not a power
        // of two needs a remainder instead.
        kind = (kind + 1) & 3;
    }
    state.SetLabel("value + price");
}
// With no unit given, the time is reported in the library's default, nanoseconds, unlike the save
// and load benchmarks above.
BENCHMARK(BM_UpgradeValueAndPrice);

}  // namespace

BENCHMARK_MAIN();
