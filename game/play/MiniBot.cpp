/*
 * Drives a small helper bot that either shoots enemies or gathers money. Start places it and reads
 * its stats, then sets a collector's repeating search or the leg animators going. Update walks it
 * towards followTarget; a shooter also fires at attackTarget, chosen from a list that the trigger
 * events fill. A collector's search points followTarget at the nearest money or back at the robot,
 * and what it gathers sits in stock until DropToCollectInstant empties it. The lists hold handles
 * that can go dead, so they are pruned before a choice is made from them.
 */
#include "game/play/MiniBot.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/physics/Physics.h"
#include "engine/scene/physics/Rigidbody.h"
#include "game/play/PlayerStates.h"
#include "game/play/Projectile.h"
#include "game/play/RatAi.h"
#include "game/play/RobotController.h"
#include "game/state/GameManager.h"
#include "game/state/ResourcesManager.h"
#include "game/state/services/HapticManager.h"
#include "game/world/Collectables.h"

namespace {

using engine::Vector3;

// An object waiting to be destroyed can still be reached through a pointer, so it has to count as
// gone too.
bool Gone(const engine::GameObject* go) { return !go || go->IsDestroyPending(); }

bool PlayerInSafeZone() {
    const PlayerStates* vitals = PlayerStates::Instance();
    return vitals && vitals->isInSafeZone;
}

// The boost's extra share in percent, only when it is positive.
float BoostFactor(float percent) { return percent > 0 ? 1 + percent / 100 : 1; }

// A destination change smaller than this is not worth a new path.
constexpr float kRepathDistance = 0.1f;

}  // namespace

// Start repeats the search and Shoot ends its cooldown through these names, so the strings must
// match.
void MiniBot::Awake() {
    ExposeMethod("SearchForRessources", [this] { SearchForRessources(); });
    ExposeMethod("ResetAttack", [this] { ResetAttack(); });
}

void MiniBot::Start() {
    agent = GetComponent<engine::NavMeshAgent>();
    const GameManager* hub = GameManager::Instance();
    const Vector3 respawn = hub ? hub->GetRespawnPosition() : transform()->position();
    engine::Log::Info("MiniBot " + name() + " respawn point (" + std::to_string(respawn.x) + ", " +
                      std::to_string(respawn.y) + ", " + std::to_string(respawn.z) + ")");
    gameObject()->SetActive(false);
    transform()->SetPosition(respawn);
    gameObject()->SetActive(true);
    originalPosition = respawn;
    if (engine::NavMeshAgent* a = agent.Get()) a->SetEnabled(true);
    audioSource = GetComponent<engine::AudioSource>();
    // Market data set beforehand wins over the hub's. It has to be known before SetUpData, which
    // adds its upgrades.
    if (!mrData && hub) mrData = hub->GetMRData();
    projectilePool = projectile.empty() ? Pool::none : Pool::Current().Resolve(projectile);
    SetUpData();
    if (botType == Type::Collector) {
        InvokeRepeating("SearchForRessources", 0, searchInterval);
    } else {
        speedParameter = engine::Animator::StringToHash("speed");
        StartCoroutine(StartLegs());
    }
}

void MiniBot::SetUpData() {
    const MiniRobot* asset = miniRobot.Get();
    if (!asset) {
        engine::Log::Warning("MiniBot " + name() + ": no mini-robot asset; its stats stay as they are");
        return;
    }
    const MiniRobotData& m = asset->miniRobotData;
    const MRData* market = mrData.Get();
    // Reads one upgrade by member pointer; with no market data each upgrade counts as 0 and the
    // mini robot's own values stand.
    auto boost = [market](MRUpgradeProperty MRUpgradeData::*field) {
        return market ? (market->mrUpgradeData.*field).CurrentValue() : 0.0f;
    };
    // The sum is rounded before the percentage is applied: 10 + 2.4 gives 12, and a boost of 50
    // makes it 18.
    damage = engine::Math::Round(m.damage.CurrentValue() + boost(&MRUpgradeData::damage)) *
             BoostFactor(boost(&MRUpgradeData::damageboost));
    const float speed = (m.speed.CurrentValue() + boost(&MRUpgradeData::speed)) *
                        BoostFactor(boost(&MRUpgradeData::speedboost));
    if (engine::NavMeshAgent* a = agent.Get()) a->SetSpeed(speed);
    maxStock = engine::Math::Round(m.stock.CurrentValue() + boost(&MRUpgradeData::capacity));
    pushForce = engine::Math::Round(m.push.CurrentValue() + boost(&MRUpgradeData::push));
    // The boost enlarges the cut, not the interval: 1 second with a firerate of 0.2 and a boost of
    // 50 gives 1 - 0.2 * 1.5 = 0.7. fireRate is therefore a waiting time, and a smaller value
    // shoots faster.
    const float interval = timeBetweenAttacks - boost(&MRUpgradeData::firerate) *
                                                    BoostFactor(boost(&MRUpgradeData::firerateboost));
    // NaN (a broken boost) and anything too short both give the shortest interval.
    fireRate = interval >= minFireRate ? interval : minFireRate;
    // Gathering never grows the stack list in play.
    if (botType == Type::Collector && maxStock > 0) stock.reserve(static_cast<size_t>(std::min(maxStock, 4096.0f)));
}

