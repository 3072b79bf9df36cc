// A workload other engines are measured with: a 200 m x 200 m floor with 8 walls, 300 dynamic
// capsules (radius 0.4, 1.8 m long) dropped from 1-10 m, 100 trigger spheres of radius 3, and 300
// walkers that each query a path to (80, 0, 80) every physics step and move along it at 3.5 m/s.
// One iteration is one physics step after 50 warm-up steps.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "app/GameApp.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/navigation/NavMesh.h"
#include "engine/scene/navigation/NavMeshSurface.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/physics/Rigidbody.h"

namespace {

using namespace engine;

// Length of a step in seconds, shared by the runtime and the walkers' speed, so changing it alters
// both.
constexpr float kDt = 0.02f;
const Vector3 kGoal{80, 0, 80};

// Counts callbacks, not distinct visitors: a body that stays inside adds one on entry and another
// for each stay callback.
class Visits final : public MonoBehaviour {
public:
    int count = 0;
    void OnTriggerEnter(Collider&) override { ++count; }
    void OnTriggerStay(Collider&) override { ++count; }
};

class Walker final : public MonoBehaviour {
public:
    NavMeshPath path;
    // Steps that ended without a usable path, either because the query failed or because it gave
    // fewer than two corners; the walker stands still in such a step.
    int arrived = 0;
    void FixedUpdate() override {
        const Vector3 at = transform()->position();
        if (!NavMesh::CalculatePath(at, kGoal, NavMesh::AllAreas, path) || path.corners.size() < 2) {
            ++arrived;
            return;
        }
        // The path starts at the walker, so corner 1 is the next point to head for; the size check
        // above makes this index valid.
        Vector3 to = path.corners[1] - at;
        const float d = Math::Magnitude(to);
        const float step = 3.5f * kDt;
        // A step is 3.5 * 0.02 = 0.07 m. With the corner 7 m away the walker covers a hundredth of
        // the offset; at 0.05 m it lands on the corner without overshooting. A distance of zero
        // takes the first branch too, so the division never sees it.
        transform()->SetPosition(d <= step ? path.corners[1] : at + to * (step / d));
    }
};

void Wall(Runtime& rt, const Vector3& at, const Vector3& size) {
    GameObject* go = rt.CreateGameObject("Wall");
    go->transform()->SetPosition(at);
    go->AddComponent<BoxCollider>()->size = size;
}

struct Workload {
    Runtime rt;
    std::vector<Walker*> walkers;

    Workload() {
        Log::SetQuiet(true);
        scrapbot::AddCoreSystems(rt);
        GameObject* floor = rt.CreateGameObject("Floor");
        floor->transform()->SetLocalScale({20, 1, 20});  // the plane is 10 x 10
        floor->AddComponent<MeshCollider>()->primitive = "plane";
        floor->AddComponent<NavMeshSurface>();
        // The first four walls close off the floor's edges at 100 m from the centre, and the last
        // four stand inside as obstacles the paths must go round. A height of 4 centred at y 2
        // puts their feet on the floor.
        Wall(rt, {0, 2, 100}, {200, 4, 1});
        Wall(rt, {0, 2, -100}, {200, 4, 1});
        Wall(rt, {100, 2, 0}, {1, 4, 200});
        Wall(rt, {-100, 2, 0}, {1, 4, 200});
        Wall(rt, {-40, 2, 20}, {60, 4, 1});
        Wall(rt, {40, 2, -20}, {60, 4, 1});
        Wall(rt, {20, 2, 50}, {1, 4, 50});
        Wall(rt, {-20, 2, -50}, {1, 4, 50});

        // The fixed seed repeats the same layout in each repetition. All placements draw from this
        // one generator in sequence, so adding, removing or reordering draws moves everything
        // placed afterwards.
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> across(-95.0f, 95.0f);
        std::uniform_real_distribution<float> drop(1.0f, 10.0f);
        for (int i = 0; i < 300; ++i) {
            GameObject* go = rt.CreateGameObject("Capsule");
            go->transform()->SetPosition({across(rng), drop(rng), across(rng)});
            go->AddComponent<Rigidbody>();
            auto* c = go->AddComponent<CapsuleCollider>();
            c->radius = 0.4f;
            c->height = 1.8f;
        }
        for (int i = 0; i < 100; ++i) {
            GameObject* go = rt.CreateGameObject("Trigger");
            go->transform()->SetPosition({across(rng), 1, across(rng)});
            auto* s = go->AddComponent<SphereCollider>();
            s->isTrigger = true;
            s->radius = 3;
            go->AddComponent<Visits>();
        }
        rt.Step(kDt);  // the surface is built before the walkers look for paths
        for (int i = 0; i < 300; ++i) {
            GameObject* go = rt.CreateGameObject("Walker");
            go->transform()->SetPosition({across(rng), 0, across(rng)});
            walkers.push_back(go->AddComponent<Walker>());
        }
        // Warm-up of one simulated second, run in the constructor and therefore outside the timed
        // loop.
        for (int i = 0; i < 50; ++i) rt.Step(kDt);
    }
};

void BM_PeerWorkloadStep(benchmark::State& state) {
    Workload w;
    for (auto _ : state) w.rt.Step(kDt);
    // Each walker adds at most one, however many steps it missed: arrived values of 0, 3 and 150
    // give 2. Warm-up steps count as well.
    int stuck = 0;
    for (const Walker* walker : w.walkers) stuck += walker->arrived > 0;
    state.counters["walkers_without_path"] = stuck;
}
// The scene changes as it runs, so the iteration count is fixed: each repetition builds a new
// Workload and times the same two simulated seconds.
BENCHMARK(BM_PeerWorkloadStep)->Unit(benchmark::kMillisecond)->Iterations(100)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
