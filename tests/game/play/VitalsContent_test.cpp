/*
 * Builds the robot scene from the content and checks that its vitals, camera rig and minimap are
 * wired to the objects the game code drives. SetUp builds the scene, makes its libraries the main
 * ones, runs one frame and then reads the two singletons the tests start from. One test follows a
 * killing hit through the animators to the death effect; the other follows the rig to the main
 * camera and the minimap's camera to its picture.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/PreferenceStore.h"
#include "engine/scene/media/InputSystem.h"
#include "engine/scene/render/Camera.h"
#include "engine/scene/render/ParticleSystem.h"
#include "engine/ui/Graphic.h"
#include "game/play/CameraController.h"
#include "game/play/MiniMap.h"
#include "game/play/PlayerStates.h"
#include "RobotScene.h"

namespace {

// The content's robot with its vitals, the camera rig and the vitals' head-up display.
class VitalsContentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RobotScene::RegisterTypes(); }

    void SetUp() override {
        // A fresh store per test keeps saved values from leaking from one test into the next.
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
        ASSERT_TRUE(scene.Build(SCRAPBOT_CONTENT));
        // Each build error becomes a failure that does not stop the test, so one run lists them
        // all.
        for (const auto& e : scene.errors) ADD_FAILURE() << e;
        engine::AssetDatabase::SetMain(&scene.assets);
        engine::PrefabLibrary::SetMain(&scene.prefabs);
        scene.rt.Step(0.02f);
        vitals = PlayerStates::Instance();
        rig = CameraController::Instance();
        ASSERT_NE(vitals, nullptr);
        ASSERT_NE(rig, nullptr);
    }

    // The main pointers refer to members of scene, so they are cleared before the fixture destroys
    // it.
    void TearDown() override {
        engine::AssetDatabase::SetMain(nullptr);
        engine::PrefabLibrary::SetMain(nullptr);
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
    }

    RobotScene scene;
    PlayerStates* vitals = nullptr;
    CameraController* rig = nullptr;
};

TEST_F(VitalsContentTest, TheRobotsVitalsReachTheirBarsAnimationsAndParts) {
    ASSERT_TRUE(vitals->healthSlider && vitals->shieldSlider && vitals->currentHealthText);
    ASSERT_TRUE(vitals->healthBarAnim && vitals->damageVignetteAnim);
    EXPECT_TRUE(vitals->healthBarAnim->HasState(0, "Hit"));
    EXPECT_TRUE(vitals->healthBarAnim->HasState(0, "Heal"));
    EXPECT_TRUE(vitals->damageVignetteAnim->HasState(0, "Hit"));
    ASSERT_TRUE(vitals->shield && vitals->tailIk && vitals->damageSmoke);
    EXPECT_FALSE(vitals->shield->activeSelf());
    EXPECT_TRUE(vitals->gameObject()->CompareTag("Player"));
    EXPECT_EQ(vitals->currentHealthText->text(), "100/100");

    // A killing hit flashes the vignette and leaves the death effect where the robot stood.
    vitals->TakeDamage(1000);
    EXPECT_TRUE(vitals->damageVignetteAnim->GetCurrentAnimatorStateInfo(0).IsName("Hit"));
    EXPECT_TRUE(vitals->healthBarAnim->GetCurrentAnimatorStateInfo(0).IsName("Hit"));
    EXPECT_NE(scene.rt.Find("RobotDeathEffect"), nullptr);
    // Three seconds is 150 frames, and the effect has to be gone by the end of them.
    scene.rt.RunSeconds(3, 0.02f);
    EXPECT_EQ(scene.rt.Find("RobotDeathEffect"), nullptr);  // a one-shot that cleans up after itself
}

TEST_F(VitalsContentTest, TheRigFollowsTheRobotAndTheMinimapShowsItsCamerasPicture) {
    EXPECT_EQ(rig->player.Get(), vitals->transform());
    ASSERT_TRUE(rig->cam);
    ASSERT_GT(rig->cam->transform()->childCount(), 0);
    // The camera component sits on the first child of the rig's cam, not on cam itself, hence the
    // child count check before this.
    const engine::GameObject* lens = rig->cam->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(engine::Camera::main(), lens->GetComponent<engine::Camera>());
    ASSERT_TRUE(rig->anim);
    EXPECT_FALSE(rig->anim->enabled());
    EXPECT_TRUE(rig->anim->HasState(0, "Upgrade"));
    EXPECT_TRUE(rig->anim->HasState(0, "Play"));
    EXPECT_GE(rig->camRotPerZone.size(), 5u);  // the world's zone volumes use indices 0..4

    const MiniMap* map = scene.rt.FindObjectOfType<MiniMap>();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->minimapCamera && map->minimapCamera->targetTexture);
    EXPECT_TRUE(map->minimapCamera->orthographic);
    const engine::GameObject* picture = scene.rt.Find("MiniMapPicture");
    ASSERT_NE(picture, nullptr);
    // The picture names its source by string, "rt:" plus the texture's content id, so both sides
    // have to agree on that id.
    EXPECT_EQ(picture->GetComponent<engine::Image>()->sprite, "rt:" + map->minimapCamera->targetTexture->ContentId());

    // The minimap camera rides the rig, so the map turns with the view.
    EXPECT_TRUE(map->transform()->IsChildOf(rig->transform()));
}

}  // namespace
