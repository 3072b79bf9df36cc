/*
 * Runs one enemy from registration to removal. Start finds the robot, applies the market
 * reductions and records the home position; Update, unless halted, measures the ranges and picks
 * patrol, chase or attack. Two flags throttle the attacks, alreadyAttacked for shots and grenades
 * and push for contact hits, and a timer or the grenade routine clears them. Damage enters through
 * TakeDamage, which calls Die once; Die grants rewards, removes the enemy and steps missions. Two
 * independent halt flags, isPaused and asleep, hold the animator and the agent still, so code that
 * restarts the agent has to respect both.
 */
#include "game/play/RatAi.h"
#include "game/ui/AdsManager.h"

#include <array>
#include <cmath>
#include <string>

#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/scene/navigation/NavMesh.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/physics/Physics.h"
#include "engine/ui/Graphic.h"
#include "game/play/AttackRange.h"
#include "game/play/CombatStats.h"
#include "game/play/FiniteMath.h"
#include "game/play/FloatingText.h"
#include "game/play/PlayState.h"
#include "game/play/PlayerStates.h"
#include "game/play/Pool.h"
#include "game/play/Projectile.h"
#include "game/play/RatsManager.h"
#include "game/play/RobotController.h"
#include "game/state/DataManager.h"
#include "game/state/GameManager.h"
#include "game/state/LevelManager.h"
#include "game/state/Prefs.h"
#include "game/state/ResourcesManager.h"
#include "game/state/RessourcesData.h"
#include "game/state/services/HapticManager.h"
#include "game/ui/UIManager.h"
#include "game/world/ArenaManager.h"
#include "game/world/MissionIds.h"
#include "game/world/MissionManager.h"
#include "game/world/NarrativeManager.h"
#include "game/world/QuestManager.h"

using engine::Vector3;
namespace Math = engine::Math;

namespace {

// Must stay in the order of eRat: ToString indexes it by value and eRatFromName casts the index
// back. A missing entry still compiles and leaves an empty name at the end.
constexpr std::array<std::string_view, eRatCount> ratNames = {
    "Base_Normal", "Base_Improve", "Base_Rare", "Base_SuperRare",
    "BasicAttack_Normal", "BasicAttack_Improve", "BasicAttack_Rare", "BasicAttack_SuperRare",
    "MeeleeZ1_Normal", "MeeleeZ1_Improve", "MeeleeZ1_Rare", "MeeleeZ1_SuperRare",
    "MeeleeZ2_Normal", "MeeleeZ2_Improve", "MeeleeZ2_Rare", "MeeleeZ2_SuperRare",
    "Shooter_Normal", "Shooter_Improve", "Shooter_Rare", "Shooter_SuperRare",
    "Bomber_Normal", "Bomber_Improve", "Bomber_Rare", "Bomber_SuperRare",
    "Boss",
    "Flying_Normal",
    "BossZone2", "BossZone3", "BossZone4", "BossZone5", "BossZone6",
    "Satellite",
    "Rat_PurpleFragment", "Rat_GreenFragment", "Rat_BlueFragment", "Rat_RedFragment",
    "Crab_Base_Normal", "Crab_Base_Improve", "Crab_Base_Rare", "Crab_Base_SuperRare",
    "Crab_AttackType1_Normal", "Crab_AttackType1_Improve", "Crab_AttackType1_Rare", "Crab_AttackType1_SuperRare",
    "Crab_AttackType2_Normal", "Crab_AttackType2_Improve", "Crab_AttackType2_Rare", "Crab_AttackType2_SuperRare",
    "Crab_AttackType3_Normal", "Crab_AttackType3_Improve", "Crab_AttackType3_Rare", "Crab_AttackType3_SuperRare",
    "Crab_Chest_Normal", "Crab_Chest_Improve", "Crab_Chest_Rare", "Crab_Chest_SuperRare",
    "Crab_Bomber_Normal", "Crab_Bomber_Improve", "Crab_Bomber_Rare", "Crab_Bomber_SuperRare",
    "Crab_Shooter_Normal", "Crab_Shooter_Improve", "Crab_Shooter_Rare", "Crab_Shooter_SuperRare",
    "Crab_Laser_Normal", "Crab_Laser_Improve", "Crab_Laser_Rare", "Crab_Laser_SuperRare",
    "Crab_PurpleFragment", "Crab_GreenFragment", "Crab_BlueFragment", "Crab_RedFragment",
    "Crab_Crystal",
    "Shark_Type1",
};

// Hashed once at start-up, so the per-frame animator calls pass an int instead of a string.
const int runningId = engine::Animator::StringToHash("Running");
const int shootId = engine::Animator::StringToHash("shoot");

// Percent of a base, made whole half to even, as every reward bonus is.
int PercentOf(float percent, float base) { return Math::RoundToInt(percent / 100.0f * base); }

}  // namespace

std::string_view ToString(eRat rat) { return IsValid(rat) ? ratNames[static_cast<size_t>(rat)] : std::string_view{}; }

// Inverse of ToString by linear search; the match is exact and case-sensitive, and an unknown name
// gives nullopt.
std::optional<eRat> eRatFromName(std::string_view name) {
    for (size_t i = 0; i < ratNames.size(); ++i)
        if (ratNames[i] == name) return static_cast<eRat>(i);
    return std::nullopt;
}

