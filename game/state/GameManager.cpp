/*
 * Gives the scene one shared hub that hands out state assets, remembers the equipped items and the
 * respawn point, and runs teleports and navigation rebakes. Awake claims the shared instance and
 * sets the frame rate; Start then reports the current level to analytics. Equipment and respawn
 * calls pass through to GameData and do without it when the handle is empty. Teleports work
 * through delayed callbacks, so the objects involved are looked up again when each one fires.
 */
#include "game/state/GameManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/media/Animator.h"
#include "engine/scene/navigation/NavMeshSurface.h"
#include "game/play/MiniRobotsManager.h"
#include "game/play/PlayerStates.h"
#include "game/play/RatAi.h"
#include "game/play/RobotController.h"
#include "game/play/WeaponManager.h"
#include "game/state/DataManager.h"
#include "game/state/SceneInstance.h"
#include "game/state/services/AudioManager.h"
#include "game/state/services/HapticManager.h"
#include "game/state/services/TolvaneAnalytics.h"
#include "hoplark/HLAnalytics.h"
#include "game/ui/UIManager.h"
#include "library/core/BehaviourExtensions.h"

using TolvaneLibrary::Core::BehaviourExtensions;

// A 30 Hz display gives 60, 90 stays 90 and 144 gives 120.
int GameManager::FrameRateTarget(int refreshRate) { return std::clamp(refreshRate, 60, 120); }

void GameManager::Awake() {
    if (!ClaimInstance(instance, this)) return;
    runtime().targetFrameRate = FrameRateTarget(runtime().screenRefreshRate);
}

// Reports the same start in two forms: stored level 1 is sent as "1" and as "level2". Without a
// GameData the level counts as 1.
void GameManager::Start() {
    TolvaneAnalytics::OnLevelStart();
    const int level = gameData ? gameData->CurrentLevel() : 1;
    hoplark::HLAnalytics::NewProgressionEvent(hoplark::LevelStatus::Start, std::to_string(level), -1);
    hoplark::HLAnalytics::NewProgressionEvent(hoplark::LevelStatus::Start, "level" + std::to_string(level + 1), -1);
}

// The default branch serves FarmType::farmData and also catches numbers outside the enum.
FarmData* GameManager::GetFarmData(FarmType type) const {
    switch (type) {
    case FarmType::purpleFragmentFarm: return purpleFragmentFarm.Get();
    case FarmType::smallMeatFarm: return smallMeatFarm.Get();
    default: return farmData.Get();
    }
}

Weapon* GameManager::LoadEquipedWeapon() const { return gameData ? gameData->currentWeapon.Get() : nullptr; }

void GameManager::SaveEquipedWeapon(Weapon* weapon) {
    if (gameData) gameData->currentWeapon = weapon;
}

Robot* GameManager::LoadEquipedRobot() const { return gameData ? gameData->currentRobot.Get() : nullptr; }

void GameManager::SaveEquipedRobot(Robot* robot) {
    if (gameData) gameData->currentRobot = robot;
}

void GameManager::SetRespawnPos(engine::Transform* zone) {
    if (!zone) {
        engine::Log::Warning("SetRespawnPos: no zone given; the respawn point stays as it was");
        return;
    }
    // Stores the zone's position as it is now, so moving the zone later does not move the saved
    // point. The handle set below is not what GetRespawnPosition() reads.
    if (gameData) gameData->SetRespawnZone(zone->position());
    respawnZone = zone;
}

engine::Vector3 GameManager::GetRespawnPosition() const {
    return gameData ? gameData->respawnZoneGet() : engine::Vector3(0);
}

engine::Transform* GameManager::GetClosestSafeZone() const {
    if (SafeZonePos.empty()) return nullptr;
    if (SafeZonePos.size() < 2) {
        engine::Log::Warning("GameManager: SafeZonePos needs an entry per main area; entry 0 is never offered");
        return nullptr;
    }
    // Starts at 1 to stand for entry 0, which the loop skips. The count then serves as an end
    // index, so it relies on areas opening in index order: with areas 1 and 2 open it is 3, and
    // zones 1 and 2 are compared.
    int unlocked = 1;
    if (gameData) {
        for (size_t i = 1; i < gameData->areas.size(); ++i) unlocked += gameData->areas[i].locked ? 0 : 1;
    }
    // Zone 1 is the fallback even while area 1 is locked or the player is missing.
    engine::Transform* best = SafeZonePos[1].Get();
    const engine::GameObject* player = Player.Get();
    if (!player) return best;
    const engine::Vector3 from = player->transform()->position();
    // If zone 1 is gone the distance of 0 is harmless, because the loop takes the first live zone
    // without comparing distances.
    float bestDistance = best ? glm::distance(from, best->position()) : 0;
    // Keeps the loop inside SafeZonePos when there are more open areas than zones.
    const size_t candidates = std::min(static_cast<size_t>(unlocked), SafeZonePos.size());
    for (size_t j = 1; j < candidates; ++j) {
        engine::Transform* zone = SafeZonePos[j].Get();
        if (!zone) continue;
        const float d = glm::distance(from, zone->position());
        if (!best || d < bestDistance) {
            best = zone;
            bestDistance = d;
        }
    }
    return best;
}

