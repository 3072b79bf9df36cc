#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "MainSceneBoot.h"
#include "engine/core/Log.h"
#include "game/world/WorldsManager.h"
#include "hoplark/services/HLServicesConfig.h"

namespace {

using Clock = std::chrono::steady_clock;

// The slowest frame of `frames` stepped one by one, in milliseconds.
double SlowestFrame(scrapbot::GameApp& app, int frames) {
    double slowest = 0;
    for (int i = 0; i < frames; ++i) {
        const auto t0 = Clock::now();
        app.StepFrames(1);
        slowest = std::max(slowest, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    return slowest;
}

// A trip between the Earth and the Ocean in the main scene, there and back: hiding one island's objects,
// showing the other's, the fog and the walkable surface of the new island. Each iteration is one trip with
// its transition (3 s of frames); `slowest_ms` is the slowest frame of all trips (target: none over 16 ms),
// `idle_frame_us` a frame on the Earth with the Ocean hidden against one before the Ocean was ever shown.
void BM_TeleportBetweenWorlds(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    hoplark::HLServicesConfig::SetHeadless(true);
    const bench::OneCore pin(true);
    std::optional<scrapbot::GameApp> app;
    int frames = 0;
    std::string error;
    if (!bench::BootToMainScene(app, frames, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    WorldsManager* worlds = WorldsManager::Instance();
    if (!worlds || !worlds->Find(WorldType::Ocean)) {
        state.SkipWithError("no worlds manager with an Ocean record in the main scene");
        return;
    }
    app->StepFrames(300);  // past the start-up work
    const auto frameCost = [&](int n) {
        const auto t0 = Clock::now();
        app->StepFrames(n);
        return std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / n;
    };
    const double before = frameCost(200);
    constexpr int kTripFrames = 150;  // the transition's 2 s and a second more
    double slowest = 0;
    WorldType to = WorldType::Ocean;
    for (auto _ : state) {
        worlds->TeleportToWorld(to);
        slowest = std::max(slowest, SlowestFrame(*app, kTripFrames));
        if (worlds->currentWorld != to) {
            state.SkipWithError("the trip did not arrive");
            break;
        }
        to = to == WorldType::Ocean ? WorldType::Earth : WorldType::Ocean;
    }
    if (worlds->currentWorld != WorldType::Earth) {
        worlds->TeleportToWorld(WorldType::Earth);
        app->StepFrames(kTripFrames);
    }
    state.counters["slowest_ms"] = slowest;
    state.counters["earth_frame_us_before"] = before;
    state.counters["earth_frame_us_after"] = frameCost(200);
    app.reset();
    std::filesystem::remove_all(bench::kData);
}
BENCHMARK(BM_TeleportBetweenWorlds)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace

BENCHMARK_MAIN();
