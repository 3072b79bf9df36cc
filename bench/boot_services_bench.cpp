#include <benchmark/benchmark.h>

#include "FrameBreakdown.h"
#include "MainSceneBoot.h"
#include "engine/core/FrameProfile.h"
#include "engine/core/Log.h"
#include "game/state/services/TolvaneAnalytics.h"
#include "hoplark/services/HLServicesConfig.h"

namespace {

using bench::BootToMainScene;
using bench::OneCore;
using bench::kData;

// Wall time from a cold start to the first frame of the main scene; range(0) = 1 runs it on one core.
void BM_BootThroughLoaderToMainScene(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    hoplark::HLServicesConfig::SetHeadless(true);
    const OneCore pin(state.range(0) == 1);
    int frames = 0;
    float waited = 0;
    for (auto _ : state) {
        std::optional<scrapbot::GameApp> app;
        std::string error;
        if (!BootToMainScene(app, frames, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        if (const TolvaneAnalytics* loader = TolvaneAnalytics::Instance()) waited = loader->m_WaitingTime;
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
    state.counters["frames_to_main"] = frames;
    state.counters["loader_wait_s"] = waited;
    std::filesystem::remove_all(kData);
}
BENCHMARK(BM_BootThroughLoaderToMainScene)->ArgName("one_core")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A frame of the main scene with nobody playing, once the start-up work has settled; with the
// breakdown, where it goes: µs per frame by stage, system and behaviour type (1 % or more).
void BM_IdleMainSceneFrame(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    hoplark::HLServicesConfig::SetHeadless(true);
    const OneCore pin(true);
    std::optional<scrapbot::GameApp> app;
    int frames = 0;
    std::string error;
    if (!BootToMainScene(app, frames, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    app->StepFrames(300);
    const bool breakdown = state.range(0) == 1;
    engine::FrameProfile profile;
    if (breakdown) app->runtime().SetProfile(&profile);
    for (auto _ : state) app->StepFrames(1);
    app->runtime().SetProfile(nullptr);
    if (breakdown) bench::ReportBreakdown(state, profile, static_cast<double>(state.iterations()));
    state.counters["objects"] = static_cast<double>(app->runtime().Objects().size());
    app.reset();
    std::filesystem::remove_all(kData);
}
BENCHMARK(BM_IdleMainSceneFrame)->ArgName("breakdown")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