std::span<const std::string_view> RatAi::MissionIds(eRat rat) {
    using namespace ::MissionIds;
    // These arrays are static because the returned span only points at them; a plain local array
    // would be gone once the function returns.
    static constexpr std::string_view base[] = {ratbase15};
    static constexpr std::string_view baseRare[] = {ratbaserare2};
    static constexpr std::string_view baseSuperRare[] = {ratbasesuperrare2};
    static constexpr std::string_view attack[] = {ratattack20};
    static constexpr std::string_view attackImprove[] = {ratattackimprove15};
    static constexpr std::string_view attackRare[] = {ratattckrare};
    static constexpr std::string_view z1[] = {ratZ1base15, rat10melee1};
    static constexpr std::string_view z1Improve[] = {ratZ1improve15, rat5melee2, rat15melee2, rat20melee2};
    static constexpr std::string_view z1Rare[] = {ratZ1rare5};
    static constexpr std::string_view z2[] = {ratZ2base15};
    static constexpr std::string_view z2Improve[] = {ratZ2improve15};
    static constexpr std::string_view z2Rare[] = {ratZ2rare15};
    static constexpr std::string_view shooter[] = {ratshooter15};
    static constexpr std::string_view bomber[] = {ratbomber15};
    switch (rat) {
        case eRat::Base_Normal: return base;
        case eRat::Base_Rare: return baseRare;
        case eRat::Base_SuperRare: return baseSuperRare;
        case eRat::BasicAttack_Normal: return attack;
        case eRat::BasicAttack_Improve: return attackImprove;
        case eRat::BasicAttack_Rare: return attackRare;
        case eRat::MeeleeZ1_Normal: return z1;
        case eRat::MeeleeZ1_Improve: return z1Improve;
        case eRat::MeeleeZ1_Rare: return z1Rare;
        case eRat::MeeleeZ2_Normal: return z2;
        case eRat::MeeleeZ2_Improve: return z2Improve;
        case eRat::MeeleeZ2_Rare: return z2Rare;
        case eRat::Shooter_Normal: return shooter;
        case eRat::Bomber_Normal: return bomber;
        default: return {};
    }
}

// --- life cycle ---

void RatAi::Awake() {
    MonoSingleton::Awake();
    // The strings are the names Invoke looks up: Shoot schedules "ResetAttack" and OnTriggerEnter
    // schedules "Resume". Note that "Resume" ends a contact hit and is not ResumeRat.
    ExposeMethod("ResetAttack", [this] { ResetAttack(); });
    ExposeMethod("Resume", [this] { ResumeAfterContact(); });
    ExposeMethod("RunOpposite", [this] { RunOpposite(); });
    ExposeMethod("DestroyEnemy", [this] { DestroyEnemy(); });
}

// The flag is stale only when neither a grenade routine nor a pending ResetAttack will clear it.
// Clearing it while one of them is still due would let the enemy attack again before its cooldown
// ends.
void RatAi::OnEnable() {
    // Deactivation ends the throw routine; without this a bomber would wait for it forever.
    if (alreadyAttacked && !grenadeRoutine.IsRunning() && !IsInvoking("ResetAttack")) alreadyAttacked = false;
}

void RatAi::Start() {
    if (RatsManager* registry = RatsManager::Instance()) registry->AddRat(gameObject());
    FillRewardDisplay();
    if (ratAnim && ratAnim->isActiveAndEnabled()) ratAnim->SetBool(runningId, false);

    // A reference that is already set wins, then the robot singleton, then the first object tagged
    // Player. If all fail, player stays null and the methods below have to cope with that.
    if (!player) {
        if (const RobotController* robot = RobotController::Instance()) player = robot->transform();
        else if (engine::GameObject* tagged = runtime().FindWithTag("Player")) player = tagged->transform();
    }
    if (player)
        for (engine::Collider* collider : player->gameObject()->GetComponents<engine::Collider>())
            if (!collider->isTrigger) {
                // The first solid collider is taken; without one, AimDirection falls back to the
                // robot's root raised by aimHeight.
                playerBody = collider;
                break;
            }
    agent = GetComponent<engine::NavMeshAgent>();
    rb = GetComponent<engine::Rigidbody>();
    audioSource = GetComponent<engine::AudioSource>();

    if (const BMData* market = play::CurrentBMData()) {
        const float health = market->bmUpgradeData.ennemiesHealth.CurrentValue();
        // The market value is a percentage taken off: 20 turns a maxHealth of 100 into 80.
        if (health > 0) maxHealth = maxHealth * (1 - health / 100);
        const float weaker = market->bmUpgradeData.ennemiesDamage.CurrentValue();
        // Damage is an int, so the cut is rounded half to even before it is subtracted: 50 percent
        // of 5 is 2.5, which becomes 2 and leaves 3.
        if (weaker > 0) damage -= PercentOf(weaker, static_cast<float>(damage));
    }
    // Comes after the market cut, so that the health and the bar both start from the reduced
    // maximum.
    currentHealth = maxHealth;
    if (engine::Slider* bar = healthSlider.Get()) {
        bar->maxValue = maxHealth;
        bar->SetValue(currentHealth);
    }

    // This position is home from now on: patrol points are drawn around it, the leash is measured
    // from it and RunAway heads back to it.
    initialPos = transform()->position();
    // Replaces a value loaded through Reflect, so every enemy gets the same leash.
    maxSpawnDistance = leashRadius;

    if (GameManager* hub = GameManager::Instance()) hub->OnSafeZoneEnter.AddListener(*this, [this] { RunAway(); });
    if (NarrativeManager* director = NarrativeManager::Instance()) {
        director->PauseGame.AddListener(*this, [this] {
            PauseRat();
            RunAway();
        });
        director->UnPauseGame.AddListener(*this, [this] { ResumeRat(); });
        // An enemy that starts during a pause has missed the PauseGame event, so the current state
        // is read as well.
        if (director->gameIsPaused) PauseRat();
    }

    // Taken before any chase changes the agent's speed, because the chase speed is computed from
    // it.
    if (engine::NavMeshAgent* a = agent.Get()) initSpeed = a->speed();

    // These bosses hold their fire: AttackPlayer lets a shooter shoot only while firstAttack is
    // true, and TakeDamage sets it on the first hit. Facing the robot needs player and playerBody,
    // so this has to follow their lookup.
    if (type == eRat::BossZone2 || type == eRat::BossZone4 || type == eRat::BossZone5 || type == eRat::BossZone6) {
        firstAttack = false;
        LookAlong(AimDirection());
    }
}

