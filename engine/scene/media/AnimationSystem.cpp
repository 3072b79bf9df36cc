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
    // Each animator's data lies in its own heap blocks: the pass is bound by the cache, so the next
    // ones are fetched while this one runs.
    animators.ForEachAhead([dt](Animator& a) { a.Update(dt); },
                           [](const Animator& next, size_t distance) { next.Prefetch(distance); });
    constraints.ForEach([](ChainIKConstraint& c) { c.Solve(); });
}

}  // namespace engine
