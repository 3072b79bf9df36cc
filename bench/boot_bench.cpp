/*
 * Times whole headless boots, one per iteration, each with a new GameApp that is stepped until
 * scene index 1 is active.
 */
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/GameApp.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace {

// Loading and validating the content, then booting headless until the main scene runs.
void BM_BootToMainScene(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    const auto data = std::filesystem::temp_directory_path() / "scrapbot-bench-boot";
    for (auto _ : state) {
        // Clears what the previous iteration stored, so each boot starts cold; the removal is part
        // of the measured time.
        std::filesystem::remove_all(data);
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
        int frames = 0;
        // The cap ends the loop if the main scene never comes; frames_to_main then reads 1000.
        while (app.runtime().scenes().activeSceneIndex() != 1 && frames < 1000) {
            app.StepFrames(1);
            ++frames;
        }
        state.counters["frames_to_main"] = frames;
    }
}
BENCHMARK(BM_BootToMainScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
