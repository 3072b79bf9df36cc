// A frame of the game's heaviest chase: 300 enemies (navigation agent, rigid body, capsule) chasing one
// target over a 200 m x 200 m walled world of colliders, with 100 trigger volumes: one fixed step of
// physics plus the crowd update and transform writes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/navigation/NavMesh.h"
#include "engine/scene/navigation/NavMeshAgent.h"
#include "engine/scene/navigation/NavMeshSurface.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/physics/Rigidbody.h"

namespace {

using namespace engine;

void Box(Runtime& rt, const Vector3& at, const Vector3& size, bool trigger = false) {
    GameObject* go = rt.CreateGameObject("Box");
    go->transform()->SetPosition(at);
    auto* c = go->AddComponent<BoxCollider>();
    c->size = size;
    c->isTrigger = trigger;
}

// 5 x 5 rooms of 40 m with 1 m walls, two 4 m doors in every wall, 60 crates.
void BuildWorld(Runtime& rt) {
    GameObject* floor = rt.CreateGameObject("Floor");
    auto* mesh = floor->AddComponent<MeshCollider>();
    mesh->vertices = {{-100, 0, -100}, {100, 0, -100}, {100, 0, 100}, {-100, 0, 100}};
    mesh->triangles = {0, 2, 1, 0, 3, 2};
    for (int i = 1; i < 5; ++i) {
        const float line = -100.0f + 40.0f * static_cast<float>(i);
        for (int r = 0; r < 5; ++r) {
            const float start = -100.0f + 40.0f * static_cast<float>(r);
            const float seg[3][2] = {{0, 10}, {14, 26}, {30, 40}};
            for (const auto& s : seg) {
                const float mid = start + (s[0] + s[1]) * 0.5f;
                const float len = s[1] - s[0];
                Box(rt, {line, 1.5f, mid}, {1, 3, len});
                Box(rt, {mid, 1.5f, line}, {len, 3, 1});
            }
        }
    }
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-95.0f, 95.0f);
    for (int i = 0; i < 60; ++i) Box(rt, {u(rng), 0.75f, u(rng)}, {1.5f, 1.5f, 1.5f});
    for (int i = 0; i < 100; ++i) Box(rt, {u(rng), 1.0f, u(rng)}, {3, 2, 3}, true);
    floor->AddComponent<NavMeshSurface>();
}

void BM_Frame300EnemiesChasing(benchmark::State& state) {
    Log::SetQuiet(true);
    Runtime rt;
    BuildWorld(rt);
    rt.Step(0.02f);  // surface built on start

    std::vector<NavMeshAgent*> agents;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-95.0f, 95.0f);
    while (agents.size() < 300) {
        NavMeshHit hit;
        if (!NavMesh::SamplePosition({u(rng), 0, u(rng)}, hit, 2.0f, NavMesh::AllAreas)) continue;
        GameObject* go = rt.CreateGameObject("Rat");
        go->transform()->SetPosition(hit.position);
        auto* body = go->AddComponent<Rigidbody>();
        body->constraints = RigidbodyConstraints::FreezeRotation;
        auto* capsule = go->AddComponent<CapsuleCollider>();
        capsule->radius = 0.4f;
        capsule->center = {0, 1, 0};
        agents.push_back(go->AddComponent<NavMeshAgent>());
    }
    float t = 0;
    const auto frame = [&] {
        t += 0.02f;
        const Vector3 target(30.0f * std::cos(t * 0.2f), 0, 30.0f * std::sin(t * 0.2f));
        for (NavMeshAgent* a : agents) a->SetDestination(target);
        rt.Step(0.02f);
    };
    for (int i = 0; i < 300; ++i) frame();
    for (auto _ : state) frame();
    int moving = 0;
    for (const NavMeshAgent* a : agents) moving += Math::Magnitude(a->velocity()) > 0.5f;
    state.counters["agents"] = static_cast<double>(agents.size());
    state.counters["moving"] = moving;
}
BENCHMARK(BM_Frame300EnemiesChasing)->Unit(benchmark::kMicrosecond);

// One agent switched off and on again among n on the surface (distance activation): leaving and
// rejoining the crowd must not cost more in a bigger crowd.
void BM_AgentDeactivateActivate(benchmark::State& state) {
    Log::SetQuiet(true);
    Runtime rt;
    BuildWorld(rt);
    rt.Step(0.02f);
    std::vector<GameObject*> walkers;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-95.0f, 95.0f);
    while (walkers.size() < static_cast<size_t>(state.range(0))) {
        NavMeshHit hit;
        if (!NavMesh::SamplePosition({u(rng), 0, u(rng)}, hit, 2.0f, NavMesh::AllAreas)) continue;
        GameObject* go = rt.CreateGameObject("Walker");
        go->transform()->SetPosition(hit.position);
        go->AddComponent<NavMeshAgent>();
        walkers.push_back(go);
    }
    rt.Step(0.02f);
    size_t next = 0;
    for (auto _ : state) {
        GameObject* w = walkers[next];
        next = (next * 7 + 13) % walkers.size();
        w->SetActive(false);
        w->SetActive(true);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_AgentDeactivateActivate)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
