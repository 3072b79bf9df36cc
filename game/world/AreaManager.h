#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "game/state/GameData.h"
#include "library/core/MonoSingleton.h"

// Maps area numbers to their area objects and keeps the fog wall up while the first main area beyond
// the start is closed. Its audio source plays the areas' and pay points' unlock sounds.
class AreaManager : public TolvaneLibrary::Core::MonoSingleton<AreaManager> {
public:
    engine::Handle<GameData> gameData;
    std::vector<engine::Handle<engine::GameObject>> mainAreas;
    std::vector<engine::Handle<engine::GameObject>> subAreas;
    engine::Handle<engine::GameObject> GateExplosion;
    engine::Handle<engine::GameObject> Fog;
    float originalFogEndDistance = 0;

    template <class V>
    void Reflect(V& v) {
        v("gameData", gameData);
        v("mainAreas", mainAreas);
        v("subAreas", subAreas);
        v("GateExplosion", GateExplosion);
        v("Fog", Fog);
        v("originalFogEndDistance", originalFogEndDistance);
    }

    static constexpr float fogRaiseSpeed = 70;  // metres of fog end distance per second
    static constexpr float fogRaisedEnd = 300;

    void Start() override;

    // Opens main area or sub-area `index` (pay points and the level-up cut-scene call this).
    void UnlockArea(int index, UnlockType gateType);
    // Opens the boss portal of main area `index` (the portal cut-scene); areas 0 and 1 and sub-areas
    // have none to open this way.
    void UnlockPortal(int index, UnlockType gateType);
    // Pushes the render fog back until its end distance reaches 300 (for scene events).
    void IncreaseFog();
    // Switches the render fog off and restores the remembered end distance (for scene events).
    void DeactivateFog();
    // Rebuilds the walkable surface (GameManager.RebakeMesh) at the end of this frame's work, once however
    // many gates asked: only the tiles whose scenery changed are built again.
    void RebakeSoon();

private:
    engine::Routine RaiseFog();
    bool rebakePending = false;
};
