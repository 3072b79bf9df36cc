#include "engine/scene/media/AnimationSystem.h"

#include <algorithm>

#include "engine/scene/media/Animator.h"
#include "engine/scene/media/ChainIK.h"

namespace engine {
namespace {

template <class T>
void AddOnce(std::vector<Handle<T>>& list, T& item) {
    if (std::none_of(list.begin(), list.end(), [&](const Handle<T>& h) { return h.Get() == &item; }))
        list.emplace_back(&item);
}

template <class T>
void RemoveFrom(std::vector<Handle<T>>& list, T& item) {
    std::erase_if(list, [&](const Handle<T>& h) { return !h || h.Get() == &item; });
}

}  // namespace

AnimationSystem& AnimationSystem::Of(Runtime& runtime) {
    if (auto* s = runtime.GetSystem<AnimationSystem>()) return *s;
    return *runtime.AddSystem(std::make_unique<AnimationSystem>());
}

void AnimationSystem::Add(Animator& animator) { AddOnce(animators, animator); }
void AnimationSystem::Remove(Animator& animator) { RemoveFrom(animators, animator); }
void AnimationSystem::Add(ChainIKConstraint& constraint) { AddOnce(constraints, constraint); }
void AnimationSystem::Remove(ChainIKConstraint& constraint) { RemoveFrom(constraints, constraint); }

void AnimationSystem::OnAnimate(float dt) {
    // Event handlers may enable or disable animators: walk a copy.
    const std::vector<Handle<Animator>> now = animators;
    for (const Handle<Animator>& a : now)
        if (a && a->isActiveAndEnabled()) a->Update(dt);
    const std::vector<Handle<ChainIKConstraint>> ik = constraints;
    for (const Handle<ChainIKConstraint>& c : ik)
        if (c && c->isActiveAndEnabled()) c->Solve();
    std::erase_if(animators, [](const Handle<Animator>& h) { return !h; });
    std::erase_if(constraints, [](const Handle<ChainIKConstraint>& h) { return !h; });
}

}  // namespace engine
