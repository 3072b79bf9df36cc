#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/SlotList.h"
#include "engine/scene/media/Animator.h"
#include "engine/scene/media/ChainIK.h"

namespace engine {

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
    SlotList<Animator, &Animator::animationSlot> animators;
    SlotList<ChainIKConstraint, &ChainIKConstraint::animationSlot> constraints;
};

}  // namespace engine