void MiniBot::TeleportToPosition(const Vector3& position) {
    if (engine::NavMeshAgent* a = agent.Get()) {
        a->Warp(position);
        // Makes Walk send a destination again, even one close to the last it sent before the jump.
        hasDestination = false;
    }
}

// --- every frame ---

void MiniBot::Update() {
    // A new target is picked here only when an entry was dropped, since CheckEnemys also turns the
    // bot when none is left.
    if (botType == Type::Shooter && PruneEnemies()) CheckEnemys();
    // Shooting sits inside the follow check: a bot with nothing to follow gets no new destination
    // and holds its fire.
    if (const engine::Transform* follow = followTarget.Get()) {
        Walk(*follow);
        if (!alreadyAttacked && attackTarget && !PlayerInSafeZone()) Shoot();
    }
    if (botType == Type::Shooter) UpdateLegs();
}

void MiniBot::Walk(const engine::Transform& target) {
    engine::NavMeshAgent* a = agent.Get();
    if (!a || !a->isActiveAndEnabled()) return;
    const Vector3 here = transform()->position();
    const Vector3 goal = target.position();
    const Vector3 dir = engine::Math::Normalized(goal - here);
    // Stops short of the goal: with a desiredDistance of 2 and a goal 10 away, it heads for the
    // point 8 ahead.
    Vector3 destination = goal - dir * desiredDistance;
    // Close in: inside the near radius it keeps walking on along its line, so a collector steps
    // onto a pickup and a companion the robot walks into passes it instead of backing into it.
    if (glm::distance(here, goal) <= offsetDistance) destination = here + dir * offsetDistance;
    // A walker heads for the ground under a target above it (a coin still in its hop), not for the air.
    destination.y = std::min(destination.y, here.y);
    // Measured from the last destination sent, so slow drift adds up: steps of 0.04 bring a new
    // path at the third, at 0.12.
    if (hasDestination && glm::distance(destination, lastDestination) < kRepathDistance) return;
    hasDestination = a->SetDestination(destination);
    lastDestination = destination;
}

void MiniBot::UpdateLegs() {
    const engine::NavMeshAgent* a = agent.Get();
    const float top = a ? a->speed() : 0.0f;
    // The share of top speed, so 2 out of 4 gives 0.5; a top speed of 0 must not reach the
    // division.
    const float value = top != 0 ? engine::Math::Magnitude(a->velocity()) / top : 0.0f;
    for (const auto& leg : legAnimators)
        if (engine::Animator* animator = leg.Get(); animator && animator->isActiveAndEnabled())
            animator->SetFloat(speedParameter, value);
}

engine::Routine MiniBot::StartLegs() {
    legAnimators.clear();
    for (const auto& leg : legs)
        if (const engine::GameObject* go = leg.Get())
            if (auto* animator = go->GetComponent<engine::Animator>()) legAnimators.emplace_back(animator);
    // One after another, so the legs swing out of step.
    for (const auto& leg : legAnimators) {
        // Fetched from the handle at each turn, because an animator may have gone during the
        // waits. UpdateLegs skips those not yet enabled.
        if (engine::Animator* animator = leg.Get()) animator->SetEnabled(true);
        co_await engine::WaitForSeconds(legStartSpacing);
    }
}

// --- shooter ---

