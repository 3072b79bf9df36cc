#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "MainSceneBoot.h"
#include "engine/core/GameObject.h"
#include "engine/scene/navigation/NavMesh.h"
#include "engine/scene/navigation/NavigationSystem.h"
#include "engine/scene/physics/Collider.h"
#include "game/state/GameManager.h"

namespace {

engine::GameObject* FindById(engine::Runtime& rt, const std::string& id) {
    for (const auto& o : rt.Objects())
        if (o->ContentId() == id) return o.get();
    return nullptr;
}

// The main scene on a fresh install; each iteration a gate's collider goes off (its area opened) or on again
// and the game rebuilds its walkable surface as an opening does (GameManager.RebakeMesh): the scenery is
// gathered again and only the tiles the gate touches are voxelised.
void RebuildAfterAGateOpens(benchmark::State& state, const char* gateId) {
    std::optional<scrapbot::GameApp> app;
    int frames = 0;
    std::string error;
    if (!bench::BootToMainScene(app, frames, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::Runtime& rt = app->runtime();
    app->StepFrames(5);
    engine::GameObject* gate = FindById(rt, gateId);
    GameManager* hub = GameManager::Instance();
    auto* nav = rt.GetSystem<engine::NavigationSystem>();
    engine::Collider* wall = gate ? gate->GetComponent<engine::Collider>() : nullptr;
    if (!wall || !hub || !nav) {
        state.SkipWithError("no gate, hub or navigation in the main scene");
        return;
    }
    nav->World().EnsureSurface();
    bool open = false;
    int tiles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        open = !open;
        wall->SetEnabled(!open);
        state.ResumeTiming();
        hub->RebakeMesh();
        tiles += nav->World().TilesVoxelisedLastBuild();
    }
    state.counters["tilesPerRebuild"] = benchmark::Counter(tiles, benchmark::Counter::kAvgIterations);
    state.counters["tilesInSurface"] = nav->World().TileCount();
}

BENCHMARK_CAPTURE(RebuildAfterAGateOpens, mainArea1, "areaGate1")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(RebuildAfterAGateOpens, subArea0, "subAreaGate0")->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
