/*
 * Pairs companion objects with their mini-robot assets by position in parallel lists, one pair of
 * lists per kind. Actions on the whole group go through ForEachCompanion with a lambda, while
 * actions on one asset first find its object through CompanionOf. Showing and loading are separate
 * steps: the asset's lock decides whether the object is active, and the MiniBot on the object
 * reloads its own stats.
 */
#include "game/play/MiniRobotsManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "game/play/MiniBot.h"
#include "game/state/SceneInstance.h"

void MiniRobotsManager::Awake() {
    if (!ClaimInstance(instance, this))
        engine::Log::Warning("MiniRobotsManager: a second instance on \"" + name() + "\" removes itself");
}

void MiniRobotsManager::Start() {
    // An instance that does not hold the claim made in Awake stops here, so it never switches the
    // companions.
    if (instance.Get() != this) return;
    if (miniRobotsAttack.size() != miniRobotsAttackScriptable.size() ||
        miniRobotsCollect.size() != miniRobotsCollectScriptable.size())
        engine::Log::Warning("MiniRobotsManager: each kind needs one asset per companion; the extra entries are left out");
    SetUpMiniRobots();
}

template <class Fn>
void MiniRobotsManager::ForEachCompanion(Fn&& fn) const {
    const auto walk = [&fn](const std::vector<engine::Handle<engine::GameObject>>& objects,
                            const std::vector<engine::Handle<MiniRobot>>& assets) {
        // The shorter list sets the end: with 3 objects and 2 assets the third object is never
        // visited and keeps its active state. A missing object is skipped, but a missing asset is
        // passed on as null, so callbacks must accept that.
        for (size_t i = 0; i < std::min(objects.size(), assets.size()); ++i)
            if (engine::GameObject* go = objects[i].Get()) fn(*go, assets[i].Get());
    };
    walk(miniRobotsAttack, miniRobotsAttackScriptable);
    walk(miniRobotsCollect, miniRobotsCollectScriptable);
}

namespace {

// A null asset counts as locked, so its companion is hidden by SetUpMiniRobots and left out of
// teleports.
bool Unlocked(const MiniRobot* robot) { return robot && !robot->miniRobotData.IsLocked(); }

void SetUp(engine::GameObject& companion) {
    if (auto* bot = companion.GetComponent<MiniBot>()) bot->SetUpData();
}

}  // namespace

void MiniRobotsManager::SetUpMiniRobots() {
    ForEachCompanion([](engine::GameObject& go, const MiniRobot* robot) { go.SetActive(Unlocked(robot)); });
}

void MiniRobotsManager::DesactivateMiniRobots() {
    ForEachCompanion([](engine::GameObject& go, const MiniRobot*) { go.SetActive(false); });
}

void MiniRobotsManager::SetUpMiniRobotsData() {
    ForEachCompanion([](engine::GameObject& go, const MiniRobot*) { SetUp(go); });
}

engine::GameObject* MiniRobotsManager::CompanionOf(const MiniRobot* robot) const {
    if (!robot) return nullptr;
    const std::vector<engine::Handle<engine::GameObject>>* objects = nullptr;
    const std::vector<engine::Handle<MiniRobot>>* assets = nullptr;
    switch (robot->miniRobotData.miniRobotType) {
    case MiniRobotType::Attack:
        objects = &miniRobotsAttack;
        assets = &miniRobotsAttackScriptable;
        break;
    case MiniRobotType::Collect:
        objects = &miniRobotsCollect;
        assets = &miniRobotsCollectScriptable;
        break;
    default:
        engine::Log::Warning("MiniRobotsManager: " + robot->miniRobotData.miniRobotName +
                             " is neither an attack nor a collect mini robot; ignored");
        return nullptr;
    }
    // The record's index numbers the mini robots of both kinds together, so the companion is found
    // by its asset in its kind's list.
    for (size_t i = 0; i < std::min(objects->size(), assets->size()); ++i)
        if ((*assets)[i].Get() == robot) return (*objects)[i].Get();
    engine::Log::Warning("MiniRobotsManager: no companion for " + robot->miniRobotData.miniRobotName);
    return nullptr;
}

// Leaves the companion shown or hidden as it was; UnlockMiniRobot is the variant that also shows
// it.
void MiniRobotsManager::ChangeAndSetUpRobot(MiniRobot* robot) {
    if (engine::GameObject* go = CompanionOf(robot)) SetUp(*go);
}

// The asset's lock is neither checked nor changed here, so a later SetUpMiniRobots hides the
// companion again if the asset still reads as locked.
void MiniRobotsManager::UnlockMiniRobot(MiniRobot* robot) {
    engine::GameObject* go = CompanionOf(robot);
    if (!go) return;
    go->SetActive(true);
    SetUp(*go);
}

void MiniRobotsManager::TeleportMiniBots(const engine::Vector3& position) {
    ForEachCompanion([&position](engine::GameObject& go, const MiniRobot* robot) {
        // Goes by the asset's lock and not by the active state, so an unlocked companion hidden by
        // DesactivateMiniRobots is warped too.
        if (!Unlocked(robot)) return;
        if (auto* bot = go.GetComponent<MiniBot>()) bot->TeleportToPosition(position);
    });
}

int MiniRobotsManager::FollowingCount() const {
    int n = 0;
    ForEachCompanion([&n](const engine::GameObject& go, const MiniRobot*) { n += go.activeInHierarchy() ? 1 : 0; });
    return n;
}