Vector3 MiniBot::AimPoint(const engine::Transform& target) const {
    // The raise alone flies over a body shorter than it: aim at the centre of its solid collider.
    for (const auto& c : target.gameObject()->Components()) {
        // Only the target's own components are looked at, not its children's, and the first solid,
        // enabled collider decides. Its centre is local, hence TransformPoint.
        const auto* collider = dynamic_cast<const engine::Collider*>(c.get());
        if (collider && !collider->isTrigger && collider->enabled())
            return target.TransformPoint(collider->center);
    }
    return target.position() + Vector3(0, aimRaise, 0);
}

void MiniBot::Shoot() {
    const engine::Transform* target = attackTarget.Get();
    if (!target) return;
    if (engine::ParticleSystem* flash = muszzle.Get()) flash->Play();
    const engine::Transform* muzzle = SpawnPoint ? SpawnPoint.Get() : transform();
    const Vector3 aim = engine::Math::Normalized(AimPoint(*target) - muzzle->position());
    if (engine::Math::SqrMagnitude(aim) > 0) transform()->SetRotation(engine::Math::LookRotation(aim, engine::Math::Up()));
    if (alreadyAttacked) return;
    if (engine::AudioSource* source = audioSource.Get(); source && weaponSound) source->PlayOneShot(weaponSound.Get());
    // The bot's damage and push are written on the projectile after launch. If none comes back,
    // the cooldown below still starts.
    if (Projectile* shot = Projectile::Launch(projectilePool, muzzle->position(), aim, projectileSpeed,
                                              engine::ForceMode::Impulse)) {
        shot->damage = damage;
        shot->pushForce = aim * pushForce;
    }
    alreadyAttacked = true;
    Invoke("ResetAttack", fireRate);
}

void MiniBot::OnTriggerEnter(engine::Collider& other) {
    if (botType != Type::Shooter || !other.CompareTag("Rat")) return;
    // The RatAi's transform stands for the whole enemy, whichever of its colliders came in.
    // OnTriggerExit looks it up the same way, so both name the same entry.
    RatAi* ai = other.gameObject()->GetComponentInParent<RatAi>();
    engine::Transform* enemy = ai ? ai->transform() : other.transform();
    // An enemy with several colliders is one entry.
    for (const Enemy& e : enemyTransforms)
        if (e.transform == enemy) return;
    enemyTransforms.push_back(Enemy{enemy, ai});
    // The newest arrival is shot at first; CheckEnemys later falls back to the one longest in the
    // list.
    attackTarget = enemy;
}

void MiniBot::OnTriggerExit(engine::Collider& other) {
    if (botType != Type::Shooter || !other.CompareTag("Rat")) return;
    RatAi* ai = other.gameObject()->GetComponentInParent<RatAi>();
    RemoveEnemy(ai ? ai->transform() : other.transform());
}

void MiniBot::RemoveEnemy(engine::Transform* enemy) {
    std::erase_if(enemyTransforms, [enemy](const Enemy& e) { return e.transform.Get() == enemy; });
    CheckEnemys();
}

// True when something was removed. A dead rat is dropped even while its object is still active; an
// entry with no RatAi is judged by its object alone.
bool MiniBot::PruneEnemies() {
    return std::erase_if(enemyTransforms, [](const Enemy& e) {
               const engine::Transform* t = e.transform.Get();
               if (!t || Gone(t->gameObject()) || !t->gameObject()->activeInHierarchy()) return true;
               const RatAi* ai = e.ai.Get();
               return ai && ai->isDead;
           }) > 0;
}

void MiniBot::CheckEnemys() {
    PruneEnemies();
    if (!enemyTransforms.empty()) {
        attackTarget = enemyTransforms.front().transform;
        return;
    }
    attackTarget = nullptr;
    FaceFollowTarget();
}

void MiniBot::FaceFollowTarget() {
    const engine::Transform* follow = followTarget.Get();
    if (!follow) return;
    Vector3 to = follow->position() - transform()->position();
    to.y = 0;  // upright again after aiming up or down
    // Straight above or below, nothing is left once the height is removed, and there is no
    // direction to turn to.
    if (engine::Math::SqrMagnitude(to) > 1e-10f) transform()->SetRotation(engine::Math::LookRotation(to, engine::Math::Up()));
}

// --- collector ---

