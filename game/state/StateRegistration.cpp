/*
 * Makes the state types known to the engine by name, and checks the item assets against each
 * other. The two halves are independent: registration fills the shared asset and component
 * registries, while the catalogue check only reads a database and returns its findings as text.
 * That check covers what no single asset can see about itself, namely a name used twice or an
 * index missing from its kind. An empty result means that no clash was found.
 */
#include "game/state/StateRegistration.h"

#include <algorithm>
#include <map>
#include <utility>

#include "engine/content/AssetDatabase.h"
#include "engine/content/Registry.h"
#include "game/state/DataManager.h"
#include "game/state/DisplayQuality.h"
#include "game/state/ErrorsManager.h"
#include "game/state/GameManager.h"
#include "game/state/LevelManager.h"
#include "game/state/RemoteConfigManager.h"
#include "game/state/ResourcesManager.h"
#include "game/state/services/TranslationManager.h"

// The strings are the lookup names, kept apart from the C++ class names, so renaming a class must
// leave its string as it is.
void RegisterStateAssets() {
    auto& assets = engine::AssetRegistry::Instance();
    assets.Register<GameData>("GameData");
    assets.Register<PlayerData>("PlayerData");
    assets.Register<RatRewardData>("RatRewardData");
    assets.Register<RessourcesData>("RessourcesData");
    assets.Register<BMData>("BMData");
    assets.Register<MRData>("MRData");
    assets.Register<FarmData>("FarmData");
    assets.Register<Weapon>("Weapon");
    assets.Register<Robot>("Robot");
    assets.Register<MiniRobot>("MiniRobot");
    assets.Register<TranslationData>("TranslationData");
    auto& components = engine::ComponentRegistry::Instance();
    components.Register<DataManager>("DataManager");
    components.Register<StorageManager>("StorageManager");
    components.Register<GameManager>("GameManager");
    components.Register<ResourcesManager>("ResourcesManager");
    components.Register<ErrorsManager>("ErrorsManager");
    components.Register<LevelManager>("LevelManager");
    components.Register<RemoteConfigManager>("RemoteConfigManager");
    components.Register<TerrainQuality>("TerrainQuality");
    components.Register<PostPcontroller>("PostPcontroller");
    components.Register<SafeArea>("SafeArea");
    components.Register<FramerateController>("FramerateController");
}

std::vector<std::string> CheckItemCatalogue(const engine::AssetDatabase& db) {
    std::vector<std::string> errors;
    std::map<std::string, std::string> owners;  // name -> asset id
    auto claim = [&](const std::string& name, const std::string& id) {
        // emplace leaves an existing entry alone, so the first asset keeps the name and each later
        // one is reported against it. The map is shared by the three loops below, which is how a
        // robot named like a weapon is caught.
        const auto [it, fresh] = owners.emplace(name, id);
        if (!fresh) errors.push_back(id + ": name \"" + name + "\" is already used by " + it->second);
    };
    // Save keys use each kind's index, so the indices of a kind are 0..n-1, each once.
    auto checkIndices = [&errors](std::vector<int> indices, const char* kind) {
        // The vector is taken by value, so sorting does not touch the caller's list. Once sorted,
        // position i must hold i: 2, 0, 1 passes, while 0, 2, 2 fails at position 1.
        std::sort(indices.begin(), indices.end());
        for (size_t i = 0; i < indices.size(); ++i) {
            if (indices[i] != static_cast<int>(i)) {
                errors.push_back(std::string(kind) + " indices must run 0.." + std::to_string(indices.size() - 1) +
                                 " without gaps or repeats");
                // One message covers the whole kind, since one gap shifts the positions after it.
                // An empty kind never enters the loop, so size() - 1 is not computed for it.
                return;
            }
        }
    };
    std::vector<int> indices;
    for (const Weapon* w : db.All<Weapon>()) {
        claim(w->weaponData.weaponName, w->id());
        indices.push_back(w->weaponData.weaponIndex);
    }
    // exchange hands over the collected indices and leaves the vector empty, so the next kind
    // starts counting from 0 again.
    checkIndices(std::exchange(indices, {}), "weapon");
    for (const Robot* r : db.All<Robot>()) {
        claim(r->robotData.robotName, r->id());
        indices.push_back(r->robotData.robotIndex);
    }
    checkIndices(std::exchange(indices, {}), "robot");
    for (const MiniRobot* m : db.All<MiniRobot>()) {
        claim(m->miniRobotData.miniRobotName, m->id());
        indices.push_back(m->miniRobotData.miniRobotIndex);
    }
    checkIndices(std::exchange(indices, {}), "mini robot");
    return errors;
}
