#include "engine/scene/media/AnimationSystem.h"

#include "engine/scene/media/Animator.h"
#include "engine/scene/media/ChainIK.h"

namespace engine {
AnimationSystem& AnimationSystem::Of(Runtime& runtime) {
    if (auto* s = runtime.GetSystem<AnimationSystem>()) return *s;
    return *runtime.AddSystem(std::make_unique<AnimationSystem>());
}

void AnimationSystem::Add(Animator& animator) { animators.Add(animator); }
void AnimationSystem::Remove(Animator& animator) { animators.Remove(animator); }
void AnimationSystem::Add(ChainIKConstraint& constraint) { constraints.Add(constraint); }
void AnimationSystem::Remove(ChainIKConstraint& constraint) { constraints.Remove(constraint); }

void AnimationSystem::OnAnimate(float dt) {
    // Members enabled or disabled by event handlers during the pass are safe: see SlotList.
    animators.ForEach([dt](Animator& a) { a.Update(dt); });
    constraints.ForEach([](ChainIKConstraint& c) { c.Solve(); });
}

}  // namespace engine