void MiniBot::SearchForRessources() {
    // A full collector goes back to the robot and looks for nothing until some stock is gone.
    if (IsStockMax()) {
        FollowRobot();
        return;
    }
    PruneStock();
    std::erase_if(resourcesTransforms, [](const engine::Handle<engine::Transform>& t) {
        if (!t || Gone(t->gameObject()) || !t->gameObject()->activeInHierarchy()) return true;
        const auto* pickup = t->gameObject()->GetComponent<Collectables>();
        return !pickup || pickup->collected;
    });
    // The last chosen pickup is still there, so the search ends; a nearer one does not draw the
    // bot away.
    if (!resourcesTransforms.empty()) return;

    const Vector3 here = transform()->position();
    engine::Physics::OverlapSphere(here, searchRadius, nearby);
    engine::Transform* closest = nullptr;
    float closestDistance = 0;
    bool sawMoney = false;
    for (engine::Collider* c : nearby) {
        if (!c->CompareTag("Collectables")) continue;
        const auto* pickup = c->gameObject()->GetComponent<Collectables>();
        if (!pickup || pickup->collect != ResourceType::money || pickup->collected) continue;
        sawMoney = true;
        // Squared distances order the same way, 9 before 16 as 3 before 4, and need no square
        // root.
        const float d = engine::Math::SqrMagnitude(c->transform()->position() - here);
        if (!closest || d < closestDistance) {
            closest = c->transform();
            closestDistance = d;
        }
    }
    // Once a search, not once a candidate: a field of coins would flood the log five times a second.
    if (sawMoney) engine::Log::Info("Mini robot collect money");
    if (closest) {
        resourcesTransforms.clear();
        resourcesTransforms.emplace_back(closest);
        followTarget = closest;
        if (engine::Log::Wants(engine::LogLevel::Info))
            engine::Log::Info("Closest object with tag: " + closest->gameObject()->name());
        return;
    }
    FollowRobot();
}

void MiniBot::FollowRobot() {
    if (RobotController* robot = RobotController::Instance()) {
        followTarget = robot->transform();
        return;
    }
    engine::Log::Error("RobotController.Instance is null.");
}

bool MiniBot::HasStock() const {
    return std::any_of(stock.begin(), stock.end(), [](const engine::Handle<Collectables>& c) {
        return c && !Gone(c->gameObject());
    });
}

void MiniBot::PruneStock() {
    std::erase_if(stock, [](const engine::Handle<Collectables>& c) { return !c || Gone(c->gameObject()); });
}

void MiniBot::AddToStock(Collectables* item) {
    if (!item || Gone(item->gameObject())) {
        engine::Log::Error("Attempted to add a null or destroyed Collectable to the stock.");
        return;
    }
    PruneStock();
    std::erase_if(resourcesTransforms, [](const engine::Handle<engine::Transform>& t) { return !t; });
    ++currentTargetIndex;
    stock.emplace_back(item);
    // The next search looks for a new pickup.
    resourcesTransforms.clear();
}

void MiniBot::RemoveFromStock(Collectables* item) {
    if (!item || Gone(item->gameObject())) {
        engine::Log::Error("Attempted to remove a null or destroyed Collectable from the stock.");
        return;
    }
    std::erase(stock, engine::Handle<Collectables>(item));
    // The index restarts only with an empty stack: after three additions and one removal it is
    // still 3.
    if (stock.empty()) currentTargetIndex = 0;
}

void MiniBot::DropToCollectInstant(engine::Transform* target, bool collect) {
    PruneStock();
    ResourcesManager* wallet = ResourcesManager::Instance();
    if (wallet) wallet->PlayDropSound(static_cast<int>(stock.size()));
    // Newest first, each taken off the end of the list, so the walk needs no copy of it.
    while (!stock.empty()) {
        const engine::Handle<Collectables> item = stock.back();
        stock.pop_back();
        if (!item || Gone(item->gameObject())) continue;
        HapticManager::Haptic(HapticTypes::LightImpact);
        item->StartDrop(target, collect);
        // One money per dropped item: three items with collect set add 3, and with collect false
        // nothing is added.
        if (collect && wallet) wallet->AddRessources(ResourceType::money, 1);
    }
    currentTargetIndex = 0;
    PruneStock();
}

engine::Transform* MiniBot::SlotFor(int index) const {
    if (targetPositions.empty() || index < 0) return nullptr;
    // Indexes past the end share the last slot: with 4 slots, index 6 gives slot 3.
    const size_t i = std::min(static_cast<size_t>(index), targetPositions.size() - 1);
    return targetPositions[i].Get();
}

engine::Transform* MiniBot::StackHolder() const {
    return transform()->childCount() > 0 ? transform()->GetChild(0) : transform();
}
