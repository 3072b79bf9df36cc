#pragma once
// The content's main scene on a fresh runtime with the systems the game runs, for content tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTestDriver.h"
#include "game/RegisterGame.h"
#include "game/state/ResourcesManager.h"
#include "game/state/RessourcesData.h"
#include "game/state/services/HapticManager.h"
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

// The whole main scene of the content on a fresh runtime, built by the test at the screen size it
// wants; presses go through the interface as a mouse (pointer 0) or a finger would.
class MainSceneRig : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::Log::SetQuiet(true);
        RegisterGameTypes();
    }

    // May run again inside a test, between cases: the content is loaded once.
    void SetUp() override {
        driver.reset();
        rt.reset();
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
        HapticManager::ClearRecorded();
        HapticManager::SetOutput({});
        if (!loaded) {
            ASSERT_TRUE(assets.Load(SCRAPBOT_CONTENT)) << assets.Errors().front();
            ASSERT_TRUE(prefabs.Load(SCRAPBOT_CONTENT)) << prefabs.Errors().front();
            loaded = true;
        }
        engine::AssetDatabase::SetMain(&assets);
        engine::PrefabLibrary::SetMain(&prefabs);
        engine::Paths::Current().content = SCRAPBOT_CONTENT;
    }

    void TearDown() override {
        driver.reset();
        rt.reset();
        engine::AssetDatabase::SetMain(nullptr);
        engine::PrefabLibrary::SetMain(nullptr);
        HapticManager::UseGamepadRumble();
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
    }

    // A fresh runtime with the main scene, one frame stepped; the builder's errors fail the test.
    void Build(engine::Vector2 screen = {540, 960}) {
        driver.reset();
        rt = std::make_unique<engine::Runtime>();
        ui = &AddGameSystems(*rt);
        ui->SetScreenSize(screen);
        for (const auto& e : BuildMainScene(*rt, assets, prefabs)) ADD_FAILURE() << e;
        driver = std::make_unique<engine::UiTestDriver>(*rt, *ui);
        Step();
        AfterBuild();
    }
    virtual void AfterBuild() {}

    engine::GameObject* Find(const std::string& id) const {
        for (const auto& o : rt->Objects())
            if (o->ContentId() == id) return o.get();
        return nullptr;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) rt->Step(0.02f);
    }
    void Run(float seconds) { rt->RunSeconds(seconds, 0.02f); }

    bool Press(const std::string& path, int pointer = 0) {
        if (pointer == 0) return driver->Click(path);
        engine::Vector2 at;
        if (!driver->ScreenCenterOf(path, at)) return false;
        driver->Down(at, pointer);
        driver->Up(at, pointer);
        return true;
    }

    struct Box {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        float w() const { return x1 - x0; }
        float h() const { return y1 - y0; }
    };
    // The widget's rectangle on screen.
    Box ScreenBox(const std::string& path) const {
        const engine::GameObject* go = driver->Find(path);
        EXPECT_NE(go, nullptr) << path;
        const engine::RectTransform* r = go ? engine::RectOf(go) : nullptr;
        Box b;
        if (!r) return {0, 0, 0, 0};
        for (const auto& c : r->GetWorldCorners()) {
            b.x0 = std::min(b.x0, c.x), b.y0 = std::min(b.y0, c.y);
            b.x1 = std::max(b.x1, c.x), b.y1 = std::max(b.y1, c.y);
        }
        return b;
    }

    // The widget lies on the screen and, when pressable, is big enough for a finger.
    void ExpectOnScreen(const std::string& path, engine::Vector2 screen, float minSide = 0) const {
        const engine::GameObject* go = driver->Find(path);
        const engine::RectTransform* r = go ? engine::RectOf(go) : nullptr;
        ASSERT_NE(r, nullptr) << path;
        const auto corners = r->GetWorldCorners();
        for (const auto& c : corners) {
            EXPECT_GE(c.x, -0.5f) << path;
            EXPECT_GE(c.y, -0.5f) << path;
            EXPECT_LE(c.x, screen.x + 0.5f) << path;
            EXPECT_LE(c.y, screen.y + 0.5f) << path;
        }
        if (minSide > 0) {
            EXPECT_GE(std::abs(corners[2].x - corners[0].x), minSide) << path;
            EXPECT_GE(std::abs(corners[2].y - corners[0].y), minSide) << path;
        }
    }

    float Balance(ResourceType type) const {
        const ResourcesManager* wallet = ResourcesManager::Instance();
        return wallet && wallet->data ? wallet->data->AvailableAmount(type) : 0;
    }

    engine::PreferenceStore& prefs() { return engine::PreferenceStore::Instance(); }

    engine::AssetDatabase assets;
    engine::PrefabLibrary prefabs;
    bool loaded = false;
    std::unique_ptr<engine::Runtime> rt;
    engine::UiSystem* ui = nullptr;
    std::unique_ptr<engine::UiTestDriver> driver;
};

// The main scene built fresh for each test, as a fresh install (or a returning player, see
// BuildMainScene) finds it. Tests that read texts set `localized` before SetUp runs (in their
// constructor); a save to start from goes in BeforeBuild.
class MainSceneTest : public MainSceneRig {
protected:
    void SetUp() override {
        MainSceneRig::SetUp();
        BeforeBuild();
        if (localized) {
            LocalizationService::Instance().Reset();
            LocalizationService::Instance().SetFolder(std::filesystem::path(SCRAPBOT_CONTENT) / "localization");
        }
        Build();
    }

    void TearDown() override {
        MainSceneRig::TearDown();
        if (localized) LocalizationService::Instance().Reset();
    }

    virtual void BeforeBuild() {}

    bool localized = false;
};

}  // namespace testscene
