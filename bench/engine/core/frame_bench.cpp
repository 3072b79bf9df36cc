#include <benchmark/benchmark.h>

#include "bench/AllocationCount.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

struct Idle : MonoBehaviour {};

struct Waiter : MonoBehaviour {
    Routine Loop() {
        for (;;) co_await WaitForNextFrame{};
    }
    Routine Sleep(float seconds) { co_await WaitForSeconds(seconds); }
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

// A frame's routine pass while many routines wait long timers (cooldowns, respawns): none is due.
void BM_FrameWithRoutinesWaitingSeconds(benchmark::State& state) {
    Log::SetQuiet(true);
    Runtime rt;
    for (int i = 0; i < state.range(0); ++i) {
        auto* w = rt.CreateGameObject("w")->AddComponent<Waiter>();
        w->StartCoroutine(w->Sleep(1000.0f + static_cast<float>(i)));
    }
    rt.Step(0.02f);
    for (auto _ : state) rt.routines().RunFramePass(), ++rt.time().frameCount;
}
BENCHMARK(BM_FrameWithRoutinesWaitingSeconds)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Delayed routines as delayed calls and tweens make them: 100 start each frame, each ends 0.1 s
// later; the heap allocations per start in steady state.
void BM_DelayedRoutinesStartAndEnd(benchmark::State& state) {
    Log::SetQuiet(true);
    Runtime rt;
    auto* w = rt.CreateGameObject("w")->AddComponent<Waiter>();
    const auto frame = [&] {
        for (int i = 0; i < 100; ++i) w->StartCoroutine(w->Sleep(0.1f));
        rt.Step(0.02f);
    };
    for (int i = 0; i < 50; ++i) frame();
    const long long before = bench::HeapAllocations();
    for (auto _ : state) frame();
    state.counters["allocs_per_start"] =
        static_cast<double>(bench::HeapAllocations() - before) / (static_cast<double>(state.iterations()) * 100);
}
BENCHMARK(BM_DelayedRoutinesStartAndEnd)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
