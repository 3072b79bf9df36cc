#pragma once
// The content's main scene on a fresh runtime with the systems the game runs, for content tests.
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/AssetDatabase.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/media/RegisterMedia.h"
#include "engine/scene/navigation/NavigationSystem.h"
#include "engine/scene/physics/PhysicsSystem.h"
#include "engine/scene/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"

namespace testscene {

// Physics, navigation, render, interface and media (silent), as the game adds them.
inline engine::UiSystem& AddGameSystems(engine::Runtime& rt) {
    engine::PhysicsSystem::Of(rt);
    engine::NavigationSystem::Ensure(rt);
    engine::RenderSystem::Ensure(rt);
    engine::UiSystem& ui = engine::UiSystem::Ensure(rt);
    engine::AddMediaSystems(rt, true);
    return ui;
}

// A player past the first launch: no intro, the tutorial done, so the world stands as it is played on.
inline void AsAReturningPlayer() {
    engine::PreferenceStore& prefs = engine::PreferenceStore::Instance();
    prefs.SetInt("Intro", 1);
    prefs.SetInt("TutoStep", 17);
}

// Builds content/scenes/main.json into `rt` and ends every root's build; returns the builder's errors.
// The player is a returning one unless the test stored its own tutorial step.
inline std::vector<std::string> BuildMainScene(engine::Runtime& rt, engine::AssetDatabase& db,
                                               engine::PrefabLibrary& prefabs) {
    if (!engine::PreferenceStore::Instance().HasKey("TutoStep")) AsAReturningPlayer();
    std::ifstream in(std::string(SCRAPBOT_CONTENT) + "/scenes/main.json");
    const engine::Json scene = engine::Json::parse(in);
    engine::SceneBuilder builder(rt, &db, &prefabs);
    builder.SetLogErrors(false);
    for (engine::GameObject* root : builder.Build(scene["objects"], nullptr, "main")) root->EndBuild();
    return builder.Errors();
}

}  // namespace testscene
