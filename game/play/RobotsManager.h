#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/media/AudioSource.h"
#include "game/state/ItemAssets.h"

class ColorEditor;

// Shows the equipped robot on the player object: its model, the number and style of its legs, the
// body's collider radius and height; saves the choice and reloads what depends on the robot.
class RobotsManager : public engine::MonoBehaviour {
public:
    static RobotsManager* Instance() { return instance.Get(); }

    engine::Handle<ColorEditor> colorEditor;
    std::vector<engine::Handle<engine::GameObject>> robotModels;
    // Each leg holds, under its first child, one child per leg style.
    std::vector<engine::Handle<engine::GameObject>> robotLegs;
    int currentRobotIndex = 0;
    engine::Handle<engine::AudioSource> audioS;
    engine::Handle<Robot> currentRobot;
    engine::Handle<Robot> Robot1, Robot2, Robot3, Robot4, Robot5;

    template <class V>
    void Reflect(V& v) {
        v("colorEditor", colorEditor);
        v("robotModels", robotModels);
        v("robotLegs", robotLegs);
        v("currentRobotIndex", currentRobotIndex);
        v("audioS", audioS);
        v("currentRobot", currentRobot);
        v("Robot1", Robot1);
        v("Robot2", Robot2);
        v("Robot3", Robot3);
        v("Robot4", Robot4);
        v("Robot5", Robot5);
    }

    static constexpr float largeColliderRadius = 1.71f;
    static constexpr float colliderRadius = 0.8280724f;
    // Legs from this index on belong to six-legged robots only.
    static constexpr size_t firstExtraLeg = 4;

    void Awake() override;
    void Start() override;

    void SwitchCurrentRobot(Robot* robot);
    void ChangeAndSetUpRobot();
    void ActivateLeg(bool active);
    int CheckLegIndex() const { return LegStyle(currentRobotIndex); }
    // The leg style of a robot index: 0, 1, 1, 2, 2; indices past the table are their own style.
    static int LegStyle(int robotIndex);

private:
    void ShowModel(int robotIndex, bool show);
    void ShowLegStyle(int style, bool show);
    bool SixLegged() const { return currentRobot && currentRobot->robotData.sixLegs; }

    static inline engine::Handle<RobotsManager> instance;
};
