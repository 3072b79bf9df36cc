/*
 * Key types and the gradient that holds them, all exposed to content through Reflect. Evaluate
 * reads both key lists without changing them.
 */
#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Evaluate ignores this colour's alpha; transparency comes from the alpha keys alone.
struct GradientColorKey {
    Color color;
    float time = 0;
    template <class V>
    void Reflect(V& v) {
        v("color", color);
        v("time", time);
    }
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
    template <class V>
    void Reflect(V& v) {
        v("alpha", alpha);
        v("time", time);
    }
};

// Colour and alpha keys over 0..1, blended linearly; no keys means opaque white.
struct Gradient {
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;

    template <class V>
    void Reflect(V& v) {
        v("colorKeys", colorKeys);
        v("alphaKeys", alphaKeys);
    }

    Color Evaluate(float t) const;
    // Replaces both lists; the keys may be in any order, and an empty list falls back to white or
    // to full opacity.
    void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    static Gradient TwoColors(const Color& start, const Color& end);
};

}  // namespace engine
