#pragma once
#include "game/play/RatAi.h"
#include "game/state/Refs.h"

// One configured group of a spawner (the arena's waves use it too). A zero override keeps the
// template's value.
struct RatType {
    eRat type = eRat::Base_Normal;
    PrefabRef ratPrefab;  // a template carrying a RatAi
    int amount = 0;
    int meatGiven = 0;
    int clawsGiven = 0;
    int xpGiven = 0;
    float health = 0;
    float speed = 0;
    float range = 0;  // half-width of the patrol square

    template <class V>
    void Reflect(V& v) {
        v("type", type);
        v("ratPrefab", ratPrefab);
        v("amount", amount);
        v("meatGiven", meatGiven);
        v("clawsGiven", clawsGiven);
        v("xpGiven", xpGiven);
        v("health", health);
        v("speed", speed);
        v("range", range);
    }
};