// --- per frame ---

void RatAi::Update() {
    if (IsHalted()) return;
    const Vector3 position = transform()->position();
    // The robot's own volumes (targeting, shield) are triggers: sight is of its body only.
    playerInSightRange =
        engine::Physics::CheckSphere(position, sightRange, PlayerLayer, engine::QueryTriggerInteraction::Ignore);
    // A sphere inside one that overlaps nothing overlaps nothing either: one query fewer for most enemies.
    playerInAttackRange =
        (playerInSightRange || attackRange > sightRange) &&
        engine::Physics::CheckSphere(position, attackRange, PlayerLayer, engine::QueryTriggerInteraction::Ignore);
    // Distance from home, not from the robot: beyond the leash the enemy neither chases nor
    // attacks, however close the robot is.
    const float home = Math::Distance(position, initialPos);
    playerInSpawnRange = home < maxSpawnDistance;

    // An enemy that may not attack does not chase either; it only patrols.
    if (!canAttack) {
        Patrol();
        return;
    }
    const bool safe = PlayerInSafeZone();
    if (chasePlayer) {
        if (home >= maxSpawnDistance) {
            Patrol();
        } else {
            // With the robot in attack range and outside the safe zone, neither line acts, and
            // movement is left to the attack below. In sight but out of attack range it chases,
            // unless the safe zone sends it back to patrolling.
            if (!playerInSightRange && !playerInAttackRange) Patrol();
            if (playerInSightRange && !playerInAttackRange && !safe) ChasePlayer();
            else if (safe) Patrol();
        }
    }
    // Stands outside the chasePlayer block, so an enemy that never chases still attacks what comes
    // near. All four conditions are needed, including that the enemy itself is within its leash.
    if (playerInAttackRange && playerInSightRange && !safe && playerInSpawnRange) AttackPlayer();
}

void RatAi::Patrol() {
    if (IsHalted()) return;
    // Null when the agent is missing or disabled; the steps below then still keep the animation
    // and the walk point up to date without steering.
    engine::NavMeshAgent* a = AgentUsable() ? agent.Get() : nullptr;
    if (type == eRat::MeeleeZ2_Normal && a) a->SetSpeed(initSpeed);
    if (mainType == eRatType::Bomber || mainType == eRatType::Shooter) SetAnimBool(shootId, false);
    if (engine::GameObject* marker = attackFeedBackSprite.Get()) marker->SetActive(false);
    if (ratAnim && ratAnim->isActiveAndEnabled()) ratAnim->SetBool(runningId, true);

    if (!walkPointSet) SearchWalkPoint();
    if (walkPointSet) {
        // m_TargetPoint is the last point sent to the agent, so a destination is sent only when
        // walkPoint changes. The limit is a squared distance: 1e-10 means the points lie within
        // 0.00001 units.
        if (Math::SqrMagnitude(m_TargetPoint - walkPoint) < 1e-10f) {
            // The point was already sent and the agent is hardly moving, so it is stuck or has
            // arrived: pick another.
            if (!a || Math::Magnitude(a->velocity()) < 0.25f) SearchWalkPoint();
        } else {
            m_TargetPoint = walkPoint;
            if (a) a->SetDestination(walkPoint);
        }
    }
    // Within 2 units counts as arrived, and the next patrol step then searches for a new point.
    if (Math::Distance(transform()->position(), walkPoint) < 2) walkPointSet = false;
}

// Draws a random point in a square around home, not around the enemy, so repeated patrols do not
// drift away. With home x at 50 and walkPointRange 10, x falls between 40 and 60; the height is
// the enemy's current one.
void RatAi::SearchWalkPoint() {
    engine::Random& random = runtime().random();
    const float z = random.Range(-walkPointRange, walkPointRange);
    const float x = random.Range(-walkPointRange, walkPointRange);
    const Vector3 position = transform()->position();
    const Vector3 candidate(initialPos.x + x, position.y, initialPos.z + z);
    // The path member is scratch space shared with WayToRobot; each reads its status right after
    // its own search and keeps nothing else from it.
    const bool found = engine::NavMesh::CalculatePath(position, candidate, engine::NavMesh::AllAreas, path);
    walkPoint = candidate;
    // A candidate without a complete path is not walked to: the next patrol step searches again.
    walkPointSet = found && path.status == engine::NavMeshPathStatus::PathComplete;
}

