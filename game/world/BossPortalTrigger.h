#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/physics/Collider.h"
#include "engine/ui/Graphic.h"
#include "game/play/RatSpawner.h"

class RatSpawner;

// Which end of a boss trip a portal is.
enum class PortalType : int { PortalTo = 0, PortalBack = 1 };

// A boss portal: standing on it fills a gauge and teleports the robot into its boss zone (PortalTo)
// or back (PortalBack). The area's portal keeps the kill count of the round and a cooldown after a
// victory that also runs while the game is closed.
class BossPortalTrigger : public engine::MonoBehaviour {
public:
    engine::Handle<engine::GameObject> PortalParent;
    PortalType portalType = PortalType::PortalTo;
    engine::Handle<engine::Transform> teleportationPos;
    engine::Handle<engine::Transform> returnPos;
    engine::Handle<RatSpawner> _ratSpawner;
    engine::Handle<BossPortalTrigger> portalBack;
    engine::Handle<engine::Image> ProgressFill;
    engine::Handle<engine::GameObject> ProgressImage;
    float timeToActivate = 1;
    float currTime = 0;
    bool triggerActivated = false;
    std::string keyToSave;
    bool timeActive = false;
    float timeToWait = 0;
    float timeLeft = 0;
    engine::Handle<engine::GameObject> TimeObject;
    engine::Handle<engine::GameObject> Portal;
    engine::Handle<engine::Text> timeText;
    bool bossDefeated = false;
    int nbrToKill = 1;
    int condition = 0;
    int portalIndex = 0;

    template <class V>
    void Reflect(V& v) {
        v("PortalParent", PortalParent);
        v("portalType", portalType);
        v("teleportationPos", teleportationPos);
        v("returnPos", returnPos);
        v("_ratSpawner", _ratSpawner);
        v("portalBack", portalBack);
        v("ProgressFill", ProgressFill);
        v("ProgressImage", ProgressImage);
        v("timeToActivate", timeToActivate);
        v("currTime", currTime);
        v("triggerActivated", triggerActivated);
        v("keyToSave", keyToSave);
        v("timeActive", timeActive);
        v("timeToWait", timeToWait);
        v("timeLeft", timeLeft);
        v("TimeObject", TimeObject);
        v("Portal", Portal);
        v("timeText", timeText);
        v("bossDefeated", bossDefeated);
        v("nbrToKill", nbrToKill);
        v("condition", condition);
        v("portalIndex", portalIndex);
    }

    static constexpr int narrativeStepOnArrival = 14;

    void Start() override;
    void Update() override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    void ActivePortal(bool active, bool timeRelated);
    void KillTheBoss() { bossDefeated = true; }
    void AddCondition();
    void CheckIsBossDead();
    // Handler of the offline duration: the cooldown loses the time spent away.
    void RemoveOfflineTime();

    // "mm:ss" of the minutes component and whole seconds (the hours are not shown).
    static std::string FormatTime(float seconds);

private:
    bool IsPortalTo() const { return portalType == PortalType::PortalTo; }
    std::string ConditionKey() const { return keyToSave + "condition"; }
    void CheckStatus();
    void EndCooldown();
    void Teleport();
    void ShowGauge(bool show, float fill);
    void OnArrival(bool goingIn);
    void OnTransitionEnd();
};
