#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/scene/media/Animator.h"
#include "engine/scene/media/AudioClip.h"
#include "engine/scene/media/AudioSource.h"
#include "engine/scene/navigation/NavMeshAgent.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/physics/Rigidbody.h"
#include "engine/scene/render/ParticleSystem.h"
#include "engine/ui/Selectable.h"
#include "game/state/Refs.h"
#include "game/state/ResourceType.h"
#include "game/state/services/InterfaceHelpers.h"
#include "library/core/MonoSingleton.h"

// The species. The names are part of preference keys: keep the spelling ("Meelee" too).
enum class eRat : int32_t {
    Base_Normal, Base_Improve, Base_Rare, Base_SuperRare,
    BasicAttack_Normal, BasicAttack_Improve, BasicAttack_Rare, BasicAttack_SuperRare,
    MeeleeZ1_Normal, MeeleeZ1_Improve, MeeleeZ1_Rare, MeeleeZ1_SuperRare,
    MeeleeZ2_Normal, MeeleeZ2_Improve, MeeleeZ2_Rare, MeeleeZ2_SuperRare,
    Shooter_Normal, Shooter_Improve, Shooter_Rare, Shooter_SuperRare,
    Bomber_Normal, Bomber_Improve, Bomber_Rare, Bomber_SuperRare,
    Boss,
    Flying_Normal,
    BossZone2, BossZone3, BossZone4, BossZone5, BossZone6,
    Satellite,
    Rat_PurpleFragment, Rat_GreenFragment, Rat_BlueFragment, Rat_RedFragment,
    Crab_Base_Normal, Crab_Base_Improve, Crab_Base_Rare, Crab_Base_SuperRare,
    Crab_AttackType1_Normal, Crab_AttackType1_Improve, Crab_AttackType1_Rare, Crab_AttackType1_SuperRare,
    Crab_AttackType2_Normal, Crab_AttackType2_Improve, Crab_AttackType2_Rare, Crab_AttackType2_SuperRare,
    Crab_AttackType3_Normal, Crab_AttackType3_Improve, Crab_AttackType3_Rare, Crab_AttackType3_SuperRare,
    Crab_Chest_Normal, Crab_Chest_Improve, Crab_Chest_Rare, Crab_Chest_SuperRare,
    Crab_Bomber_Normal, Crab_Bomber_Improve, Crab_Bomber_Rare, Crab_Bomber_SuperRare,
    Crab_Shooter_Normal, Crab_Shooter_Improve, Crab_Shooter_Rare, Crab_Shooter_SuperRare,
    Crab_Laser_Normal, Crab_Laser_Improve, Crab_Laser_Rare, Crab_Laser_SuperRare,
    Crab_PurpleFragment, Crab_GreenFragment, Crab_BlueFragment, Crab_RedFragment,
    Crab_Crystal,
    Shark_Type1,
};

inline constexpr int eRatCount = 74;

constexpr bool IsValid(eRat rat) { return static_cast<int32_t>(rat) >= 0 && static_cast<int32_t>(rat) < eRatCount; }
// The species' name as spelled in keys and content ids; "" for a value outside the enumeration.
std::string_view ToString(eRat rat);
std::optional<eRat> eRatFromName(std::string_view name);

// The attack kind.
enum class eRatType : int32_t { Running = 0, Melee = 1, Bomber = 2, Shooter = 3, Flying = 4 };

// The family; ocean creatures take their health from their area.
enum class eCreature : int32_t { Rat = 0, Ocean = 1 };

// A reward credited straight to the wallet at death.
struct Currency {
    ResourceType category = ResourceType::money;
    int amount = 0;

    template <class V>
    void Reflect(V& v) {
        v("category", category);
        v("amount", amount);
    }
};

// Pickups thrown out at death.
struct Drops {
    ResourceType category = ResourceType::money;
    int amount = 0;
    PrefabRef prefab;

    template <class V>
    void Reflect(V& v) {
        v("category", category);
        v("amount", amount);
        v("prefab", prefab);
    }
};

// An item pickup thrown out at death unless the item is owned already.
struct DropsItem {
    ItemsManager::CollectableItemType item = ItemsManager::CollectableItemType::RatPass;
    PrefabRef prefab;

    template <class V>
    void Reflect(V& v) {
        v("item", item);
        v("prefab", prefab);
    }
};