// Reached from Update while the robot is only in sight, and from AttackPlayer for melee enemies,
// which attack by running into the robot. Falls back to Patrol when there is no robot, no complete
// path to it, or it stands in the safe zone.
void RatAi::ChasePlayer() {
    if (ratAnim && ratAnim->isActiveAndEnabled()) ratAnim->SetBool(runningId, true);
    if (mainType == eRatType::Bomber || mainType == eRatType::Shooter) SetAnimBool(shootId, false);
    engine::NavMeshAgent* a = AgentUsable() ? agent.Get() : nullptr;
    // Always multiplied from initSpeed, so calling this every frame does not compound: a start
    // speed of 3 gives 5.1 each time.
    if (a && (type == eRat::MeeleeZ2_Normal || type == eRat::MeeleeZ2_Improve)) a->SetSpeed(initSpeed * 1.7f);
    const engine::Transform* robot = player.Get();
    if (!robot) {
        Patrol();
        return;
    }
    const Vector3 goal = robot->position();
    if (!WayToRobot(goal) || PlayerInSafeZone()) {
        Patrol();
        return;
    }
    // Sent on every call with the robot's current position, so the enemy follows its movement even
    // while the path verdict is reused.
    if (a) a->SetDestination(goal);
}

// Answers whether a complete path to the goal exists, reusing the last verdict while it is fresh.
// A negative verdict is kept just as long, so a robot that becomes reachable may be ignored for up
// to half a second.
bool RatAi::WayToRobot(const Vector3& goal) {
    ChaseSearch& last = chaseSearch;
    const Vector3 from = transform()->position();
    const float now = engine::Time::time();
    constexpr float far = chaseRepathDistance * chaseRepathDistance;
    // Squared lengths are compared with the squared limit to avoid roots. If the robot moved 0.6
    // units since a search at second 10, 0.36 is below 1 and the verdict holds until 10.5; after
    // 1.2 units, 1.44 forces a new search. The initial until of -1 makes the first call search.
    if (now < last.until && Math::SqrMagnitude(goal - last.to) < far && Math::SqrMagnitude(from - last.from) < far)
        return last.complete;
    const bool found = engine::NavMesh::CalculatePath(from, goal, engine::NavMesh::AllAreas, path);
    last = {from, goal, now + chaseRepathSeconds, found && path.status == engine::NavMeshPathStatus::PathComplete};
    return last.complete;
}

// Called on every frame in which the attack conditions hold, so alreadyAttacked is what spaces out
// grenades and shots. Melee damage is not dealt here but in OnTriggerEnter; running and flying
// kinds only show the marker, which Patrol hides again.
void RatAi::AttackPlayer() {
    if (engine::GameObject* marker = attackFeedBackSprite.Get()) marker->SetActive(true);
    switch (mainType) {
        case eRatType::Melee: ChasePlayer(); break;
        case eRatType::Bomber:
            if (const engine::Transform* robot = player.Get()) transform()->LookAt(robot->position());
            // The handle is kept so that OnEnable can tell a throw in progress from one cut off by
            // deactivation.
            if (!alreadyAttacked) grenadeRoutine = StartCoroutine(ThrowGrenade());
            break;
        case eRatType::Shooter:
            if (!alreadyAttacked && firstAttack) Shoot();
            break;
        case eRatType::Running:
        case eRatType::Flying: break;
    }
}

// --- attacks ---

void RatAi::OnTriggerEnter(engine::Collider& other) {
    // The push flag doubles as the cooldown: further contacts are ignored until ResumeAfterContact
    // clears it.
    if (mainType != eRatType::Melee || !other.CompareTag("Player") || push) return;
    PlayAnimState("Attack");
    push = true;
    const Vector3 robot = player ? player->position() : other.transform()->position();
    // Normalized with the height still in it and flattened afterwards, so a height difference
    // weakens the push: an offset of (3, 4, 0) becomes (0.6, 0.8, 0) and pushes with 0.6 of
    // pushForce.
    Vector3 direction = Math::Normalized(robot - transform()->position());
    direction.y = 0;
    if (RobotController* controller = RobotController::Instance())
        controller->Push(Vector3(direction.x * pushForce, 0, direction.z * pushForce));
    if (PlayerStates* vitals = PlayerStates::Instance()) vitals->TakeDamage(static_cast<float>(damage));
    if (AgentUsable()) agent->SetIsStopped(true);
    // Runs ResumeAfterContact, which restarts the agent stopped just above and allows the next
    // hit.
    Invoke("Resume", meleeRecovery);
}

void RatAi::ResumeAfterContact() {
    // If a pause or sleep began during the recovery, the agent stays stopped and Release restarts
    // it later. The push flag is cleared either way, or contact damage would never work again.
    if (AgentUsable() && !IsHalted()) agent->SetIsStopped(false);
    push = false;
}

