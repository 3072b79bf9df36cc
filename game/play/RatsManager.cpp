/*
 * Switches listed enemies on and off by their distance from the player, and answers questions
 * about creatures from per-world lists. Start must run before icons or kill stages are looked up,
 * because it builds the merged list and the chest selection they read.
 */
#include "game/play/RatsManager.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "game/world/WorldsManager.h"

void RatsManager::Start() {
    // World 1 goes in first, so its entry wins an icon lookup when a species is in both worlds.
    Creatures_All.insert(Creatures_All.end(), Creatures_World1.begin(), Creatures_World1.end());
    Creatures_All.insert(Creatures_All.end(), Creatures_World2.begin(), Creatures_World2.end());
    ratsInRatChest = GetRatDefinitionsInRatChest();
}

void RatsManager::Update() {
    if (!isActive || !player) return;
    for (const auto& rat : rats)
        if (engine::GameObject* go = rat.Get()) go->SetActive(isNearPlayer(go->transform()));
}

bool RatsManager::isNearPlayer(const engine::Transform* t) const {
    if (!t || !player) return false;
    // The limit itself is outside: at the default 10, an enemy exactly 10 away is switched off.
    return glm::distance(t->position(), player->position() + offset) < activationDistance;
}

SpriteRef RatsManager::GetRatIcon(eRat rat) const {
    for (const ratDefinition& d : Creatures_All)
        if (d.rat == rat) return d.ratSprite;
    return Creatures_World1.empty() ? SpriteRef{} : Creatures_World1.front().ratSprite;
}

std::vector<RatsManager::ratDefinition> RatsManager::GetRatDefinitionsInRatChest() const {
    const WorldsManager* worlds = WorldsManager::Instance();
    // Without a worlds manager the World 1 list is used.
    const bool ocean = worlds && worlds->currentWorld == WorldType::Ocean;
    std::vector<ratDefinition> chest;
    for (const ratDefinition& d : ocean ? Creatures_World2 : Creatures_World1)
        if (d.isInRatChest) chest.push_back(d);
    return chest;
}

void RatsManager::UpdateRatChest() { ratsInRatChest = GetRatDefinitionsInRatChest(); }

void RatsManager::CheckRatsChestQuest(eRat rat, int nbr) {
    for (const ratDefinition& d : ratsInRatChest) {
        if (d.rat != rat || !d.rewardData) continue;
        for (const StageRatsPass& stage : d.rewardData->stages)
            if (nbr == stage.killRequired) OnRatNotif.Invoke(rat, nbr == 1);
    }
}

void RatsManager::AddRat(engine::GameObject* rat) {
    if (rat) rats.emplace_back(rat);
}

void RatsManager::RemoveRat(const engine::GameObject* rat) {
    // Handles whose object is gone are swept out in the same pass.
    std::erase_if(rats, [rat](const engine::Handle<engine::GameObject>& h) { return h.Get() == rat || !h; });
}
