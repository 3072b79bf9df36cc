#include "game/play/AttackRange.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/play/PlayerStates.h"
#include "game/play/WeaponManager.h"
#include "game/state/GameManager.h"
#include "game/state/SceneInstance.h"

namespace {

const PlayerData* Player() {
    const GameManager* hub = GameManager::Instance();
    return hub ? hub->GetPlayerData() : nullptr;
}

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
    ExposeMethod("SetClosestEnemyAsTarget", [this] { SetClosestEnemyAsTarget(); });
}

void AttackRange::Start() {
    if (instance.Get() != this) return;
    iconPool = Pool::Current().Resolve(targetIcon);
    ChangeMaxTarget();
    if (RobotController* robot = RobotController::Instance()) robot->SetEnemyTransform(enemyTargetedTransforms);
    InvokeRepeating("SetClosestEnemyAsTarget", 0, refreshInterval);
}

void AttackRange::Update() {
    if (const WeaponManager* w = Gun(weaponManager)) transform()->SetPosition(w->transform()->position());
}

void AttackRange::ChangeRange(float weaponRange) {
    const PlayerData* player = Player();
    const float r = player ? player->playerData.attackRadius.currentValue() : 0.0f;
    const engine::Vector3 s = transform()->localScale();
    transform()->SetLocalScale({r + weaponRange, s.y, r + weaponRange});
}

void AttackRange::ChangeMaxTarget() {
    const PlayerData* player = Player();
    if (!player) return;
    maxTargets = engine::Math::TruncToInt(player->playerData.multipleTarget.currentValue());
}

void AttackRange::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Rat")) return;
    engine::Transform* enemy = other.transform();
    // An enemy with several colliders is one entry.
    if (std::find(enemyTransforms.begin(), enemyTransforms.end(), enemy) != enemyTransforms.end()) return;
    enemyTransforms.emplace_back(enemy);
}

void AttackRange::OnTriggerExit(engine::Collider& other) {
    if (!other.CompareTag("Rat")) return;
    Forget(other.transform());
    CheckEnemys();
}

void AttackRange::Forget(engine::Transform* enemy) {
    std::erase(enemyTransforms, enemy);
    std::erase(*enemyTargetedTransforms, enemy);
    RemoveIcon(enemy);
}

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
    for (const auto& target : *enemyTargetedTransforms) RemoveIcon(target.Get());
    enemyTargetedTransforms->clear();
    enemyTransforms.clear();
}

bool AttackRange::IsTargeted(const engine::Transform* enemy) const {
    return std::find(enemyTargetedTransforms->begin(), enemyTargetedTransforms->end(), enemy) !=
           enemyTargetedTransforms->end();
}

bool AttackRange::Usable(const engine::Transform* enemy) const {
    return enemy && enemy->gameObject()->activeInHierarchy() && !enemy->gameObject()->IsDestroyPending();
}

void AttackRange::SetClosestEnemyAsTarget() {
    std::erase_if(enemyTransforms, [this](const engine::Handle<engine::Transform>& e) { return !Usable(e.Get()); });
    TargetList& targeted = *enemyTargetedTransforms;
    if (enemyTransforms.empty()) {
        targeted.clear();
        if (WeaponManager* w = Gun(weaponManager)) w->StopShooting();
        return;
    }

    // Nearest first; the position breaks ties, so equal distances keep their order.
    const engine::Vector3 here = transform()->position();
    order.clear();
    for (size_t i = 0; i < enemyTransforms.size(); ++i) {
        order.emplace_back(engine::Math::SqrMagnitude(enemyTransforms[i]->position() - here), i);
    }
    std::sort(order.begin(), order.end());
    sorted.clear();
    for (const auto& [distance, i] : order) sorted.push_back(std::move(enemyTransforms[i]));
    enemyTransforms.swap(sorted);

    targeted.clear();
    const size_t count = std::min(static_cast<size_t>(std::max(maxTargets, 0)), enemyTransforms.size());
    for (size_t i = 0; i < count; ++i) targeted.push_back(enemyTransforms[i]);
    for (size_t i = count; i < enemyTransforms.size(); ++i) RemoveIcon(enemyTransforms[i].Get());

    if (RobotController* robot = RobotController::Instance()) robot->SetEnemyTransform(enemyTargetedTransforms);
    for (const auto& target : targeted) AddIcon(target.Get());
    if (WeaponManager* w = Gun(weaponManager)) w->StartShooting();
}

void AttackRange::AddIcon(engine::Transform* enemy) {
    if (!enemy) return;
    if (const PlayerStates* vitals = PlayerStates::Instance(); vitals && vitals->isInSafeZone) return;
}

void AttackRange::RemoveIcon(engine::Transform* enemy) {
    if (!enemy) return;
}
