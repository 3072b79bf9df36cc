#include <benchmark/benchmark.h>

#include <cmath>

#include "../../AllocationCount.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/render/Camera.h"
#include "game/play/OffScreenOptimizer.h"

namespace {

// N objects with an off-screen optimizer spread over a field round a main camera looking down at it, some in
// view and some out, drifting so a few cross the screen's edge each frame: the frames' visibility tests.
void BM_OffScreenChecks(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    engine::Runtime rt;
    engine::GameObject* cam = rt.CreateGameObject("Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 25, -20});
    cam->transform()->SetRotation(engine::Math::Euler(50, 0, 0));
    cam->AddComponent<engine::Camera>()->fieldOfView = 45;
    const int n = static_cast<int>(state.range(0));
    std::vector<engine::Transform*> objects;
    for (int i = 0; i < n; ++i) {
        engine::GameObject* go = rt.CreateGameObjectForBuild("Thing");
        const float a = static_cast<float>(i) * 2.39996f, r = 40.0f * std::sqrt(static_cast<float>(i) / n);
        go->transform()->SetPosition({r * std::cos(a), 0, r * std::sin(a)});
        go->AddComponent<OffScreenOptimizer>();
        go->EndBuild();
        objects.push_back(go->transform());
    }
    rt.Step(0.02f);
    const long long before = bench::HeapAllocations();
    long long frames = 0;
    for (auto _ : state) {
        const float drift = 0.05f * std::sin(static_cast<float>(frames) * 0.1f);
        for (engine::Transform* t : objects) t->SetPosition(t->position() + engine::Vector3(drift, 0, 0));
        rt.Step(0.02f);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(bench::HeapAllocations() - before) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_OffScreenChecks)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
