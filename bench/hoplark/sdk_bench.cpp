/*
 * Times two things: bringing the module tree from an empty scene to completion, and sending one
 * design event through a tree that has been created and stepped once. Both benchmarks call Env()
 * first, since it points the settings and data folders at a scratch directory, and then install a
 * new PreferenceStore before they create their Runtime. Frames advance only through explicit steps
 * of 1/60 s.
 */
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"
#include "hoplark/HLAnalytics.h"
#include "hoplark/HLCore.h"
#include "hoplark/HLSdkPrefab.h"
#include "hoplark/HLSettingsIO.h"
#include "hoplark/services/HLServicesConfig.h"

namespace {

using namespace hoplark;

// Real settings, a scratch data folder, a quiet log.
struct Environment {
    std::filesystem::path dir;
    Environment() {
        engine::Log::SetQuiet(true);
        // mkdtemp overwrites the trailing XXXXXX in place, so the pattern has to be a named,
        // writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "hoplark-bench-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
        HLServicesConfig::SetDataDir(dir);
        HLResources::SetContentRoot(std::filesystem::path(SCRAPBOT_CONTENT) / "settings");
        HLResources::SetOverrideRoot(dir / "config");
        // The consent screen waits for the player unless told otherwise.
        std::filesystem::create_directories(dir / "config" / "Hoplark");
        // The stream is a temporary that closes at the end of this statement, so the answer is in
        // the file before a Runtime exists.
        std::ofstream(dir / "config" / "Hoplark" / "HLCustomGDPRSettings.json") << R"({"headlessAnswer": "acceptAll"})";
    }
    ~Environment() {
        // The error_code overload reports failure without throwing, because an exception leaving a
        // destructor would end the process.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

Environment& Env() {
    static Environment env;
    return env;
}

// From an empty scene to the whole module tree completed, every stand-in answering at once.
void BM_WholeTreeStart(benchmark::State& state) {
    Env();
    int64_t frames = 0, runs = 0, worst = 0;
    for (auto _ : state) {
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
        engine::Runtime rt;
        HLCore* core = HLSdkPrefab::Instantiate(rt);
        int n = 0;
        // The cap of 100 steps ends the wait for a tree that does not complete; one already
        // complete after Instantiate counts as 0 frames.
        while (core->InitializationStatus() != InitializationStatus::COMPLETED && n < 100) {
            rt.Step(1.f / 60.f);
            ++n;
        }
        frames += n;
        worst = std::max<int64_t>(worst, n);
        ++runs;
        if (!core->IsInitialized()) state.SkipWithError("the tree did not initialize");
    }
    // Runs of 4, 4 and 7 frames give an average of 5 and a worst of 7.
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(runs);
    state.counters["worst_frames"] = static_cast<double>(worst);
}
BENCHMARK(BM_WholeTreeStart)->Unit(benchmark::kMicrosecond);

// One design event through the facade, the manager and the local analytics file.
void BM_DesignEvent(benchmark::State& state) {
    Env();
    engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
    engine::Runtime rt;
    HLSdkPrefab::Instantiate(rt);
    rt.Step(1.f / 60.f);
    const HLFields fields{{"level", int32_t{3}}, {"upgrade", std::string("health")}};
    for (auto _ : state) HLAnalytics::NewDesignEvent("UpgradeBought:health", fields, 1.f);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DesignEvent)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
