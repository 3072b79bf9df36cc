#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/navigation/NavMeshObstacle.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/render/MeshRenderer.h"
#include "engine/ui/Graphic.h"
#include "game/state/Refs.h"
#include "game/state/ResourceType.h"
#include "game/ui/AdsManager.h"

// A reward chest: stand next to it a moment, watch an ad (or pay a ticket) and it shatters, scatters
// pickups and, by its type, shows reward pop-ups; it comes back after its delay.
class Chest : public engine::MonoBehaviour {
public:
    struct ChestReward {
        ResourceType ressourceType = ResourceType::money;
        int amount = 0;
        template <class V>
        void Reflect(V& v) {
            v("ressourceType", ressourceType);
            v("amount", amount);
        }
    };

    AdsManager::AdsType type = AdsManager::AdsType::chestMoney;
    PrefabRef destroyedPrefab;
    std::vector<PrefabRef> ressourcesPrefab;
    float force = 0, lateralForce = 0;
    bool dropResources = true;
    int dropAmount = 5;
    float respawnDelay = 10;
    engine::Handle<engine::Image> ProgressFill;
    engine::Handle<engine::GameObject> ProgressImage;
    float timeToActivate = 1;
    float currTime = 0;
    bool triggerActivated = false;
    bool destroyed = false;
    std::vector<ChestReward> chestRewards;

    template <class V>
    void Reflect(V& v) {
        v("type", type);
        v("destroyedPrefab", destroyedPrefab);
        v("ressourcesPrefab", ressourcesPrefab);
        v("force", force);
        v("lateralForce", lateralForce);
        v("dropResources", dropResources);
        v("dropAmount", dropAmount);
        v("respawnDelay", respawnDelay);
        v("ProgressFill", ProgressFill);
        v("ProgressImage", ProgressImage);
        v("timeToActivate", timeToActivate);
        v("chestRewards", chestRewards);
    }

    static constexpr float scatter = 15;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void GainChest(bool success);
    void Reactivate();

private:
    void ShowRing(bool on, float fill);
    void GiveReward(size_t index);

    engine::Handle<engine::MeshRenderer> mesh;
    engine::Handle<engine::Collider> objectCollider;
    engine::Handle<engine::Collider> m_Player;
};

// A box or fence that breaks when the robot walks into it or a shot hits it, and stands again 30 s later.
class Box : public engine::MonoBehaviour {
public:
    PrefabRef destroyedPrefab;
    std::vector<PrefabRef> ressourcesPrefab;
    float force = 0, lateralForce = 0;
    bool dropResources = true;
    int dropAmount = 1;
    float respawnDelay = 30;
    bool destroyed = false;

    template <class V>
    void Reflect(V& v) {
        v("destroyedPrefab", destroyedPrefab);
        v("ressourcesPrefab", ressourcesPrefab);
        v("force", force);
        v("lateralForce", lateralForce);
        v("dropResources", dropResources);
        v("dropAmount", dropAmount);
        v("respawnDelay", respawnDelay);
    }

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void Reactivate();

private:
    engine::Handle<engine::MeshRenderer> mesh;
    engine::Handle<engine::Collider> objectCollider;
    engine::Handle<engine::NavMeshObstacle> navMeshObstacle;
};

// Scatters one uniformly drawn pickup of `templates` at `position`; `scatter` > 0 widens its spawn jump.
void SpawnBreakablePickup(engine::Runtime& rt, const std::vector<PrefabRef>& templates, const engine::Vector3& position,
                          float scatter);
// Shatters a copy of `prefab` at `at`, pushed away from `hit`.
void ShatterCopy(const PrefabRef& prefab, engine::Transform& at, engine::Transform* hit, float force, float lateral);
