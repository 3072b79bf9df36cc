/*
 * Reads an animator controller's data and checks it. Curve evaluation holds the end values outside
 * the keys; between them it finds the segment around the time, turns the time into a fraction of
 * that segment, and blends its two keys. The name lookups scan the content vectors and give an
 * index, or a pointer into them, with -1 or null for a miss. Validation leans on the same lookups,
 * and establishes the key order that evaluation depends on but does not test.
 */
#include "engine/scene/media/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace engine {
namespace {

// Gives i so that keys i and i + 1 enclose the time. With keys at 0, 0.5 and 1 and a time of 0.7,
// upper_bound stops at index 2, and the result is 1. Keys must be in time order, or the binary
// search lands anywhere.
template <class Key>
size_t SegmentAt(const std::vector<Key>& keys, float time) {
    // Last key at or before `time`; callers have made sure there are at least two keys.
    const auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    const size_t after = static_cast<size_t>(it - keys.begin());
    // The clamp keeps both i and i + 1 valid even when upper_bound returns the first key or the
    // end.
    return std::clamp<size_t>(after, 1, keys.size() - 1) - 1;
}

float Fraction(const ClipKeyframe& a, const ClipKeyframe& b, float time) {
    const float span = b.time - a.time;
    // Keys may share a time, so the span is tested before dividing. At 0.7 between keys at 0.5 and
    // 1 the fraction is 0.2 / 0.5 = 0.4.
    return span > 0 ? std::clamp((time - a.time) / span, 0.0f, 1.0f) : 1.0f;
}

bool ModeFits(AnimatorConditionMode mode, AnimatorControllerParameterType type) {
    using M = AnimatorConditionMode;
    using T = AnimatorControllerParameterType;
    switch (type) {
        case T::Bool: return mode == M::If || mode == M::IfNot;
        case T::Trigger: return mode == M::If;
        case T::Float: return mode == M::Greater || mode == M::Less;
        case T::Int: return mode == M::Greater || mode == M::Less || mode == M::Equals || mode == M::NotEqual;
    }
    // Reached only by a type number outside the enum, which content can hold because enums are
    // stored as numbers; no mode fits it.
    return false;
}

}  // namespace

Vector3 ClipCurve::Evaluate(float time) const {
    // The order of these tests matters: empty comes before front(), and a single key returns
    // before SegmentAt, which needs two. Past them the time lies strictly inside the keys.
    if (keys.empty()) return Vector3{0};
    if (keys.size() == 1 || time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    const size_t i = SegmentAt(keys, time);
    return Math::LerpUnclamped(keys[i].value, keys[i + 1].value, Fraction(keys[i], keys[i + 1], time));
}

Quaternion ClipCurve::EvaluateRotation(float time, std::span<const Quaternion> keyRotations) const {
    // The rotations are indexed with positions found in `keys`, so a span of another size gives
    // identity instead of a read out of range.
    if (keys.empty() || keyRotations.size() != keys.size()) return Math::Identity();
    if (keys.size() == 1 || time <= keys.front().time) return keyRotations.front();
    if (time >= keys.back().time) return keyRotations.back();
    const size_t i = SegmentAt(keys, time);
    return Math::Slerp(keyRotations[i], keyRotations[i + 1], Fraction(keys[i], keys[i + 1], time));
}

int AnimatorControllerLayer::FindState(const std::string& state) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state) return static_cast<int>(i);
    return -1;
}

// The pointer aims into `animationClips`, so it is good only until that vector is changed or the
// controller goes away.
const AnimationClip* AnimatorController::FindClip(const std::string& name) const {
    for (const auto& c : animationClips)
        if (c.name == name) return &c;
    return nullptr;
}

