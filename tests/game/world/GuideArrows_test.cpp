/*
 * Checks the two arrows that guide the player: one to a safe zone, with the distance as text, and
 * one to a tutorial or mission target, with a marker over it. The fixture parents both to the
 * robot, so moving the robot is how the tests change the distances. The arrows share the safe-zone
 * arrow's isActive flag, which the guide arrow clears while it has a target. Tests therefore set
 * that flag again before each case.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Graphic.h"
#include "game/world/ArrowManager.h"
#include "game/world/ArrowSafeZone.h"
#include "tests/game/world/PickupScene.h"

namespace world_test {
namespace {

// Both arrows ride on the robot; safe zone 1 stands 12 m north of it.
class GuideArrows : public PickupScene {
protected:
    void SetUp() override {
        PickupScene::SetUp();
        BuildRobot(2, 10);
        // Entry 0 stands at z = -30 and entry 1 at z = 12, so list order matters here: the tests
        // expect entry 1 as the target.
        for (float z : {-30.0f, 12.0f}) {
            engine::Transform* pad = rt->CreateGameObject("SafeZonePos")->transform();
            pad->SetPosition({0, 1, z});
            hub->SafeZonePos.emplace_back(pad);
        }
        safeArrow = Build<ArrowSafeZone>("ArrowSafeZone", &safeObject);
        // Passing false keeps the local pose, so the arrow sits at the robot's own origin and
        // moves with it.
        safeObject->transform()->SetParent(robot->transform(), false);
        safeVisible = rt->CreateGameObject("Arrow", safeObject->transform());
        // Only this child is switched off to hide the arrow. The object with the component stays
        // active, which is why the distance can go on counting while nothing is shown.
        safeArrow->childToDeactivate = safeVisible;
        distance = rt->CreateGameObject("Distance")->AddComponent<engine::Text>();
        safeArrow->distanceText = distance;
        safeObject->EndBuild();

        engine::GameObject* go = nullptr;
        guide = Build<ArrowManager>("ArrowManager", &go);
        go->transform()->SetParent(robot->transform(), false);
        guideVisible = rt->CreateGameObject("Arrow", go->transform());
        guide->childToDeactivate = guideVisible;
        marker = rt->CreateGameObject("Marker");
        guide->ArrowObject = marker;
        guide->arrowObject = true;
        go->EndBuild();
        Step();
    }

    ArrowSafeZone* safeArrow = nullptr;
    engine::GameObject* safeObject = nullptr;
    engine::GameObject* safeVisible = nullptr;
    engine::Text* distance = nullptr;
    ArrowManager* guide = nullptr;
    engine::GameObject* guideVisible = nullptr;
    engine::GameObject* marker = nullptr;
};

TEST_F(GuideArrows, TheSafeZoneArrowPointsToTheNearestOpenZoneWhenAllowed) {
    struct Case {
        bool isActive, canActive, canUse;
        float robotZ;
        bool shown;
        const char* text;  // "" when left alone
    };
    // The distance is 12 minus the robot's z: 0.4 leaves 11.6, rounded up to 12, and 8 leaves 4,
    // which is under the 5 m limit.
    const Case cases[] = {
        {true, true, true, 0.4f, true, "12m."},  // 11.6 m, no decimals
        {true, true, true, 8, false, "4m."},     // nearer than 5 m: hidden, still counting
        {true, false, true, 0, false, ""},     // no numbered zone entered yet
        {false, true, true, 0, false, ""},     // silenced by the guide arrow
        {true, true, false, 0, false, ""},     // switched off remotely
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.robotZ) + (c.canUse ? "" : " off"));
        // Cleared first, so an empty text afterwards shows that the arrow did not write to it.
        distance->SetText("");
        robot->transform()->SetPosition({0, 1, c.robotZ});
        safeArrow->isActive = c.isActive;
        safeArrow->canActive = c.canActive;
        safeArrow->canUseArrowSafeZone = c.canUse;
        RunFor(1.0f);
        EXPECT_EQ(safeArrow->target.Get(), hub->SafeZonePos[1].Get());  // entry 0 is never offered
        EXPECT_EQ(safeVisible->activeSelf(), c.shown);
        EXPECT_EQ(distance->text(), c.text);
    }
    // It turns towards the zone.
    robot->transform()->SetPosition({0, 1, 0});
    safeArrow->isActive = safeArrow->canActive = safeArrow->canUseArrowSafeZone = true;
    // Turning takes time, hence the 3 s. A dot product above 0.99 means within about 8 degrees of
    // north.
    RunFor(3.0f);
    EXPECT_GT(engine::Math::Dot(safeObject->transform()->forward(), engine::Vector3{0, 0, 1}), 0.99f);
}

TEST_F(GuideArrows, TheGuideArrowSilencesTheSafeZoneArrowAndKeepsOnlyATutorialTargetAtArrival) {
    for (bool tutorial : {true, false}) {
        SCOPED_TRACE(tutorial ? "tutorial" : "mission");
        engine::Transform* goal = rt->CreateGameObject("Goal")->transform();
        goal->SetPosition({10, 1, 0});
        robot->transform()->SetPosition({0, 1, 0});
        // Raised by hand so that finding it false after the step shows the guide arrow cleared it.
        safeArrow->isActive = true;
        guide->isTuto = tutorial;
        guide->target = goal;
        Step();
        EXPECT_TRUE(guideVisible->activeSelf());
        EXPECT_TRUE(marker->activeSelf());
        // The marker floats 1 m above the goal, at y = 2 for a goal at y = 1.
        EXPECT_NEAR(engine::Math::Distance(marker->transform()->position(), {10, 2, 0}), 0, 1e-4f);
        EXPECT_FALSE(safeArrow->isActive);

        // From x = 8.5 to the goal at 10 is 1.5 m, which counts as arrival.
        robot->transform()->SetPosition({8.5f, 1, 0});  // within 2 m
        Step();
        EXPECT_FALSE(guideVisible->activeSelf());
        EXPECT_FALSE(marker->activeSelf());
        // A tutorial target survives arrival, while a mission target is dropped.
        EXPECT_EQ(guide->target.Get() == goal, tutorial);
        // Takes away the tutorial target that is still set, and shows that an arrow without a
        // target stays hidden.
        guide->target = nullptr;
        Step();
        EXPECT_FALSE(guideVisible->activeSelf());
    }
}

}  // namespace
}  // namespace world_test
