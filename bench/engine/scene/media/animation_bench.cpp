/*
 * Times the animation system alone, by calling its OnAnimate directly with a step of 1/60 s and
 * never stepping the Runtime. One benchmark animates a crowd that shares one controller, with walk
 * events and an attack now and then; the other bends five-bone chains towards moving goals. The
 * scenes are built before the timed loop, and the item rate counts animators or chains updated per
 * second.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/media/AnimationSystem.h"
#include "engine/scene/media/Animator.h"
#include "engine/scene/media/ChainIK.h"

namespace {

using namespace engine;

// A walk cycle on two legs and a body bob, with an attack on a trigger: what an enemy carries.
std::unique_ptr<AnimatorController> Controller() {
    auto c = std::make_unique<AnimatorController>();
    c->parameters = {{"Running", AnimatorControllerParameterType::Bool}, {"Attack", AnimatorControllerParameterType::Trigger}};
    AnimationClip walk;
    walk.name = "Walk";
    walk.length = 0.6f;
    walk.loop = true;
    walk.curves = {{"LegL", AnimatedProperty::Rotation, "", {{0, {30, 0, 0}}, {0.3f, {-30, 0, 0}}, {0.6f, {30, 0, 0}}}},
                   {"LegR", AnimatedProperty::Rotation, "", {{0, {-30, 0, 0}}, {0.3f, {30, 0, 0}}, {0.6f, {-30, 0, 0}}}},
                   {"Body", AnimatedProperty::Position, "", {{0, {0, 1, 0}}, {0.3f, {0, 1.1f, 0}}, {0.6f, {0, 1, 0}}}}};
    // The event names the method that Stepper exposes, so the two strings must match.
    walk.events = {{0.3f, "Step", ""}};
    AnimationClip attack;
    attack.name = "Attack";
    attack.length = 0.4f;
    attack.curves = {{"Body", AnimatedProperty::Scale, "", {{0, {1, 1, 1}}, {0.2f, {1.2f, 0.8f, 1.2f}}, {0.4f, {1, 1, 1}}}}};
    c->animationClips = {walk, attack};
    AnimatorControllerLayer layer;
    layer.states = {{"Idle", ""}, {"Walk", "Walk"}, {"Attack", "Attack"}};
    // The trigger starts an attack from whatever state is active. The way back to Walk has no
    // condition and depends on its exit time alone.
    layer.transitions = {{kAnyState, "Attack", {{"Attack", AnimatorConditionMode::If}}},
                         {"Idle", "Walk", {{"Running", AnimatorConditionMode::If}}},
                         {"Attack", "Walk", {}, true, 1}};
    c->layers = {layer};
    return c;
}

class Stepper final : public MonoBehaviour {
public:
    Stepper() { ExposeMethod("Step", [this] { ++steps; }); }
    int steps = 0;
};

void BM_AnimatorsPerFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    Runtime rt;
    const auto controller = Controller();
    std::vector<Animator*> animators;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* o = rt.CreateGameObject("enemy" + std::to_string(i));
        // The names match the parts that the clips' curves target, and the children exist before
        // the controller is set.
        for (const char* part : {"LegL", "LegR", "Body"}) rt.CreateGameObject(part, o->transform());
        o->AddComponent<Stepper>();
        auto* a = o->AddComponent<Animator>();
        a->SetController(controller.get());
        a->SetBool("Running", true);
        animators.push_back(a);
    }
    AnimationSystem& system = AnimationSystem::Of(rt);
    int frame = 0;
    for (auto _ : state) {
        // One animator attacks every 30 frames, or 0.5 s, which is longer than the 0.4 s attack
        // clip. With 100 animators the first picks are 30, 60, 90 and then 120 % 100 = 20.
        if (++frame % 30 == 0) animators[static_cast<size_t>(frame) % animators.size()]->SetTrigger("Attack");
        system.OnAnimate(1.0f / 60);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimatorsPerFrame)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_TailChainsPerFrame(benchmark::State& state) {
    Runtime rt;
    std::vector<Transform*> goals;
    for (int i = 0; i < state.range(0); ++i) {
        // The first bone has no parent and stays at the origin; each of the other four sits 0.5
        // ahead of its parent, so a chain is 2 units long when stretched.
        Transform* parent = nullptr;
        std::vector<Transform*> bones;
        for (int b = 0; b < 5; ++b) {
            GameObject* o = rt.CreateGameObject("bone", parent);
            if (parent) o->transform()->SetLocalPosition({0, 0, 0.5f});
            bones.push_back(o->transform());
            parent = o->transform();
        }
        Transform* goal = rt.CreateGameObject("goal")->transform();
        auto* ik = bones[0]->gameObject()->AddComponent<ChainIKConstraint>();
        ik->root = bones[0];
        ik->tip = bones[4];
        ik->target = goal;
        goals.push_back(goal);
    }
    AnimationSystem& system = AnimationSystem::Of(rt);
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 60;
        // The goal circles between about 1.3 and 1.93 units from the chain's root, so it stays
        // within the reach of 2 while giving the solver a new position every frame.
        for (Transform* g : goals) g->SetPosition({std::sin(t), 0.5f, 1.5f + 0.3f * std::cos(t)});
        system.OnAnimate(1.0f / 60);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TailChainsPerFrame)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
