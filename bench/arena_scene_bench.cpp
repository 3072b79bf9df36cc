#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

#include "MainSceneBoot.h"
#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "game/play/PlayerStates.h"
#include "game/play/RatAi.h"
#include "game/play/RatsManager.h"
#include "game/ui/RatsChestPanel.h"
#include "game/ui/UIManager.h"
#include "game/world/ArenaManager.h"
#include "hoplark/services/HLServicesConfig.h"

namespace {

bool Boot(std::optional<scrapbot::GameApp>& app, benchmark::State& state) {
    engine::Log::SetQuiet(true);
    hoplark::HLServicesConfig::SetHeadless(true);
    int frames = 0;
    std::string error;
    if (!bench::BootToMainScene(app, frames, error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    app->StepFrames(50);
    return true;
}

int ArenaEnemies(engine::Runtime& rt) {
    int n = 0;
    for (const RatAi* rat : rt.FindObjectsOfType<RatAi>())
        if (!rat->isDead && rat->transform()->position().z > 900) ++n;
    return n;
}

// The frames of a wave start with 60 enemies in the arena of the main scene: from the banner's end
// until every enemy is out and one more second has passed. Reports the slowest frame (target < 8 ms).
void BM_ArenaWaveStart60(benchmark::State& state) {
    const bench::OneCore pin(true);
    std::optional<scrapbot::GameApp> app;
    if (!Boot(app, state)) return;
    engine::Runtime& rt = app->runtime();
    ArenaManager* arena = ArenaManager::Instance();
    if (!arena || arena->Waves.size() < 30) return state.SkipWithError("no arena with 30 waves");
    // Wave 30: sixty enemies.
    const int wave = 30;
    if (ArenaManager::EnemiesOf(arena->Waves[wave - 1]) != 60) return state.SkipWithError("wave 30 is not 60 enemies");
    arena->LaunchArena();
    app->StepFrames(10);
    double slowest = 0, total = 0;
    long long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::PreferenceStore::Instance().SetInt("CurrentWave", wave);
        // Each wave start meets a robot at full strength: one worn down by the last would die mid-spawn.
        if (PlayerStates* robot = PlayerStates::Instance()) {
            robot->Heal(robot->maxHealth);
            robot->HeaShield(robot->maxShield);
        }
        arena->StartGameplay();
        const float banner = 2.0f;  // the banner's clip, then the spawning
        for (float t = 0; t < banner; t += 0.02f) app->StepFrames(1);
        state.ResumeTiming();
        for (int i = 0; i < 60; ++i) {
            const auto start = std::chrono::steady_clock::now();
            app->StepFrames(1);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            slowest = std::max(slowest, ms);
            total += ms;
            ++frames;
        }
        state.PauseTiming();
        if (const int out = ArenaEnemies(rt); out != 60) {
            state.SkipWithError(("the wave brought " + std::to_string(out) + " of its 60 enemies").c_str());
            break;
        }
        arena->isPlayerDead = true;  // the removal below must not win the wave
        for (RatAi* rat : rt.FindObjectsOfType<RatAi>())
            if (rat->transform()->position().z > 900) rat->RemoveRatWithoutReward();
        arena->ratsAlive.clear();
        arena->isPlayerDead = false;
        app->StepFrames(2);
        state.ResumeTiming();
    }
    state.counters["slowest_ms"] = slowest;
    state.counters["mean_ms"] = frames ? total / static_cast<double>(frames) : 0;
    app.reset();
    std::filesystem::remove_all(bench::kData);
}
BENCHMARK(BM_ArenaWaveStart60)->Unit(benchmark::kMillisecond)->Iterations(5);

// The main scene's rats chest, booted; null (the benchmark skipped) when there is none.
RatsChestPanel* BootToChest(std::optional<scrapbot::GameApp>& app, benchmark::State& state) {
    if (!Boot(app, state)) return nullptr;
    UIManager* hub = UIManager::Instance();
    RatsChestPanel* chest = hub && hub->RatsChest ? hub->RatsChest->GetComponent<RatsChestPanel>() : nullptr;
    if (!chest) state.SkipWithError("no rats chest panel");
    return chest;
}

// Steps the frames in which the rats chest builds its rows ahead, until every row exists.
void BuildRowsAhead(scrapbot::GameApp& app, const RatsChestPanel& chest) {
    for (int i = 0; i < 1000 && !chest.isSetUp; ++i) app.StepFrames(1);
}

// Opening the rats chest with every species row of the chest (target < 3 ms). rebuilt:0, a later
// opening, which refreshes the rows; 1, the first opening after a start or a world change's reset, whose
// rows were built ahead in the frames before; 2, an opening before any row was built ahead.
void BM_RatsChestOpen(benchmark::State& state) {
    std::optional<scrapbot::GameApp> app;
    RatsChestPanel* chest = BootToChest(app, state);
    const RatsManager* registry = RatsManager::Instance();
    if (!chest) return;
    if (!registry) return state.SkipWithError("no enemy registry");
    UIManager* hub = UIManager::Instance();
    engine::PreferenceStore& prefs = engine::PreferenceStore::Instance();
    prefs.SetInt("RatPassunlocked", 1);
    prefs.SetInt("RatsPass", 1);
    int k = 0;
    for (const auto& d : registry->GetRatDefinitionsInRatChest()) prefs.SetInt("ratKilled" + std::string(ToString(d.rat)), 3 * k++);
    const int64_t mode = state.range(0);
    BuildRowsAhead(*app, *chest);
    if (mode == 2) chest->ResetPanel();
    state.counters["rows"] = static_cast<double>(registry->GetRatDefinitionsInRatChest().size());
    for (auto _ : state) {
        hub->ActivateRatsChestMenu(true);
        state.PauseTiming();
        if (chest->ratsChestPropertyPanel.size() != registry->GetRatDefinitionsInRatChest().size())
            return state.SkipWithError("a species has no row");
        hub->ActivateRatsChestMenu(false);
        if (mode != 0) chest->ResetPanel();
        app->StepFrames(1);
        if (mode == 1) BuildRowsAhead(*app, *chest);
        state.ResumeTiming();
    }
    app.reset();
    std::filesystem::remove_all(bench::kData);
}
BENCHMARK(BM_RatsChestOpen)->ArgName("rebuilt")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// A frame of the main scene in which the rats chest builds rows ahead, against the idle frame's cost.
void BM_RatsChestRowsAheadFrame(benchmark::State& state) {
    std::optional<scrapbot::GameApp> app;
    RatsChestPanel* chest = BootToChest(app, state);
    if (!chest) return;
    size_t built = 0;
    for (auto _ : state) {
        if (chest->isSetUp || chest->ratsChestPropertyPanel.empty()) {
            state.PauseTiming();
            if (chest->isSetUp) chest->ResetPanel();
            for (int i = 0; i < 1000 && chest->ratsChestPropertyPanel.empty(); ++i) app->StepFrames(1);
            state.ResumeTiming();
        }
        const size_t before = chest->ratsChestPropertyPanel.size();
        app->StepFrames(1);
        built += chest->ratsChestPropertyPanel.size() - before;
    }
    state.counters["rows_a_frame"] = benchmark::Counter(static_cast<double>(built), benchmark::Counter::kAvgIterations);
    app.reset();
    std::filesystem::remove_all(bench::kData);
}
BENCHMARK(BM_RatsChestRowsAheadFrame)->Unit(benchmark::kMicrosecond);

// The screen's own set-up of its rows, without the hub's open (whose pause reaches every enemy of the world).
void BM_RatsChestSetUp(benchmark::State& state) {
    std::optional<scrapbot::GameApp> app;
    RatsChestPanel* chest = BootToChest(app, state);
    if (!chest) return;
    engine::PreferenceStore::Instance().SetInt("RatPassunlocked", 1);
    UIManager::Instance()->ActivateRatsChestMenu(true);
    for (auto _ : state) chest->SetUp();
    state.counters["rows"] = static_cast<double>(chest->ratsChestPropertyPanel.size());
    app.reset();
    std::filesystem::remove_all(bench::kData);
}
BENCHMARK(BM_RatsChestSetUp)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
