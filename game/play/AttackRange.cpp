/*
 * Tracks the enemies inside a trigger volume that follows the weapon, and at a fixed interval
 * turns them into a distance-sorted target list shared with the robot controller. Trigger enter
 * and exit change who is listed; the refresh drops unusable entries, sorts the rest, refills the
 * targets, moves the aim icons and starts or stops the weapon. Whether an enemy has an icon is
 * recorded on the enemy itself, so adding or removing one twice does nothing more. Start resolves
 * the icon pool that the refresh spawns from.
 */
#include "game/play/AttackRange.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/media/Animator.h"
#include "engine/scene/physics/Physics.h"
#include "game/play/OffScreenOptimizer.h"
#include "game/play/PlayerStates.h"
#include "game/play/RatAi.h"
#include "game/play/WeaponManager.h"
#include "game/state/GameManager.h"
#include "game/state/SceneInstance.h"
#include "game/world/QuestManager.h"

namespace {

const PlayerData* Player() {
    const GameManager* hub = GameManager::Instance();
    return hub ? hub->GetPlayerData() : nullptr;
}

// The assigned weapon wins over the global instance; both can be missing, so callers test the
// result.
WeaponManager* Gun(const engine::Handle<WeaponManager>& own) {
    WeaponManager* w = own.Get();
    return w ? w : WeaponManager::Instance();
}

}  // namespace

void AttackRange::Awake() {
    if (!ClaimInstance(instance, this)) {
        engine::Log::Warning("AttackRange: a second instance on \"" + name() + "\" removes itself");
        return;
    }
    // The name must match the one Start passes to InvokeRepeating.
    ExposeMethod("SetClosestEnemyAsTarget", [this] { SetClosestEnemyAsTarget(); });
}

void AttackRange::Start() {
    // An instance that lost the claim in Awake must not start a second refresh.
    if (instance.Get() != this) return;
    iconPool = Pool::Current().Resolve(targetIcon);
    aimParameter = engine::Animator::StringToHash("Aim");
    ChangeMaxTarget();
    // The controller receives the shared list itself, so later code clears and refills it in
    // place; replacing the pointer would leave the controller with the old list.
    if (RobotController* robot = RobotController::Instance()) robot->SetEnemyTransform(enemyTargetedTransforms);
    InvokeRepeating("SetClosestEnemyAsTarget", 0, refreshInterval);
}

void AttackRange::Update() {
    if (const WeaponManager* w = Gun(weaponManager)) transform()->SetPosition(w->transform()->position());
}

// With a boosted attack radius of 3 and a weapon range of 5, x and z become 8 while y keeps its
// value. Without player data the radius counts as 0.
void AttackRange::ChangeRange(float weaponRange) {
    const PlayerData* player = Player();
    const float r = QuestManager::WithSkillPercent(player ? player->playerData.attackRadius.currentValue() : 0.0f,
                                                   QuestManager::eSkillsReward::attackRadius);
    const engine::Vector3 s = transform()->localScale();
    transform()->SetLocalScale({r + weaponRange, s.y, r + weaponRange});
}

// An upgrade value of 2.9 gives 2 targets; without player data the previous limit stays.
void AttackRange::ChangeMaxTarget() {
    const PlayerData* player = Player();
    if (!player) return;
    maxTargets = engine::Math::TruncToInt(player->playerData.multipleTarget.currentValue());
}

namespace {

// The enemy a collider belongs to: its behaviour's object, or the collider's own when it has none.
engine::Transform* EnemyOf(engine::Collider& collider, RatAi** ai) {
    *ai = collider.gameObject()->GetComponentInParent<RatAi>();
    return *ai ? (*ai)->transform() : collider.transform();
}

}  // namespace

void AttackRange::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Rat")) return;
    RatAi* ai = nullptr;
    engine::Transform* enemy = EnemyOf(other, &ai);
    // An enemy with several colliders is one entry.
    for (const Enemy& e : enemyTransforms)
        if (e.transform == enemy) return;
    // The newcomer is only listed here; it can become a target and get an icon at the next
    // refresh. A missing OffScreenOptimizer is accepted, and Usable then treats the enemy as on
    // screen.
    enemyTransforms.push_back(Enemy{enemy, ai, enemy->gameObject()->GetComponent<OffScreenOptimizer>()});
}

void AttackRange::OnTriggerExit(engine::Collider& other) {
    if (!other.CompareTag("Rat")) return;
    RatAi* ai = nullptr;
    Forget(EnemyOf(other, &ai));
    CheckEnemys();
}

void AttackRange::Forget(const engine::Transform* enemy) {
    if (!enemy) return;
    for (auto it = enemyTransforms.begin(); it != enemyTransforms.end(); ++it) {
        if (it->transform != enemy) continue;
        // The icon goes first, because the behaviour handle needed to find it is erased with the
        // entry.
        RemoveIcon(it->ai.Get());
        enemyTransforms.erase(it);
        break;
    }
    std::erase(*enemyTargetedTransforms, enemy);
}

// Refreshing at once gives the freed slot to the next nearest enemy instead of leaving it empty
// until the timer fires.
void AttackRange::RemoveEnemy(engine::Transform* enemy) {
    Forget(enemy);
    SetClosestEnemyAsTarget();
}

void AttackRange::CheckEnemys() {
    SetClosestEnemyAsTarget();
    if (enemyTransforms.empty()) {
        if (WeaponManager* w = Gun(weaponManager)) w->StopShooting();
    }
}

void AttackRange::OnPlayerDie() {
    // Icons are removed before the lists are cleared, since IsTargeted reads the target list. The
    // rescan refills only the enemy list; targets return with the next refresh.
    for (const Enemy& e : enemyTransforms)
        if (IsTargeted(e.transform.Get())) RemoveIcon(e.ai.Get());
    enemyTargetedTransforms->clear();
    enemyTransforms.clear();
    RescanVolume();
}

