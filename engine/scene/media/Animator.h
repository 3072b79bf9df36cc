#pragma once
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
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
    bool IsName(std::string_view stateName) const { return !name.empty() && name == stateName; }
};

// Plays the states of an animator controller on this object's children: parameters drive the
// transitions, clips set local positions, rotations and scales and call animation events.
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

    AnimatorController* runtimeAnimatorController() const { return controller.Get(); }
    void SetController(AnimatorController* c) { controller = c; }

    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name);
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name);
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);

    // Jumps to a state ("State" or "Layer.State"). Layer -1 picks the first layer that has it. With the
    // default time a state that already plays carries on and another starts from 0.
    void Play(const std::string& stateName, int layer = -1, float normalizedTime = kKeepTime);
    bool HasState(int layer, const std::string& stateName) const;

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer);
    int layerCount() const;
    // Seconds of the controller's clip of that name; -1 when there is none.
    float GetClipLength(const std::string& clipName) const;

    // Advances by dt seconds (the animation system calls it each frame for active, enabled animators).
    void Update(float dt);

    void OnEnable() override;
    void OnDisable() override;

    ListSlot animationSlot;  // engine book-keeping

private:
    struct Param {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct Layer {
        int state = -1;
        double normalizedTime = 0;  // a loop left running for days keeps its precision
        bool fresh = true;  // just entered: events at the start time are due
    };
    bool Bind();
    Param* FindParam(const std::string& name, AnimatorControllerParameterType type, const char* what);
    bool Holds(const AnimatorCondition& c) const;
    bool TryTransition(const AnimatorControllerLayer& data, Layer& layer);
    void Enter(const AnimatorControllerLayer& data, Layer& layer, int state, float normalizedTime);
    void Advance(const AnimatorControllerLayer& data, Layer& layer, float dt, std::vector<const AnimationEvent*>& due);
    void ApplyPose(const AnimatorControllerLayer& data, const Layer& layer);
    Transform* Target(const std::string& path);
    void Fire(const std::vector<const AnimationEvent*>& due);
    void WarnOnce(const std::string& text);
    std::string Who() const;

    const AnimatorController* bound = nullptr;
    std::vector<Param> params;
    std::vector<Layer> layers;
    std::unordered_map<std::string, Handle<Transform>> targets;
    std::set<std::string> warned;
};

}  // namespace engine
