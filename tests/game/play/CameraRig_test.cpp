/*
 * Drives the camera rig, its zone triggers, the minimap and billboards through fixed numbers of
 * frames and compares the resulting positions, sizes and angles with worked values. Spawn builds a
 * rig of three nested objects, so that following, shaking and zooming each move a different
 * transform and can be measured apart. Input comes from joystick axes set by the tests, and Step
 * advances the runtime, by 0.02 s a frame unless told otherwise. Several expectations depend on
 * requests taking effect on the next frame, so the steps between a call and its check matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/scene/media/Animator.h"
#include "engine/scene/media/AnimatorController.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/physics/PhysicsSystem.h"
#include "engine/scene/physics/Rigidbody.h"
#include "engine/scene/render/Camera.h"
#include "game/play/CamChangeTrigger.h"
#include "game/play/CameraController.h"
#include "game/play/LookAtCamera.h"
#include "game/play/MiniMap.h"
#include "game/play/MovementController.h"
#include "tests/game/play/PlayFixture.h"

namespace play_test {
namespace {

using engine::Vector3;

// The rig: root (follows) -> camera object (shakes) -> lens (zooms), and the robot it follows.
class CameraRig : public PlayTest {
protected:
    // The fields are filled in between Build and EndBuild, so the rig starts with them already
    // set, and the closing Step gives it a first frame. The lens begins at depth -6, which is also
    // the default resting depth, so no zoom is under way when a test begins.
    CameraController* Spawn(float minZoom = -6, float maxZoom = 10) {
        engine::GameObject* root = nullptr;
        rig = Build<CameraController>("CameraRig", &root);
        camera = rt->CreateGameObject("Camera", root->transform());
        camera->transform()->SetLocalPosition({0, 2, 0});
        lens = rt->CreateGameObject("Lens", camera->transform());
        lens->transform()->SetLocalPosition({0, 0, -6});
        robot = rt->CreateGameObject("Robot");
        movement = robot->AddComponent<MovementController>();
        rig->cam = camera;
        rig->player = robot->transform();
        rig->minZoomDistance = minZoom;
        rig->maxZoomDistance = maxZoom;
        rig->moveMagnetude = 0.1f;
        // Indexed by zone: 1 turns the rig to 90 degrees and 2 to -45. The zone tests rely on
        // these values.
        rig->camRotPerZone = {{0, 0, 0}, {0, 90, 0}, {0, -45, 0}};
        root->EndBuild();
        Step();
        return rig;
    }

    // Depth is negative behind the camera object, so backing off makes the number smaller.
    float LensDepth() const { return lens->transform()->localPosition().z; }

    CameraController* rig = nullptr;
    engine::GameObject* camera = nullptr;
    engine::GameObject* lens = nullptr;
    engine::GameObject* robot = nullptr;
    MovementController* movement = nullptr;
};

TEST_F(CameraRig, ZoomLimitsGrowWithTheSpeedLevelFromTheBaseValues) {
    struct Case {
        int level;
        float maxZoom, zoomSpeed;
    };
    // The rows fit whole-number steps counted from level 1: the zoom limit gains 1 per 5 levels
    // and the speed 1 per 25. Level 26 gives 10 + 25 / 5 = 15 and 5 + 25 / 25 = 6, while level 25
    // still gives 14 and 5. The pairs 5 and 6, and 25 and 26, sit on either side of a step.
    const Case cases[] = {{1, 10, 5}, {5, 10, 5}, {6, 11, 5}, {25, 14, 5}, {26, 15, 6}, {51, 20, 7}};
    player.playerData.speed.Title = "speed";
    CameraController* r = Spawn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        player.playerData.speed.SetCurrentLevel(c.level);
        r->RefreshZoomData();
        r->RefreshZoomData();  // never accumulated
        EXPECT_EQ(r->maxZoomDistance, c.maxZoom);
        EXPECT_EQ(r->zoomSpeed, c.zoomSpeed);
    }
}

TEST_F(CameraRig, FollowClosesAFixedShareOfTheGapPerFrameWhateverTheFrameTime) {
    struct Case {
        float stickiness, frameTime, share;
    };
    // The share is stickiness times the fixed step of 0.02, capped at 1: 10 gives 0.2, and 100
    // would give 2 but lands on the target. The third row has a longer frame and keeps the same
    // share.
    const Case cases[] = {{10, 0.02f, 0.2f}, {5, 0.02f, 0.1f}, {10, 0.05f, 0.2f}, {100, 0.02f, 1}};
    CameraController* r = Spawn();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stickiness << " at " << c.frameTime);
        r->cameraStickiness = c.stickiness;
        // The rig is put back before each case, so the distance it covers is measured from a known
        // gap.
        r->transform()->SetPosition({0, 0, 0});
        robot->transform()->SetPosition({10, 0, -5});
        Step(1, c.frameTime);
        const Vector3 p = r->transform()->position();
        EXPECT_NEAR(p.x, 10 * c.share, 1e-4f);
        EXPECT_NEAR(p.z, -5 * c.share, 1e-4f);
    }
    r->follow = false;
    robot->transform()->SetPosition({50, 0, 0});
    const Vector3 before = r->transform()->position();
    Step();
    EXPECT_EQ(r->transform()->position(), before);
}

TEST_F(CameraRig, AShakeLastsItsDurationOnTheFixedStepThenTheCameraSettles) {
    CameraController* r = Spawn();
    const Vector3 rest = camera->transform()->localPosition();
    r->Shake(0.5f, 1);
    r->Shake(3, 5);  // a second request in the same frame is refused
    int frames = 0;
    float farthest = 0;
    // The frame limit keeps a shake that never runs out from hanging the test.
    while (r->shakeDuration > 0 && frames < 1000) {
        Step(1, 0.05f);  // the shake runs on the fixed step, not on the frame time
        ++frames;
        farthest = std::max(farthest, engine::Math::Distance(camera->transform()->localPosition(), rest));
    }
    // 0.5 s at 0.02 s a frame is 25 frames, although each step passed in 0.05 s. Had the refused
    // request counted, it would have been 150.
    EXPECT_EQ(frames, 25);
    EXPECT_LE(farthest, 1.0f + 1e-4f);
    EXPECT_GT(farthest, 0.0f);
    Step(60);
    EXPECT_EQ(camera->transform()->localPosition(), rest);
    EXPECT_EQ(r->shakeAmount, 0);

    // A later request replaces a running shake's time and strength.
    r->Shake(1, 0.3f);
    Step();
    r->Shake(0.1f, 0.2f);
    Step();
    // The second request's 0.1 s less one fixed step of 0.02 leaves 0.08, so nothing of the first
    // shake's remaining time is added.
    EXPECT_NEAR(r->shakeDuration, 0.08f, 1e-5f);
    EXPECT_EQ(r->shakeAmount, 0.2f);
}

// A shake of zero length has to be over by the next frame; otherwise the refusal of a second
// request would also turn away the one that follows.
TEST_F(CameraRig, AShakeOfNoLengthDoesNotBlockLaterShakes) {
    CameraController* r = Spawn();
    r->Shake(0, 1);
    Step();
    r->Shake(0.2f, 0.5f);
    Step();
    EXPECT_GT(r->shakeDuration, 0);
}

TEST_F(CameraRig, TheLensBacksOffWhileMovingAndComesInAtRest) {
    struct Case {
        float stick;
        float settlesAt;
    };
    // -maxZoomDistance while moving; minZoomDistance (a signed depth) at rest, also just below the threshold.
    const Case cases[] = {{1, -10}, {0.5f, -10}, {0.1f, -10}, {0.0999f, -6}, {0, -6}};
    CameraController* r = Spawn(-6, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stick);
        joystick().SetKeyAxes({c.stick, 0});
        Step(300);
        EXPECT_NEAR(LensDepth(), c.settlesAt, 1e-3f);
        EXPECT_EQ(lens->transform()->localPosition().x, 0);
    }
    // One frame of the blend moves a zoomSpeed x fixed-step share toward the target.
    joystick().SetKeyAxes({1, 0});
    Step();
    // The last case left the lens at -6, so the gap to -10 is -4. One frame covers 5 x 0.02 = 0.1
    // of it and reaches -6.4.
    EXPECT_NEAR(LensDepth(), -6 + (-10 + 6) * 5 * 0.02f, 1e-4f);
    EXPECT_EQ(r->zoomSpeed, 5);
    // A robot that cannot move is at rest whatever the joystick says.
    movement->canMove = false;
    Step(300);
    EXPECT_NEAR(LensDepth(), -6, 1e-3f);
}

TEST_F(CameraRig, ZoneTriggersTurnTheRigOnlyForTheCameraProbe) {
    CameraController* r = Spawn();
    engine::PhysicsSystem::Of(*rt);
    engine::GameObject* zone = nullptr;
    CamChangeTrigger* trigger = Build<CamChangeTrigger>("Zone2", &zone);
    trigger->indexZone = 1;
    auto* volume = zone->AddComponent<engine::BoxCollider>();
    volume->isTrigger = true;
    // The volume reaches 2 units from the origin to each side, so a probe that starts at x = 20 is
    // well outside and enters when it is moved to the origin.
    volume->size = {4, 4, 4};
    zone->EndBuild();

    auto probe = [&](const std::string& tag) {
        engine::GameObject* p = rt->CreateGameObjectForBuild("Probe");
        p->SetTag(tag);
        p->transform()->SetPosition({20, 0, 0});
        p->AddComponent<engine::SphereCollider>()->radius = 0.5f;
        // Kinematic, so the probe stays where the test puts it instead of falling.
        p->AddComponent<engine::Rigidbody>()->isKinematic = true;
        p->EndBuild();
        return p;
    };
    engine::GameObject* other = probe("Player");
    Step(2);
    other->transform()->SetPosition({0, 0, 0});
    Step(20);
    EXPECT_NEAR(r->transform()->eulerAngles().y, 0, 1e-3f);

    engine::GameObject* camProbe = probe("CamTrigger");
    Step(2);
    camProbe->transform()->SetPosition({0, 0, 0});
    // Three frames are 0.06 s, which catches the turn while it is still under way.
    Step(3);
    const float midway = r->transform()->eulerAngles().y;
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 90);
    Step(20);  // the turn takes 0.3 s
    EXPECT_NEAR(r->transform()->eulerAngles().y, 90, 1e-2f);
}

TEST_F(CameraRig, ZoneViewsFollowTheirTableAndIgnoreBadIndices) {
    CameraController* r = Spawn();
    r->SetCamView(2);
    Step(20);
    // Compared as a difference of angles because -45 may be reported as 315, which is the same
    // direction.
    EXPECT_NEAR(engine::Math::DeltaAngle(r->transform()->eulerAngles().y, -45), 0, 1e-2f);
    r->SetCamView(7);  // no such zone: stays
    r->SetCamView(-1);
    Step(20);
    EXPECT_NEAR(engine::Math::DeltaAngle(r->transform()->eulerAngles().y, -45), 0, 1e-2f);
    // With the switch off even a valid zone index is ignored, so the rig keeps its angle instead
    // of turning to 0.
    r->changeViewByZone = false;
    r->SetCamView(0);
    Step(20);
    EXPECT_NEAR(engine::Math::DeltaAngle(r->transform()->eulerAngles().y, -45), 0, 1e-2f);
}

TEST_F(CameraRig, TheUpgradeViewStartsNextFrameAndEndsThreeQuartersOfASecondAfterPlay) {
    engine::AnimatorController views;
    views.layers.resize(1);
    views.layers[0].states = {{"Play", "", 1}, {"Upgrade", "", 1}};
    CameraController* r = Spawn();
    auto* animator = r->gameObject()->AddComponent<engine::Animator>();
    animator->SetController(&views);
    // Starts disabled, so finding it enabled later shows that the upgrade view switched it on.
    animator->SetEnabled(false);
    r->anim = animator;

    r->UpgradeView();
    EXPECT_FALSE(r->upgradeView);
    Step();
    EXPECT_TRUE(r->upgradeView);
    EXPECT_TRUE(animator->enabled());
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Upgrade"));

    // While the view is on, the camera object is left to the animation.
    camera->transform()->SetLocalPosition({0, 6, -3});
    Step();
    EXPECT_EQ(camera->transform()->localPosition(), Vector3(0, 6, -3));

    r->PlayView();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Play"));
    // 37 frames are 0.74 s, just short of the 0.75 s delay; the two after them bring it to 0.78 s.
    Step(37);  // 0.74 s
    EXPECT_TRUE(r->upgradeView);
    Step(2);
    EXPECT_FALSE(r->upgradeView);
    EXPECT_FALSE(animator->enabled());
    // The pose the view left becomes the rest pose.
    Step();
    EXPECT_EQ(r->originalPos, camera->transform()->localPosition());
}

TEST_F(CameraRig, ASecondRigRemovesItsObject) {
    CameraController* first = Spawn();
    engine::GameObject* other = nullptr;
    Build<CameraController>("OtherRig", &other);
    other->EndBuild();
    Step();
    // The rig that came first stays the instance, and the later one's whole object is gone after a
    // step.
    EXPECT_EQ(CameraController::Instance(), first);
    EXPECT_EQ(rt->Find("OtherRig"), nullptr);
}

TEST_F(CameraRig, TheMinimapShowsMoreAtRestAndLessWhileMoving) {
    // This test does not call Spawn, so it supplies the movement controller that the minimap
    // reads.
    rt->CreateGameObject("Robot")->AddComponent<MovementController>();
    engine::GameObject* go = nullptr;
    MiniMap* map = Build<MiniMap>("MiniMap", &go);
    auto* view = go->AddComponent<engine::Camera>();
    view->orthographic = true;
    view->orthographicSize = 25;
    map->minimapCamera = view;
    map->minZoomDistance = 20;
    map->maxZoomDistance = 30;
    map->zoomSpeed = 5;
    map->moveMagnetude = 0.1f;
    go->EndBuild();
    Step();
    // At rest the view heads for the larger size: the gap of 5 to 30 closes by 5 x 0.02 = 0.1 in
    // one frame, giving 25.5.
    EXPECT_NEAR(view->orthographicSize, 25 + 5 * 0.1f, 1e-4f);
    Step(300);
    EXPECT_NEAR(view->orthographicSize, 30, 1e-3f);
    joystick().SetKeyAxes({0, 0.0999f});  // just below the threshold is rest
    Step(10);
    EXPECT_NEAR(view->orthographicSize, 30, 1e-3f);
    // A negative axis value counts as moving too, since it is the stick's magnitude that is
    // compared with the threshold.
    joystick().SetKeyAxes({0, -1});
    Step(300);
    EXPECT_NEAR(view->orthographicSize, 20, 1e-3f);
}

TEST_F(CameraRig, BillboardsStayParallelToTheScreen) {
    engine::GameObject* camObject = rt->CreateGameObject("Main");
    camObject->SetTag("MainCamera");
    camObject->AddComponent<engine::Camera>();
    camObject->transform()->SetRotation(engine::Math::Euler(40, 30, 0));
    engine::GameObject* board = nullptr;
    Build<LookAtCamera>("Counter", &board);
    board->EndBuild();
    Step();
    // The board must take on the camera's rotation itself and not turn towards its position, so
    // boards in different places stay parallel.
    EXPECT_LT(engine::Math::Angle(board->transform()->rotation(), camObject->transform()->rotation()), 0.01f);
}

}  // namespace
}  // namespace play_test
