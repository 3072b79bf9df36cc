#include "engine/scene/media/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/media/AnimationSystem.h"

namespace engine {
namespace {

using ParamType = AnimatorControllerParameterType;

float StateLength(const AnimatorController& c, const AnimatorState& s) {
    const AnimationClip* clip = s.clip.empty() ? nullptr : c.FindClip(s.clip);
    return clip && clip->length > 0 ? clip->length : 1.0f;
}

const AnimationClip* StateClip(const AnimatorController& c, const AnimatorState& s) {
    return s.clip.empty() ? nullptr : c.FindClip(s.clip);
}

constexpr int kMaxPassesPerFrame = 16;  // a huge step must not turn into a flood of event calls

}  // namespace

std::string Animator::Who() const { return gameObject() ? gameObject()->name() : std::string("?"); }

void Animator::WarnOnce(const std::string& text) {
    if (warned.insert(text).second) Log::Warning(text);
}

bool Animator::Bind() {
    const AnimatorController* c = controller.Get();
    if (c == bound) return c != nullptr;
    bound = c;
    params.clear();
    layers.clear();
    targets.clear();
    if (!c) return false;
    for (const auto& p : c->parameters) params.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    layers.resize(c->layers.size());
    return true;
}

Animator::Param* Animator::FindParam(const std::string& name, ParamType type, const char* what) {
    if (!Bind()) {
        WarnOnce("Animator on " + Who() + ": no controller");
        return nullptr;
    }
    const int i = bound->FindParameter(name);
    if (i < 0 || bound->parameters[static_cast<size_t>(i)].type != type) {
        WarnOnce("Animator on " + Who() + ": no " + what + " parameter \"" + name + "\"");
        return nullptr;
    }
    return &params[static_cast<size_t>(i)];
}

void Animator::SetBool(const std::string& name, bool value) {
    if (Param* p = FindParam(name, ParamType::Bool, "bool")) p->b = value;
}
bool Animator::GetBool(const std::string& name) {
    const Param* p = FindParam(name, ParamType::Bool, "bool");
    return p && p->b;
}
void Animator::SetFloat(const std::string& name, float value) {
    if (Param* p = FindParam(name, ParamType::Float, "float")) p->f = value;
}
float Animator::GetFloat(const std::string& name) {
    const Param* p = FindParam(name, ParamType::Float, "float");
    return p ? p->f : 0.0f;
}
void Animator::SetInteger(const std::string& name, int value) {
    if (Param* p = FindParam(name, ParamType::Int, "int")) p->i = value;
}
int Animator::GetInteger(const std::string& name) {
    const Param* p = FindParam(name, ParamType::Int, "int");
    return p ? p->i : 0;
}
void Animator::SetTrigger(const std::string& name) {
    if (Param* p = FindParam(name, ParamType::Trigger, "trigger")) p->b = true;
}
void Animator::ResetTrigger(const std::string& name) {
    if (Param* p = FindParam(name, ParamType::Trigger, "trigger")) p->b = false;
}

int Animator::layerCount() const {
    const AnimatorController* c = controller.Get();
    return c ? static_cast<int>(c->layers.size()) : 0;
}

bool Animator::HasState(int layer, const std::string& stateName) const {
    const AnimatorController* c = controller.Get();
    return c && layer >= 0 && layer < static_cast<int>(c->layers.size()) &&
           c->layers[static_cast<size_t>(layer)].FindState(stateName) >= 0;
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    if (!Bind()) {
        Log::Warning("Animator on " + Who() + ": cannot play \"" + stateName + "\" without a controller");
        return;
    }
    std::string state = stateName;
    int found = -1;
    for (int l = 0; l < static_cast<int>(bound->layers.size()); ++l) {
        if (layer >= 0 && l != layer) continue;
        const AnimatorControllerLayer& data = bound->layers[static_cast<size_t>(l)];
        std::string local = stateName;
        if (const std::string prefix = data.name + "."; local.starts_with(prefix)) local = local.substr(prefix.size());
        if (const int s = data.FindState(local); s >= 0) {
            found = l;
            state = local;
            break;
        }
    }
    if (found < 0) {
        Log::Warning("Animator on " + Who() + ": no state \"" + stateName + "\"" +
                     (layer >= 0 ? " on layer " + std::to_string(layer) : std::string()));
        return;
    }
    Layer& l = layers[static_cast<size_t>(found)];
    const int s = bound->layers[static_cast<size_t>(found)].FindState(state);
    if (std::isinf(normalizedTime) && normalizedTime < 0) {
        if (l.state == s) return;
        normalizedTime = 0;
    }
    Enter(bound->layers[static_cast<size_t>(found)], l, s, std::isfinite(normalizedTime) ? normalizedTime : 0.0f);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) {
    AnimatorStateInfo info;
    if (!Bind() || layer < 0 || layer >= static_cast<int>(layers.size())) {
        WarnOnce("Animator on " + Who() + ": no layer " + std::to_string(layer));
        return info;
    }
    const AnimatorControllerLayer& data = bound->layers[static_cast<size_t>(layer)];
    Layer& l = layers[static_cast<size_t>(layer)];
    if (l.state < 0 && !data.states.empty()) Enter(data, l, std::max(data.FindState(data.defaultState), 0), 0);
    if (l.state < 0) return info;
    const AnimatorState& s = data.states[static_cast<size_t>(l.state)];
    const AnimationClip* clip = StateClip(*bound, s);
    info.name = s.name;
    info.normalizedTime = static_cast<float>(l.normalizedTime);
    info.length = StateLength(*bound, s);
    info.speed = s.speed;
    info.loop = clip && clip->loop;
    return info;
}

float Animator::GetClipLength(const std::string& clipName) const {
    const AnimatorController* c = controller.Get();
    const AnimationClip* clip = c ? c->FindClip(clipName) : nullptr;
    return clip ? clip->length : -1.0f;
}

void Animator::Enter(const AnimatorControllerLayer& data, Layer& layer, int state, float normalizedTime) {
    const AnimatorState& s = data.states[static_cast<size_t>(state)];
    if (!s.clip.empty() && !bound->FindClip(s.clip))
        WarnOnce("Animator on " + Who() + ": state \"" + s.name + "\" has no clip \"" + s.clip + "\"; it holds still");
    layer.state = state;
    layer.normalizedTime = normalizedTime;
    layer.fresh = true;
}

bool Animator::Holds(const AnimatorCondition& c) const {
    const int i = bound->FindParameter(c.parameter);
    if (i < 0) return false;
    const Param& p = params[static_cast<size_t>(i)];
    const ParamType type = bound->parameters[static_cast<size_t>(i)].type;
    const float value = type == ParamType::Float ? p.f : static_cast<float>(p.i);
    switch (c.mode) {
        case AnimatorConditionMode::If: return (type == ParamType::Bool || type == ParamType::Trigger) && p.b;
        case AnimatorConditionMode::IfNot: return type == ParamType::Bool && !p.b;
        case AnimatorConditionMode::Greater: return value > c.threshold;
        case AnimatorConditionMode::Less: return value < c.threshold;
        case AnimatorConditionMode::Equals: return type == ParamType::Int && p.i == static_cast<int>(c.threshold);
        case AnimatorConditionMode::NotEqual: return type == ParamType::Int && p.i != static_cast<int>(c.threshold);
    }
    return false;
}

bool Animator::TryTransition(const AnimatorControllerLayer& data, Layer& layer) {
    const std::string& current = data.states[static_cast<size_t>(layer.state)].name;
    for (const bool anyState : {true, false}) {
        for (const AnimatorStateTransition& t : data.transitions) {
            const bool fromAny = t.from.empty() || t.from == kAnyState;
            if (fromAny != anyState || (!fromAny && t.from != current)) continue;
            const int to = data.FindState(t.to);
            if (to < 0 || (fromAny && to == layer.state && !t.canTransitionToSelf)) continue;
            if (t.conditions.empty() && !t.hasExitTime) continue;
            if (t.hasExitTime && layer.normalizedTime < t.exitTime) continue;
            if (!std::all_of(t.conditions.begin(), t.conditions.end(), [&](const auto& c) { return Holds(c); })) continue;
            for (const AnimatorCondition& c : t.conditions) {
                const int i = bound->FindParameter(c.parameter);
                if (bound->parameters[static_cast<size_t>(i)].type == ParamType::Trigger) params[static_cast<size_t>(i)].b = false;
            }
            Enter(data, layer, to, 0);
            return true;
        }
    }
    return false;
}

void Animator::Advance(const AnimatorControllerLayer& data, Layer& layer, float dt,
                       std::vector<const AnimationEvent*>& due) {
    const AnimatorState& s = data.states[static_cast<size_t>(layer.state)];
    const float length = StateLength(*bound, s);
    const float rate = std::max(0.0f, s.speed * speed);
    const double before = layer.normalizedTime;
    const double after = before + double{std::isfinite(dt) ? std::max(dt, 0.0f) : 0.0f} * rate / length;
    const bool inclusive = layer.fresh;
    layer.normalizedTime = after;
    layer.fresh = false;
    const AnimationClip* clip = StateClip(*bound, s);
    if (!clip) return;
    for (const AnimationEvent& e : clip->events) {
        const double at = double{e.time} / length;
        if (!clip->loop) {
            if ((inclusive ? at >= before : at > before) && at <= after) due.push_back(&e);
            continue;
        }
        // Every pass k where the event's time lies in the stretch just played.
        double k = std::ceil(before - at);
        if (!inclusive && at + k <= before) k += 1;
        for (int n = 0; n < kMaxPassesPerFrame && at + k <= after; ++n, k += 1) due.push_back(&e);
    }
}

Transform* Animator::Target(const std::string& path) {
    if (path.empty()) return transform();
    auto it = targets.find(path);
    if (it != targets.end() && it->second) return it->second.Get();
    Transform* t = transform()->Find(path);
    if (!t) {
        WarnOnce("Animator on " + Who() + ": no child \"" + path + "\" to animate");
        return nullptr;
    }
    targets[path] = t;
    return t;
}

void Animator::ApplyPose(const AnimatorControllerLayer& data, const Layer& layer) {
    const AnimationClip* clip = StateClip(*bound, data.states[static_cast<size_t>(layer.state)]);
    if (!clip || clip->curves.empty()) return;
    const double n = clip->loop ? layer.normalizedTime - std::floor(layer.normalizedTime) : std::clamp(layer.normalizedTime, 0.0, 1.0);
    const float time = static_cast<float>(n) * clip->length;
    for (const AnimationCurve& curve : clip->curves) {
        Transform* t = Target(curve.path);
        if (!t || curve.keys.empty()) continue;
        switch (curve.property) {
            case AnimatedProperty::Position: t->SetLocalPosition(curve.Evaluate(time)); break;
            case AnimatedProperty::Rotation: t->SetLocalRotation(curve.EvaluateRotation(time)); break;
            case AnimatedProperty::Scale: t->SetLocalScale(curve.Evaluate(time)); break;
            case AnimatedProperty::Custom:
                if (const AnimationBindings::Setter* set = AnimationBindings::Find(curve.propertyName))
                    (*set)(*t->gameObject(), curve.Evaluate(time));
                else
                    WarnOnce("Animator on " + Who() + ": no animatable property \"" + curve.propertyName + "\"");
                break;
        }
    }
}

void Animator::Fire(const std::vector<const AnimationEvent*>& due) {
    const Handle<Animator> self(this);
    for (const AnimationEvent* e : due) {
        if (!self || !gameObject() || gameObject()->IsDestroyPending()) return;
        bool heard = false;
        for (MonoBehaviour* b : gameObject()->GetComponents<MonoBehaviour>()) {
            if (!b->HasMethod(e->functionName)) continue;
            heard = true;
            b->CallMethod(e->functionName, e->stringParameter);
            if (!self) return;
        }
        if (!heard) WarnOnce("Animator on " + Who() + ": animation event \"" + e->functionName + "\" has no receiver");
    }
}

void Animator::Update(float dt) {
    if (!Bind()) return;
    // Events run after every layer moved: a handler may play states or destroy the object.
    std::vector<const AnimationEvent*> due;
    const AnimatorController* c = bound;
    for (size_t i = 0; i < c->layers.size() && i < layers.size(); ++i) {
        const AnimatorControllerLayer& data = c->layers[i];
        Layer& layer = layers[i];
        if (data.states.empty()) continue;
        if (layer.state < 0) Enter(data, layer, std::max(data.FindState(data.defaultState), 0), 0);
        TryTransition(data, layer);
        Advance(data, layer, dt, due);
        ApplyPose(data, layer);
    }
    // The event list points into the controller, which lives in the asset database.
    Fire(due);
}

void Animator::OnEnable() { AnimationSystem::Of(runtime()).Add(*this); }

void Animator::OnDisable() {
    if (auto* s = runtime().GetSystem<AnimationSystem>()) s->Remove(*this);
}

}  // namespace engine
