/*
 * Samples keyframe curves: Evaluate brings the time into the key range by the wrap mode, finds the
 * two keys around it by binary search and blends them with a cubic. The search needs keys in time
 * order, which AddKey keeps.
 */
#include "engine/core/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float Wrap(float time, float start, float end, WrapMode mode) {
    const float span = end - start;
    if (span <= 0) return start;
    switch (mode) {
        case WrapMode::Loop: {
            // fmod keeps the sign of the time: with keys from 0 to 2, -0.5 leaves -0.5, which
            // moves up to 1.5.
            const float r = std::fmod(time - start, span);
            return start + (r < 0 ? r + span : r);
        }
        case WrapMode::PingPong: {
            float r = std::fmod(time - start, 2 * span);
            if (r < 0) r += 2 * span;
            // The second half runs backwards: with keys from 0 to 2, time 3 reads at 1.
            return start + (r <= span ? r : 2 * span - r);
        }
        default: return std::clamp(time, start, end);
    }
}

float Hermite(const Keyframe& a, const Keyframe& b, float time) {
    const float span = b.time - a.time;
    if (span <= 0) return b.value;
    // An infinite tangent holds the earlier value until the next key; the cubic would yield
    // infinity or NaN.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    const float t = (time - a.time) / span;
    const float t2 = t * t;
    const float t3 = t2 * t;
    // Tangents are slopes per unit of time, while t runs from 0 to 1, so they are scaled by the
    // span.
    const float m0 = a.outTangent * span;
    const float m1 = b.inTangent * span;
    return (2 * t3 - 3 * t2 + 1) * a.value + (t3 - 2 * t2 + t) * m0 + (-2 * t3 + 3 * t2) * b.value + (t3 - t2) * m1;
}

}  // namespace

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve({{timeStart, value, 0, 0}, {timeEnd, value, 0, 0}});
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve({{timeStart, valueStart, 0, 0}});
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve({{timeStart, valueStart, slope, slope}, {timeEnd, valueEnd, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve({{timeStart, valueStart, 0, 0}});
    return AnimationCurve({{timeStart, valueStart, 0, 0}, {timeEnd, valueEnd, 0, 0}});
}

int AnimationCurve::AddKey(float time, float value) {
    // A key at an already used time goes after the existing ones.
    const auto at = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const auto index = at - keys.begin();
    keys.insert(at, Keyframe{time, value, 0, 0});
    return static_cast<int>(index);
}

float AnimationCurve::Evaluate(float time) const {
    // NaN fails every comparison below, so the search would end past the last key.
    if (keys.empty() || std::isnan(time)) return keys.empty() ? 0.0f : keys.front().value;
    if (keys.size() == 1) return keys.front().value;
    const float start = keys.front().time;
    const float end = keys.back().time;
    if (time < start) time = Wrap(time, start, end, preWrapMode);
    if (time > end) time = Wrap(time, start, end, postWrapMode);
    if (time <= start) return keys.front().value;
    if (time >= end) return keys.back().value;
    // Time is now strictly between the first and last key, so both neighbours exist.
    const auto after = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const size_t i = static_cast<size_t>(after - keys.begin());
    return Hermite(keys[i - 1], keys[i], time);
}

}  // namespace engine
