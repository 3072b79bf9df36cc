#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/physics/Collider.h"
#include "engine/ui/Graphic.h"
#include "game/ui/BMManager.h"
#include "game/ui/ExchangerResource.h"
#include "game/ui/MRManager.h"
#include "game/world/FarmManager.h"
#include "game/world/WorldType.h"

// A pad on the ground that opens a facility's menu when the robot steps on it: at once, or after the
// robot has stood on it for timeToActivate seconds with a filling gauge (once per visit).
class ZoneTrigger : public engine::MonoBehaviour {
public:
    enum class ZoneType : int {
        Quest = 0,
        Exchanger = 1,
        Farm = 2,
        BlackMarket = 3,
        ControlPanel = 4,
        MiniRobotsMarket = 5,
        Arena = 7,
        Portal = 8,
    };
    static std::string_view TypeName(ZoneType type);

    ZoneType zoneType = ZoneType::Quest;
    engine::Handle<FarmManager> farmManager;
    std::vector<ExchangerResource> exchangerToActivate;  // the offers of an Exchanger pad
    engine::Handle<engine::Image> ResourceToExchangeIcon, ResourceToReceiveIcon;
    engine::Handle<BMManager> bmManager;
    engine::Handle<MRManager> mrManager;
    int missionSystemIndex = 0;  // the mission chain of a Quest pad, the terminal of a ControlPanel pad
    WorldType _worldToGo = WorldType::Earth;  // a Portal pad's destination
    bool usingTime = false;
    engine::Handle<engine::Image> ProgressFill;
    engine::Handle<engine::GameObject> ProgressImage;
    float timeToActivate = 1;
    float currTime = 0;
    bool triggerActivated = false;

    template <class V>
    void Reflect(V& v) {
        v("zoneType", zoneType);
        v("farmManager", farmManager);
        v("exchangerToActivate", exchangerToActivate);
        v("ResourceToExchangeIcon", ResourceToExchangeIcon);
        v("ResourceToReceiveIcon", ResourceToReceiveIcon);
        v("bmManager", bmManager);
        v("mrManager", mrManager);
        v("missionSystemIndex", missionSystemIndex);
        v("_worldToGo", _worldToGo);
        v("usingTime", usingTime);
        v("ProgressFill", ProgressFill);
        v("ProgressImage", ProgressImage);
        v("timeToActivate", timeToActivate);
        v("currTime", currTime);
        v("triggerActivated", triggerActivated);
    }

    bool showMissionIdex() const { return zoneType == ZoneType::Quest || zoneType == ZoneType::ControlPanel; }

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // Performs the pad's action.
    void ActivateTrigger();
    // A Portal pad: the trip when its world is open, else (on the Earth only) the way to open it told.
    void PortalHandling();

private:
    void ShowGauge(bool shown) const;
};
