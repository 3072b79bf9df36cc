/*
 * Runs the game's real robot content in a simulated scene and checks that the five models differ
 * in size, that their legs step and reach, and that steering follows the camera. Tests pick a
 * robot through RobotsManager, hold the virtual joystick and step the scene in frames of 0.02 s.
 * They then read positions from the manager's transform and leg states from RobotController.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/media/ChainIK.h"
#include "engine/scene/media/InputSystem.h"
#include "engine/scene/render/MeshRenderer.h"
#include "game/play/MovementController.h"
#include "game/play/RobotController.h"
#include "game/play/RobotsManager.h"
#include "RobotScene.h"

namespace {

using engine::Vector3;

class RobotContentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RobotScene::RegisterTypes(); }

    // One Step runs before the singletons are fetched, so that the scene's objects have started.
    // Build errors are reported one by one without stopping; a missing manager or controller does
    // stop the test.
    void SetUp() override {
        ASSERT_TRUE(scene.Build(SCRAPBOT_CONTENT));
        for (const auto& e : scene.errors) ADD_FAILURE() << e;
        scene.rt.Step(0.02f);
        manager = RobotsManager::Instance();
        controller = RobotController::Instance();
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(controller, nullptr);
    }

    // Sorted by robotIndex, so that a position in this list means the same robot as a position in
    // robotModels.
    std::vector<Robot*> Robots() const {
        std::vector<Robot*> out = scene.assets.All<Robot>();
        std::sort(out.begin(), out.end(),
                  [](const Robot* a, const Robot* b) { return a->robotData.robotIndex < b->robotData.robotIndex; });
        return out;
    }


    // Holds the runtime that the two pointers below reach into, so they are valid as long as it
    // lives.
    RobotScene scene;
    RobotsManager* manager = nullptr;
    RobotController* controller = nullptr;
};

TEST_F(RobotContentTest, FiveDistinctModelsTheLargeOnesLargest) {
    const std::vector<Robot*> robots = Robots();
    ASSERT_EQ(robots.size(), 5u);
    ASSERT_EQ(manager->robotModels.size(), 5u);
    std::vector<float> widths;
    for (const Robot* robot : robots) {
        manager->SwitchCurrentRobot(const_cast<Robot*>(robot));
        int shown = 0;
        // Switching must hide the previous model as well as show the new one.
        for (const auto& m : manager->robotModels) shown += m->activeSelf() ? 1 : 0;
        EXPECT_EQ(shown, 1);
        const Vector3 size = ModelSize(*manager->robotModels[static_cast<size_t>(robot->robotData.robotIndex)]);
        // The larger horizontal side; the height does not count.
        widths.push_back(std::max(size.x, size.z));
    }
    // Indices 3 and 4 are the large models, and each of the first three must be narrower than
    // both.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_LT(widths[i], widths[3]) << i;
        EXPECT_LT(widths[i], widths[4]) << i;
    }
    for (size_t i = 0; i < 5; ++i)
        for (size_t j = i + 1; j < 5; ++j) EXPECT_NE(widths[i], widths[j]) << i << " and " << j;
}

TEST_F(RobotContentTest, EveryRobotWalksOnLegsThatStepAndReachTheirFeet) {
    engine::Joystick& stick = engine::InputSystem::Of(scene.rt).server().joystick();
    for (Robot* robot : Robots()) {
        manager->SwitchCurrentRobot(robot);
        MovementController::Instance()->maxSpeed = 5;
        controller->ResetLegs();
        std::vector<Vector3> planted;
        for (const LegData& leg : controller->legs) planted.push_back(leg.target2->Position());
        const Vector3 start = manager->transform()->position();
        // Remembers whether a leg stepped in any frame, since a step may be over by the last one.
        std::vector<bool> stepped(controller->legs.size(), false);
        for (int frame = 0; frame < 150; ++frame) {
            // The stick turns 0.02 rad a frame, about 3 rad over the 150 frames or 3 s. At a full
            // speed of 5 that is an arc of radius 5 ending almost 10 units from the start, so the
            // required 3 leaves room for speeding up.
            stick.Hold({std::cos(frame * 0.02f), std::sin(frame * 0.02f)});
            scene.rt.Step(0.02f);
            for (size_t i = 0; i < controller->legs.size(); ++i) stepped[i] = stepped[i] || controller->IsStepping(i);
        }
        const std::string name = robot->robotData.robotName;
        EXPECT_GT(engine::Math::Distance(manager->transform()->position(), start), 3) << name;
        for (size_t i = 0; i < stepped.size(); ++i) EXPECT_TRUE(stepped[i]) << name << " leg " << i;
        // Every shown leg's chain ends on its foot target.
        int chains = 0;
        for (const auto& leg : manager->robotLegs) {
            // Robots with fewer legs leave some inactive; their chains are neither measured nor
            // counted.
            if (!leg->activeInHierarchy()) continue;
            for (const engine::ChainIKConstraint* ik : leg->GetComponentsInChildren<engine::ChainIKConstraint>()) {
                ++chains;
                EXPECT_LT(engine::Math::Distance(ik->tip->position(), ik->target->position()), 0.1f)
                    << name << " " << leg->name();
            }
        }
        // Guards the loop above, which would pass without checking anything if no chain were
        // found.
        EXPECT_EQ(chains, robot->robotData.sixLegs ? 6 : 4) << name;
        // Releases the stick, so the next robot does not begin with this one's input.
        stick.Hold({0, 0});
    }
}

TEST_F(RobotContentTest, TheRobotWalksAndFacesWhereTheJoystickPointsOnTheScreen) {
    engine::Joystick& stick = engine::InputSystem::Of(scene.rt).server().joystick();
    MovementController::Instance()->maxSpeed = 5;
    const engine::Transform* rig = scene.rt.Find("CameraRig")->transform();
    struct Case {
        float rigYaw;
        engine::Vector2 stick;
        float screenYaw;  // 0 is up the screen, 90 right
    };
    // Two camera yaws show that the stick is read relative to the screen. At rig yaw 90 the rig
    // faces +x, so stick up means +x and stick down means -x.
    for (const Case& c : {Case{0, {0, 1}, 0}, Case{0, {1, 0}, 90}, Case{90, {0, 1}, 0}, Case{90, {0, -1}, 180}}) {
        scene.rt.Find("CameraRig")->transform()->SetLocalEulerAngles({0, c.rigYaw, 0});
        // The robot is not put back between cases, so each measures its movement from where the
        // last one ended.
        const Vector3 start = manager->transform()->position();
        stick.Hold(c.stick);
        for (int frame = 0; frame < 100; ++frame) scene.rt.Step(0.02f);
        const Vector3 expected = engine::Math::Rotate(engine::Math::Euler(0, c.screenYaw, 0), rig->forward());
        const Vector3 moved = engine::Math::Normalized(manager->transform()->position() - start);
        // A dot product of 0.9 allows about 26 degrees of error, which leaves room for the turn
        // out of the previous direction.
        EXPECT_GT(engine::Math::Dot(moved, expected), 0.9f) << c.rigYaw << " " << c.screenYaw;
        EXPECT_GT(engine::Math::Dot(manager->transform()->forward(), expected), 0.9f) << c.rigYaw << " " << c.screenYaw;
    }
}

}  // namespace
