#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "../../AllocationCount.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Registry.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/media/InputSystem.h"
#include "engine/scene/media/RegisterMedia.h"
#include "engine/scene/navigation/NavigationComponents.h"
#include "engine/scene/physics/PhysicsSystem.h"
#include "engine/scene/physics/RegisterPhysics.h"
#include "engine/scene/render/RegisterRender.h"
#include "engine/scene/render/RenderSystem.h"
#include "engine/ui/RegisterUi.h"
#include "engine/ui/UiSystem.h"
#include "game/play/MovementController.h"
#include "game/play/PlayRegistration.h"
#include "game/state/StateRegistration.h"
#include "game/state/services/RegisterServices.h"
#include "library/RegisterLibrary.h"

namespace {

// The robot of the content walking a wide circle on a plain floor with the camera rig, minimap and vitals
// watching: its leg rays, steps, movement target and body, vitals, chain IK and the rig, headless.
void BM_RobotFrameWalking(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    engine::RegisterPhysicsComponents();
    engine::RegisterNavigationComponents();
    engine::RegisterRenderComponents();
    TolvaneLibrary::RegisterLibraryComponents();
    RegisterStateAssets();
    RegisterServiceComponents();
    RegisterPlayComponents();

    engine::AssetDatabase assets;
    engine::PrefabLibrary prefabs;
    if (!assets.Load(SCRAPBOT_CONTENT) || !prefabs.Load(SCRAPBOT_CONTENT)) {
        state.SkipWithError("content does not load");
        return;
    }
    engine::AssetDatabase::SetMain(&assets);
    engine::PrefabLibrary::SetMain(&prefabs);
    engine::Runtime rt;
    engine::PhysicsSystem::Of(rt);
    engine::RenderSystem::Ensure(rt);
    engine::UiSystem::Ensure(rt);
    engine::AddMediaSystems(rt, true);
    engine::Joystick& stick = engine::InputSystem::Of(rt).server().joystick();

    engine::SceneBuilder builder(rt, &assets, &prefabs);
    const engine::Json nodes = engine::Json::parse(R"([
        {"id": "floor", "name": "Floor", "position": {"x": 0, "y": 5, "z": 0},
         "components": [{"type": "BoxCollider", "fields": {"size": {"x": 400, "y": 0.2, "z": 400},
                                                          "center": {"x": 0, "y": -0.1, "z": 0}}}]},
        {"prefab": "cameraRig", "id": "mainCamera"},
        {"prefab": "playerRobot", "id": "player"},
        {"prefab": "robotMovementTarget", "id": "movementTarget"},
        {"prefab": "vitalsHud", "id": "vitalsHud"}
    ])");
    for (engine::GameObject* root : builder.Build(nodes, nullptr, "robot bench")) root->EndBuild();
    const engine::GameObject* robot = rt.Find("Robot");
    if (!builder.Ok() || !robot) {
        state.SkipWithError("the robot's prefabs do not build");
        return;
    }
    rt.Step(0.02f);
    // No hub here to sum the speed upgrades: a walking pace of the design's first levels.
    if (MovementController* movement = MovementController::Instance()) movement->maxSpeed = 6;

    long long frame = 0;
    const auto walk = [&](int n) {
        for (int i = 0; i < n; ++i, ++frame) {
            const double a = static_cast<double>(frame) * 0.004;
            stick.Hold({static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))});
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
