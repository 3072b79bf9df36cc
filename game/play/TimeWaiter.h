#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

// Turns the spawner on its object into a timed gate: a round of `nbrToKill` enemies, and once all of
// them are dead a countdown after which a new round spawns. Kills, the countdown and time spent away
// survive restarts through the preference store.
class TimeWaiter : public engine::MonoBehaviour {
public:
    std::string keyToSave;  // the gate's own key: remaining seconds; + "condition": the round's kills
    bool timeActive = false;
    float timeToWait = 0;
    float timeLeft = 0;
    engine::Handle<engine::GameObject> TimeObject;  // the countdown display
    engine::Handle<engine::Text> timeText;
    int nbrToKill = 0;
    int condition = 0;

    template <class V>
    void Reflect(V& v) {
        v("keyToSave", keyToSave);
        v("timeActive", timeActive);
        v("timeToWait", timeToWait);
        v("timeLeft", timeLeft);
        v("TimeObject", TimeObject);
        v("timeText", timeText);
        v("nbrToKill", nbrToKill);
        v("condition", condition);
    }

    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // One of the gate's enemies died.
    void AddCondition();
    // Handler of the offline duration: the countdown loses the time spent away.
    void RemoveTime();

    // "hh:mm:ss" of the hours component, minutes and whole seconds.
    static std::string FormatTime(float seconds);

private:
    void CheckRound();
    void EndRound();
    void ShowDisplay(bool show);
    std::string ConditionKey() const { return keyToSave + "condition"; }
};
