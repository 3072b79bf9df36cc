#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

struct Idle : MonoBehaviour {};

struct Waiter : MonoBehaviour {
    Routine Loop() {
        for (;;) co_await WaitForNextFrame{};
    }
};

// Frame cost of behaviours that do nothing: the loop's own overhead per behaviour.
void BM_FrameWithIdleBehaviours(benchmark::State& state) {
    Log::SetQuiet(true);
    Runtime rt;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) rt.CreateGameObject("b")->AddComponent<Idle>();
    rt.Step(0.02f);
    for (auto _ : state) rt.Step(0.02f);
    state.counters["ns_per_behaviour"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithIdleBehaviours)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Resume cost of routines that wait one frame each.
void BM_RoutinesWaitingOneFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    Runtime rt;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto* w = rt.CreateGameObject("w")->AddComponent<Waiter>();
        w->StartCoroutine(w->Loop());
    }
    rt.Step(0.02f);
    for (auto _ : state) rt.routines().RunFramePass(), ++rt.time().frameCount;
    state.counters["ns_per_routine"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutinesWaitingOneFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
