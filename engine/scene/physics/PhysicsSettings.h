/*
 * Plain data for the physics settings, with defaults, handed field by field to a visitor under the
 * names used as keys.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Two layers, by name or number, that do not collide.
struct LayerPair {
    std::string a;
    std::string b;
    template <class V>
    void Reflect(V& v) {
        v("a", a);
        v("b", b);
    }
};

// content/settings/physics.json
struct PhysicsSettings {
    // Physics::gravity() returns the same value when no runtime is current; change both together.
    Vector3 gravity{0, -9.81f, 0};
    bool raysHitTriggers = false;
    bool overlapsHitTriggers = true;
    std::vector<LayerPair> ignoredLayerPairs;
    template <class V>
    void Reflect(V& v) {
        v("gravity", gravity);
        v("raysHitTriggers", raysHitTriggers);
        v("overlapsHitTriggers", overlapsHitTriggers);
        v("ignoredLayerPairs", ignoredLayerPairs);
    }
};

}  // namespace engine
