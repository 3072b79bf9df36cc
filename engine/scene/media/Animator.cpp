/*
 * Runs the state machine of an AnimatorController and writes the resulting poses to transforms and
 * bound properties. Bind compiles the controller's names into indexes and hashes on first use and
 * again when the controller changes; lookups, playback and sampling then work on those tables.
 * Update takes the layers in order: pick a transition, advance time, write the pose, finish a
 * fade. Animation events met on the way are collected and fired only after the last layer.
 * Parameters are shared by the layers, while each layer has its own current state and, during a
 * fade, a next one.
 */
#include "engine/scene/media/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/media/AnimationSystem.h"

namespace engine {
namespace {

constexpr int kMaxPassesPerFrame = 16;  // a huge step must not turn into a flood of event calls

// Negative infinity as a start time asks Play to leave a state alone if it is already playing; it
// is a marker, not a time.
bool IsKeepTime(float t) { return std::isinf(t) && t < 0; }

}  // namespace

// Ids compare equal only if built by this same function. The cast to unsigned char keeps
// characters above 127 from being sign-extended into the hash, and the result may be a negative
// int.
int Animator::StringToHash(std::string_view name) {
    uint32_t h = 2166136261u;  // FNV-1a
    for (const char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

std::string Animator::Who() const { return gameObject() ? gameObject()->name() : std::string("?"); }

// The whole text is the key, so messages that differ in any name or id are each logged once per
// animator.
void Animator::WarnOnce(const std::string& text) {
    if (warned.insert(text).second) Log::Warning(text);
}

// Clearing the bound pointer makes Bind compile even though the controller is the same. Parameters
// return to their defaults and the layers forget what they were playing.
void Animator::Rebind() {
    bound = nullptr;
    Bind();
}

// Called at the head of the methods that use the compiled tables, so they may index them only
// after it returned true. It compares pointers alone: assigning another controller recompiles and
// resets playback, while edits inside the same controller need Rebind.
bool Animator::Bind() {
    const AnimatorController* c = controller.Get();
    if (c == bound) return c != nullptr;
    bound = c;
    params.clear();
    conditions.clear();
    layers.clear();
    curveTargets.clear();
    maxCurves = 0;
    if (!c) return false;
    Compile(*c);
    return true;
}

// Params keep the order of the controller's parameters, because FindParam and the conditions use
// one index for both lists. Pointers and indexes into these tables hold only until the next
// compile.
void Animator::Compile(const AnimatorController& c) {
    params.reserve(c.parameters.size());
    for (const auto& p : c.parameters)
        params.push_back({StringToHash(p.name), p.type, p.defaultFloat, p.defaultInt, p.defaultBool});
    // One slot per curve of each clip, filled by TargetOf when the curve is first sampled. The
    // largest curve count sizes the sample lists used in fades.
    curveTargets.resize(c.animationClips.size());
    for (size_t i = 0; i < c.animationClips.size(); ++i) {
        curveTargets[i].resize(c.animationClips[i].curves.size());
        maxCurves = std::max(maxCurves, c.animationClips[i].curves.size());
    }
    auto clipIndex = [&](const std::string& name) {
        for (size_t i = 0; i < c.animationClips.size(); ++i)
            if (c.animationClips[i].name == name) return static_cast<int>(i);
        return -1;
    };
    // All layers share one condition array, and a transition stores a begin and end offset into
    // it. The count is an upper bound, since unusable transitions are left out below.
    size_t conditionCount = 0;
    for (const AnimatorControllerLayer& data : c.layers)
        for (const AnimatorStateTransition& t : data.transitions) conditionCount += t.conditions.size();
    conditions.reserve(conditionCount);
    layers.resize(c.layers.size());
    for (size_t l = 0; l < c.layers.size(); ++l) {
        const AnimatorControllerLayer& data = c.layers[l];
        Layer& layer = layers[l];
        layer.states.reserve(data.states.size());
        layer.transitions.reserve(data.transitions.size());
        for (const AnimatorState& s : data.states) {
            // An empty clip name is a legal state without motion and gives no warning; only a name
            // that is not found does.
            const int clip = s.clip.empty() ? -1 : clipIndex(s.clip);
            if (!s.clip.empty() && clip < 0)
                WarnOnce("Animator on " + Who() + ": state \"" + s.name + "\" has no clip \"" + s.clip + "\"; it holds still");
            // A length of 1 stands in for a missing clip or one without a positive length. Advance
            // divides by it, and it lets a state without a clip still reach its exit time, at one
            // pass per second.
            const float length = clip >= 0 && c.animationClips[static_cast<size_t>(clip)].length > 0
                                     ? c.animationClips[static_cast<size_t>(clip)].length
                                     : 1.0f;
            layer.states.push_back({StringToHash(s.name), clip, length, s.speed});
        }
        // An unknown default falls back to the first state. In a layer with no states the index 0
        // points at nothing, which is why callers test for empty states before entering it.
        layer.defaultState = std::max(data.FindState(data.defaultState), 0);
        // Two passes put the transitions from any state ahead of the others. TryTransition takes
        // the first match, so they win; within each group the controller's order is kept.
        for (const bool anyState : {true, false}) {
            for (const AnimatorStateTransition& t : data.transitions) {
                const bool fromAny = t.from.empty() || t.from == kAnyState;
                if (fromAny != anyState) continue;
                const int from = fromAny ? -1 : data.FindState(t.from);
                const int to = data.FindState(t.to);
                // Unknown ends cannot be indexed, and a transition with neither conditions nor an
                // exit time would fire at once, so both kinds are dropped.
                if ((!fromAny && from < 0) || to < 0 || (t.conditions.empty() && !t.hasExitTime)) continue;
                const size_t begin = conditions.size();
                bool usable = true;
                for (const AnimatorCondition& cond : t.conditions) {
                    const int p = c.FindParameter(cond.parameter);
                    if (p < 0) usable = false;
                    conditions.push_back({p, cond.mode, cond.threshold});
                }
                // One unknown parameter drops the whole transition, and the conditions already
                // pushed for it are cut off again. With 3 stored and 2 just added, the array goes
                // back to 3. Holds can therefore index params without a check.
                if (!usable) {
                    conditions.resize(begin);
                    continue;
                }
                // Zero means a hard cut: TryTransition then enters the target directly instead of
                // starting a fade.
                const float duration = std::isfinite(t.duration) ? std::max(t.duration, 0.0f) : 0.0f;
                layer.transitions.push_back(
                    {from, to, t.hasExitTime, t.exitTime, t.canTransitionToSelf, duration, begin, conditions.size()});
            }
        }
    }
}

// The hash rejects most entries cheaply and the name then settles collisions. The type must match
// as well, so asking for a float parameter as a bool counts as not found.
Animator::Param* Animator::FindParam(const std::string& name, ParamType type, const char* what) {
    if (!Bind()) {
        WarnOnce("Animator on " + Who() + ": no controller");
        return nullptr;
    }
    const int hash = StringToHash(name);
    for (size_t i = 0; i < params.size(); ++i)
        if (params[i].hash == hash && bound->parameters[i].name == name && params[i].type == type) return &params[i];
    WarnOnce("Animator on " + Who() + ": no " + what + " parameter \"" + name + "\"");
    return nullptr;
}

// Only the hash and type can be compared here, so if two parameters of one type shared a hash, the
// first would answer.
Animator::Param* Animator::FindParam(int id, ParamType type, const char* what) {
    if (!Bind()) {
        WarnOnce("Animator on " + Who() + ": no controller");
        return nullptr;
    }
    for (Param& p : params)
        if (p.hash == id && p.type == type) return &p;
    WarnOnce("Animator on " + Who() + ": no " + what + " parameter with id " + std::to_string(id));
    return nullptr;
}

// Setters do nothing beyond a single warning when the parameter is missing or of another type;
// getters then return false or zero.
void Animator::SetBool(const std::string& name, bool value) {
    if (Param* p = FindParam(name, ParamType::Bool, "bool")) p->b = value;
}
void Animator::SetBool(int id, bool value) {
    if (Param* p = FindParam(id, ParamType::Bool, "bool")) p->b = value;
}
bool Animator::GetBool(const std::string& name) {
    const Param* p = FindParam(name, ParamType::Bool, "bool");
    return p && p->b;
}
bool Animator::GetBool(int id) {
    const Param* p = FindParam(id, ParamType::Bool, "bool");
    return p && p->b;
}
void Animator::SetFloat(const std::string& name, float value) {
    if (Param* p = FindParam(name, ParamType::Float, "float")) p->f = value;
}
void Animator::SetFloat(int id, float value) {
    if (Param* p = FindParam(id, ParamType::Float, "float")) p->f = value;
}
float Animator::GetFloat(const std::string& name) {
    const Param* p = FindParam(name, ParamType::Float, "float");
    return p ? p->f : 0.0f;
}
float Animator::GetFloat(int id) {
    const Param* p = FindParam(id, ParamType::Float, "float");
    return p ? p->f : 0.0f;
}
void Animator::SetInteger(const std::string& name, int value) {
    if (Param* p = FindParam(name, ParamType::Int, "int")) p->i = value;
}
void Animator::SetInteger(int id, int value) {
    if (Param* p = FindParam(id, ParamType::Int, "int")) p->i = value;
}
int Animator::GetInteger(const std::string& name) {
    const Param* p = FindParam(name, ParamType::Int, "int");
    return p ? p->i : 0;
}
int Animator::GetInteger(int id) {
    const Param* p = FindParam(id, ParamType::Int, "int");
    return p ? p->i : 0;
}
// A trigger is a flag that stays up until a transition using it is taken or ResetTrigger lowers
// it. It does not expire at the end of the frame.
void Animator::SetTrigger(const std::string& name) {
    if (Param* p = FindParam(name, ParamType::Trigger, "trigger")) p->b = true;
}
void Animator::SetTrigger(int id) {
    if (Param* p = FindParam(id, ParamType::Trigger, "trigger")) p->b = true;
}
void Animator::ResetTrigger(const std::string& name) {
    if (Param* p = FindParam(name, ParamType::Trigger, "trigger")) p->b = false;
}
void Animator::ResetTrigger(int id) {
    if (Param* p = FindParam(id, ParamType::Trigger, "trigger")) p->b = false;
}

// Reads the controller directly, so it stays const and neither compiles nor resets anything;
// HasState and GetClipLength do the same.
int Animator::layerCount() const {
    const AnimatorController* c = controller.Get();
    return c ? static_cast<int>(c->layers.size()) : 0;
}

bool Animator::HasState(int layer, const std::string& stateName) const {
    const AnimatorController* c = controller.Get();
    return c && layer >= 0 && layer < static_cast<int>(c->layers.size()) &&
           c->layers[static_cast<size_t>(layer)].FindState(stateName) >= 0;
}

// A negative layer searches all layers in order and the first hit wins. The name may carry its
// layer: with a layer called Base, "Base.Run" is looked up as "Run". A miss is logged on each
// call, and the outputs are left untouched.
bool Animator::Locate(const std::string& stateName, int layer, int& foundLayer, int& foundState) {
    if (!Bind()) {
        Log::Warning("Animator on " + Who() + ": cannot play \"" + stateName + "\" without a controller");
        return false;
    }
    for (int l = 0; l < static_cast<int>(layers.size()) && l < static_cast<int>(bound->layers.size()); ++l) {
        if (layer >= 0 && l != layer) continue;
        const std::string& layerName = bound->layers[static_cast<size_t>(l)].name;
        std::string_view local = stateName;
        if (local.size() > layerName.size() && local.starts_with(layerName) && local[layerName.size()] == '.')
            local.remove_prefix(layerName.size() + 1);
        const int hash = StringToHash(local);
        const auto& states = layers[static_cast<size_t>(l)].states;
        for (size_t s = 0; s < states.size(); ++s)
            if (states[s].hash == hash) {
                foundLayer = l;
                foundState = static_cast<int>(s);
                return true;
            }
    }
    Log::Warning("Animator on " + Who() + ": no state \"" + stateName + "\"" +
                 (layer >= 0 ? " on layer " + std::to_string(layer) : std::string()));
    return false;
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    int l = -1, s = -1;
    if (!Locate(stateName, layer, l, s)) return;
    Layer& data = layers[static_cast<size_t>(l)];
    // With the keep marker, a state that is current and not fading out goes on undisturbed.
    // Otherwise it starts from 0, and Enter also ends any fade.
    if (IsKeepTime(normalizedTime)) {
        if (data.current.state == s && data.next.state < 0) return;
        normalizedTime = 0;
    }
    Enter(data, s, std::isfinite(normalizedTime) ? normalizedTime : 0.0f);
}

void Animator::CrossFadeInFixedTime(const std::string& stateName, float seconds, int layer, float normalizedTime) {
    int l = -1, s = -1;
    if (!Locate(stateName, layer, l, s)) return;
    StartFade(layers[static_cast<size_t>(l)], s, seconds, std::isfinite(normalizedTime) ? normalizedTime : 0.0f);
}

// The duration is a fraction of the current state's length: 0.25 of a 2 second state gives a fade
// of 0.5 seconds. If nothing plays yet the length does not matter, as StartFade then enters the
// state directly.
void Animator::CrossFade(const std::string& stateName, float normalizedDuration, int layer, float normalizedTime) {
    int l = -1, s = -1;
    if (!Locate(stateName, layer, l, s)) return;
    Layer& data = layers[static_cast<size_t>(l)];
    const float length = data.current.state >= 0 ? data.states[static_cast<size_t>(data.current.state)].length : 1.0f;
    StartFade(data, s, normalizedDuration * length, std::isfinite(normalizedTime) ? normalizedTime : 0.0f);
}

// The layer must be an element of layers, not a copy, because its index is worked out from its
// address. A negative state gives the default info.
AnimatorStateInfo Animator::Info(const Layer& layer, const Playing& p) const {
    AnimatorStateInfo info;
    if (p.state < 0) return info;
    const State& s = layer.states[static_cast<size_t>(p.state)];
    const size_t l = static_cast<size_t>(&layer - layers.data());
    const AnimationClip* clip = ClipOf(s);
    info.name = bound->layers[l].states[static_cast<size_t>(p.state)].name;
    info.shortNameHash = s.hash;
    // Whole passes are counted, not wrapped: 2.5 means halfway through the third pass.
    info.normalizedTime = static_cast<float>(p.normalizedTime);
    info.length = s.length;
    info.speed = s.speed;
    info.loop = clip && clip->loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) {
    if (!Bind() || layer < 0 || layer >= static_cast<int>(layers.size())) {
        WarnOnce("Animator on " + Who() + ": no layer " + std::to_string(layer));
        return {};
    }
    Layer& l = layers[static_cast<size_t>(layer)];
    // Before the first Update no state has been entered, so the default one is started here and
    // callers see a real state. During a fade this method still reports the outgoing state.
    if (l.current.state < 0 && !l.states.empty()) Enter(l, l.defaultState, 0);
    return Info(l, l.current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) {
    if (!Bind() || layer < 0 || layer >= static_cast<int>(layers.size())) return {};
    const Layer& l = layers[static_cast<size_t>(layer)];
    return Info(l, l.next);
}

bool Animator::IsInTransition(int layer) {
    return Bind() && layer >= 0 && layer < static_cast<int>(layers.size()) &&
           layers[static_cast<size_t>(layer)].next.state >= 0;
}

float Animator::GetClipLength(const std::string& clipName) const {
    const AnimatorController* c = controller.Get();
    const AnimationClip* clip = c ? c->FindClip(clipName) : nullptr;
    return clip ? clip->length : -1.0f;
}

// The size is checked again because the index was taken at compile time and the controller's clip
// list may have changed since.
const AnimationClip* Animator::ClipOf(const State& s) const {
    return s.clip >= 0 && static_cast<size_t>(s.clip) < bound->animationClips.size()
               ? &bound->animationClips[static_cast<size_t>(s.clip)]
               : nullptr;
}

// The fresh mark makes the first Advance include events lying exactly at the start time. Clearing
// next cancels a running fade.
void Animator::Enter(Layer& layer, int state, float normalizedTime) {
    layer.current = {state, normalizedTime, true};
    layer.next = {};
}

void Animator::StartFade(Layer& layer, int state, float seconds, float normalizedTime) {
    // The negated comparison also catches NaN. Past this point the duration is positive and
    // finite, which ApplyPose needs for its division.
    if (layer.current.state < 0 || !(seconds > 0) || !std::isfinite(seconds)) {
        Enter(layer, state, normalizedTime);
        return;
    }
    if (layer.next.state >= 0) layer.current = layer.next;  // a new blend starts from the state fading in
    layer.next = {state, normalizedTime, true};
    layer.fadeElapsed = 0;
    layer.fadeDuration = seconds;
}

// The threshold is cut to a whole number for Equals and NotEqual, so 2.9 compares as 2. If accepts
// bools and triggers, IfNot only bools.
bool Animator::Holds(const Condition& c) const {
    const Param& p = params[static_cast<size_t>(c.param)];
    const float value = p.type == ParamType::Float ? p.f : static_cast<float>(p.i);
    switch (c.mode) {
        case AnimatorConditionMode::If: return (p.type == ParamType::Bool || p.type == ParamType::Trigger) && p.b;
        case AnimatorConditionMode::IfNot: return p.type == ParamType::Bool && !p.b;
        case AnimatorConditionMode::Greater: return value > c.threshold;
        case AnimatorConditionMode::Less: return value < c.threshold;
        case AnimatorConditionMode::Equals: return p.type == ParamType::Int && p.i == static_cast<int>(c.threshold);
        case AnimatorConditionMode::NotEqual: return p.type == ParamType::Int && p.i != static_cast<int>(c.threshold);
    }
    return false;
}

// Takes the first transition whose source, exit time and conditions all fit, and reports whether
// one was taken.
bool Animator::TryTransition(Layer& layer) {
    const int current = layer.current.state;
    for (const Transition& t : layer.transitions) {
        if (t.from >= 0 && t.from != current) continue;
        // Without this, a transition from any state whose condition stays true would restart its
        // own target every time it is tested.
        if (t.from < 0 && t.to == current && !t.canTransitionToSelf) continue;
        // Time is not wrapped, so an exit time of 0.9 is also met at 1.4: once passed, it stays
        // passed until another state is entered.
        if (t.hasExitTime && layer.current.normalizedTime < t.exitTime) continue;
        const auto begin = conditions.begin() + static_cast<long>(t.conditionsBegin);
        const auto end = conditions.begin() + static_cast<long>(t.conditionsEnd);
        // An empty range counts as true, so a transition with only an exit time passes here.
        if (!std::all_of(begin, end, [&](const Condition& c) { return Holds(c); })) continue;
        // Triggers are used up only once the transition is certain, so a failed attempt leaves
        // them set. Parameters are shared, so a layer later in the same Update no longer sees
        // them.
        for (auto c = begin; c != end; ++c)
            if (Param& p = params[static_cast<size_t>(c->param)]; p.type == ParamType::Trigger) p.b = false;
        if (t.duration > 0)
            StartFade(layer, t.to, t.duration, 0);
        else
            Enter(layer, t.to, 0);
        return true;
    }
    return false;
}

// Moves one state on and collects the events it passed. Time counts in passes: from 0.9, a step of
// 0.5 seconds in a 2 second state ends at 1.15. A negative product of the two speeds is treated as
// 0, so time does not run backwards.
void Animator::Advance(Layer& layer, Playing& p, float rate, float dt, std::vector<const AnimationEvent*>& due) {
    const State& s = layer.states[static_cast<size_t>(p.state)];
    const double before = p.normalizedTime;
    const double after = before + double{dt} * std::max(0.0f, s.speed * rate) / s.length;
    // A freshly entered state includes its start point. Later steps leave it out, because the step
    // before already covered it; otherwise an event on the border would fire twice.
    const bool inclusive = p.fresh;
    p.normalizedTime = after;
    p.fresh = false;
    const AnimationClip* clip = ClipOf(s);
    if (!clip) return;
    for (const AnimationEvent& e : clip->events) {
        const double at = double{e.time} / s.length;
        // Without looping, time still grows past 1, but each event has a single place and is
        // passed once.
        if (!clip->loop) {
            if ((inclusive ? at >= before : at > before) && at <= after) due.push_back(&e);
            continue;
        }
        // Every pass k where the event's time lies in the stretch just played.
        double k = std::ceil(before - at);
        // Take an event at 0.25. A step from 0.9 to 1.3 gives k = 1 and fires it at 1.25. If the
        // next step starts exactly at 1.25, k would be 1 again, so it moves on to 2.
        if (!inclusive && at + k <= before) k += 1;
        for (int n = 0; n < kMaxPassesPerFrame && at + k <= after; ++n, k += 1) due.push_back(&e);
    }
}

// Resolves what a curve drives and caches it, so the child search by path is not repeated each
// frame. The cache is dropped when the transform is gone or the number of rotation keys has
// changed.
Animator::CurveTarget& Animator::TargetOf(int clip, size_t curve, const ClipCurve& c) {
    CurveTarget& t = curveTargets[static_cast<size_t>(clip)][curve];
    // A missing child is looked for again next time; keys added by code are turned too.
    if (t.resolved && t.transform && (c.property != AnimatedProperty::Rotation || t.rotations.size() == c.keys.size()))
        return t;
    t.resolved = true;
    // An empty path means the animator's own transform.
    Transform* found = c.path.empty() ? transform() : transform()->Find(c.path);
    // The flag spares building the same message on each frame that the child stays missing.
    if (!found && !t.warnedMissing) WarnOnce("Animator on " + Who() + ": no child \"" + c.path + "\" to animate");
    t.warnedMissing = !found;
    t.transform = found;
    // Rotation keys are stored as Euler angles; they are turned into quaternions once here and
    // handed to EvaluateRotation on each sample.
    if (found && c.property == AnimatedProperty::Rotation) {
        t.rotations.clear();
        t.rotations.reserve(c.keys.size());
        for (const ClipKeyframe& k : c.keys) t.rotations.push_back(Math::Euler(k.value));
    }
    if (c.property == AnimatedProperty::Custom) {
        t.setter = AnimationBindings::Find(c.propertyName);
        if (!t.setter) WarnOnce("Animator on " + Who() + ": no animatable property \"" + c.propertyName + "\"");
    }
    return t;
}

// Evaluates each usable curve of a state at its present time and hands the samples to the sink one
// by one. Curves without keys, target or setter are skipped.
template <class Sink>
void Animator::EachSample(const State& state, const Playing& p, Sink&& sink) {
    const AnimationClip* clip = ClipOf(state);
    // The slots were sized at compile time. If the clip's curve count no longer matches, nothing
    // of it is sampled until the next compile.
    if (!clip || clip->curves.empty() || static_cast<size_t>(state.clip) >= curveTargets.size() ||
        curveTargets[static_cast<size_t>(state.clip)].size() != clip->curves.size())
        return;
    // At 2.25 a looping clip is sampled at 0.25 of its length, while one that does not loop stays
    // at 1 and holds its last pose.
    const double n = clip->loop ? p.normalizedTime - std::floor(p.normalizedTime) : std::clamp(p.normalizedTime, 0.0, 1.0);
    const float time = static_cast<float>(n) * clip->length;
    for (size_t i = 0; i < clip->curves.size(); ++i) {
        const ClipCurve& curve = clip->curves[i];
        if (curve.keys.empty()) continue;
        const CurveTarget& target = TargetOf(state.clip, i, curve);
        Transform* t = target.transform.Get();
        if (!t || (curve.property == AnimatedProperty::Custom && !target.setter)) continue;
        // The half a curve does not use keeps a neutral value, so ApplyPose can mix both halves
        // without asking which property it is.
        Sample s{t, curve.property, target.setter, Vector3{0}, Math::Identity(), false};
        if (curve.property == AnimatedProperty::Rotation)
            s.rotation = curve.EvaluateRotation(time, target.rotations);
        else
            s.value = curve.Evaluate(time);
        sink(s);
    }
}

void Animator::SampleClip(const State& state, const Playing& p, std::vector<Sample>& out) {
    out.clear();
    out.reserve(maxCurves);
    EachSample(state, p, [&out](const Sample& s) { out.push_back(s); });
}

// A value the transform already holds is not written again: most curves hold still (one key, or a
// pose between steps), and a write would mark the whole subtree moved for nothing.
void Animator::Apply(const Sample& s) const {
    Transform& t = *s.transform;
    switch (s.property) {
        case AnimatedProperty::Position:
            if (t.localPosition() != s.value) t.SetLocalPosition(s.value);
            break;
        case AnimatedProperty::Rotation:
            if (glm::normalize(s.rotation) != t.localRotation()) t.SetLocalRotation(s.rotation);
            break;
        case AnimatedProperty::Scale:
            if (t.localScale() != s.value) t.SetLocalScale(s.value);
            break;
        // A custom property has no current value to compare with, so its setter runs for every
        // sample.
        case AnimatedProperty::Custom: (*s.setter)(*s.transform->gameObject(), s.value); break;
    }
}

// The layer must have a current state; Update makes sure of it. Layers are written in turn, so a
// later one overwrites what an earlier one set on the same target.
void Animator::ApplyPose(const Layer& layer) {
    const State& current = layer.states[static_cast<size_t>(layer.current.state)];
    if (layer.next.state < 0) {
        // No blend: each value goes straight to its target, with no list in between.
        EachSample(current, layer.current, [this](const Sample& s) { Apply(s); });
        return;
    }
    SampleClip(current, layer.current, fadeFrom);
    // A blend: what both states drive is mixed by the fade's progress; what only one drives follows it.
    SampleClip(layer.states[static_cast<size_t>(layer.next.state)], layer.next, fadeTo);
    // The last frame of a fade usually overshoots, hence the clamp. After 0.15 of 0.2 seconds the
    // new state has a weight of 0.75.
    const float w = std::clamp(layer.fadeElapsed / layer.fadeDuration, 0.0f, 1.0f);
    for (Sample& to : fadeTo) {
        for (Sample& from : fadeFrom) {
            // Samples belong together when transform, property and setter all agree; the setter
            // tells two custom properties on one transform apart.
            if (from.used || from.transform != to.transform || from.property != to.property || from.setter != to.setter)
                continue;
            from.used = true;
            to.value = Math::LerpUnclamped(from.value, to.value, w);
            to.rotation = Math::Slerp(from.rotation, to.rotation, w);
            break;
        }
    }
    // What remains is driven by the outgoing state alone and is written at full strength, not
    // faded out.
    for (const Sample& from : fadeFrom)
        if (!from.used) Apply(from);
    for (const Sample& to : fadeTo) Apply(to);
}

// Calls each event's method on every MonoBehaviour of the object that has it. Handlers may destroy
// the animator or its object, so the handle is tested before each event and straight after each
// call, before any member is touched again.
void Animator::Fire(const std::vector<const AnimationEvent*>& due) {
    if (due.empty()) return;  // most frames: no handle to take
    const Handle<Animator> self(this);
    for (const AnimationEvent* e : due) {
        if (!self || !gameObject() || gameObject()->IsDestroyPending()) return;
        bool heard = false;
        // Index loop: a handler may add components.
        for (size_t i = 0; i < gameObject()->Components().size(); ++i) {
            auto* b = dynamic_cast<MonoBehaviour*>(gameObject()->Components()[i].get());
            if (!b || !b->HasMethod(e->functionName)) continue;
            heard = true;
            b->CallMethod(e->functionName, e->stringParameter);
            if (!self) return;
        }
        if (!heard) WarnOnce("Animator on " + Who() + ": animation event \"" + e->functionName + "\" has no receiver");
    }
}

void Animator::Update(float dt) {
    if (!Bind()) return;
    // A bad step counts as 0, so transitions are still tested and the pose is still written.
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    // Events run after every layer moved: a handler may play states or destroy the object.
    std::vector<const AnimationEvent*> due;
    // The list is moved into a local, so a handler that calls Update again fills another list and
    // not the one being walked.
    due.swap(dueEvents);
    due.clear();
    for (Layer& layer : layers) {
        if (layer.states.empty()) continue;
        if (layer.current.state < 0) Enter(layer, layer.defaultState, 0);
        // Transitions are not tested during a fade; only Play or a cross-fade call can interrupt
        // it. A state picked here is already advanced by this frame's step below.
        if (layer.next.state < 0) TryTransition(layer);
        Advance(layer, layer.current, speed, dt, due);
        if (layer.next.state >= 0) {
            Advance(layer, layer.next, speed, dt, due);
            // Fades follow the animator's speed but not the state's: at speed 2 a fade of 0.4
            // seconds takes 0.2, and at speed 0 it stands still.
            layer.fadeElapsed += dt * std::max(speed, 0.0f);
        }
        ApplyPose(layer);
        // Done after the pose, so the last frame is drawn with full weight. The new state keeps
        // its time and is no longer fresh, so its start events do not fire again.
        if (layer.next.state >= 0 && layer.fadeElapsed >= layer.fadeDuration) {
            layer.current = layer.next;
            layer.next = {};
        }
    }
    // The event list points into the controller, which lives in the asset database.
    Fire(due);
    dueEvents.swap(due);  // keeps its capacity for the next frame
}

// Works in stages as the animator's turn comes nearer: first the object itself, then the blocks
// its vectors point to, then the tables inside each layer. Each stage reads pointers that the one
// before asked for.
void Animator::Prefetch(size_t distance) const {
    if (distance >= 4) {
        __builtin_prefetch(this);
        __builtin_prefetch(reinterpret_cast<const char*>(this) + 64);
        __builtin_prefetch(reinterpret_cast<const char*>(this) + 128);
        __builtin_prefetch(reinterpret_cast<const char*>(this) + 192);
        return;
    }
    if (distance >= 2) {
        __builtin_prefetch(layers.data());
        __builtin_prefetch(params.data());
        __builtin_prefetch(conditions.data());
        __builtin_prefetch(curveTargets.data());
        return;
    }
    for (const Layer& layer : layers) {
        __builtin_prefetch(layer.states.data());
        __builtin_prefetch(layer.transitions.data());
        // This may run before Bind, so the state and clip indexes are checked here and not taken
        // for granted.
        if (layer.current.state < 0 || static_cast<size_t>(layer.current.state) >= layer.states.size()) continue;
        const int clip = layer.states[static_cast<size_t>(layer.current.state)].clip;
        if (clip >= 0 && static_cast<size_t>(clip) < curveTargets.size())
            __builtin_prefetch(curveTargets[static_cast<size_t>(clip)].data());
    }
}

void Animator::OnEnable() { AnimationSystem::Of(runtime()).Add(*this); }

// Looks the system up without adding it, as there is nothing to leave when it does not exist.
// Parameters and playing states are kept, so enabling again carries on from the same place.
void Animator::OnDisable() {
    if (auto* s = runtime().GetSystem<AnimationSystem>()) s->Remove(*this);
}

}  // namespace engine
