#pragma once
// The content's main scene on a fresh runtime with the systems the game runs, for content tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/AssetDatabase.h"
#include "engine/content/Paths.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/media/RegisterMedia.h"
#include "engine/scene/navigation/NavigationSystem.h"
#include "engine/scene/physics/PhysicsSystem.h"
#include "engine/scene/render/RenderSystem.h"
#include "engine/core/Log.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTestDriver.h"
#include "game/RegisterGame.h"
#include "game/state/services/LocalizationService.h"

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

// A fixture with the whole main scene of the content built fresh for each test, as a fresh install
// (or a returning player, see BuildMainScene) finds it, one frame stepped. Tests that read texts set
// `localized` before SetUp runs (in their constructor); a save to start from goes in BeforeBuild.
class MainSceneTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::Log::SetQuiet(true);
        RegisterGameTypes();
    }

    void SetUp() override {
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
        BeforeBuild();
        if (localized) {
            LocalizationService::Instance().Reset();
            LocalizationService::Instance().SetFolder(std::filesystem::path(SCRAPBOT_CONTENT) / "localization");
        }
        ASSERT_TRUE(assets.Load(SCRAPBOT_CONTENT)) << assets.Errors().front();
        ASSERT_TRUE(prefabs.Load(SCRAPBOT_CONTENT)) << prefabs.Errors().front();
        engine::AssetDatabase::SetMain(&assets);
        engine::PrefabLibrary::SetMain(&prefabs);
        engine::Paths::Current().content = SCRAPBOT_CONTENT;
        rt = std::make_unique<engine::Runtime>();
        ui = &AddGameSystems(*rt);
        const std::vector<std::string> errors = BuildMainScene(*rt, assets, prefabs);
        ASSERT_TRUE(errors.empty()) << errors.front();
        driver = std::make_unique<engine::UiTestDriver>(*rt, *ui);
        Step();
    }

    void TearDown() override {
        driver.reset();
        rt.reset();
        engine::AssetDatabase::SetMain(nullptr);
        engine::PrefabLibrary::SetMain(nullptr);
        if (localized) LocalizationService::Instance().Reset();
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
    }

    virtual void BeforeBuild() {}

    engine::GameObject* Find(const std::string& id) const {
        for (const auto& o : rt->Objects())
            if (o->ContentId() == id) return o.get();
        return nullptr;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) rt->Step(0.02f);
    }

    bool localized = false;
    engine::AssetDatabase assets;
    engine::PrefabLibrary prefabs;
    std::unique_ptr<engine::Runtime> rt;
    engine::UiSystem* ui = nullptr;
    std::unique_ptr<engine::UiTestDriver> driver;
};

}  // namespace testscene