void RatAi::Shoot() {
    if (engine::ParticleSystem* flash = muszzle.Get()) flash->Play();
    SetAnimBool(shootId, true);
    SetAnimBool(runningId, false);
    // The enemy's own position as destination makes it stand still while it shoots.
    if (AgentUsable()) agent->SetDestination(transform()->position());
    const Vector3 dir = AimDirection();
    LookAlong(dir);
    if (alreadyAttacked) return;
    if (engine::AudioSource* source = audioSource.Get(); source && weaponSound)
        source->PlayOneShot(weaponSound.Get());
    PlayAnimState("Shoot");

    const engine::Quaternion rotation = Math::LookRotation(dir, Math::Up());
    // Like every shot, one with no direction (the robot on the muzzle) is not fired.
    const bool aimed = dir != Vector3(0);
    // Fires one shot from the given muzzle. Every muzzle shares the direction and rotation
    // computed from the main one, so additional muzzles fire parallel to it rather than converging
    // on the robot.
    auto fire = [&](const engine::Transform* muzzle) {
        if (!muzzle || projectile.empty() || !aimed) return;
        engine::GameObject* shot = Pool::Current().Spawn(projectile, muzzle->position(), rotation);
        if (!shot) return;
        if (engine::Rigidbody* body = shot->GetComponent<engine::Rigidbody>())
            body->AddForce(dir * projectileSpeed, engine::ForceMode::Impulse);
        if (Projectile* p = shot->GetComponent<Projectile>()) {
            // Written on every spawn, because a copy from the pool does not know which enemy is
            // firing it.
            p->damage = static_cast<float>(damage);
            p->pushForce = dir * pushForce;
        }
    };
    fire(SpawnPoint ? SpawnPoint.Get() : transform());
    for (const auto& extra : SpawnPointsAdditionals) fire(extra.Get());

    // Set even if nothing could be fired, so an attempt without a target direction also waits out
    // timeBetweenAttacks.
    alreadyAttacked = true;
    Invoke("ResetAttack", timeBetweenAttacks);
}

void RatAi::ResetAttack() { alreadyAttacked = false; }

// One throw from wind-up to cooldown: the next becomes possible after grenadeWindUp plus
// timeBetweenAttacks.
engine::Routine RatAi::ThrowGrenade() {
    // Set before the first wait, because AttackPlayer keeps running during the wind-up and would
    // start a second throw.
    alreadyAttacked = true;
    if (AgentUsable()) agent->SetDestination(transform()->position());
    PlayAnimState("Grenade");
    co_await engine::WaitForSeconds(grenadeWindUp);

    // Read after the wind-up, so the grenade leaves from where the hand is now.
    const engine::Transform* hand = SpawnPoint ? SpawnPoint.Get() : transform();
    // Pooled: bombers throw all through a fight.
    engine::GameObject* grenade =
        grenadePrefab.empty() ? nullptr : Pool::Current().Spawn(grenadePrefab, hand->position(), hand->rotation());
    engine::Rigidbody* body = grenade ? grenade->GetComponent<engine::Rigidbody>() : nullptr;
    if (body && player) {
        body->AddRelativeTorque(Vector3(10, 0, 10));
        const Vector3 from = hand->position();
        const Vector3 to = player->position();
        const Vector3 h = Math::Normalized(to - from);
        const float force = grenadeThrowForce;
        // Flight time if the straight distance were covered at the throw force as speed; the arc
        // below is built to arrive after exactly this time.
        const float t = Math::Distance(from, to) / force;
        // Written as a negation so that NaN is caught too: zero force gives infinity, or NaN at
        // zero distance, and a robot at the hand gives 0, by which the arc would divide.
        if (!(t > 0) || !std::isfinite(t)) {
            // No flight time to aim by (no throw force, or the robot at the hand): it drops.
            engine::Log::Warning("RatAi: " + name() + " cannot throw with force " + std::to_string(force) +
                                 " over " + std::to_string(Math::Distance(from, to)) + " m");
        } else {
            const float g = std::abs(engine::Physics::gravity().y);
            // The horizontal parts cover the ground distance in t, and the vertical part makes up
            // the height difference plus the fall in that time. For 10 units on level ground with
            // force 5 and gravity 10, t is 2 and the upward speed is (0 + 0.5 * 10 * 4) / 2 = 10,
            // which brings it back to the starting height after 2 seconds.
            body->velocity = Vector3(h.x * force, (to.y - from.y + 0.5f * g * t * t) / t, h.z * force);
        }
    }
    if (ratAnim && ratAnim->isActiveAndEnabled()) ratAnim->SetBool(runningId, false);
    co_await engine::WaitForSeconds(timeBetweenAttacks);
    alreadyAttacked = false;
}

// --- pause, sleep, retreat ---

void RatAi::Halt() {
    // Halt and Release only switch the animator and the agent; the flags that say why belong to
    // their callers.
    if (engine::Animator* anim = ratAnim.Get()) anim->SetEnabled(false);
    if (AgentUsable()) agent->SetIsStopped(true);
}

// Checks no flag itself, so a caller must first make sure that no other reason to halt remains.
void RatAi::Release() {
    if (engine::Animator* anim = ratAnim.Get()) anim->SetEnabled(true);
    if (AgentUsable()) agent->SetIsStopped(false);
}

void RatAi::PauseRat() {
    isPaused = true;
    Halt();
}

void RatAi::ResumeRat() {
    isPaused = false;
    // An enemy paused and then put to sleep stays frozen when the pause ends; WakeUp releases it
    // later. WakeUp mirrors this check for the pause.
    if (!asleep) Release();
}

void RatAi::Sleep() {
    asleep = true;
    Halt();
}

void RatAi::WakeUp() {
    asleep = false;
    if (!isPaused) Release();
}

