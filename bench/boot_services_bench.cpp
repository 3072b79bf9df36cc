#include <benchmark/benchmark.h>
#include <sched.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "app/GameApp.h"
#include "engine/content/Paths.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "game/state/services/TolvaneAnalytics.h"
#include "hoplark/services/HLServicesConfig.h"

namespace {

const std::filesystem::path kData = std::filesystem::temp_directory_path() / "scrapbot-bench-boot-services";
const std::filesystem::path kConfig = std::filesystem::temp_directory_path() / "scrapbot-bench-boot-services-config";

// Keeps this thread, and every thread it starts, on the core it runs on now.
class OneCore {
public:
    explicit OneCore(bool on) {
        if (!on || sched_getaffinity(0, sizeof(saved), &saved) != 0) return;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        pinned = sched_setaffinity(0, sizeof(one), &one) == 0;
    }
    ~OneCore() {
        if (pinned) sched_setaffinity(0, sizeof(saved), &saved);
    }
    OneCore(const OneCore&) = delete;
    OneCore& operator=(const OneCore&) = delete;

private:
    cpu_set_t saved{};
    bool pinned = false;
};

// A cold start headless (content loaded and checked, boot scene built, the SDK's local stand-ins
// answering at once) stepped to the main scene; false with the reason when it fails.
bool BootToMainScene(std::optional<scrapbot::GameApp>& app, int& frames, std::string& error) {
    std::filesystem::remove_all(kData);
    // Consent answered by the stand-in's scripted answer in the bench's own configuration folder.
    std::filesystem::create_directories(kConfig / "Hoplark");
    std::ofstream(kConfig / "Hoplark" / "HLCustomGDPRSettings.json") << R"({"headlessAnswer": "acceptAll"})";
    engine::Paths::Current().config = kConfig;
    scrapbot::Options o;
    o.headless = true;
    o.verbosity = scrapbot::Verbosity::Quiet;
    o.dataDir = kData.string();
    o.contentDir = SCRAPBOT_CONTENT;
    app.emplace(o);
    if (!app->Boot(error)) return false;
    frames = 0;
    while (app->runtime().scenes().activeSceneIndex() != 1 && frames < 2000) {
        app->StepFrames(1);
        ++frames;
    }
    return true;
}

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

// A frame of the main scene with nobody playing, once the start-up work has settled.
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
    for (auto _ : state) app->StepFrames(1);
    state.counters["objects"] = static_cast<double>(app->runtime().Objects().size());
    app.reset();
    std::filesystem::remove_all(kData);
}
BENCHMARK(BM_IdleMainSceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
