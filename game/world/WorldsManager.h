#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "game/ui/RatsChestPanel.h"
#include "game/world/WorldType.h"
#include "library/core/MonoSingleton.h"

// Knows the worlds of the main scene, remembers the current one across runs, shows only its objects
// with its fog, and makes the trip to another world through the hub's teleport transition.
class WorldsManager : public TolvaneLibrary::Core::MonoSingleton<WorldsManager> {
public:
    struct WorldProperties {
        WorldType worldType = WorldType::Earth;
        engine::Handle<engine::Transform> teleportPos;
        bool fogActivated = false;
        float fogStartDistance = 0;
        float fogEndDistance = 0;
        engine::Color fogColor{0.5f, 0.5f, 0.5f, 1};
        std::vector<engine::Handle<engine::GameObject>> objectsToActivate;

        template <class V>
        void Reflect(V& v) {
            v("worldType", worldType);
            v("teleportPos", teleportPos);
            v("fogActivated", fogActivated);
            v("fogStartDistance", fogStartDistance);
            v("fogEndDistance", fogEndDistance);
            v("fogColor", fogColor);
            v("objectsToActivate", objectsToActivate);
        }
    };

    WorldType currentWorld = WorldType::Earth;
    engine::Handle<engine::GameObject> Player;
    std::vector<WorldProperties> Worlds;
    engine::Handle<RatsChestPanel> ratChestPanel;  // lists the creatures of the world it was set up in

    template <class V>
    void Reflect(V& v) {
        v("currentWorld", currentWorld);
        v("Player", Player);
        v("Worlds", Worlds);
        v("ratChestPanel", ratChestPanel);
    }

    static constexpr const char* currentWorldKey = "CurrentWorld";

    void Start() override;

    // Travels to that world; a world without a record does nothing.
    void TeleportToWorld(WorldType worldType);

    // The first record of that world, or null.
    const WorldProperties* Find(WorldType worldType) const;

protected:
    void Init() override;

private:
    void ApplyWorldSettings(const WorldProperties& world) const;
    void ApplyWorldObjects(const WorldProperties& world) const;
    void OnTeleported(WorldType worldType);
    void OnGateOpen(WorldType worldType);
    void OnAnimFinished();
    engine::Routine BuildEnemyTemplates(WorldType worldType);
};
