// Navigation costs on a 200 m x 200 m walled world: full and one-crate rebuilds, 1,000 path queries,
// one crowd update of 300 agents chasing one target, and an empty crowd's update.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <random>
#include <vector>

#include "engine/core/Log.h"
#include "engine/servers/navigation/NavMeshWorld.h"

namespace {

using engine::NavMeshGeometry;
using engine::NavMeshWorld;
using engine::Vector3;

// 5 x 5 rooms of 40 m with 1 m walls; every wall has two 4 m doors; a few crates per room.
NavMeshGeometry WalledWorld() {
    NavMeshGeometry g;
    g.AddPlane({0, 0, 0}, {200, 200});
    for (int i = 1; i < 5; ++i) {
        const float line = -100.0f + 40.0f * static_cast<float>(i);
        for (int r = 0; r < 5; ++r) {
            const float start = -100.0f + 40.0f * static_cast<float>(r);
            // Segments 0..10, 14..26, 30..40 of each room side: doors at 10..14 and 26..30.
            const float seg[3][2] = {{0, 10}, {14, 26}, {30, 40}};
            for (const auto& s : seg) {
                const float mid = start + (s[0] + s[1]) * 0.5f;
                const float len = s[1] - s[0];
                g.AddBox({line, 1.5f, mid}, {1, 3, len});
                g.AddBox({mid, 1.5f, line}, {len, 3, 1});
            }
        }
    }
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-95.0f, 95.0f);
    for (int i = 0; i < 60; ++i) g.AddBox({u(rng), 0.75f, u(rng)}, {1.5f, 1.5f, 1.5f});
    return g;
}

NavMeshWorld& SharedWorld() {
    static NavMeshWorld world;
    if (!world.HasSurface()) world.Build(WalledWorld());
    return world;
}

std::vector<Vector3> SurfacePoints(NavMeshWorld& world, int count, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-98.0f, 98.0f);
    std::vector<Vector3> points;
    while (static_cast<int>(points.size()) < count) {
        engine::NavMeshHit hit;
        if (world.SamplePosition({u(rng), 0, u(rng)}, hit, 2.0f, engine::NavMeshAreas::AllAreas)) {
            points.push_back(hit.position);
        }
    }
    return points;
}

void BM_FullRebuild(benchmark::State& state) {
    NavMeshWorld world;
    const NavMeshGeometry g = WalledWorld();
    for (auto _ : state) {
        world.Clear();  // else the same scenery keeps every tile
        world.Build(g);
        benchmark::DoNotOptimize(world.PolygonCount());
    }
    state.counters["tiles"] = world.TileCount();
    state.counters["polys"] = world.PolygonCount();
}
BENCHMARK(BM_FullRebuild)->Unit(benchmark::kMillisecond);

// The same surface loaded from the file the bake tool writes, as a scene's first walker gets it.
void BM_LoadBuiltSurface(benchmark::State& state) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "bench-walled.navmesh";
    const NavMeshGeometry g = WalledWorld();
    {
        NavMeshWorld baker;
        baker.Build(g);
        baker.SaveSurface(file);
    }
    NavMeshWorld world;
    for (auto _ : state) {
        world.Clear();
        world.BuildLater(g, file);
        world.EnsureSurface();
        benchmark::DoNotOptimize(world.PolygonCount());
    }
    state.counters["tiles_voxelised"] = world.TilesVoxelisedLastBuild();
    state.counters["polys"] = world.PolygonCount();
    state.counters["file_kb"] = static_cast<double>(std::filesystem::file_size(file)) / 1024.0;
    std::filesystem::remove(file);
}
BENCHMARK(BM_LoadBuiltSurface)->Unit(benchmark::kMillisecond);

// Queries as play makes them: patrol points within 10 m of home and chases within 25 m.
std::vector<Vector3> NearbyPoints(NavMeshWorld& world, const std::vector<Vector3>& from, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<Vector3> points;
    for (size_t i = 0; i < from.size(); ++i) {
        const float range = i % 2 ? 10.0f : 25.0f;
        for (;;) {
            engine::NavMeshHit hit;
            const Vector3 p = from[i] + Vector3(u(rng) * range, 0, u(rng) * range);
            if (world.SamplePosition(p, hit, 2.0f, engine::NavMeshAreas::AllAreas)) {
                points.push_back(hit.position);
                break;
            }
        }
    }
    return points;
}

