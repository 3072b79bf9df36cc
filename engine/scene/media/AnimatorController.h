#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/core/AnimationBindings.h"
#include "engine/core/Math.h"

namespace engine {

enum class AnimatorControllerParameterType : uint8_t { Float, Int, Bool, Trigger };

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Bool;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;

    template <class V>
    void Reflect(V& v) {
        v("name", name);
        v("type", type);
        v("defaultFloat", defaultFloat);
        v("defaultInt", defaultInt);
        v("defaultBool", defaultBool);
    }
};

// Which part of a child's local pose a curve drives. Rotations are keyed as Euler angles in degrees.
// `Custom` drives a property registered by name with AnimationBindings (a widget's alpha, say).
enum class AnimatedProperty : uint8_t { Position, Rotation, Scale, Custom };

struct ClipKeyframe {
    float time = 0;
    Vector3 value{0};

    template <class V>
    void Reflect(V& v) {
        v("time", time);
        v("value", value);
    }
};

// Keys of one property of one child, by path from the animator's object ("" is the object itself).
struct ClipCurve {
    std::string path;
    AnimatedProperty property = AnimatedProperty::Position;
    std::string propertyName;    // Custom only
    std::vector<ClipKeyframe> keys;  // by time

    Vector3 Evaluate(float time) const;  // linear between keys, held past the ends
    // `keyRotations` holds each key's Euler angles as a rotation, made once by the caller: turning
    // angles into rotations every frame was most of an animator's cost.
    Quaternion EvaluateRotation(float time, std::span<const Quaternion> keyRotations) const;

    template <class V>
    void Reflect(V& v) {
        v("path", path);
        v("property", property);
        v("propertyName", propertyName);
        v("keys", keys);
    }
};

// Calls the method of that name (with the string argument) on the animator object's behaviours.
struct AnimationEvent {
    float time = 0;
    std::string functionName;
    std::string stringParameter;

    template <class V>
    void Reflect(V& v) {
        v("time", time);
        v("functionName", functionName);
        v("stringParameter", stringParameter);
    }
};

struct AnimationClip {
    std::string name;
    float length = 1;  // seconds
    bool loop = false;
    std::vector<ClipCurve> curves;
    std::vector<AnimationEvent> events;

    template <class V>
    void Reflect(V& v) {
        v("name", name);
        v("length", length);
        v("loop", loop);
        v("curves", curves);
        v("events", events);
    }
};

enum class AnimatorConditionMode : uint8_t { If, IfNot, Greater, Less, Equals, NotEqual };

// `If`/`IfNot` test a bool (or a trigger, with `If`); the others compare a float or int with `threshold`.
struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;

    template <class V>
    void Reflect(V& v) {
        v("parameter", parameter);
        v("mode", mode);
        v("threshold", threshold);
    }
};

// From a state ("" or "Any State" for any) to another when every condition holds and, with an exit
// time, once the source state's normalized time reaches `exitTime`. With a `duration` (seconds) the
// two states blend over that time; 0 switches at once.
struct AnimatorStateTransition {
    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    bool canTransitionToSelf = false;  // any-state transitions only
    float duration = 0;

    template <class V>
    void Reflect(V& v) {
        v("from", from);
        v("to", to);
        v("conditions", conditions);
        v("hasExitTime", hasExitTime);
        v("exitTime", exitTime);
        v("canTransitionToSelf", canTransitionToSelf);
        v("duration", duration);
    }
};

struct AnimatorState {
    std::string name;
    std::string clip;  // "" for an empty state that holds its length of 1 s
    float speed = 1;

    template <class V>
    void Reflect(V& v) {
        v("name", name);
        v("clip", clip);
        v("speed", speed);
    }
};

struct AnimatorControllerLayer {
    std::string name = "Base Layer";
    std::string defaultState;  // "" is the first state
    std::vector<AnimatorState> states;
    std::vector<AnimatorStateTransition> transitions;

    int FindState(const std::string& state) const;  // -1 when missing

    template <class V>
    void Reflect(V& v) {
        v("name", name);
        v("defaultState", defaultState);
        v("states", states);
        v("transitions", transitions);
    }
};

inline constexpr const char* kAnyState = "Any State";

// The state machine of an Animator: parameters, clips and layers of states and transitions. In content
// (enums are numbers: parameter type Float 0, Int 1, Bool 2, Trigger 3; property Position 0, Rotation 1,
// Scale 2, Custom 3; condition If 0, IfNot 1, Greater 2, Less 3, Equals 4, NotEqual 5):
//   {"type": "AnimatorController", "id": "gateAnim", "fields": {
//     "parameters": [{"name": "Open", "type": 2}],
//     "animationClips": [{"name": "Opening", "length": 0.5, "curves": [{"path": "Leaf", "property": 0,
//         "keys": [{"time": 0, "value": {"x": 0, "y": 0, "z": 0}}, {"time": 0.5, "value": {"x": 0, "y": 3, "z": 0}}]}],
//       "events": [{"time": 0.5, "functionName": "Opened"}]}],
//     "layers": [{"defaultState": "Closed", "states": [{"name": "Closed"}, {"name": "Opening", "clip": "Opening"}],
//       "transitions": [{"from": "Closed", "to": "Opening", "conditions": [{"parameter": "Open", "mode": 0}]}]}]}}
class AnimatorController final : public Asset {
public:
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimationClip> animationClips;
    std::vector<AnimatorControllerLayer> layers;

    const AnimationClip* FindClip(const std::string& name) const;
    int FindParameter(const std::string& name) const;  // -1 when missing
    void Validate(ValidationContext& ctx) const;

    template <class V>
    void Reflect(V& v) {
        v("parameters", parameters);
        v("animationClips", animationClips);
        v("layers", layers);
    }
};

}  // namespace engine
