#include "game/world/WorldsManager.h"

#include <string>
#include <unordered_set>

#include "engine/content/AssetDatabase.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/scene/render/RenderSettings.h"
#include "game/play/CameraController.h"
#include "game/play/MiniRobotsManager.h"
#include "game/play/RatSpawner.h"
#include "game/play/RatsManager.h"
#include "game/state/GameManager.h"
#include "game/state/Prefs.h"
#include "game/world/ArrowManager.h"
#include "game/world/MissionManager.h"

namespace {

float SpeedUpgradeLevel() {
    const GameManager* hub = GameManager::Instance();
    const PlayerData* player = hub ? hub->GetPlayerData() : nullptr;
    return player ? static_cast<float>(player->playerData.speed.CurrentLevel()) : 0.0f;
}

// Spawned enemies are scene roots, apart from their world's objects: they sleep and wake with it.
void SetSpawnedEnemiesActive(const engine::GameObject& root, bool active) {
    for (const RatSpawner* spawner : root.GetComponentsInChildren<RatSpawner>(true))
        for (const auto& rat : spawner->ratsAlive)
            if (engine::GameObject* go = rat.Get()) go->SetActive(active);
}

}  // namespace

void WorldsManager::Init() {
    const std::string earth = WorldUnlockedKey(WorldType::Earth);
    if (!Prefs().HasKey(earth)) Prefs().SetInt(earth, 1);
    currentWorld = static_cast<WorldType>(Prefs().GetInt(currentWorldKey, 0));
}

void WorldsManager::Start() {
    if (const WorldProperties* world = Find(currentWorld)) {
        ApplyWorldSettings(*world);
        ApplyWorldObjects(*world);
    }
}

const WorldsManager::WorldProperties* WorldsManager::Find(WorldType worldType) const {
    for (const WorldProperties& w : Worlds)
        if (w.worldType == worldType) return &w;
    return nullptr;
}

void WorldsManager::ApplyWorldSettings(const WorldProperties& world) const {
    engine::RenderSettings::fog = world.fogActivated;
    engine::RenderSettings::fogColor = world.fogColor;
    engine::RenderSettings::fogStartDistance = world.fogStartDistance;
    // The fog recedes as the robot gets faster, as the camera zooms out with its speed.
    engine::RenderSettings::fogEndDistance = world.fogEndDistance + SpeedUpgradeLevel();
}

void WorldsManager::ApplyWorldObjects(const WorldProperties& world) const {
    // The shown world's own objects are left on rather than switched off and on again: that would stop
    // their routines and restart their contacts.
    const auto shown = [&world](const engine::GameObject* go) {
        for (const auto& h : world.objectsToActivate)
            if (h.Get() == go) return true;
        return false;
    };
    for (const WorldProperties& w : Worlds)
        for (const auto& handle : w.objectsToActivate)
            if (engine::GameObject* go = handle.Get(); go && !shown(go)) {
                SetSpawnedEnemiesActive(*go, false);
                go->SetActive(false);
            }
    for (const auto& handle : world.objectsToActivate)
        if (engine::GameObject* go = handle.Get()) {
            go->SetActive(true);
            SetSpawnedEnemiesActive(*go, true);
        }
}

void WorldsManager::TeleportToWorld(WorldType worldType) {
    const WorldProperties* world = Find(worldType);
    if (!world) {
        engine::Log::Warning("WorldsManager: no record for the world " + WorldTypeName(worldType) + "; no trip");
        return;
    }
    GameManager* hub = GameManager::Instance();
    if (!hub) {
        engine::Log::Warning("WorldsManager: no game manager for the teleport; no trip");
        return;
    }
    StartCoroutine(BuildEnemyTemplates(worldType));
    hub->TeleportTo(
        world->teleportPos.Get(), [this, worldType] { OnTeleported(worldType); }, [this] { OnAnimFinished(); },
        [this, worldType] { OnGateOpen(worldType); });
}

// The first round of a world's spawners builds its species' templates: built a frame at a time during the
// transition instead, the arrival frame only copies them.
engine::Routine WorldsManager::BuildEnemyTemplates(WorldType worldType) {
    const WorldProperties* world = Find(worldType);
    const engine::PrefabLibrary* library = engine::PrefabLibrary::Main();
    if (!world || !library) co_return;
    std::vector<std::string> ids;
    std::unordered_set<std::string> listed;
    for (const auto& handle : world->objectsToActivate)
        if (const engine::GameObject* go = handle.Get())
            for (const RatSpawner* spawner : go->GetComponentsInChildren<RatSpawner>(true))
                if (spawner->spawnOnStart && !spawner->hasSpawned)
                    for (const RatType& group : spawner->rats)
                        if (listed.insert(group.ratPrefab).second) ids.push_back(group.ratPrefab);
    for (const std::string& id : ids) {
        co_await engine::WaitForNextFrame();
        library->TemplateOf(id, engine::AssetDatabase::Main());
    }
}

void WorldsManager::OnTeleported(WorldType worldType) {
    const WorldProperties* world = Find(worldType);
    if (!world) return;
    currentWorld = worldType;
    Prefs().SetInt(currentWorldKey, static_cast<int>(worldType));
    // Without this a restart before the first safe zone of the new world puts the robot back on the old,
    // hidden one.
    if (GameManager* hub = GameManager::Instance()) hub->SetRespawnPos(world->teleportPos.Get());
    Prefs().Save();
    ApplyWorldSettings(*world);
    ApplyWorldObjects(*world);
    // The mission arrow points at the giver of the world it was aimed in: aim it at this world's.
    const ArrowManager* arrow = ArrowManager::Instance();
    MissionManager* missions = MissionManager::Instance();
    if (arrow && arrow->target && !arrow->isTuto && missions && missions->onGoingArrowIndex != -1)
        missions->SetArrow(missions->onGoingArrowIndex);
}

void WorldsManager::OnGateOpen(WorldType worldType) {
    if (CameraController* camera = CameraController::Instance()) camera->SetCamView(0);
    const WorldProperties* world = Find(worldType);
    const engine::Transform* to = world ? world->teleportPos.Get() : nullptr;
    if (!to) return;
    if (engine::GameObject* robot = Player.Get()) {
        robot->SetActive(false);
        robot->transform()->SetPosition(to->position());
        robot->SetActive(true);
    }
    if (MiniRobotsManager* minis = MiniRobotsManager::Instance()) minis->TeleportMiniBots(to->position());
}

void WorldsManager::OnAnimFinished() {
    if (RatsManager* rats = RatsManager::Instance()) rats->UpdateRatChest();
    if (RatsChestPanel* panel = ratChestPanel.Get()) panel->ResetPanel();
}
