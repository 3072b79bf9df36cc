#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/content/AssetDatabase.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/Runtime.h"
#include "engine/scene/media/ChainIK.h"
#include "engine/scene/media/InputSystem.h"
#include "engine/scene/media/RegisterMedia.h"
#include "engine/scene/navigation/NavigationComponents.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/physics/PhysicsSystem.h"
#include "engine/scene/physics/RegisterPhysics.h"
#include "engine/scene/render/MeshRenderer.h"
#include "engine/scene/render/RegisterRender.h"
#include "engine/ui/RegisterUi.h"
#include "game/play/MovementController.h"
#include "game/play/PlayRegistration.h"
#include "game/play/RobotController.h"
#include "game/play/RobotsManager.h"
#include "game/state/StateRegistration.h"
#include "game/state/services/RegisterServices.h"
#include "library/RegisterLibrary.h"

namespace {

using engine::Vector3;

// The content's robot on a plain floor with the camera rig.
class RobotContentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::RegisterPhysicsComponents();
        engine::RegisterNavigationComponents();
        engine::RegisterRenderComponents();
        TolvaneLibrary::RegisterLibraryComponents();
        RegisterStateAssets();
        RegisterServiceComponents();
        RegisterPlayComponents();
    }

    void SetUp() override {
        ASSERT_TRUE(assets.Load(SCRAPBOT_CONTENT));
        ASSERT_TRUE(prefabs.Load(SCRAPBOT_CONTENT));
        engine::PhysicsSystem::Of(rt);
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
        for (engine::GameObject* root : builder.Build(nodes, nullptr, "robot test")) root->EndBuild();
        for (const auto& e : builder.Errors()) ADD_FAILURE() << e;
        rt.Step(0.02f);
        manager = RobotsManager::Instance();
        controller = RobotController::Instance();
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(controller, nullptr);
    }

    std::vector<Robot*> Robots() const {
        std::vector<Robot*> out = assets.All<Robot>();
        std::sort(out.begin(), out.end(),
                  [](const Robot* a, const Robot* b) { return a->robotData.robotIndex < b->robotData.robotIndex; });
        return out;
    }

    // The world size of the box around a model's meshes.
    static Vector3 SizeOf(const engine::GameObject& model) {
        Vector3 lo(1e9f), hi(-1e9f);
        for (const engine::MeshRenderer* r : model.GetComponentsInChildren<engine::MeshRenderer>(true)) {
            lo = glm::min(lo, r->bounds().min());
            hi = glm::max(hi, r->bounds().max());
        }
        return hi - lo;
    }

    engine::AssetDatabase assets;
    engine::PrefabLibrary prefabs;
    engine::Runtime rt;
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
        for (const auto& m : manager->robotModels) shown += m->activeSelf() ? 1 : 0;
        EXPECT_EQ(shown, 1);
        const Vector3 size = SizeOf(*manager->robotModels[static_cast<size_t>(robot->robotData.robotIndex)]);
        widths.push_back(std::max(size.x, size.z));
    }
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_LT(widths[i], widths[3]) << i;
        EXPECT_LT(widths[i], widths[4]) << i;
    }
    for (size_t i = 0; i < 5; ++i)
        for (size_t j = i + 1; j < 5; ++j) EXPECT_NE(widths[i], widths[j]) << i << " and " << j;
}

TEST_F(RobotContentTest, EveryRobotWalksOnLegsThatStepAndReachTheirFeet) {
    engine::Joystick& stick = engine::InputSystem::Of(rt).server().joystick();
    for (Robot* robot : Robots()) {
        manager->SwitchCurrentRobot(robot);
        MovementController::Instance()->maxSpeed = 5;
        controller->ResetLegs();
        std::vector<Vector3> planted;
        for (const LegData& leg : controller->legs) planted.push_back(leg.target2->Position());
        const Vector3 start = manager->transform()->position();
        std::vector<bool> stepped(controller->legs.size(), false);
        for (int frame = 0; frame < 150; ++frame) {
            stick.Hold({std::cos(frame * 0.02f), std::sin(frame * 0.02f)});
            rt.Step(0.02f);
            for (size_t i = 0; i < controller->legs.size(); ++i) stepped[i] = stepped[i] || controller->IsStepping(i);
        }
        const std::string name = robot->robotData.robotName;
        EXPECT_GT(engine::Math::Distance(manager->transform()->position(), start), 3) << name;
        for (size_t i = 0; i < stepped.size(); ++i) EXPECT_TRUE(stepped[i]) << name << " leg " << i;
        // Every shown leg's chain ends on its foot target.
        int chains = 0;
        for (const auto& leg : manager->robotLegs) {
            if (!leg->activeInHierarchy()) continue;
            for (const engine::ChainIKConstraint* ik : leg->GetComponentsInChildren<engine::ChainIKConstraint>()) {
                ++chains;
                EXPECT_LT(engine::Math::Distance(ik->tip->position(), ik->target->position()), 0.1f)
                    << name << " " << leg->name();
            }
        }
        EXPECT_EQ(chains, robot->robotData.sixLegs ? 6 : 4) << name;
        stick.Hold({0, 0});
    }
}

}  // namespace
