#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "../../AllocationCount.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/navigation/NavMeshSurface.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/physics/PhysicsSystem.h"
#include "engine/scene/physics/Rigidbody.h"
#include "game/RegisterGame.h"
#include "game/play/MiniBot.h"
#include "game/play/Pool.h"
#include "game/state/GameManager.h"
#include "game/state/ResourcesManager.h"
#include "game/world/Collectables.h"

namespace {

using engine::Vector3;

// The content's pickup templates around a robot with the 40 slots of the content's robot, the hub
// and the wallet, on walkable ground, headless.
struct PickupWorld {
    engine::AssetDatabase assets;
    engine::PrefabLibrary prefabs;
    std::unique_ptr<engine::Runtime> rt;
    RessourcesData resources;
    GameData game;
    PlayerData player;
    ResourcesManager* wallet = nullptr;
    engine::GameObject* robot = nullptr;

    bool Build() {
        engine::Log::SetQuiet(true);
        RegisterGameTypes();
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
        if (!assets.Load(SCRAPBOT_CONTENT) || !prefabs.Load(SCRAPBOT_CONTENT)) return false;
        engine::AssetDatabase::SetMain(&assets);
        engine::PrefabLibrary::SetMain(&prefabs);
        for (int i = 0; i < ResourceTypeCount; ++i)
            resources.Slot(static_cast<ResourceType>(i))->type = static_cast<ResourceType>(i);
        rt = std::make_unique<engine::Runtime>();
        engine::PhysicsSystem::Of(*rt);
        engine::GameObject* managers = rt->CreateGameObjectForBuild("Managers");
        auto* hub = managers->AddComponent<GameManager>();
        hub->gameData = &game;
        hub->playerData = &player;
        wallet = managers->AddComponent<ResourcesManager>();
        wallet->data = &resources;
        engine::GameObject* ground = rt->CreateGameObject("Ground");
        ground->transform()->SetPosition({0, 5, 0});
        auto* floor = ground->AddComponent<engine::MeshCollider>();
        floor->vertices = {{-60, 0, -60}, {60, 0, -60}, {60, 0, 60}, {-60, 0, 60}};
        floor->triangles = {0, 2, 1, 0, 3, 2};
        if (!ground->AddComponent<engine::NavMeshSurface>()->BuildNavMesh()) return false;
        game.respawnZone = {0, 5, 0};  // where companions start
        robot = rt->CreateGameObjectForBuild("Robot");
        robot->SetTag("Player");
        robot->transform()->SetPosition({0, 6, 0});
        robot->AddComponent<engine::SphereCollider>()->radius = 1;
        robot->AddComponent<engine::Rigidbody>()->isKinematic = true;
        engine::Transform* holder = rt->CreateGameObject("StackSlots", robot->transform())->transform();
        for (int i = 0; i < 40; ++i) {
            engine::Transform* slot = rt->CreateGameObject("Slot", holder)->transform();
            slot->SetLocalPosition({(i % 2) * 0.3f - 0.15f, 0.16f * static_cast<float>(i / 4), ((i / 2) % 2) * 0.3f - 0.15f});
            wallet->targetPositions.emplace_back(slot);
        }
        hub->Player = robot;
        robot->EndBuild();
        managers->EndBuild();
        rt->Step(0.02f);
        wallet->maxStock = 100000;
        // Kill drops of a fight: no scatter for those meant for the robot.
        for (const char* id : {"pickup_money", "pickup_gems"})
            if (auto* t = Pool::Current().TemplateComponent<Collectables>(id)) t->UnitSphere = 0;
        return Pool::Current().Template("pickup_money") != nullptr;
    }

    void Carry(int coins) {
        for (int i = 0; i < coins; ++i) Pool::Current().Spawn("pickup_money", robot->transform()->position(), {});
        rt->RunSeconds(2.0f, 0.02f);
    }

