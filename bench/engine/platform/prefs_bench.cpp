// Cost of committing preferences: a big save of changed keys, and a save with nothing to do.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"

namespace {

// Owns a temporary directory for one benchmark's store file. Both benchmarks declare it before the
// store, so it is destroyed after the store and the files go only once nothing uses them. It
// cannot be copied, since two owners would remove the same directory.
class BenchFile {
public:
    BenchFile() {
        // mkdtemp overwrites the six X's in place, so afterwards pattern itself holds the path of
        // the new directory.
        std::string pattern = (std::filesystem::temp_directory_path() / "prefs-bench-XXXXXX").string();
        dir = ::mkdtemp(pattern.data()) ? pattern : std::filesystem::temp_directory_path().string();
    }
    ~BenchFile() {
        // With an error_code, a failed removal is reported there instead of thrown out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    BenchFile(const BenchFile&) = delete;
    BenchFile& operator=(const BenchFile&) = delete;
    std::filesystem::path File() const { return dir / "prefs.db"; }

private:
    std::filesystem::path dir;
};

std::vector<std::string> Keys(int count) {
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i) keys.push_back("resourceAmount" + std::to_string(i));
    return keys;
}

// A mix like the game's: ints, floats and short JSON-ish strings.
void ChangeAll(engine::PreferenceStore& store, const std::vector<std::string>& keys, int round) {
    // The index picks the type, so a key keeps its type in every round. The round is part of each
    // value, so a new round changes them all: key 4 goes from 4.0 in round 0 to 4.5 in round 1.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        switch (i % 3) {
            case 0: store.SetInt(keys[i], round + static_cast<int>(i)); break;
            case 1: store.SetFloat(keys[i], static_cast<float>(round) * 0.5f + static_cast<float>(i)); break;
            default: store.SetString(keys[i], "{\"level\":" + std::to_string(round) + "}"); break;
        }
    }
}

void BM_SaveChangedKeys(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    BenchFile file;
    engine::PreferenceStore store;
    store.Open(file.File());
    const auto keys = Keys(static_cast<int>(state.range(0)));
    ChangeAll(store, keys, 0);
    // Stores every key once beforehand, so the timed saves update existing keys instead of adding
    // new ones.
    store.Save();
    int round = 1;
    for (auto _ : state) {
        state.PauseTiming();
        ChangeAll(store, keys, round++);
        state.ResumeTiming();
        if (!store.Save()) state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveChangedKeys)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_SaveNothingChanged(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    BenchFile file;
    engine::PreferenceStore store;
    store.Open(file.File());
    const auto keys = Keys(2000);
    ChangeAll(store, keys, 0);
    store.Save();
    // Nothing is set after the save above, so each call meets an unchanged store.
    for (auto _ : state) benchmark::DoNotOptimize(store.Save());
}
BENCHMARK(BM_SaveNothingChanged)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
