#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/scene/physics/Collider.h"
#include "game/play/Pool.h"
#include "game/play/RobotController.h"
#include "game/state/Refs.h"

class OffScreenOptimizer;
class RatAi;
class WeaponManager;

// The robot's targeting volume: collects the enemies inside it and every 0.2 s picks the nearest
// `maxTargets` of them that are on screen, marks them with an aim icon and hands them to the robot
// controller and the weapon.
class AttackRange : public engine::MonoBehaviour {
public:
    static AttackRange* Instance() { return instance.Get(); }

    using TargetList = RobotController::TargetList;

    // An enemy inside the volume, with its behaviour looked up once when it enters.
    struct Enemy {
        engine::Handle<engine::Transform> transform;
        engine::Handle<RatAi> ai;
        engine::Handle<OffScreenOptimizer> view;
    };

    PrefabRef targetIcon;  // the aim-icon template, its animator with the bool "Aim"
    // Enemies inside the volume; after each refresh sorted by distance, nearest first.
    std::vector<Enemy> enemyTransforms;
    // The current targets, nearest first; the robot controller refers to this very list.
    std::shared_ptr<TargetList> enemyTargetedTransforms = std::make_shared<TargetList>();
    engine::Handle<WeaponManager> weaponManager;
    int maxTargets = 1;

    template <class V>
    void Reflect(V& v) {
        v("targetIcon", targetIcon);
        v("weaponManager", weaponManager);
        v("maxTargets", maxTargets);
    }

    static constexpr float refreshInterval = 0.2f;
    static constexpr float iconRemovalDelay = 2.0f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // x and z scale = the player's attack radius (with its skill bonus) + the weapon's range.
    void ChangeRange(float weaponRange);
    // The player's multiple-target upgrade, truncated.
    void ChangeMaxTarget();
    // The enemy leaves both lists and loses its aim icon; the targets are refreshed at once.
    void RemoveEnemy(engine::Transform* enemy);
    // At respawn: every targeted enemy loses its icon, both lists are emptied, and the enemies still
    // inside the volume are taken in again (a respawn in place sends no fresh enter for them).
    void OnPlayerDie();
    // The refresh.
    void SetClosestEnemyAsTarget();
    // A refresh, and when no enemy is left the weapon stops.
    void CheckEnemys();

    bool IsTargeted(const engine::Transform* enemy) const;

private:
    void Forget(const engine::Transform* enemy);
    void RescanVolume();
    void AddIcon(RatAi* enemy);
    void RemoveIcon(RatAi* enemy);
    static bool Usable(const Enemy& enemy);

    static inline engine::Handle<AttackRange> instance;
    Pool::Id iconPool = Pool::none;
    // Scratch of the refresh: squared distance and position in enemyTransforms, kept between refreshes.
    std::vector<std::pair<float, size_t>> order;
    std::vector<Enemy> sorted;
    std::vector<engine::Collider*> scan;
    int aimParameter = 0;
};
