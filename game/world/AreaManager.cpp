/*
 * Finds the Area behind a number and tells it to open, and looks after the fog. Start takes the
 * current game data, remembers the fog distance and shows the fog object while main area 1 is
 * locked. Gates that open ask for a new walkable surface here, and requests made close together
 * are merged into one rebuild.
 */
#include "game/world/AreaManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/render/RenderSettings.h"
#include "game/state/GameManager.h"
#include "game/world/Area.h"

namespace {

// Missing data or an index outside the array counts as locked, so in doubt the fog stays up.
bool MainAreaLocked(const GameData* data, int index) {
    return !data || index < 0 || static_cast<size_t>(index) >= data->areas.size() ||
           data->areas[static_cast<size_t>(index)].locked;
}

}  // namespace

void AreaManager::Start() {
    if (const GameManager* hub = GameManager::Instance())
        if (GameData* current = hub->GetGameData()) gameData = current;
    // Must be read before IncreaseFog changes the distance, since DeactivateFog puts this value
    // back.
    originalFogEndDistance = engine::RenderSettings::fogEndDistance;
    if (engine::GameObject* fog = Fog.Get()) fog->SetActive(MainAreaLocked(gameData.Get(), 1));
}

void AreaManager::UnlockArea(int index, UnlockType gateType) {
    if (index == 1)
        if (engine::GameObject* fog = Fog.Get()) fog->SetActive(false);
    const std::vector<engine::Handle<engine::GameObject>>* list = nullptr;
    if (gateType == UnlockType::SubArea) list = &subAreas;
    else if (gateType == UnlockType::MainArea) list = &mainAreas;
    else return;
    Area* area = nullptr;
    if (index >= 0 && static_cast<size_t>(index) < list->size())
        if (const engine::GameObject* go = (*list)[static_cast<size_t>(index)].Get()) area = go->GetComponent<Area>();
    if (!area) {
        engine::Log::Error(std::string("AreaManager: no ") + (gateType == UnlockType::SubArea ? "sub-area" : "main area") +
                           " object with an Area at index " + std::to_string(index) + "; nothing opened");
        return;
    }
    area->UnlockArea();
}

void AreaManager::UnlockPortal(int index, UnlockType gateType) {
    // Turns away negative indexes along with 0 and 1, so the cast below needs no check of its own.
    if (index <= 1 || gateType != UnlockType::MainArea) return;
    Area* area = nullptr;
    if (static_cast<size_t>(index) < mainAreas.size())
        if (const engine::GameObject* go = mainAreas[static_cast<size_t>(index)].Get()) area = go->GetComponent<Area>();
    if (!area) {
        engine::Log::Error("AreaManager: no main area object with an Area at index " + std::to_string(index) +
                           "; no portal opened");
        return;
    }
    area->UnlockPortal(index);
}

void AreaManager::RebakeSoon() {
    if (rebakePending) return;
    rebakePending = true;
    Invoke("RebakeMesh", 0, [this] {
        // Cleared before the rebuild, so a request made during it schedules another one instead of
        // being lost.
        rebakePending = false;
        if (GameManager* hub = GameManager::Instance()) hub->RebakeMesh();
    });
}

void AreaManager::IncreaseFog() { StartCoroutine(RaiseFog()); }

// Adds 70 per second whatever the frame rate: from 90 it takes about 3 seconds to pass 300. The
// last step may overshoot slightly, and a distance already at 300 or more ends the routine at
// once.
engine::Routine AreaManager::RaiseFog() {
    while (engine::RenderSettings::fogEndDistance < fogRaisedEnd) {
        engine::RenderSettings::fogEndDistance += fogRaiseSpeed * engine::Time::deltaTime();
        co_await engine::WaitForNextFrame();
    }
}

void AreaManager::DeactivateFog() {
    engine::RenderSettings::fog = false;
    engine::RenderSettings::fogEndDistance = originalFogEndDistance;
}