void RatAi::RunAway() {
    // The aim icon is pooled: it goes back rather than being destroyed, and no longer rides on the enemy.
    if (engine::Transform* aim = target.Get()) {
        aim->SetParent(nullptr, true);
        target = nullptr;
        Pool::Return(aim->gameObject());
    }
    ActivateRatUI(false);
    // Only the destination changes here; an enemy that is not halted goes on choosing its
    // behaviour in Update.
    if (AgentUsable()) agent->SetDestination(initialPos);
}

void RatAi::ActivateRatUI(bool active) {
    if (engine::Slider* bar = healthSlider.Get()) bar->gameObject()->SetActive(active);
    if (ArenaManager::InArena()) return;  // arena enemies give nothing: no reward display
    if (engine::GameObject* display = ressourcesGivenObject.Get()) display->SetActive(active);
}

void RatAi::RunOpposite() {
    if (!AgentUsable() || !player) return;
    const Vector3 position = transform()->position();
    // Heads for a point 5 units further along the line away from the robot: an enemy at (2, 0, 0)
    // with the robot at the origin goes to (7, 0, 0).
    agent->SetDestination(position + Math::Normalized(position - player->position()) * 5.0f);
}

// Plain destruction: rewards, kill counts and the OnRatDeath event belong to the other ways out
// and do not run here.
void RatAi::DestroyEnemy() { engine::Destroy(gameObject()); }

void RatAi::HoldForRebake() {
    if (AgentUsable()) agent->SetIsStopped(true);
    engine::Log::Info("Found object with RatAI script: " + gameObject()->name());
}

void RatAi::ResumeAfterRebake() {
    engine::NavMeshHit hit;
    if (engine::NavMesh::SamplePosition(transform()->position(), hit, 1, engine::NavMesh::AllAreas)) {
        // An active agent holds its own place on the surface, so it is warped; without one the
        // transform is moved directly. With no surface within reach, the enemy stays where it is.
        if (AgentUsable()) agent->Warp(hit.position);
        else transform()->SetPosition(hit.position);
    }
    // A paused or sleeping enemy stays stopped; Release restarts it when its halt ends.
    if (AgentUsable() && !IsHalted()) agent->SetIsStopped(false);
}

// --- damage and death ---

void RatAi::TakeDamage(float amount, const Vector3& pushVector, bool isCritical) {
    // Wakes the bosses that Start told to hold their fire.
    firstAttack = true;
    ActivateRatUI(true);
    if (engine::Rigidbody* body = rb.Get()) {
        float resistance = pushResistance;
        // The push is divided by the resistance, so 0 cannot be used and counts as 1, with one
        // warning per enemy. A push of 6 against a resistance of 3 changes the velocity by 2.
        if (resistance == 0) {
            if (!warnedResistance)
                engine::Log::Warning("RatAi: " + name() + " has pushResistance 0; pushed as with 1");
            warnedResistance = true;
            resistance = 1;
        }
        const Vector3 velocityChange = pushVector / resistance;
        if (play::IsFinite(velocityChange)) body->AddForce(velocityChange, engine::ForceMode::VelocityChange);
    }
    // The full amount is counted, even beyond the health left: a hit of 50 on 10 health adds 50.
    // Hits on an enemy already dead add nothing.
    if (!isDead) CombatStats::Current().AddDamage(amount);
    currentHealth -= amount;
    if (!floatingTextPrefab.empty()) {
        const Vector3 at = transform()->position() + runtime().random().InsideUnitSphere() * 3.0f;
        if (FloatingText* number = FloatingText::Spawn(floatingTextPrefab, at))
            number->SetDamage(UIManager::ConvertValue(amount, "F2", "F0"), isCritical);
    }
    // Testing isDead here as well makes Die run once, however many hits land after the fatal one.
    if (currentHealth > 0 || isDead) {
        if (engine::Slider* bar = healthSlider.Get()) bar->SetValue(currentHealth);
        return;
    }
    Die();
}

void RatAi::Die() {
    // Set first: whatever the death sets off in turn (a level-up, an event) may hit again.
    isDead = true;
    HapticManager::Haptic(HapticTypes::HeavyImpact);
    // Detached first, because a child would be destroyed together with the enemy.
    if (engine::GameObject* effect = deathEffect.Get()) {
        effect->transform()->SetParent(nullptr);
        effect->SetActive(true);
    }
    CombatStats::Current().AddKill(type);
    // In the arena a kill gives nothing; it still counts through the removal.
    if (!ArenaManager::InArena()) GiveDeathRewards();
    RemoveRat();
    // Missions advance for arena kills too, one step for each listed id: a MeeleeZ1_Normal kill
    // advances two. The type is read after RemoveRat has asked for destruction, so this relies on
    // the object outliving that call.
    if (MissionManager* missions = MissionManager::Instance())
        for (std::string_view id : MissionIds(type)) missions->MissionStep(id, 1);
}

