#pragma once
// The content's robot on a plain floor with the camera rig and the vitals' bars, in a world of its own
// with the engine's servers; for tests and the robot's frame benchmark.
#include <string>
#include <vector>

#include "engine/content/AssetDatabase.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/Runtime.h"
#include "engine/scene/media/RegisterMedia.h"
#include "engine/scene/physics/PhysicsSystem.h"
#include "engine/scene/render/MeshRenderer.h"
#include "engine/scene/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/RegisterGame.h"

// The world size of the box around a model's meshes, hidden parts included.
inline engine::Vector3 ModelSize(const engine::GameObject& model) {
    engine::Vector3 lo(1e9f), hi(-1e9f);
    for (const engine::MeshRenderer* r : model.GetComponentsInChildren<engine::MeshRenderer>(true)) {
        lo = glm::min(lo, r->bounds().min());
        hi = glm::max(hi, r->bounds().max());
    }
    return hi - lo;
}

struct RobotScene {
    engine::AssetDatabase assets;
    engine::PrefabLibrary prefabs;
    engine::Runtime rt;
    std::vector<std::string> errors;

    static void RegisterTypes() { RegisterGameTypes(); }

    // False with `errors` when the content does not load or the robot's prefabs do not build.
    bool Build(const std::string& contentRoot) {
        if (!assets.Load(contentRoot) || !prefabs.Load(contentRoot)) {
            errors = assets.Errors();
            errors.insert(errors.end(), prefabs.Errors().begin(), prefabs.Errors().end());
            return false;
        }
        engine::PhysicsSystem::Of(rt);
        engine::RenderSystem::Ensure(rt);
        engine::UiSystem::Ensure(rt);
        engine::AddMediaSystems(rt, true);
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
        builder.SetLogErrors(false);
        for (engine::GameObject* root : builder.Build(nodes, nullptr, "robot scene")) root->EndBuild();
        errors = builder.Errors();
        return errors.empty();
    }
};
