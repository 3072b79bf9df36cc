#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace engine {

class Animator;
class ChainIKConstraint;

// Moves the enabled animators of active objects each frame, then bends the IK chains over the result.
class AnimationSystem final : public System {
public:
    static AnimationSystem& Of(Runtime& runtime);  // added when missing

    void Add(Animator& animator);
    void Remove(Animator& animator);
    void Add(ChainIKConstraint& constraint);
    void Remove(ChainIKConstraint& constraint);

    void OnAnimate(float dt) override;

    size_t AnimatorCount() const { return animators.size(); }

private:
    std::vector<Handle<Animator>> animators;
    std::vector<Handle<ChainIKConstraint>> constraints;
};

}  // namespace engine