    ~PickupWorld() {
        rt.reset();
        engine::AssetDatabase::SetMain(nullptr);
        engine::PrefabLibrary::SetMain(nullptr);
    }
};

// 300 pickups spinning on the ground around the robot, its stack of 100, and one kill drop a frame
// taken into the wallet: one headless frame of the pickups' behaviours and their contacts. With
// collector mini robots (the argument): they walk to the loose coins and carry them, a coin is dropped
// on the ground every third frame, and a collector carrying eight unloads, as in a safe zone, so the
// coins go round.
void BM_PickupsFrame(benchmark::State& state) {
    const int collectors = static_cast<int>(state.range(0));
    PickupWorld world;
    if (!world.Build()) {
        state.SkipWithError("the pickup templates do not load");
        return;
    }
    world.Carry(100);
    if (world.wallet->currentTargetIndex != 100) {
        state.SkipWithError("the stack did not fill");
        return;
    }
    static constexpr const char* kinds[] = {"pickup_money", "pickup_screws", "pickup_bones", "pickup_gears"};
    const auto ring = [](int i) {
        const float a = static_cast<float>(i) * 0.7f;
        const float r = 12.0f + static_cast<float>(i % 25);
        return Vector3{std::cos(a) * r, 6.0f, std::sin(a) * r};
    };
    for (int i = 0; i < 300; ++i) Pool::Current().Spawn(kinds[i % 4], ring(i), {});
    // Room for every coin they will carry: a full one would only follow the robot.
    if (auto* picker = engine::AssetDatabase::Main()->Get<MiniRobot>("minirobot_picker"))
        picker->miniRobotData.stock.initialValue = 1000;
    std::vector<MiniBot*> bots;
    for (int i = 0; i < collectors; ++i) {
        engine::GameObject* go = engine::Instantiate("miniRobot_Picker", ring(i * 13), engine::Math::Identity());
        if (auto* bot = go ? go->GetComponent<MiniBot>() : nullptr) bots.push_back(bot);
    }
    if (static_cast<int>(bots.size()) != collectors) {
        state.SkipWithError("the collector prefab does not build");
        return;
    }
    const Pool::Id gems = Pool::Current().Resolve("pickup_gems");
    const Pool::Id coins = Pool::Current().Resolve("pickup_money");
    int frameIndex = 0;
    const auto frame = [&] {
        Pool::Current().Spawn(gems, world.robot->transform()->position(), {});
        if (collectors > 0) {
            if (frameIndex % 3 == 0) Pool::Current().Spawn(coins, ring(frameIndex / 3), {});
            MiniBot* bot = bots[static_cast<size_t>(frameIndex) % bots.size()];
            if (bot->stock.size() >= 8) bot->DropToCollectInstant(bot->transform(), true);
        }
        ++frameIndex;
        world.rt->Step(0.02f);
    };
    // The pools and the collectors' rounds have settled: a pool grows only to a new peak of copies in
    // use at once, and the drop texts of the collectors' unloading take about a minute to reach theirs.
    for (int i = 0; i < 3000; ++i) frame();
    const long long before = bench::HeapAllocations();
    long long frames = 0;
    size_t carried = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    for (const MiniBot* bot : bots) carried += bot->stock.size();
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(bench::HeapAllocations() - before) / static_cast<double>(frames) : 0;
    state.counters["carried_by_collectors"] = static_cast<double>(carried);
}
BENCHMARK(BM_PickupsFrame)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

// Banking a stack of 500 in one visit: the slowest frame from the bank until the last item has landed.
void BM_BankStackOf500(benchmark::State& state) {
    PickupWorld world;
    if (!world.Build()) {
        state.SkipWithError("the pickup templates do not load");
        return;
    }
    double slowest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        world.Carry(500);
        state.ResumeTiming();
        using Clock = std::chrono::steady_clock;
        auto start = Clock::now();
        world.wallet->DropToCollectInstant(world.robot->transform(), true);
        world.rt->Step(0.02f);
        slowest = std::max(slowest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        for (int i = 0; i < 120; ++i) {  // 50 drop sounds 0.03 s apart, then the last flight
            start = Clock::now();
            world.rt->Step(0.02f);
            slowest = std::max(slowest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    }
    state.counters["slowest_frame_ms"] = slowest;
    state.counters["still_carried"] = world.wallet->currentTargetIndex;
}
BENCHMARK(BM_BankStackOf500)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
