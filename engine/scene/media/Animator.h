#pragma once
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SlotList.h"
#include "engine/scene/media/AnimatorController.h"

namespace engine {

struct AnimatorStateInfo {
    std::string name;          // "" when the layer plays nothing
    float normalizedTime = 0;  // 1 per pass through the clip; keeps growing
    float length = 0;          // seconds of the state's clip
    float speed = 1;
    bool loop = false;
    int shortNameHash = 0;  // Animator::StringToHash(name)
    bool IsName(std::string_view stateName) const { return !name.empty() && name == stateName; }
};

// Plays the states of an animator controller on this object's children: parameters drive the
// transitions, clips set local poses (and interface properties through AnimationBindings) and call
// animation events. Names are resolved to ids when the controller is bound; a controller edited by
// code after that takes effect at Rebind().
class Animator final : public Behaviour {
public:
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    Handle<AnimatorController> controller;
    float speed = 1;

    template <class V>
    void Reflect(V& v) {
        v("controller", controller);
        v("speed", speed);
    }

    // The id of a parameter or state name, for the calls by id of code that runs every frame.
    static int StringToHash(std::string_view name);

    AnimatorController* runtimeAnimatorController() const { return controller.Get(); }
    void SetController(AnimatorController* c) { controller = c; }
    void Rebind();

    void SetBool(const std::string& name, bool value);
    void SetBool(int id, bool value);
    bool GetBool(const std::string& name);
    bool GetBool(int id);
    void SetFloat(const std::string& name, float value);
    void SetFloat(int id, float value);
    float GetFloat(const std::string& name);
    float GetFloat(int id);
    void SetInteger(const std::string& name, int value);
    void SetInteger(int id, int value);
    int GetInteger(const std::string& name);
    int GetInteger(int id);
    void SetTrigger(const std::string& name);
    void SetTrigger(int id);
    void ResetTrigger(const std::string& name);
    void ResetTrigger(int id);

    // Jumps to a state ("State" or "Layer.State"). Layer -1 picks the first layer that has it. With the
    // default time a state that already plays carries on and another starts from 0.
    void Play(const std::string& stateName, int layer = -1, float normalizedTime = kKeepTime);
    // Blends from what plays into the state over `seconds` (or over a fraction of the playing state's
    // length); the state starts at `normalizedTime`.
    void CrossFadeInFixedTime(const std::string& stateName, float seconds, int layer = -1, float normalizedTime = 0);
    void CrossFade(const std::string& stateName, float normalizedDuration, int layer = -1, float normalizedTime = 0);
    bool HasState(int layer, const std::string& stateName) const;

    // During a blend the current state is the one faded out and the next one the state faded in.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer);
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer);
    bool IsInTransition(int layer);
    int layerCount() const;
    // Seconds of the controller's clip of that name; -1 when there is none.
    float GetClipLength(const std::string& clipName) const;

    // Advances by dt seconds (the animation system calls it each frame for active, enabled animators).
    void Update(float dt);

    void OnEnable() override;
    void OnDisable() override;

    // Asks the cache early for what Update will read, in steps: `distance` places ahead of the pass
    // the object itself, nearer its lists, then what they point at. Changes nothing.
    void Prefetch(size_t distance) const;

    ListSlot animationSlot;  // engine book-keeping

private:
    using ParamType = AnimatorControllerParameterType;
    struct Param {
        int hash = 0;
        ParamType type = ParamType::Bool;
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct State {
        int hash = 0;
        int clip = -1;  // index into the controller's clips
        float length = 1;
        float speed = 1;
    };
    struct Condition {
        int param;
        AnimatorConditionMode mode;
        float threshold;
    };
    struct Transition {
        int from;  // -1: any state
        int to;
        bool hasExitTime;
        float exitTime;
        bool canTransitionToSelf;
        float duration;
        size_t conditionsBegin, conditionsEnd;
    };
    struct Playing {
        int state = -1;
        double normalizedTime = 0;  // a loop left running for days keeps its precision
        bool fresh = true;          // just entered: events at the start time are due
    };
    struct Layer {
        std::vector<State> states;
        std::vector<Transition> transitions;  // any-state ones first, each group in content order
        int defaultState = 0;
        Playing current;
        Playing next;  // the state faded in; state -1 when no blend runs
        float fadeElapsed = 0;
        float fadeDuration = 0;
    };
    // What one curve drives, resolved the first time its clip plays.
    struct CurveTarget {
        Handle<Transform> transform;
        const AnimationBindings::Setter* setter = nullptr;
        std::vector<Quaternion> rotations;  // of a rotation curve's keys
        bool resolved = false;
        bool warnedMissing = false;  // its child is still looked for, the warning is not made again
    };
    // A value a clip gives one target during a blend.
    struct Sample {
        Transform* transform;
        AnimatedProperty property;
        const AnimationBindings::Setter* setter;
        Vector3 value;
        Quaternion rotation;
        bool used;
    };

    bool Bind();
    void Compile(const AnimatorController& c);
    Param* FindParam(const std::string& name, ParamType type, const char* what);
    Param* FindParam(int id, ParamType type, const char* what);
    bool Holds(const Condition& c) const;
    bool TryTransition(Layer& layer);
    void Enter(Layer& layer, int state, float normalizedTime);
    void StartFade(Layer& layer, int state, float seconds, float normalizedTime);
    bool Locate(const std::string& stateName, int layer, int& foundLayer, int& foundState);
    void Advance(Layer& layer, Playing& p, float rate, float dt, std::vector<const AnimationEvent*>& due);
    void ApplyPose(const Layer& layer);
    template <class Sink>
    void EachSample(const State& state, const Playing& p, Sink&& sink);
    void SampleClip(const State& state, const Playing& p, std::vector<Sample>& out);
    void Apply(const Sample& s) const;
    const AnimationClip* ClipOf(const State& s) const;
    CurveTarget& TargetOf(int clip, size_t curve, const ClipCurve& c);
    AnimatorStateInfo Info(const Layer& layer, const Playing& p) const;
    void Fire(const std::vector<const AnimationEvent*>& due);
    void WarnOnce(const std::string& text);
    std::string Who() const;

    const AnimatorController* bound = nullptr;
    std::vector<Param> params;
    std::vector<Condition> conditions;
    std::vector<Layer> layers;
    std::vector<std::vector<CurveTarget>> curveTargets;  // by clip, then curve
    std::vector<const AnimationEvent*> dueEvents;        // reused each frame
    std::vector<Sample> fadeFrom, fadeTo;                // reused each blend frame
    size_t maxCurves = 0;                                // of the controller's clips
    std::set<std::string> warned;
};

}  // namespace engine
