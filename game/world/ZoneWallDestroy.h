#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "game/state/Refs.h"

// Breaks a wall apart piece by piece, in order, then removes itself; started by a scene event.
class ZoneWallDestroy : public engine::MonoBehaviour {
public:
    std::vector<engine::Handle<engine::GameObject>> wallObjects;
    PrefabRef fractionPrefab;  // a piece's fragment set
    engine::Handle<engine::Transform> direction;
    float forwardForce = 20;
    float lateralForce = 20;
    float interval = 0;

    template <class V>
    void Reflect(V& v) {
        v("wallObjects", wallObjects);
        v("fractionPrefab", fractionPrefab);
        v("direction", direction);
        v("forwardForce", forwardForce);
        v("lateralForce", lateralForce);
        v("interval", interval);
    }

    void DestroyWall();

private:
    engine::Routine BreakPieces();
};
