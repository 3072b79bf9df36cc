#pragma once
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

struct Mission;

// One chain's HUD line and counter: the current mission's text, progress and reward.
class MissionObject : public engine::MonoBehaviour {
public:
    int missionIndex = 0;   // the chain
    int missionNumber = 0;  // the current mission of the chain
    engine::Handle<engine::GameObject> MissionDone, MissionNotDone, MissionFinish;
    engine::Handle<engine::Text> missionNumberText, missionText, missionGoal, rewardText;
    engine::Handle<engine::Image> rewardImage, goalImage;
    bool missionCompleted = false;
    int currentGoal = 0;
    int goalMissionRequired = 0;
    bool missionUnlock = false;  // not used

    template <class V>
    void Reflect(V& v) {
        v("missionIndex", missionIndex);
        v("missionNumber", missionNumber);
        v("MissionDone", MissionDone);
        v("MissionNotDone", MissionNotDone);
        v("MissionFinish", MissionFinish);
        v("missionNumberText", missionNumberText);
        v("missionText", missionText);
        v("missionGoal", missionGoal);
        v("rewardText", rewardText);
        v("rewardImage", rewardImage);
        v("goalImage", goalImage);
        v("missionCompleted", missionCompleted);
        v("currentGoal", currentGoal);
        v("goalMissionRequired", goalMissionRequired);
        v("missionUnlock", missionUnlock);
    }

    static constexpr float catchUpDelay = 0.1f;

    // Preference keys of chain `chain`.
    static std::string UnlockKey(int chain);
    static std::string CurrentMissionKey(int chain);
    static std::string CurrGoalKey(int chain);
    // Set when the current mission completes and cleared by its claim: a completed mission is
    // reported once, also across restarts.
    static std::string CompletedKey(int chain);

    void Start() override;

    void SetUpMission();
    void MissionStep(std::string_view missionID, int amount);
    void CheckOnGoingMission();
    void MissionFinished();

    // The current mission, or nullptr when the manager has no such chain or the chain is empty.
    const Mission* Current() const;

private:
    void ShowFinished();
    void ShowProgress();
    void MoveOn(int number);
    void SendOwnIdWhen(bool owned);
};
