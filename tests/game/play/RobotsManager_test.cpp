/*
 * Checks how the manager turns the chosen robot into what is shown: one model, four or six legs,
 * one style on each leg, the capsule's radius and the controller's height. The Player fixture
 * builds the hierarchy by hand in the state of robot 0, and the tests switch robots on it and read
 * the active flags back. The parent and child order of the legs matters, because the styles are
 * found by child index.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/scene/physics/Collider.h"
#include "game/play/RobotController.h"
#include "game/play/RobotsManager.h"
#include "game/state/GameManager.h"

namespace {

// The player object with five models and six legs, each leg with its three style children.
struct Player {
    // Declared before the runtime, since the hub keeps a pointer to it: members are destroyed in
    // reverse order, so the runtime goes first. The initialisers below rely on the order too, as
    // they create objects in `rt`.
    GameData gameData;
    engine::Runtime rt;
    GameManager* hub = rt.CreateGameObject("hub")->AddComponent<GameManager>();
    engine::GameObject* root = rt.CreateGameObject("player");
    engine::CapsuleCollider* capsule = root->AddComponent<engine::CapsuleCollider>();
    RobotController* controller = root->AddComponent<RobotController>();
    RobotsManager* manager = nullptr;
    std::vector<engine::GameObject*> models;
    std::vector<engine::GameObject*> legs;
    std::array<std::unique_ptr<Robot>, 5> robots;

    Player() {
        // Set before the manager is added, so the hub already has its data when the manager comes
        // to life.
        hub->gameData = &gameData;
        manager = root->AddComponent<RobotsManager>();
        for (int i = 0; i < 5; ++i) {
            engine::GameObject* model = rt.CreateGameObject("model" + std::to_string(i), root->transform());
            model->SetActive(i == 0);
            models.push_back(model);
            manager->robotModels.emplace_back(model);
            robots[i] = std::make_unique<Robot>();
            robots[i]->robotData.robotIndex = i;
            robots[i]->robotData.sixLegs = i >= 3;
            // Heights run from 1.0 to 1.8 with no two alike, so a height taken from the wrong
            // robot is noticed.
            robots[i]->robotData.robotHeight = 1.0f + 0.2f * static_cast<float>(i);
        }
        for (int i = 0; i < 6; ++i) {
            engine::GameObject* leg = rt.CreateGameObject("leg" + std::to_string(i), root->transform());
            // The styles sit one level down: the leg's first child holds them, and StyleShown
            // walks the same path.
            engine::GameObject* styles = rt.CreateGameObject("styles", leg->transform());
            for (int s = 0; s < 3; ++s) rt.CreateGameObject("style" + std::to_string(s), styles->transform())->SetActive(s == 0);
            leg->SetActive(i < 4);
            legs.push_back(leg);
            manager->robotLegs.emplace_back(leg);
        }
    }

    // Reads the style's own flag, which does not depend on whether the leg above it is shown, so
    // hidden legs can be checked too.
    bool StyleShown(int leg, int style) const {
        return legs[leg]->transform()->GetChild(0)->GetChild(style)->gameObject()->activeSelf();
    }
};

TEST(RobotsManagerTest, SwitchingShowsOneModelTheLegsAndLegStyleOfTheRobotAndSizesTheBody) {
    Player p;
    struct Case {
        int robot;
        int style;
        float radius;
    };
    // Scout 0 -> Walker 1 -> Titan 3 -> Scout 0 -> Goliath 4 -> Strider 2.
    const Case cases[] = {{1, 1, 0.8280724f}, {3, 2, 1.71f}, {0, 0, 0.8280724f}, {4, 2, 1.71f}, {2, 1, 0.8280724f}};
    // One player goes through all the switches, so anything left over from the robot before shows
    // up. Going from 4 to 2, for instance, has to hide legs 4 and 5 again.
    for (const Case& c : cases) {
        p.manager->SwitchCurrentRobot(p.robots[c.robot].get());
        const Robot& robot = *p.robots[c.robot];
        EXPECT_EQ(p.manager->currentRobotIndex, c.robot);
        EXPECT_EQ(p.gameData.currentRobot.Get(), &robot) << "saved as equipped";
        EXPECT_EQ(p.manager->CheckLegIndex(), c.style);
        EXPECT_FLOAT_EQ(p.capsule->radius, c.radius) << "robot " << c.robot;
        EXPECT_FLOAT_EQ(p.controller->initHeight, robot.robotData.robotHeight);
        for (int m = 0; m < 5; ++m) EXPECT_EQ(p.models[m]->activeSelf(), m == c.robot) << "robot " << c.robot;
        for (int leg = 0; leg < 6; ++leg) {
            EXPECT_EQ(p.legs[leg]->activeSelf(), leg < 4 || robot.robotData.sixLegs) << "robot " << c.robot;
            // The style is expected on all six legs, even the two hidden on a four-legged robot.
            for (int s = 0; s < 3; ++s)
                EXPECT_EQ(p.StyleShown(leg, s), s == c.style) << "robot " << c.robot << " leg " << leg;
        }
    }
}

TEST(RobotsManagerTest, LegsHideAtDeathAndComeBackAsTheRobotHasThem) {
    struct Case {
        int robot;
        int shownAfterRespawn;
    };
    for (const Case c : {Case{1, 4}, Case{3, 6}}) {
        Player p;
        p.manager->SwitchCurrentRobot(p.robots[c.robot].get());
        p.manager->ActivateLeg(false);
        for (const engine::GameObject* leg : p.legs) EXPECT_FALSE(leg->activeSelf());
        // Showing the legs again must not simply activate all of them: robot 1 gets back four,
        // robot 3 six.
        p.manager->ActivateLeg(true);
        for (int leg = 0; leg < 6; ++leg) EXPECT_EQ(p.legs[leg]->activeSelf(), leg < c.shownAfterRespawn);
    }
}

}  // namespace