// beforeEach runs at the start of every timed pass (a new physics step, for shared searches).
void RunQueries(benchmark::State& state, const std::vector<Vector3>& from, const std::vector<Vector3>& to,
                const std::function<void()>& beforeEach = {}) {
    NavMeshWorld& world = SharedWorld();
    engine::NavMeshPath path;
    int complete = 0;
    double length = 0;
    for (auto _ : state) {
        if (beforeEach) beforeEach();
        complete = 0;
        length = 0;
        for (size_t i = 0; i < from.size(); ++i) {
            world.CalculatePath(from[i], to[i], engine::NavMeshAreas::AllAreas, path);
            complete += path.status == engine::NavMeshPathStatus::PathComplete;
            length += path.Length();
        }
        benchmark::DoNotOptimize(complete);
    }
    state.counters["complete"] = complete;
    state.counters["mean_length_m"] = length / static_cast<double>(from.size());
}

// 1,000 queries between random points anywhere on the surface (mean length ~100 m, through doors).
void BM_PathQueries1000_AcrossSurface(benchmark::State& state) {
    NavMeshWorld& world = SharedWorld();
    RunQueries(state, SurfacePoints(world, 1000, 1), SurfacePoints(world, 1000, 2));
}
BENCHMARK(BM_PathQueries1000_AcrossSurface)->Unit(benchmark::kMillisecond);

void BM_PathQueries1000_PatrolAndChase(benchmark::State& state) {
    NavMeshWorld& world = SharedWorld();
    const auto from = SurfacePoints(world, 1000, 1);
    RunQueries(state, from, NearbyPoints(world, from, 2));
}
BENCHMARK(BM_PathQueries1000_PatrolAndChase)->Unit(benchmark::kMillisecond);

// 1,000 chasers spread over the surface asking for a path to one point, as a swarm after the robot
// does each step: the routes found are shared from the first query of the step on; range(0) = 0
// searches each query alone.
void BM_PathQueries1000_OneTarget(benchmark::State& state) {
    NavMeshWorld& world = SharedWorld();
    const auto from = SurfacePoints(world, 1000, 1);
    const Vector3 target = SurfacePoints(world, 1, 4)[0];
    const std::vector<Vector3> to(from.size(), target);
    const bool shared = state.range(0) != 0;
    world.SetSharedSearches(shared);
    RunQueries(state, from, to, [&] { world.SetSharedSearches(shared); });  // a new step: nothing found yet
    world.SetSharedSearches(true);
}
BENCHMARK(BM_PathQueries1000_OneTarget)->ArgName("shared")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A crate is pushed 2 m: the surface is built again from the changed scenery.
void BM_RebuildAfterOneCrateMoves(benchmark::State& state) {
    NavMeshWorld world;
    NavMeshGeometry a = WalledWorld();
    NavMeshGeometry b = a;
    a.AddBox({-62, 0.75f, 13}, {1.5f, 1.5f, 1.5f});
    b.AddBox({-60, 0.75f, 13}, {1.5f, 1.5f, 1.5f});
    world.Build(a);
    bool flip = false;
    for (auto _ : state) {
        world.Build((flip = !flip) ? b : a);
        benchmark::DoNotOptimize(world.PolygonCount());
    }
    state.counters["tiles_voxelised"] = world.TilesVoxelisedLastBuild();
}
BENCHMARK(BM_RebuildAfterOneCrateMoves)->Unit(benchmark::kMillisecond);

void BM_CrowdUpdateWithoutAgents(benchmark::State& state) {
    NavMeshWorld& world = SharedWorld();
    for (auto _ : state) world.Update(0.02f);
}
BENCHMARK(BM_CrowdUpdateWithoutAgents)->Unit(benchmark::kNanosecond);

void BM_Crowd300Chasing(benchmark::State& state) {
    NavMeshWorld world;
    world.Build(WalledWorld());
    auto& crowd = world.Crowd();
    std::vector<engine::NavAgentId> agents;
    for (const Vector3& p : SurfacePoints(world, 300, 3)) agents.push_back(crowd.AddAgent(p, {}));
    float t = 0;
    const auto step = [&] {
        t += 0.02f;
        const Vector3 target(30.0f * std::cos(t * 0.2f), 0, 30.0f * std::sin(t * 0.2f));
        for (const auto id : agents) crowd.SetDestination(id, target);
        world.Update(0.02f);
    };
    for (int i = 0; i < 500; ++i) step();  // paths found, agents under way
    for (auto _ : state) step();
    int moving = 0;
    for (const auto id : agents) moving += engine::Math::Magnitude(crowd.Velocity(id)) > 0.5f;
    state.counters["agents"] = static_cast<double>(agents.size());
    state.counters["moving"] = moving;
}
BENCHMARK(BM_Crowd300Chasing)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
