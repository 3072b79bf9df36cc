// One fixed physics step of a crowded area: 300 dynamic capsules chasing one point on a 200 m x 200 m
// ground closed by walls, with 100 trigger volumes that count their visitors.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/physics/Physics.h"
#include "engine/scene/physics/PhysicsSystem.h"
#include "engine/scene/physics/Rigidbody.h"

namespace {

using namespace engine;

// Times whole physics steps and single scene queries on a shared setup. Each benchmark builds an
// Arena before its timed loop; the constructor places ground, walls, capsules and trigger spheres,
// then runs 50 frames. A frame first points every walker's velocity at the target and then
// advances the runtime by 0.02 s, so the step works on fresh velocities. The trigger spheres carry
// a component that counts enter and stay calls. The two query benchmarks do not step the arena
// while timing.
class Counter : public MonoBehaviour {
public:
    int visits = 0;
    void OnTriggerEnter(Collider&) override { ++visits; }
    void OnTriggerStay(Collider&) override { ++visits; }
};

struct Arena {
    Runtime rt;
    std::vector<Rigidbody*> walkers;
    Vector3 target{0, 0, 0};

    Arena(int capsules, int triggers) {
        Log::SetQuiet(true);
        GameObject* ground = rt.CreateGameObject("ground");
        ground->transform()->SetLocalScale({20, 1, 20});  // the plane is 10 x 10
        ground->AddComponent<MeshCollider>()->primitive = "plane";
        const Vector3 walls[4][2] = {{{0, 2, 100}, {200, 4, 1}}, {{0, 2, -100}, {200, 4, 1}},
                                     {{100, 2, 0}, {1, 4, 200}}, {{-100, 2, 0}, {1, 4, 200}}};
        for (const auto& w : walls) {
            GameObject* wall = rt.CreateGameObject("wall");
            wall->transform()->SetPosition(w[0]);
            wall->AddComponent<BoxCollider>()->size = w[1];
        }
        // Side of the smallest square grid that holds all capsules: 300 gives 18, so they start
        // 180 / 18 = 10 m apart, with x from -90 to 80 and z from -90 to 70, inside the walls at
        // 100.
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(capsules))));
        for (int i = 0; i < capsules; ++i) {
            GameObject* go = rt.CreateGameObject("rat");
            const float x = -90.0f + 180.0f * static_cast<float>(i % side) / static_cast<float>(side);
            const float z = -90.0f + 180.0f * static_cast<float>(i / side) / static_cast<float>(side);
            go->transform()->SetPosition({x, 0.05f, z});
            go->SetTag("Rat");
            auto* rb = go->AddComponent<Rigidbody>();
            rb->constraints = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;
            auto* capsule = go->AddComponent<CapsuleCollider>();
            capsule->radius = 0.4f;
            capsule->height = 1.6f;
            capsule->center = {0, 0.8f, 0};  // pivot at the feet, as the enemies have it
            walkers.push_back(rb);
        }
        for (int i = 0; i < triggers; ++i) {
            GameObject* go = rt.CreateGameObject("pickup");
            // Each trigger turns 0.618034 of a circle past the last while r grows from 5 to 89.15
            // (for 100), which scatters them instead of lining them up.
            const float a = 0.618034f * static_cast<float>(i) * 6.2831853f;
            const float r = 5.0f + 85.0f * static_cast<float>(i) / static_cast<float>(triggers);
            go->transform()->SetPosition({r * std::cos(a), 0.5f, r * std::sin(a)});
            auto* sphere = go->AddComponent<SphereCollider>();
            sphere->isTrigger = true;
            sphere->radius = 1.5f;
            go->AddComponent<Counter>();
        }
        for (int i = 0; i < 50; ++i) Frame();  // settle on the ground
    }

    // What the agents do every step: head for the target at walking speed.
    void Steer() {
        for (Rigidbody* rb : walkers) {
            Vector3 to = target - rb->transform()->position();
            to.y = 0;
            const float d = Math::Magnitude(to);
            // Scales the offset to 3.5 m/s: (6, 0, 8) has d = 10 and becomes (2.1, 0, 2.8). Within
            // 0.5 m the walker stops, which also keeps d = 0 out of the division.
            const Vector3 v = d > 0.5f ? to * (3.5f / d) : Vector3(0);
            // Keeps the vertical speed, so falling and settling go on while x and z are steered.
            rb->velocity = {v.x, rb->velocity.y, v.z};
        }
    }

    void Frame() {
        Steer();
        rt.Step(0.02f);
    }
};

void BM_FixedStepCrowd(benchmark::State& state) {
    Arena arena(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) arena.Frame();
    state.counters["bodies"] = static_cast<double>(arena.walkers.size());
}
BENCHMARK(BM_FixedStepCrowd)->Args({300, 100})->Unit(benchmark::kMillisecond)->MinTime(2.0);

// After a long chase the crowd is packed around the target: the heaviest contact load.
void BM_FixedStepPackedCrowd(benchmark::State& state) {
    Arena arena(300, 100);
    // 1500 steps of 0.02 s are 30 s, up to 105 m of walking at 3.5 m/s, all before timing starts.
    for (int i = 0; i < 1500; ++i) arena.Frame();
    for (auto _ : state) arena.Frame();
}
BENCHMARK(BM_FixedStepPackedCrowd)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LegRaycasts(benchmark::State& state) {
    Arena arena(300, 100);
    float x = 0;
    for (auto _ : state) {
        // Moves the ray on each pass, so one repeated result is not what gets timed; x wraps to
        // -80 after passing 80 and stays over the ground.
        x = x > 80 ? -80 : x + 0.37f;
        benchmark::DoNotOptimize(Physics::Raycast({x, 3, x * 0.5f}, {0, -1, 0}));
    }
}
BENCHMARK(BM_LegRaycasts);

void BM_SightCheckSphere(benchmark::State& state) {
    Arena arena(300, 100);
    float x = 0;
    for (auto _ : state) {
        x = x > 80 ? -80 : x + 0.37f;
        benchmark::DoNotOptimize(Physics::CheckSphere({x, 1, -x}, 8.0f, 1 << 0));
    }
}
BENCHMARK(BM_SightCheckSphere);

}  // namespace

BENCHMARK_MAIN();
