#include <benchmark/benchmark.h>

#include <string>

#include "../../AllocationCount.h"
#include "../../CircleWalk.h"
#include "engine/core/Log.h"
#include "engine/scene/media/InputSystem.h"
#include "game/play/MovementController.h"
#include "tests/game/play/RobotScene.h"

namespace {

// The robot of the content walking a wide circle on a plain floor with the camera rig, minimap and vitals
// watching: its leg rays, steps, movement target and body, vitals, chain IK and the rig, headless.
void BM_RobotFrameWalking(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    RobotScene::RegisterTypes();
    RobotScene scene;
    if (!scene.Build(SCRAPBOT_CONTENT)) {
        const std::string why = scene.errors.empty() ? "" : ": " + scene.errors.front();
        state.SkipWithError(("the robot's scene does not build" + why).c_str());
        return;
    }
    engine::Runtime& rt = scene.rt;
    engine::AssetDatabase::SetMain(&scene.assets);
    engine::PrefabLibrary::SetMain(&scene.prefabs);
    engine::Joystick& stick = engine::InputSystem::Of(rt).server().joystick();
    const engine::GameObject* robot = rt.Find("Robot");
    if (!robot) {
        state.SkipWithError("no robot in the scene");
        return;
    }
    rt.Step(0.02f);
    // No hub here to sum the speed upgrades: a walking pace of the design's first levels.
    if (MovementController* movement = MovementController::Instance()) movement->maxSpeed = 6;

    long long frame = 0;
    const auto walk = [&](int n) {
        for (int i = 0; i < n; ++i, ++frame) {
            stick.Hold(bench::CircleWalkStick(frame));
            rt.Step(0.02f);
        }
    };
    const engine::Vector3 start = robot->transform()->position();
    walk(300);  // past the start and the first steps
    if (engine::Math::Distance(robot->transform()->position(), start) < 1) {
        state.SkipWithError("the robot does not walk");
        return;
    }
    const long long before = bench::HeapAllocations();
    long long measured = 0;
    for (auto _ : state) {
        walk(1);
        ++measured;
    }
    state.counters["allocs_per_frame"] =
        measured ? static_cast<double>(bench::HeapAllocations() - before) / static_cast<double>(measured) : 0;
}
BENCHMARK(BM_RobotFrameWalking)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