void RatAi::GiveDeathRewards() {
    const Vector3 at = transform()->position();
    // Flyers, the later bosses and satellites leave no power-up.
    const int species = static_cast<int>(type);
    // Depends on the order of eRat: the skipped range runs from Flying_Normal (25) to Satellite
    // (31). Boss, at 24, lies just before it and does leave a power-up.
    if (species < static_cast<int>(eRat::Flying_Normal) || species > static_cast<int>(eRat::Satellite))
        if (AdsManager* ads = AdsManager::Instance()) ads->SpawnPowerUp(at);
    // Computed once, so the number shown and the experience credited agree.
    const int experience = ExperienceReward();
    if (!floatingTextXPPrefab.empty())
        if (FloatingText* number = FloatingText::Spawn(floatingTextXPPrefab, at - Vector3(0, 1.1f, 0)))
            number->SetXP(std::to_string(experience));
    if (LevelManager* level = LevelManager::Instance()) level->IncreaseXP(experience);

    ResourcesManager* wallet = ResourcesManager::Instance();
    const DataManager* store = DataManager::Instance();
    const RessourcesData* icons = store ? store->RessourcesDataCurrent.Get() : nullptr;
    for (size_t j = 0; j < givenResources.size(); ++j) {
        const Currency& line = givenResources[j];
        if (line.amount == 0) continue;
        const int n = RewardAmount(line.amount);
        const bool meat = line.category == ResourceType::meat;
        if (!floatingTextMeatPrefab.empty()) {
            // Lines 1 to 3 stack above the first, which shows just over the body.
            const float rise = j == 1 ? 3.0f : j == 2 ? 5.0f : j == 3 ? 7.0f : 1.0f;
            if (FloatingText* number = FloatingText::Spawn(floatingTextMeatPrefab, at + Vector3(0, rise, 0))) {
                number->SetDamage(UIManager::ConvertValue(static_cast<float>(n), "F2", "F0"), false);
                number->SetIcon(icons ? icons->GetIcon(line.category) : SpriteRef{}, meat);
            }
        }
        // Without a wallet the numbers still appear, but nothing is credited.
        if (!wallet) continue;
        if (meat) wallet->AddMeatStock(n);
        else wallet->AddRessources(line.category, static_cast<float>(n));
    }

    if (engine::AudioSource* source = audioSource.Get(); source && source->enabled() && DeathSound)
        source->PlayOneShot(DeathSound.Get());
    // Pickups scale with the ad multiplier alone: an amount of 3 with a factor of 2 spawns 6. Item
    // drops below are not multiplied.
    const int dropFactor = Math::RoundToInt(AdsManager::powerUpRessources);
    for (const Drops& line : dropResources)
        for (int i = 0; i < line.amount * dropFactor; ++i) SpawnDrop(line.prefab);
    for (const DropsItem& line : dropItems)
        if (!ItemsManager::isItemUnlocked(line.item)) SpawnDrop(line.prefab);
}

// Each bonus is rounded on its own before it is added: with xpGiven 2, two bonuses of 25 percent
// give 0.5 each, round to 0 and add nothing. With xpGiven 100 and bonuses of 10 and 20 percent, x
// is 130, doubled to 260 by the perk.
int RatAi::ExperienceReward() const {
    const float base = static_cast<float>(xpGiven);
    int x = xpGiven;
    if (const BMData* market = play::CurrentBMData()) {
        const float bonus = market->bmUpgradeData.xp.CurrentValue();
        if (bonus > 0) x += PercentOf(bonus, base);
    }
    if (Prefs().HasKey("PowerUpValuexp")) x += PercentOf(static_cast<float>(Prefs().GetInt("PowerUpValuexp")), base);
    if (const int skill = QuestManager::SkillCount(QuestManager::eSkillsReward::xpBonus); skill != 0)
        x += PercentOf(static_cast<float>(skill), base);
    // Only the key's presence counts; its stored value is not read.
    if (Prefs().HasKey("DOUBLE_XP")) x *= 2;
    return x * Math::RoundToInt(AdsManager::powerUpXp);
}

// Unlike experience, this ignores the market and skill bonuses. An amount of 20 with a 50 percent
// power-up becomes 30, and 60 with an ad multiplier of 2.
int RatAi::RewardAmount(int amount) {
    int n = amount;
    if (Prefs().HasKey("PowerUpValueressources"))
        n += PercentOf(static_cast<float>(Prefs().GetInt("PowerUpValueressources")), static_cast<float>(n));
    return n * Math::RoundToInt(AdsManager::powerUpRessources);
}

void RatAi::SpawnDrop(const PrefabRef& prefab) const {
    if (prefab.empty()) return;
    engine::Random& random = runtime().random();
    const Vector3 at = transform()->position();
    const Vector3 r = random.InsideUnitSphere();
    const float turn = static_cast<float>(random.Range(-180, 180));
    // Pickups churn with every kill: pooled copies.
    Pool::Current().Spawn(prefab, Vector3(at.x + 2 * r.x, at.y + 2, at.z + 2 * r.z), Math::Euler(0, turn, 0));
}

void RatAi::RemoveRat() {
    // Shared with RemoveRatWithoutReward: whichever runs first wins, and a second call does
    // nothing.
    if (removed) return;
    removed = true;
    // Done before the event below, so its listeners already find the registry and the targeting
    // without this enemy.
    Unregister();
    const std::string ratPassKey = ItemsManager::TypeName(ItemsManager::CollectableItemType::RatPass) + "unlocked";
    if (Prefs().HasKey(ratPassKey)) {
        // Kills are counted per species, under a key such as "ratKilledBoss", and only while the
        // pass key exists. Renaming a species would start its count from zero.
        const std::string key = "ratKilled" + std::string(ToString(type));
        const int kills = Prefs().GetInt(key, 0) + 1;
        Prefs().SetInt(key, kills);
        if (RatsManager* registry = RatsManager::Instance()) registry->CheckRatsChestQuest(type, kills);
    }
    if (QuestManager* quests = QuestManager::Instance()) quests->UpdateQuestProgress(Quest::QuestType::KillRats, type, 1);
    // Repeated here because this method is public and can be reached without Die.
    isDead = true;
    // Raised before the destruction is requested, so listeners receive a pointer they can still
    // use during the call.
    OnRatDeath.Invoke(this);
    engine::Destroy(gameObject());
}