int AnimatorController::FindParameter(const std::string& name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// Does not stop at the first problem: each check adds its own error, with a path such as
// "layers[0].states[2].clip" to the field at fault.
void AnimatorController::Validate(ValidationContext& ctx) const {
    std::set<std::string> names;
    for (size_t i = 0; i < parameters.size(); ++i) {
        const std::string at = "parameters[" + std::to_string(i) + "]";
        // The empty test comes first, so an empty name never enters the set. Of two equal names
        // the second is the one reported.
        if (parameters[i].name.empty() || !names.insert(parameters[i].name).second)
            ctx.Error(at + ".name", "empty or repeated parameter name");
        if (static_cast<int>(parameters[i].type) > static_cast<int>(AnimatorControllerParameterType::Trigger))
            ctx.Error(at + ".type", "unknown parameter type");
    }
    // Cleared so that a clip may carry the same name as a parameter.
    names.clear();
    for (size_t i = 0; i < animationClips.size(); ++i) {
        const AnimationClip& c = animationClips[i];
        const std::string at = "animationClips[" + std::to_string(i) + "]";
        if (c.name.empty() || !names.insert(c.name).second) ctx.Error(at + ".name", "empty or repeated clip name");
        if (!std::isfinite(c.length) || c.length <= 0) ctx.Error(at + ".length", "must be above 0");
        for (size_t k = 0; k < c.curves.size(); ++k) {
            const auto& keys = c.curves[k].keys;
            if (static_cast<int>(c.curves[k].property) > static_cast<int>(AnimatedProperty::Custom))
                ctx.Error(at + ".curves[" + std::to_string(k) + "].property", "unknown property");
            if (c.curves[k].property == AnimatedProperty::Custom && c.curves[k].propertyName.empty())
                ctx.Error(at + ".curves[" + std::to_string(k) + "].propertyName", "a custom curve needs a property name");
            // The comparison is strict, so equal times pass. Keys at 0, 0.5, 0.5 and 1 make a
            // step: at 0.5 the search passes both equal keys and the later value applies.
            if (!std::is_sorted(keys.begin(), keys.end(), [](const ClipKeyframe& a, const ClipKeyframe& b) { return a.time < b.time; }))
                ctx.Error(at + ".curves[" + std::to_string(k) + "].keys", "keys must be in time order");
        }
        // Written as a negated range so that a NaN time fails too. An event exactly at the clip's
        // end is accepted.
        for (size_t e = 0; e < c.events.size(); ++e)
            if (!(c.events[e].time >= 0 && c.events[e].time <= c.length) || c.events[e].functionName.empty())
                ctx.Error(at + ".events[" + std::to_string(e) + "]", "needs a function name and a time within the clip");
    }
    for (size_t l = 0; l < layers.size(); ++l) {
        const AnimatorControllerLayer& layer = layers[l];
        const std::string at = "layers[" + std::to_string(l) + "]";
        if (layer.states.empty()) ctx.Error(at + ".states", "a layer needs at least one state");
        // A fresh set for each layer: state names must be unique within a layer, but two layers
        // may share them.
        std::set<std::string> states;
        for (size_t s = 0; s < layer.states.size(); ++s) {
            const AnimatorState& st = layer.states[s];
            const std::string sat = at + ".states[" + std::to_string(s) + "]";
            if (st.name.empty() || !states.insert(st.name).second) ctx.Error(sat + ".name", "empty or repeated state name");
            if (!st.clip.empty() && !FindClip(st.clip)) ctx.Error(sat + ".clip", "no clip named \"" + st.clip + "\"");
            if (!std::isfinite(st.speed)) ctx.Error(sat + ".speed", "must be a number");
        }
        if (!layer.defaultState.empty() && layer.FindState(layer.defaultState) < 0)
            ctx.Error(at + ".defaultState", "no state named \"" + layer.defaultState + "\"");
        for (size_t t = 0; t < layer.transitions.size(); ++t) {
            const AnimatorStateTransition& tr = layer.transitions[t];
            const std::string tat = at + ".transitions[" + std::to_string(t) + "]";
            // An empty source or kAnyState stands for any state, so neither is looked up.
            if (!tr.from.empty() && tr.from != kAnyState && layer.FindState(tr.from) < 0)
                ctx.Error(tat + ".from", "no state named \"" + tr.from + "\"");
            if (layer.FindState(tr.to) < 0) ctx.Error(tat + ".to", "no state named \"" + tr.to + "\"");
            if (!std::isfinite(tr.duration) || tr.duration < 0) ctx.Error(tat + ".duration", "must be 0 or more seconds");
            // With neither, nothing would hold the transition back, as an empty list of conditions
            // has none that can fail.
            if (tr.conditions.empty() && !tr.hasExitTime)
                ctx.Error(tat, "a transition needs a condition or an exit time");
            for (size_t c = 0; c < tr.conditions.size(); ++c) {
                const int p = FindParameter(tr.conditions[c].parameter);
                const std::string cat = tat + ".conditions[" + std::to_string(c) + "]";
                // The missing case has to be handled first, since the next branch uses p as an
                // index and -1 would become a huge one.
                if (p < 0)
                    ctx.Error(cat + ".parameter", "no parameter named \"" + tr.conditions[c].parameter + "\"");
                else if (!ModeFits(tr.conditions[c].mode, parameters[static_cast<size_t>(p)].type))
                    ctx.Error(cat + ".mode", "does not fit the parameter's type");
            }
        }
    }
}

}  // namespace engine