void AttackRange::RescanVolume() {
    const auto* sphere = GetComponent<engine::SphereCollider>();
    if (!sphere || !sphere->enabled()) return;
    const engine::Vector3 s = glm::abs(transform()->lossyScale());
    // The largest axis scales the sphere: radius 0.5 under a scale of (8, 1, 8) gives 4. The
    // absolute value keeps a mirrored scale from shrinking it.
    const float radius = sphere->radius * std::max({s.x, s.y, s.z});
    // One bit for each layer that may collide with this object's layer, so the query follows the
    // same layer rules as the trigger.
    int mask = 0;
    for (int layer = 0; layer < 32; ++layer)
        if (!engine::Physics::GetIgnoreLayerCollision(gameObject()->layer(), layer)) mask |= 1 << layer;
    engine::Physics::OverlapSphere(transform()->TransformPoint(sphere->center), radius, scan, mask,
                                   engine::QueryTriggerInteraction::Collide);
    // Going through OnTriggerEnter applies the same tag filter and keeps an enemy with several
    // colliders to one entry.
    for (engine::Collider* other : scan)
        if (other != sphere) OnTriggerEnter(*other);
}

// A null pointer, which the handle of a vanished enemy yields, counts as untargeted.
bool AttackRange::IsTargeted(const engine::Transform* enemy) const {
    return enemy && std::find(enemyTargetedTransforms->begin(), enemyTargetedTransforms->end(), enemy) !=
                        enemyTargetedTransforms->end();
}

bool AttackRange::Usable(const Enemy& enemy) {
    const engine::Transform* t = enemy.transform.Get();
    if (!t || !t->gameObject()->activeInHierarchy() || t->gameObject()->IsDestroyPending()) return false;
    const OffScreenOptimizer* view = enemy.view.Get();
    return !view || view->IsOn;
}

// Pruning has to come first: the sort below dereferences every remaining transform without a test.
void AttackRange::SetClosestEnemyAsTarget() {
    // A dropped enemy that lives on (off screen, inactive) would otherwise keep its icon untargeted.
    std::erase_if(enemyTransforms, [this](const Enemy& e) {
        if (Usable(e)) return false;
        RemoveIcon(e.ai.Get());
        return true;
    });
    TargetList& targeted = *enemyTargetedTransforms;
    if (enemyTransforms.empty()) {
        targeted.clear();
        if (WeaponManager* w = Gun(weaponManager)) w->StopShooting();
        return;
    }

    // Nearest first; the position breaks ties, so equal distances keep their order.
    const engine::Vector3 here = transform()->position();
    // Pairs of squared distance and index sort without square roots. Squared distances 9, 4, 9
    // become (4,1), (9,0), (9,2), so the entries are taken in the order 1, 0, 2.
    order.clear();
    for (size_t i = 0; i < enemyTransforms.size(); ++i) {
        order.emplace_back(engine::Math::SqrMagnitude(enemyTransforms[i].transform->position() - here), i);
    }
    std::sort(order.begin(), order.end());
    sorted.clear();
    for (const auto& [distance, i] : order) sorted.push_back(std::move(enemyTransforms[i]));
    // Swapping lets both vectors keep their storage; the moved-from entries left in the scratch
    // are cleared at the next refresh.
    enemyTransforms.swap(sorted);

    targeted.clear();
    // A negative limit is raised to 0 before the cast, which would otherwise turn it into a huge
    // count. A limit of 3 with 2 enemies gives 2.
    const size_t count = std::min(static_cast<size_t>(std::max(maxTargets, 0)), enemyTransforms.size());
    for (size_t i = 0; i < count; ++i) targeted.push_back(enemyTransforms[i].transform);
    for (size_t i = count; i < enemyTransforms.size(); ++i) RemoveIcon(enemyTransforms[i].ai.Get());

    if (RobotController* robot = RobotController::Instance()) robot->SetEnemyTransform(enemyTargetedTransforms);
    for (size_t i = 0; i < count; ++i) AddIcon(enemyTransforms[i].ai.Get());
    if (WeaponManager* w = Gun(weaponManager)) w->StartShooting();
}

void AttackRange::AddIcon(RatAi* enemy) {
    // A target that already carries an icon keeps it, so repeated refreshes do not stack icons. If
    // the spawn below fails, `target` stays empty and the next refresh tries again.
    if (!enemy || enemy->target) return;
    if (const PlayerStates* vitals = PlayerStates::Instance(); vitals && vitals->isInSafeZone) return;
    engine::Transform* at = enemy->transform();
    engine::GameObject* icon = Pool::Current().Spawn(iconPool, at->position(), engine::Math::Identity(), at);
    if (!icon) return;
    if (auto* animator = icon->GetComponent<engine::Animator>()) animator->SetBool(aimParameter, true);
    enemy->target = icon->transform();
}

// Does nothing for an enemy without an icon, which lets the refresh call it for everyone beyond
// the limit.
void AttackRange::RemoveIcon(RatAi* enemy) {
    if (!enemy) return;
    engine::Transform* icon = enemy->target.Get();
    if (!icon) return;
    enemy->ActivateRatUI(false);
    if (auto* animator = icon->GetComponent<engine::Animator>()) animator->SetBool(aimParameter, false);
    // Detached from the enemy before the delayed return, so the icon no longer depends on it
    // during those 2 seconds. Clearing `target` right away lets the enemy receive a new icon in
    // the meantime.
    icon->SetParent(nullptr, true);
    enemy->target = nullptr;
    Pool::ReturnAfter(icon->gameObject(), iconRemovalDelay);
}
