#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/play/CameraController.h"
#include "game/state/ItemAssets.h"
#include "game/world/Mission.h"
#include "game/world/MissionObject.h"
#include "library/core/MonoSingleton.h"

// The mission chains: broadcasts the game's progress reports to each chain's current mission, runs the
// giver's menu (new mission, completed mission, claim, skip) and points the guide arrow at the giver
// of a completed mission.
class MissionManager : public TolvaneLibrary::Core::MonoSingleton<MissionManager> {
public:
    using Object = engine::Handle<engine::GameObject>;

    Object MissionButton;  // the HUD button with the chain lines
    engine::Handle<MissionsData> Missions;
    std::vector<MissionTriggerObjects> MissionTrigger;
    int onGoingMissionSystemIndex = 0;
    std::vector<engine::Handle<::MissionObject>> MissionObject;  // one per chain, in chain order
    Object MissionCompleted, MissionClaim, MissionNext, BoxMissionCompleted;
    engine::Handle<engine::Text> missionCompletedBoxText;
    engine::Handle<engine::Image> missionCompletedRewardImage;
    engine::Handle<engine::Text> missionCompletedText;
    Object MissionCompletedReward;
    engine::Handle<engine::Text> missionCompletedRewardText;
    engine::Handle<engine::RectTransform> MissionCanvas;
    Object MissionFinish;
    engine::Handle<engine::Text> missionNumberText, missionText, missionGoal, rewardText;
    engine::Handle<engine::Image> rewardImage, goalImage;
    engine::Handle<engine::Button> SkipMissionButton;
    engine::Handle<CameraController> cam;
    engine::Handle<engine::Transform> Player;
    int onGoingArrowIndex = -1;
    engine::Handle<engine::Image> HudArrow;  // the HUD button's arrow, green while a mission waits for its claim
    // The items whose ownership the first chain catches up on (by index, as the shops sell them).
    std::vector<engine::Handle<Weapon>> weapons;
    std::vector<engine::Handle<Robot>> robots;
    engine::Handle<MiniRobot> firstAttackMiniRobot;

    template <class V>
    void Reflect(V& v) {
        v("MissionButton", MissionButton);
        v("Missions", Missions);
        v("MissionTrigger", MissionTrigger);
        v("onGoingMissionSystemIndex", onGoingMissionSystemIndex);
        v("MissionObject", MissionObject);
        v("MissionCompleted", MissionCompleted);
        v("MissionClaim", MissionClaim);
        v("MissionNext", MissionNext);
        v("BoxMissionCompleted", BoxMissionCompleted);
        v("missionCompletedBoxText", missionCompletedBoxText);
        v("missionCompletedRewardImage", missionCompletedRewardImage);
        v("missionCompletedText", missionCompletedText);
        v("MissionCompletedReward", MissionCompletedReward);
        v("missionCompletedRewardText", missionCompletedRewardText);
        v("MissionCanvas", MissionCanvas);
        v("MissionFinish", MissionFinish);
        v("missionNumberText", missionNumberText);
        v("missionText", missionText);
        v("missionGoal", missionGoal);
        v("rewardText", rewardText);
        v("rewardImage", rewardImage);
        v("goalImage", goalImage);
        v("SkipMissionButton", SkipMissionButton);
        v("cam", cam);
        v("Player", Player);
        v("onGoingArrowIndex", onGoingArrowIndex);
        v("HudArrow", HudArrow);
        v("weapons", weapons);
        v("robots", robots);
        v("firstAttackMiniRobot", firstAttackMiniRobot);
    }

    static constexpr engine::Vector2 newMissionCanvasPos{0, 435};
    static constexpr engine::Vector2 completedCanvasPos{0, 645};
    static constexpr float canvasMoveTime = 0.3f;
    static constexpr int claimSounds = 15;
    static constexpr float claimSoundInterval = 0.05f;

    void Start() override;

    // Passes a progress report to every chain's current mission, in chain order.
    void MissionStep(std::string_view missionID, int amount);
    // The giver's pad, after it stored the chain's unlock key.
    void EnterSafeZone(int chain);
    void SetUpMission(int chain);
    bool CheckIfMissionComplet() const;
    void SetArrow(int chain);
    const std::vector<engine::Handle<engine::Transform>>* GetMissionTriggerByWorld(int worldType) const;

    void OpenNewMissionMenu(int chain);
    void OpenMissionCompletedMenu(int chain);
    void ClaimReward();
    void CloseMissionMenu();
    void SkipMission();
    // What the skip offer reports: true when the skip was earned.
    void OnSkipMission(bool success);

    // Called by a chain's line when its mission completes.
    void ShowMissionCompleted();
    void RefreshHudArrow();

    int missionsClaimed() const { return claims; }  // in this run, for the run report
    int ChainCount() const;
    const MissionIndex* Chain(int chain) const;
    ::MissionObject* ObjectOf(int chain) const;

protected:
    void Init() override;

private:
    void UpdateUI(int chain);
    void ShowMenuBox();
    engine::Routine ClaimSounds();
    bool claimable = false;  // the completed menu is open for onGoingMissionSystemIndex
    int claims = 0;
};
