// Tween costs: one frame with 10,000 scale tweens running at once (target under 1 ms), and one facade
// call (target under 1 us).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "library/core/RoutineHost.h"
#include "library/core/TolvaneTools.h"

namespace {

using TolvaneLibrary::Core::RoutineHost;
using TolvaneLibrary::Core::TolvaneTools;

void BM_FrameWithRunningTweens(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    engine::Runtime rt;
    std::vector<engine::Transform*> targets;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) targets.push_back(rt.CreateGameObject("t")->transform());
    rt.Step(0.02f);
    // Long enough never to finish while measured.
    for (engine::Transform* t : targets) TolvaneTools::Scale(t, engine::Vector3(2), 1e6f);
    for (auto _ : state) rt.Step(0.02f);
    state.counters["tweens"] = static_cast<double>(rt.routines().Count());
}
BENCHMARK(BM_FrameWithRunningTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithRunningBounces(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    engine::Runtime rt;
    std::vector<engine::Transform*> targets;
    for (int i = 0; i < 10000; ++i) targets.push_back(rt.CreateGameObject("t")->transform());
    rt.Step(0.02f);
    for (engine::Transform* t : targets) TolvaneTools::Bounce(t, engine::Vector3(1.1f), 1e6f, 1e6f);
    for (auto _ : state) rt.Step(0.02f);
}
BENCHMARK(BM_FrameWithRunningBounces)->Unit(benchmark::kMicrosecond);

void BM_FacadeCall(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    engine::Runtime rt;
    engine::Transform* target = rt.CreateGameObject("t")->transform();
    rt.Step(0.02f);
    // The host's running tweens grow up to this many before they are cleared (untimed).
    const int running = static_cast<int>(state.range(0));
    int sinceClear = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TolvaneTools::Scale(target, engine::Vector3(2), 1));
        if (++sinceClear == running) {
            state.PauseTiming();
            RoutineHost::StopAll();
            rt.Step(0.02f);
            sinceClear = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_FacadeCall)->Arg(100)->Arg(10000)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