// One enemy: patrol, chase and attack by its kind, damage intake, death rewards and removal.
class RatAi : public TolvaneLibrary::Core::MonoSingleton<RatAi> {
public:
    using RatDeathEventHandler = engine::Event<RatAi*>;

    eRatType mainType = eRatType::Running;
    eRat type = eRat::Base_Normal;
    eCreature creatureType = eCreature::Rat;
    engine::Handle<engine::Animator> ratAnim;
    std::vector<Drops> dropResources;
    std::vector<DropsItem> dropItems;
    std::vector<Currency> givenResources;
    int xpGiven = 0;
    PrefabRef floatingTextXPPrefab;
    PrefabRef floatingTextMeatPrefab;
    engine::Handle<engine::GameObject> ressourcesGivenObject;
    float respawnTime = 10;
    engine::Handle<engine::GameObject> deathEffect;
    engine::Handle<engine::Rigidbody> rb;
    engine::Handle<engine::Transform> player;
    engine::Handle<engine::AudioSource> audioSource;
    engine::Handle<engine::NavMeshAgent> agent;
    engine::Handle<engine::GameObject> ratMesh;
    float maxHealth = 100;
    engine::Handle<engine::Slider> healthSlider;
    float currentHealth = 0;
    float projectileSpeed = 0;
    float pushForce = 0;
    int damage = 0;
    engine::Handle<engine::ParticleSystem> muszzle;
    PrefabRef projectile;
    PrefabRef grenadePrefab;
    float grenadeThrowForce = 0;
    int PlayerLayer = 0;  // layer mask
    engine::Vector3 walkPoint{0, 0, 0};
    float walkPointRange = 0;
    PrefabRef floatingTextPrefab;
    bool walkPointSet = false;
    bool alreadyAttacked = false;
    bool playerInSightRange = false;
    bool playerInAttackRange = false;
    bool playerInSpawnRange = false;
    bool push = false;
    bool isApplyingPassiveDamage = false;
    engine::RoutineHandle passiveDamageRoutine;
    bool isDead = false;
    engine::Vector3 initialPos{0, 0, 0};
    bool canAttack = true;
    bool chasePlayer = true;
    float timeBetweenAttacks = 1;
    float sightRange = 0;
    float attackRange = 0;
    float maxSpawnDistance = 30;
    float pushResistance = 1;
    engine::Handle<engine::Transform> SpawnPoint;
    std::vector<engine::Handle<engine::Transform>> SpawnPointsAdditionals;
    engine::Handle<engine::AudioClip> weaponSound;
    engine::Handle<engine::AudioClip> DeathSound;
    engine::Handle<engine::GameObject> attackFeedBackSprite;
    RatDeathEventHandler OnRatDeath;
    bool isPaused = false;
    engine::Handle<engine::Transform> target;
    float initSpeed = 0;
    bool firstAttack = true;
    engine::Vector3 m_TargetPoint{0, 0, 0};

    template <class V>
    void Reflect(V& v) {
        v("mainType", mainType);
        v("type", type);
        v("creatureType", creatureType);
        v("ratAnim", ratAnim);
        v("dropResources", dropResources);
        v("dropItems", dropItems);
        v("givenResources", givenResources);
        v("xpGiven", xpGiven);
        v("floatingTextXPPrefab", floatingTextXPPrefab);
        v("floatingTextMeatPrefab", floatingTextMeatPrefab);
        v("ressourcesGivenObject", ressourcesGivenObject);
        v("respawnTime", respawnTime);
        v("deathEffect", deathEffect);
        v("rb", rb);
        v("player", player);
        v("audioSource", audioSource);
        v("agent", agent);
        v("ratMesh", ratMesh);
        v("maxHealth", maxHealth);
        v("healthSlider", healthSlider);
        v("currentHealth", currentHealth);
        v("projectileSpeed", projectileSpeed);
        v("pushForce", pushForce);
        v("damage", damage);
        v("muszzle", muszzle);
        v("projectile", projectile);
        v("grenadePrefab", grenadePrefab);
        v("grenadeThrowForce", grenadeThrowForce);
        v("PlayerLayer", PlayerLayer);
        v("walkPoint", walkPoint);
        v("walkPointRange", walkPointRange);
        v("floatingTextPrefab", floatingTextPrefab);
        v("walkPointSet", walkPointSet);
        v("alreadyAttacked", alreadyAttacked);
        v("playerInSightRange", playerInSightRange);
        v("playerInAttackRange", playerInAttackRange);
        v("playerInSpawnRange", playerInSpawnRange);
        v("push", push);
        v("isApplyingPassiveDamage", isApplyingPassiveDamage);
        v("isDead", isDead);
        v("initialPos", initialPos);
        v("canAttack", canAttack);
        v("chasePlayer", chasePlayer);
        v("timeBetweenAttacks", timeBetweenAttacks);
        v("sightRange", sightRange);
        v("attackRange", attackRange);
        v("maxSpawnDistance", maxSpawnDistance);
        v("pushResistance", pushResistance);
        v("SpawnPoint", SpawnPoint);
        v("SpawnPointsAdditionals", SpawnPointsAdditionals);
        v("weaponSound", weaponSound);
        v("DeathSound", DeathSound);
        v("attackFeedBackSprite", attackFeedBackSprite);
        v("isPaused", isPaused);
        v("target", target);
        v("initSpeed", initSpeed);
        v("firstAttack", firstAttack);
        v("m_TargetPoint", m_TargetPoint);
    }

