#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/scene/media/Animator.h"
#include "engine/scene/media/AudioClip.h"
#include "engine/scene/media/AudioSource.h"
#include "engine/scene/navigation/NavMeshAgent.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/render/ParticleSystem.h"
#include "game/play/Pool.h"
#include "game/state/ItemAssets.h"
#include "game/state/MarketData.h"
#include "game/state/Refs.h"

class Collectables;
class RatAi;

// A small companion walking beside the robot. A collector gathers loose money onto the slots on its
// back and banks it in a safe zone; a shooter fires at the enemies inside its own trigger volume.
// Its stats come from its mini-robot asset plus the mini-robot market's boosts.
class MiniBot : public engine::MonoBehaviour {
public:
    enum class Type : int32_t { Collector = 0, Shooter = 1 };

    // An enemy inside a shooter's volume, with its behaviour looked up once when it enters.
    struct Enemy {
        engine::Handle<engine::Transform> transform;
        engine::Handle<RatAi> ai;
    };

    engine::Handle<MiniRobot> miniRobot;
    engine::Handle<engine::Transform> followTarget;
    engine::Handle<engine::Transform> attackTarget;
    float desiredDistance = 5;
    float offsetDistance = 2;
    Type botType = Type::Collector;
    float projectileSpeed = 0;
    float pushForce = 0;
    float damage = 0;
    float maxStock = 0;
    float timeBetweenAttacks = 1;
    float fireRate = 1;
    engine::Handle<engine::ParticleSystem> muszzle;
    PrefabRef projectile;
    engine::Handle<engine::Transform> SpawnPoint;
    engine::Handle<engine::AudioClip> weaponSound;
    std::vector<engine::Handle<engine::Transform>> targetPositions;  // the back slots
    int currentTargetIndex = 0;
    std::vector<engine::Handle<Collectables>> stock;
    engine::Handle<MRData> mrData;  // the hub's when the scene gives none
    engine::Handle<engine::AudioSource> audioSource;
    bool alreadyAttacked = false;
    engine::Handle<engine::NavMeshAgent> agent;
    engine::Vector3 originalPosition{0, 0, 0};
    std::vector<Enemy> enemyTransforms;
    std::vector<engine::Handle<engine::Transform>> resourcesTransforms;
    std::vector<engine::Handle<engine::GameObject>> legs;

    template <class V>
    void Reflect(V& v) {
        v("miniRobot", miniRobot);
        v("followTarget", followTarget);
        v("desiredDistance", desiredDistance);
        v("offsetDistance", offsetDistance);
        v("botType", botType);
        v("projectileSpeed", projectileSpeed);
        v("pushForce", pushForce);
        v("damage", damage);
        v("maxStock", maxStock);
        v("timeBetweenAttacks", timeBetweenAttacks);
        v("fireRate", fireRate);
        v("muszzle", muszzle);
        v("projectile", projectile);
        v("SpawnPoint", SpawnPoint);
        v("weaponSound", weaponSound);
        v("targetPositions", targetPositions);
        v("mrData", mrData);
        v("legs", legs);
    }

    static constexpr float searchInterval = 0.2f;
    static constexpr float searchRadius = 30;
    static constexpr float legStartSpacing = 0.6f;
    // An upgraded interval at or below zero would fire every frame.
    static constexpr float minFireRate = 0.05f;
    static constexpr float aimRaise = 2;  // over an enemy without a solid body

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // The loaded stats: the asset's values plus the market's boosts.
    void SetUpData();
    void TeleportToPosition(const engine::Vector3& position);
    bool IsStockMax() const { return static_cast<float>(stock.size()) >= maxStock; }
    bool HasStock() const;
    void AddToStock(Collectables* item);
    // Flies the whole stack to `target`, newest first; with `collect` each item banks 1 money.
    void DropToCollectInstant(engine::Transform* target, bool collect);
    void RemoveFromStock(Collectables* item);
    std::vector<engine::Handle<engine::Transform>>& GetTargetPositions() { return targetPositions; }
    int GetPosIndex() const { return currentTargetIndex; }
    // Where stack index `index` rides: its slot, or the top slot past them (those ride hidden); none
    // without slots.
    engine::Transform* SlotFor(int index) const;
    int SlotCount() const { return static_cast<int>(targetPositions.size()); }
    // What carried pickups are attached to: the first child.
    engine::Transform* StackHolder() const;
    void RemoveEnemy(engine::Transform* enemy);
    void ResetAttack() { alreadyAttacked = false; }
    void SearchForRessources();
    void Shoot();
    void CheckEnemys();

private:
    void Walk(const engine::Transform& target);
    void UpdateLegs();
    // Drops enemies that died, were destroyed or switched off: no exit is sent for them.
    bool PruneEnemies();
    void PruneStock();
    void FollowRobot();
    void FaceFollowTarget();
    engine::Vector3 AimPoint(const engine::Transform& target) const;
    engine::Routine StartLegs();

    Pool::Id projectilePool = Pool::none;
    std::vector<engine::Handle<engine::Animator>> legAnimators;
    int speedParameter = 0;
    engine::Vector3 lastDestination{0, 0, 0};
    bool hasDestination = false;
    std::vector<engine::Collider*> nearby;  // the search's scratch
};
