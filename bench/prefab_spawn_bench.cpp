// Spawning an enemy-like prefab by id (a clone of its parsed template) against building it from its
// text as spawns used to. Heap allocations are counted by the global operator new of this program.
#include <benchmark/benchmark.h>

#include "app/GameApp.h"
#include "bench/AllocationCount.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace {

using namespace engine;

// Parses into five objects (Rat, Body, Melee, Tail and Tip) carrying five listed components, so a
// spawn here means that whole tree. Both benchmarks look it up by the id "rat".
const char* kPrefabs = R"({"prefabs": [{"id": "rat", "root": {"name": "Rat", "tag": "Enemy",
  "components": [{"type": "Rigidbody", "fields": {"mass": 2, "useGravity": false}},
                 {"type": "CapsuleCollider", "fields": {"radius": 0.4, "height": 1.8}},
                 {"type": "MeshRenderer"}],
  "children": [{"name": "Body", "position": {"x": 0, "y": 0.9, "z": 0}, "components": [{"type": "MeshRenderer"}]},
               {"name": "Melee", "components": [{"type": "SphereCollider", "fields": {"isTrigger": true, "radius": 1}}]},
               {"name": "Tail", "children": [{"name": "Tip", "position": {"x": 0, "y": 0, "z": -0.5}}]}]}}]})";

// Types are registered before the document is loaded. SetMain shares one global pointer, so only
// one World may live at a time: a second would take over the pointer and clear it on destruction.
struct World {
    Runtime rt;
    PrefabLibrary prefabs;
    World() {
        Log::SetQuiet(true);
        scrapbot::RegisterAllTypes();
        prefabs.LoadDocument(Json::parse(kPrefabs), "bench");
        PrefabLibrary::SetMain(&prefabs);
    }
    // Runs before the members are destroyed, so the global pointer never outlives prefabs.
    ~World() { PrefabLibrary::SetMain(nullptr); }
};

template <class Spawn>
void Measure(benchmark::State& state, World& w, Spawn&& spawn) {
    long long allocs = 0;
    for (auto _ : state) {
        const long long before = bench::HeapAllocations();
        GameObject* go = spawn();
        allocs += bench::HeapAllocations() - before;
        state.PauseTiming();
        // Destroying at once keeps the runtime from growing with the iterations. It sits outside
        // both the count and the timed span.
        w.rt.DestroyImmediate(go);
        state.ResumeTiming();
    }
    state.counters["allocs_per_spawn"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}

void BM_SpawnPrefabById(benchmark::State& state) {
    World w;
    Measure(state, w, [] { return Instantiate("rat"); });
}
BENCHMARK(BM_SpawnPrefabById)->Unit(benchmark::kMicrosecond);

// What every spawn did before templates: the prefab's text built again.
void BM_SpawnFromText(benchmark::State& state) {
    World w;
    Measure(state, w, [&] {
        SceneBuilder b(w.rt, AssetDatabase::Main(), &w.prefabs);
        // A copy, so the erase below leaves the library's entry whole for the next iteration. The
        // copying is timed and counted as part of the spawn.
        Json node = *w.prefabs.Find("rat");
        node.erase("id");
        GameObject* go = b.BuildOne(node, nullptr, "prefab rat");
        go->EndBuild();
        return go;
    });
}
BENCHMARK(BM_SpawnFromText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
