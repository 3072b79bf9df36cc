#pragma once
#include "engine/content/EventList.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/scene/navigation/NavMeshObstacle.h"
#include "game/play/Pool.h"
#include "game/state/Refs.h"

// A land mine the robot steps on, a barrel the robot's shots set off, or a grenade with a fuse. Its
// explosion leaves a damage volume; mines and barrels come back after a while. Grenades and the
// volumes are pooled: enemies throw them all through a fight.
class Explosive : public engine::MonoBehaviour, public PoolReset {
public:
    int damage = 20;
    int pushForce = 10;
    PrefabRef damageArea;  // the damage volume spawned by the explosion
    engine::EventList<> OnExplode;
    engine::EventList<> OnLaunch;
    engine::EventList<> OnRespawn;
    float delay = 0.5f;
    bool isLandMine = false;
    bool isGrenade = false;
    bool isBarrel = false;
    float respawnDelay = 30;
    engine::Handle<engine::NavMeshObstacle> navMeshObstacle;
    bool destroyed = false;

    template <class V>
    void Reflect(V& v) {
        v("damage", damage);
        v("pushForce", pushForce);
        v("damageArea", damageArea);
        v("OnExplode", OnExplode);
        v("OnLaunch", OnLaunch);
        v("OnRespawn", OnRespawn);
        v("delay", delay);
        v("isLandMine", isLandMine);
        v("isGrenade", isGrenade);
        v("isBarrel", isBarrel);
        v("respawnDelay", respawnDelay);
        v("navMeshObstacle", navMeshObstacle);
        v("destroyed", destroyed);
    }

    static constexpr const char* tutorialKey = "TutoBomb";

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void Explode();
    void Respawn();
    void Launch();
    void Reactivate() { destroyed = false; }

    void ResetFromTemplate(const engine::Component& templateComponent) override;

private:
    // The fuse. An explosion already on its way, or one that has happened, takes no second one.
    void ScheduleExplode();
    void StepOnMine();
    void SetObstacle(bool on) const;

    bool reused = false;  // a pooled grenade thrown again: its fuse is lit when it wakes, not at Start
};
