#pragma once
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/scene/physics/Collider.h"

#include "game/play/PlayerStates.h"
#include "game/world/SafeZoneUnlock.h"

// A trigger volume where the robot is safe: enemies leave it alone and it does not fire; it heals at
// the equipped robot's rates, banks the carried stack and meat (and a collector mini robot's stack),
// moves the respawn point here, and saves on entering and on leaving.
class SafeZone : public engine::MonoBehaviour {
public:
    engine::Handle<PlayerStates> playerst;
    engine::Handle<engine::Transform> respawnPos;
    engine::Handle<SafeZoneUnlock> safeZoneUnlock;  // the pay point in front of it, if any
    int safeZoneIndex = 0;
    bool safeZoneUnlocked = true;
    bool dropped = false;
    bool minibotDropped = false;
    float timer = 0;
    float timerShield = 0;

    template <class V>
    void Reflect(V& v) {
        v("playerst", playerst);
        v("respawnPos", respawnPos);
        v("safeZoneUnlock", safeZoneUnlock);
        v("safeZoneIndex", safeZoneIndex);
        v("safeZoneUnlocked", safeZoneUnlocked);
        v("dropped", dropped);
        v("minibotDropped", minibotDropped);
        v("timer", timer);
        v("timerShield", timerShield);
    }

    static constexpr float triggerActiveDelay = 1.0f;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void Heal();
    void ReadUnlocked();
    static void Save();
};
