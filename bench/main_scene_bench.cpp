#include <benchmark/benchmark.h>

#include <chrono>

#include "AllocationCount.h"
#include "CircleWalk.h"
#include "FrameBreakdown.h"
#include "MainSceneBoot.h"
#include "engine/core/FrameProfile.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/scene/media/InputSystem.h"
#include "hoplark/services/HLServicesConfig.h"

namespace {

// Frames with the joystick held and turning slowly: the robot walks a wide circle in the start area.
void WalkInACircle(scrapbot::GameApp& app, long long& frame, int frames) {
    engine::Joystick& stick = engine::InputSystem::Of(app.runtime()).server().joystick();
    for (int i = 0; i < frames; ++i, ++frame) {
        stick.Hold(bench::CircleWalkStick(frame));
        app.StepFrames(1);
    }
}

// A headless frame of the main scene while someone plays: the joystick held and turning slowly, so the
// robot walks a wide circle in the start area with its legs stepping and the camera following; with the
// breakdown, µs per frame by stage, system and behaviour type (1 % or more).
void BM_MainSceneFrameWalking(benchmark::State& state) {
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
    const engine::GameObject* robot = app->runtime().FindWithTag("Player");
    if (!robot) {
        state.SkipWithError("no robot in the main scene");
        return;
    }
    const engine::Vector3 start = robot->transform()->position();
    long long frame = 0;
    WalkInACircle(*app, frame, 300);  // past the start-up work and the first steps
    if (glm::length(robot->transform()->position() - start) < 1) {
        state.SkipWithError("the robot does not walk");
        return;
    }
    const bool breakdown = state.range(0) == 1;
    engine::FrameProfile profile;
    if (breakdown) app->runtime().SetProfile(&profile);
    const long long before = bench::HeapAllocations();
    long long measured = 0;
    for (auto _ : state) {
        WalkInACircle(*app, frame, 1);
        ++measured;
    }
    app->runtime().SetProfile(nullptr);
    if (breakdown) bench::ReportBreakdown(state, profile, static_cast<double>(measured));
    state.counters["allocs_per_frame"] =
        measured ? static_cast<double>(bench::HeapAllocations() - before) / static_cast<double>(measured) : 0;
    state.counters["objects"] = static_cast<double>(app->runtime().Objects().size());
    app.reset();
    std::filesystem::remove_all(bench::kData);
}
BENCHMARK(BM_MainSceneFrameWalking)->ArgName("breakdown")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// What `--seconds 600` costs headless from a cold start, walking all along: wall seconds (under 5).
void BM_HeadlessTenMinutesWalking(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    hoplark::HLServicesConfig::SetHeadless(true);
    const bench::OneCore pin(true);
    constexpr int kFrames = 30000;  // 600 s at 0.02
    for (auto _ : state) {
        std::optional<scrapbot::GameApp> app;
        int frames = 0;
        std::string error;
        if (!bench::BootToMainScene(app, frames, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        long long frame = frames;
        WalkInACircle(*app, frame, kFrames - frames);
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(bench::kData);
}
BENCHMARK(BM_HeadlessTenMinutesWalking)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