// Blocks attacks at once, then lets three independent timers run from the same moment: the move at
// 1.0 s, attacks and the gate callback at 1.5 s, and the overlay's end at the clip length. With a
// 2 s clip they fire in that order.
void GameManager::TeleportTo(engine::Transform* target, Action onTeleported, Action onAnimFinished,
                             Action onGateOpen) {
    if (WeaponManager* weapon = WeaponManager::Instance()) {
        weapon->canAttack = false;
        weapon->StopShooting();
    }
    engine::Log::Info("Teleport");
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayClip(audio->unlockZone);
    HapticManager::Haptic(HapticTypes::HeavyImpact);

    // Stays 0 without an overlay or animator, which makes the end callback due before the move.
    float clipLength = 0;
    if (engine::GameObject* overlay = Transition.Get()) {
        UIManager::ActivateObject(overlay, true);
        if (auto* animator = overlay->GetComponent<engine::Animator>()) {
            animator->Play("UITrans");
            clipLength = std::max(0.0f, animator->GetClipLength("UITrans"));
        }
    }

    // All three are scheduled now: with a clip shorter than the gate delay the overlay goes first.
    const engine::Handle<engine::Transform> destination(target);
    // The target is held by handle because it may be destroyed during the delay; a raw pointer
    // would dangle.
    BehaviourExtensions::Invoke(
        this,
        [this, destination, onTeleported = std::move(onTeleported)] {
            if (engine::GameObject* player = Player.Get()) {
                player->SetActive(false);
                if (const engine::Transform* to = destination.Get()) {
                    player->transform()->SetPosition(to->position());
                    if (MiniRobotsManager* minis = MiniRobotsManager::Instance()) minis->TeleportMiniBots(to->position());
                } else {
                    engine::Log::Warning("Teleport: the target is gone; the player stays where it was");
                }
                // Runs on both branches, so a vanished target cannot leave the player switched
                // off.
                player->SetActive(true);
                if (RobotController* robot = RobotController::Instance()) robot->ResetLegs();
            }
            // Called even when the player or target was missing, so it does not prove that a move
            // took place.
            if (onTeleported) onTeleported();
        },
        teleportMoveDelay);
    BehaviourExtensions::Invoke(
        this,
        [onGateOpen = std::move(onGateOpen)] {
            if (WeaponManager* weapon = WeaponManager::Instance()) weapon->canAttack = true;
            if (onGateOpen) onGateOpen();
        },
        teleportGateDelay);
    BehaviourExtensions::Invoke(
        this,
        [this, onAnimFinished = std::move(onAnimFinished)] {
            UIManager::ActivateObject(Transition.Get(), false);
            if (PlayerStates* vitals = PlayerStates::Instance()) vitals->ShowIAPPack(false);
            if (onAnimFinished) onAnimFinished();
        },
        clipLength);
}

void GameManager::ActivateBossZone(bool active) {
    if (engine::GameObject* zone = BossZone.Get()) zone->SetActive(active);
}

// Enemies must be held before the surface is rebuilt and resumed after it, since they would
// otherwise move on a mesh being replaced. With no surface they are still held and resumed, which
// keeps the two calls paired.
void GameManager::RebakeMesh() {
    PauseEnemyMovement();
    if (engine::NavMeshSurface* surface = m_Surface.Get()) surface->BuildNavMesh();
    UpdateEnemyPositions();
    UpdateNavMeshData();
}

void GameManager::PauseEnemyMovement() {
    for (RatAi* rat : runtime().FindObjectsOfType<RatAi>()) rat->HoldForRebake();
}

void GameManager::UpdateEnemyPositions() {
    for (RatAi* rat : runtime().FindObjectsOfType<RatAi>()) rat->ResumeAfterRebake();
}

void GameManager::UpdateNavMeshData() { engine::Log::Info("Rebaking Mesh"); }
