/*
 * Toggles scenery by distance: Start gathers the tagged props once, and Update switches each
 * surviving one around the player.
 */
#include "game/play/PropsManager.h"

#include <glm/geometric.hpp>

#include "engine/core/Runtime.h"

void PropsManager::Start() {
    for (engine::GameObject* prop : runtime().FindGameObjectsWithTag("Env")) props.emplace_back(prop);
}

void PropsManager::Update() {
    // Without a player the props keep their last state.
    if (!player) return;
    const engine::Vector3 centre = player->position() + offset;
    for (const auto& prop : props)
        if (engine::GameObject* go = prop.Get())
            go->SetActive(glm::distance(go->transform()->position(), centre) < activationDistance);
}
