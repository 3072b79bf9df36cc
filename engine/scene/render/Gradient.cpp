/*
 * Evaluates a gradient by finding the keys on either side of a time and blending between them.
 * Colour and alpha are sampled separately, so their keys need not share times or counts.
 */
#include "engine/scene/render/Gradient.h"

#include <algorithm>

namespace engine {
namespace {

template <class Key, class Value, class Get>
Value Sample(const std::vector<Key>& keys, float t, Value fallback, Get get) {
    if (keys.empty()) return fallback;
    // Keys may come in any order from content; walk them sorted by time.
    const Key* lo = nullptr;
    const Key* hi = nullptr;
    for (const Key& k : keys) {
        // Among keys with equal times, lo takes the last listed and hi the first, so two keys at
        // one time form a hard step.
        if (k.time <= t && (lo == nullptr || k.time >= lo->time)) lo = &k;
        if (k.time >= t && (hi == nullptr || k.time < hi->time)) hi = &k;
    }
    // Before the first key or after the last, the nearest key's value holds.
    if (lo == nullptr) return get(*hi);
    if (hi == nullptr || hi->time <= lo->time) return get(*lo);
    // With keys at 0.2 and 0.8, t = 0.5 gives f = 0.5. The check above rules out a zero divisor.
    const float f = (t - lo->time) / (hi->time - lo->time);
    return get(*lo) + (get(*hi) - get(*lo)) * f;
}

}  // namespace

Color Gradient::Evaluate(float t) const {
    t = Math::Clamp01(t);
    const Vector3 rgb = Sample(colorKeys, t, Vector3(1), [](const GradientColorKey& k) {
        return Vector3(k.color.r, k.color.g, k.color.b);
    });
    const float a = Sample(alphaKeys, t, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
    return {rgb.x, rgb.y, rgb.z, a};
}

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    colorKeys = std::move(colors);
    alphaKeys = std::move(alphas);
}

Gradient Gradient::TwoColors(const Color& start, const Color& end) {
    Gradient g;
    g.colorKeys = {{start, 0}, {end, 1}};
    g.alphaKeys = {{start.a, 0}, {end.a, 1}};
    return g;
}

}  // namespace engine