// Takes the enemy out quietly: no kill count, no quest progress and no OnRatDeath event.
void RatAi::RemoveRatWithoutReward() {
    if (removed) return;
    removed = true;
    Unregister();
    isDead = true;
    engine::Destroy(gameObject());
}

void RatAi::ApplyPassiveDamage(float duration, float interval, int amount) {
    // A new effect replaces the running one instead of stacking. The old routine must be stopped,
    // or its end would clear the flag while the new one is still ticking.
    if (isApplyingPassiveDamage) StopCoroutine(passiveDamageRoutine);
    isApplyingPassiveDamage = true;
    passiveDamageRoutine = StartCoroutine(PassiveDamage(duration, interval, amount));
}

// The amount is dealt per tick, the first one at once: duration 3 with interval 1 hits at 0, 1 and
// 2 seconds. The interval must be above zero, since it alone advances the timer.
engine::Routine RatAi::PassiveDamage(float duration, float interval, int amount) {
    float timer = 0;
    while (timer < duration) {
        timer += interval;
        TakeDamage(static_cast<float>(amount), Vector3(0), false);
        co_await engine::WaitForSeconds(interval);
    }
    isApplyingPassiveDamage = false;
}

// --- helpers ---

void RatAi::Unregister() {
    // Targeting knows the enemy by its transform, the registry by its game object, as Start added
    // it.
    if (AttackRange* range = AttackRange::Instance()) range->RemoveEnemy(transform());
    if (RatsManager* registry = RatsManager::Instance()) registry->RemoveRat(gameObject());
}

void RatAi::FillRewardDisplay() {
    const engine::GameObject* display = ressourcesGivenObject.Get();
    if (!display || ArenaManager::InArena()) return;
    const DataManager* store = DataManager::Instance();
    const RessourcesData* data = store ? store->RessourcesDataCurrent.Get() : nullptr;
    const engine::Transform* lines = display->transform();
    // Reward line i is shown by child i of the display, whose own children are the icon first and
    // the text second.
    for (size_t i = 0; i < givenResources.size(); ++i) {
        const Currency& line = givenResources[i];
        if (line.amount <= 0) continue;
        // Too few rows for the rewards: the remaining lines go unshown, though they are still
        // credited at death.
        if (static_cast<int>(i) >= lines->childCount()) {
            engine::Log::Warning("RatAi: " + name() + " shows " + std::to_string(lines->childCount()) +
                                 " reward lines of " + std::to_string(givenResources.size()));
            return;
        }
        engine::Transform* row = lines->GetChild(static_cast<int>(i));
        row->gameObject()->SetActive(true);
        if (row->childCount() > 0 && data)
            if (auto* icon = row->GetChild(0)->gameObject()->GetComponent<engine::Image>())
                icon->sprite = data->GetIcon(line.category);
        if (row->childCount() > 1)
            if (auto* text = row->GetChild(1)->gameObject()->GetComponent<engine::Text>())
                text->SetText(UIManager::ConvertValue(static_cast<float>(line.amount), "F0", "F0"));
    }
}

void RatAi::LookAlong(const Vector3& dir) { transform()->SetRotation(Math::LookRotation(dir, Math::Up())); }

Vector3 RatAi::AimDirection() const {
    const engine::Transform* muzzle = SpawnPoint ? SpawnPoint.Get() : transform();
    if (!player) return Vector3(0);
    // A fixed raise over the root flies over a body shorter than it: aim at the body's centre.
    const engine::Collider* body = playerBody.Get();
    // The collider's centre is in its own local space, so it is transformed to follow the robot's
    // position, rotation and scale.
    const Vector3 aim = body ? body->transform()->TransformPoint(body->center) : player->position() + Vector3(0, aimHeight, 0);
    return Math::Normalized(aim - muzzle->position());
}

bool RatAi::PlayerInSafeZone() const {
    const PlayerStates* vitals = PlayerStates::Instance();
    // Without a PlayerStates instance the robot counts as outside the safe zone.
    return vitals && vitals->isInSafeZone;
}

// Tested before each command to the agent, which may be absent or disabled at any time.
bool RatAi::AgentUsable() const {
    const engine::NavMeshAgent* a = agent.Get();
    return a && a->isActiveAndEnabled();
}

void RatAi::SetAnimBool(int id, bool value) const {
    if (engine::Animator* anim = ratAnim.Get(); anim && anim->gameObject()->activeInHierarchy())
        anim->SetBool(id, value);
}

void RatAi::PlayAnimState(const char* state) const {
    // Starts from time 0, so an attack repeated during its own animation plays from the beginning
    // again.
    if (engine::Animator* anim = ratAnim.Get(); anim && anim->gameObject()->activeInHierarchy())
        anim->Play(state, -1, 0);
}
