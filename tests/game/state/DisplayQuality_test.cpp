/*
 * Drives the hub's display components through simulated frames and checks what they leave in
 * props, volumes, anchors and texts. The detail tests build a scene, let a frame rate probe run,
 * and read the outcome from both the component and gameData, which outlives a scene restart. The
 * other tests wire a component's references first, call EndBuild, then step time and compare. Time
 * moves only through Step and RunFor, so the frame length passed in is the frame rate being
 * measured.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/render/Camera.h"
#include "engine/scene/render/RenderSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/state/DisplayQuality.h"
#include "game/state/GameManager.h"
#include "HubFixture.h"
#include "library/core/SceneBindings.h"

namespace hub_test {
namespace {

class SceneryDetailTest : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        AddCamera();
    }

    // Needed again after each new runtime, because the render system and the tagged camera belong
    // to the runtime that Restart discards.
    void AddCamera() {
        engine::RenderSystem::Ensure(*rt);
        engine::GameObject* cam = rt->CreateGameObject("Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>();
    }

    // A start of the scene: the hub and the detail root with 20 props, 10 near the camera, 10 at 100 m.
    TerrainQuality* StartScene() {
        engine::GameObject* hubObject = nullptr;
        // Points at the fixture's gameData, so a probe result stored there is still found by the
        // next StartScene.
        Build<GameManager>("Managers", &hubObject)->gameData = &gameData;
        hubObject->EndBuild();
        engine::GameObject* root = nullptr;
        TerrainQuality* quality = Build<TerrainQuality>("earthDetail", &root);
        for (int i = 0; i < 20; ++i) {
            engine::GameObject* prop = rt->CreateGameObject("Prop", root->transform());
            // Props 0 to 9 stand at z = 5 and props 10 to 19 at z = 100, both rows using x = 0 to
            // 9, so a short draw distance removes exactly the second row.
            prop->transform()->SetPosition({static_cast<float>(i % 10), 0, i < 10 ? 5.0f : 100.0f});
            prop->AddComponent<engine::MeshRenderer>();
        }
        root->EndBuild();
        Step(1, frame);
        return quality;
    }

    // Replaces the runtime but leaves gameData alone, which is how a later run of the game is
    // imitated. Pointers into the old runtime are dead afterwards.
    void Restart() {
        rt.reset();
        rt = std::make_unique<engine::Runtime>();
        AddCamera();
    }

    // Seconds per frame used by StartScene; a test that wants another rate must change it before
    // calling that.
    float frame = 1.0f / 28;
};

TEST_F(SceneryDetailTest, ASlowFirstRunPicksLowDetailOnceAndLaterRunsApplyItAtOnce) {
    TerrainQuality* quality = StartScene();
    EXPECT_TRUE(quality->CheckFps);
    EXPECT_EQ(quality->DrawnProps(), 20) << "high detail while probing";
    RunFor(2.1f, frame);
    EXPECT_FALSE(quality->CheckFps);
    EXPECT_NEAR(quality->currentFPS, 28, 0.01f);
    EXPECT_TRUE(gameData.gameQuality.Checked);
    EXPECT_FALSE(gameData.gameQuality.IsHighQuality);
    EXPECT_FLOAT_EQ(quality->applied().drawDistance, TerrainQuality::low.drawDistance);
    // The 10 props at 100 m drop out by distance, and halving the 10 near ones leaves 5.
    EXPECT_EQ(quality->DrawnProps(), 5) << "half the props, and only those within the draw distance";

    rt->DestroyImmediate(quality->gameObject());
    Restart();
    // A fast rate now would favour high detail, so still seeing 5 props shows that the stored
    // result was applied.
    frame = 1.0f / 60;
    quality = StartScene();
    EXPECT_FALSE(quality->CheckFps) << "no second probe";
    EXPECT_EQ(quality->DrawnProps(), 5);
}

TEST_F(SceneryDetailTest, TheLastFrameBeforeTheProbeEndsDecides) {
    TerrainQuality* quality = StartScene();
    // About 1.95 s at 28 fps followed by a few frames at 60 fps averages only about 29 fps, so a
    // high result can't come from the mean over the probe.
    RunFor(1.95f, frame);
    while (quality->CheckFps) Step(1, 1.0f / 60);
    EXPECT_TRUE(gameData.gameQuality.IsHighQuality);
    EXPECT_EQ(quality->DrawnProps(), 20);
}

TEST_F(HubTest, NightVisionFadesInAndOutAroundItsDuration) {
    engine::GameObject* go = nullptr;
    PostPcontroller* post = Build<PostPcontroller>("Post", &go);
    engine::PostProcessVolume* night = rt->CreateGameObject("Night")->AddComponent<engine::PostProcessVolume>();
    night->weight = 0;
    // Both volumes are assigned before EndBuild, and depthOfField is expected to point into the
    // global one after the first step.
    post->nightVisionVolume = night;
    engine::PostProcessVolume* global = rt->CreateGameObject("Global")->AddComponent<engine::PostProcessVolume>();
    global->hasDepthOfField = true;
    post->globalVolume = global;
    go->EndBuild();
    Step();
    ASSERT_EQ(post->depthOfField, &global->depthOfField);

    post->SetNightVision(20);
    post->SetDepthOfField(true, 1);
    // The checks fall at about 0.52, 1.02, 19.98, 20.24 and 20.54 s after the calls: faded in,
    // depth of field on after its 1 s delay, still full, halfway out, and gone.
    RunFor(0.52f);
    EXPECT_FLOAT_EQ(night->weight, 1);
    EXPECT_FALSE(global->depthOfField.active);
    RunFor(0.5f);
    EXPECT_TRUE(global->depthOfField.active);
    RunFor(18.96f);
    EXPECT_FLOAT_EQ(night->weight, 1) << "still on just before 20 s";
    RunFor(0.26f);
    EXPECT_GT(night->weight, 0.1f);
    EXPECT_LT(night->weight, 0.9f);
    RunFor(0.3f);
    EXPECT_FLOAT_EQ(night->weight, 0);
}

TEST_F(HubTest, SafeAreaAnchorsItsRectangleToTheScreensSafeFractions) {
    auto& bindings = TolvaneLibrary::Core::Bindings();
    // The bindings are shared beyond this test, so the screen function is put back at the end. The
    // checks use EXPECT, which doesn't return early, so a failure still reaches that line.
    const auto saved = bindings.screen;
    struct Case {
        engine::Vector2 resolution, safePos, safeSize, min, max;
    };
    // In the first case the safe area spans y = 100 to 1900 of 2000, giving 0.05 and 0.95. The
    // second has zero resolution, where no fraction can be computed, and expects 0.5 throughout.
    for (const Case& c : {Case{{1000, 2000}, {0, 100}, {1000, 1800}, {0, 0.05f}, {1, 0.95f}},
                          Case{{0, 0}, {0, 0}, {0, 0}, {0.5f, 0.5f}, {0.5f, 0.5f}}}) {
        // Captures the case by value because the stored function outlives the loop variable.
        bindings.screen = [c] {
            TolvaneLibrary::Core::ScreenState s;
            s.resolution = c.resolution;
            s.safeArea = {c.safePos, c.safeSize};
            return s;
        };
        engine::GameObject* go = rt->CreateGameObjectForBuild("Panel");
        engine::RectTransform* rect = go->AddComponent<engine::RectTransform>();
        go->AddComponent<SafeArea>();
        // The anchors are read with no Step in between, so they must be set by the time EndBuild
        // returns.
        go->EndBuild();
        EXPECT_EQ(rect->anchorMin(), c.min);
        EXPECT_EQ(rect->anchorMax(), c.max) << "a screen without size leaves the anchors alone";
    }
    bindings.screen = saved;
}

TEST_F(HubTest, FrameRateReadoutAveragesOverItsInterval) {
    rt->screenRefreshRate = 90;
    engine::GameObject* go = nullptr;
    FramerateController* fps = Build<FramerateController>("Fps", &go);
    fps->frameRateText = rt->CreateGameObject("FpsText")->AddComponent<engine::Text>();
    fps->screenRefreshRatio = rt->CreateGameObject("Hz")->AddComponent<engine::Text>();
    go->EndBuild();
    Step(60);
    EXPECT_EQ(fps->screenRefreshRatio->text(), "ScreenRefreshRateRatio: 90");
    EXPECT_EQ(fps->frameRateText->text(), "") << "off until asked";
    fps->showFps = true;
    // The expected 50 fps means steps of 0.02 s, so 51 of them cover 1.02 s. The 60 earlier steps
    // with the readout off must not distort the average.
    Step(51);
    EXPECT_EQ(fps->frameRateText->text(), "Fps: 50.00");
}

}  // namespace
}  // namespace hub_test
