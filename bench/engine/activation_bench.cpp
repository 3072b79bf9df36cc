/*
 * Times switching a GameObject off and on again while the crowd round it stays active. One
 * benchmark switches enemies with physics, agent, animator, script and interface parts; the other
 * switches bodies that carry colliders only, so comparing the two shows how much of the cost is
 * physics. Both build the crowd and run the world briefly before the timed loop starts. Each pass
 * leaves its object active again, so the crowd keeps its size for the whole run.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/media/Animator.h"
#include "engine/scene/navigation/NavMeshAgent.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/physics/Rigidbody.h"
#include "engine/scene/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace {

using namespace engine;

struct Brain final : MonoBehaviour {
    int ticks = 0;
    void Update() override { ++ticks; }
};

std::unique_ptr<AnimatorController> WalkController() {
    auto c = std::make_unique<AnimatorController>();
    AnimationClip walk;
    walk.name = "Walk";
    walk.length = 0.6f;
    walk.loop = true;
    walk.curves = {{"Body", AnimatedProperty::Position, "", {{0, {0, 1, 0}}, {0.3f, {0, 1.1f, 0}}, {0.6f, {0, 1, 0}}}}};
    c->animationClips = {walk};
    AnimatorControllerLayer layer;
    layer.states = {{"Walk", "Walk"}};
    c->layers = {layer};
    return c;
}

// What an enemy carries: body, capsule, agent, animator, melee trigger, mesh and a world-space health bar.
GameObject* Enemy(Runtime& rt, const AnimatorController& controller, int i) {
    GameObject* o = rt.CreateGameObject("enemy" + std::to_string(i));
    // Rows of 100, 2 units apart: enemy 250 stands at x = 50 * 2 = 100 and z = 2 * 2 = 4.
    o->transform()->SetPosition({static_cast<float>(i % 100) * 2.0f, 0, static_cast<float>(i / 100) * 2.0f});
    o->AddComponent<Rigidbody>()->useGravity = false;
    o->AddComponent<CapsuleCollider>();
    o->AddComponent<NavMeshAgent>();
    o->AddComponent<MeshRenderer>();
    o->AddComponent<Brain>();
    // The walk clip's curve targets a part called "Body", so this child has to keep that name; it
    // exists before the controller is set.
    rt.CreateGameObject("Body", o->transform());
    // One controller, owned by the benchmark, serves the whole crowd; the cast is needed because
    // SetController takes a non-const pointer.
    o->AddComponent<Animator>()->SetController(const_cast<AnimatorController*>(&controller));
    GameObject* melee = rt.CreateGameObject("Melee", o->transform());
    auto* trigger = melee->AddComponent<SphereCollider>();
    trigger->isTrigger = true;
    GameObject* bar = rt.CreateGameObject("HealthBar", o->transform());
    bar->AddComponent<RectTransform>();
    bar->AddComponent<Canvas>()->renderMode = CanvasRenderMode::WorldSpace;
    GameObject* fill = rt.CreateGameObject("Fill", bar->transform());
    fill->AddComponent<RectTransform>();
    fill->AddComponent<Image>();
    return o;
}

// One deactivation and one activation of an enemy in a world of n enemies (distance activation, culling).
void BM_EnemyDeactivateActivate(benchmark::State& state) {
    Log::SetQuiet(true);
    Runtime rt;
    const auto controller = WalkController();
    std::vector<GameObject*> enemies;
    for (int i = 0; i < state.range(0); ++i) enemies.push_back(Enemy(rt, *controller, i));
    rt.Run(2, 0.02f);
    size_t next = 0;
    for (auto _ : state) {
        GameObject* e = enemies[next];
        // Jumps about the crowd in a fixed order, the same in every run: with 1000 enemies the
        // indices go 0, 13, 104, 741, 200.
        next = (next * 7 + 13) % enemies.size();
        e->SetActive(false);
        e->SetActive(true);
    }
    // Two switches per pass, so the item rate counts single SetActive calls.
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_EnemyDeactivateActivate)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The physics part alone: a body with its capsule and a trigger child, in a crowd that touches.
void BM_BodyDeactivateActivate(benchmark::State& state) {
    Log::SetQuiet(true);
    Runtime rt;
    std::vector<GameObject*> bodies;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* o = rt.CreateGameObject("body" + std::to_string(i));
        // Neighbours stand 0.7 apart, while two capsules of radius 0.4 need 0.8, so they overlap
        // from the start.
        o->transform()->SetPosition({static_cast<float>(i % 100) * 0.7f, 0, static_cast<float>(i / 100) * 0.7f});
        o->AddComponent<Rigidbody>()->useGravity = false;
        o->AddComponent<CapsuleCollider>()->radius = 0.4f;
        GameObject* melee = rt.CreateGameObject("Melee", o->transform());
        auto* trigger = melee->AddComponent<SphereCollider>();
        trigger->isTrigger = true;
        // 0.7 plus a neighbour's 0.4 reaches 1.1, so the trigger starts out touching the capsules
        // beside it (0.7 away) and diagonal to it (0.99 away).
        trigger->radius = 0.7f;
        bodies.push_back(o);
    }
    rt.Run(2, 0.02f);
    size_t next = 0;
    for (auto _ : state) {
        GameObject* o = bodies[next];
        next = (next * 7 + 13) % bodies.size();
        o->SetActive(false);
        o->SetActive(true);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_BodyDeactivateActivate)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
