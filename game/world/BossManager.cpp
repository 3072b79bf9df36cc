/*
 * Keeps the state side of boss trips: both directions share one routine that banks loot, reloads
 * the player's states and flips the flag, while the teleport is left to the caller. A death is the
 * exception: it teleports from here after a short delay and revives the robot in the callback.
 */
#include "game/world/BossManager.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/play/PlayerStates.h"
#include "game/play/RatSpawner.h"
#include "game/state/GameManager.h"
#include "game/state/ResourcesManager.h"
#include "library/core/BehaviourExtensions.h"

using TolvaneLibrary::Core::BehaviourExtensions;

void BossManager::ResetsSpawners() {
    for (const auto& handle : bossSpawner)
        if (RatSpawner* spawner = handle.Get()) spawner->ClearRatsAlive();
}

void BossManager::GoToBoss() { Move(true); }

void BossManager::GoBack() { Move(false); }

void BossManager::Move(bool in) {
    ResourcesManager* wallet = ResourcesManager::Instance();
    if (wallet) wallet->DropMeatToCollect();
    if (PlayerStates* vitals = PlayerStates::Instance()) vitals->LoadStatesData();
    if (ArrowTuto) ArrowTuto->SetActive(!in);
    isInBoss = in;
    const GameManager* hub = GameManager::Instance();
    engine::GameObject* robot = hub ? hub->Player.Get() : nullptr;
    if (wallet && robot && !wallet->stock.empty()) wallet->DropToCollectInstant(robot->transform(), true);
}

// `isInBoss` stays true through the delay and the teleport and is cleared in the callback, after
// the revival. Without a game manager nothing is changed.
void BossManager::Death() {
    BehaviourExtensions::Invoke(
        this,
        [this] {
            GameManager* hub = GameManager::Instance();
            if (!hub) {
                engine::Log::Warning("BossManager: no game manager to bring the robot back");
                return;
            }
            // TeleportTo takes a transform, not a position, so one helper object is created at the
            // first death and moved at later ones.
            if (!respawnPoint) respawnPoint = runtime().CreateGameObject("BossRespawnPoint", transform())->transform();
            respawnPoint->SetPosition(hub->GetRespawnPosition());
            hub->TeleportTo(respawnPoint.Get(), [this] {
                if (ArrowTuto) ArrowTuto->SetActive(true);
                if (PlayerStates* vitals = PlayerStates::Instance()) vitals->Respawn();
                isInBoss = false;
            });
        },
        deathTeleportDelay);
}
