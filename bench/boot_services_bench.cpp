#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "app/GameApp.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "game/state/services/TolvaneAnalytics.h"
#include "hoplark/services/HLServicesConfig.h"

namespace {

// Wall time from a cold start (content loaded and checked, boot scene built) to the first frame of
// the main scene, headless, with the SDK's local stand-ins answering at once.
void BM_BootThroughLoaderToMainScene(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    hoplark::HLServicesConfig::SetHeadless(true);
    const auto data = std::filesystem::temp_directory_path() / "scrapbot-bench-boot-services";
    int frames = 0;
    float waited = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(data);
        state.ResumeTiming();
        scrapbot::Options o;
        o.headless = true;
        o.quiet = true;
        o.dataDir = data.string();
        o.contentDir = SCRAPBOT_CONTENT;
        scrapbot::GameApp app(o);
        std::string error;
        if (!app.Boot(error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        frames = 0;
        while (app.runtime().scenes().activeSceneIndex() != 1 && frames < 2000) {
            app.StepFrames(1);
            ++frames;
        }
        if (const TolvaneAnalytics* loader = TolvaneAnalytics::Instance()) waited = loader->m_WaitingTime;
    }
    state.counters["frames_to_main"] = frames;
    state.counters["loader_wait_s"] = waited;
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_BootThroughLoaderToMainScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