    // Shots aim this high above the robot's root when it has no solid body to aim at.
    static constexpr float aimHeight = 2.4f;
    static constexpr float leashRadius = 30;
    static constexpr float meleeRecovery = 0.5f;
    static constexpr float grenadeWindUp = 0.3f;
    // A chaser searches its way to the robot again only once the robot or itself moved this far since
    // the last search, or after this long: the way found stays good meanwhile.
    static constexpr float chaseRepathDistance = 1.0f;
    static constexpr float chaseRepathSeconds = 0.5f;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // The narrative pause.
    void PauseRat();
    void ResumeRat();
    // Off-screen sleep, kept apart from the narrative pause: the enemy runs only when neither holds.
    void Sleep();
    void WakeUp();
    bool isAsleep() const { return asleep; }
    bool IsHalted() const { return isPaused || asleep; }

    void RunAway();
    void ActivateRatUI(bool active);
    void RunOpposite();
    void DestroyEnemy();

    void TakeDamage(float damage, const engine::Vector3& push, bool isCritical);
    void ApplyPassiveDamage(float duration, float interval, int amount);
    void RemoveRat();
    void RemoveRatWithoutReward();

    // The experience a death grants from `xpGiven`, with the black-market, permanent power-up and
    // skill percentages taken of the same base, then the perk's doubling and the ad multiplier.
    int ExperienceReward() const;
    // A direct reward line's amount after the permanent power-up and the ad multiplier.
    static int RewardAmount(int amount);
    // The mission ids a kill of that species advances, in order; empty for most species.
    static std::span<const std::string_view> MissionIds(eRat rat);

    // The navigation surface is about to be rebuilt: hold still. Afterwards snap onto the new surface
    // when it lies within a unit, and walk again.
    void HoldForRebake();
    void ResumeAfterRebake();

private:
    void Patrol();
    void ChasePlayer();
    void SearchWalkPoint();
    void AttackPlayer();
    void Shoot();
    engine::Routine ThrowGrenade();
    engine::Routine PassiveDamage(float duration, float interval, int amount);
    void ResetAttack();
    void ResumeAfterContact();
    void Die();
    // Experience, direct rewards, pickups and item drops of a death outside the arena.
    void GiveDeathRewards();
    void SpawnDrop(const PrefabRef& prefab) const;
    // Out of the targeting and the registry.
    void Unregister();
    void FillRewardDisplay();
    void LookAlong(const engine::Vector3& dir);
    // The normalized vector from the muzzle to the robot's aim point; zero when they coincide.
    engine::Vector3 AimDirection() const;
    bool PlayerInSafeZone() const;
    bool AgentUsable() const;
    void SetAnimBool(int id, bool value) const;
    void PlayAnimState(const char* state) const;
    void Halt();
    void Release();

    bool asleep = false;
    bool removed = false;  // the removal's bookkeeping ran
    bool warnedResistance = false;
    engine::RoutineHandle grenadeRoutine;
    engine::Handle<engine::Collider> playerBody;  // the robot's solid collider, whose centre shots aim at
    engine::NavMeshPath path;  // reused by the path tests of every frame
    // The last search for a way to the robot: from where, to where, until when it holds, and its verdict.
    struct ChaseSearch {
        engine::Vector3 from{0, 0, 0}, to{0, 0, 0};
        float until = -1;
        bool complete = false;
    } chaseSearch;
    bool WayToRobot(const engine::Vector3& goal);
};
