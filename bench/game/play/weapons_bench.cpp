/*
 * Measures two costs of the robot's weapon: one refresh of its targeting, and whole frames of
 * steady fire with damage numbers. Both benchmarks build a Fight, which wires the game data,
 * prefabs, hub, robot, weapon and enemies into a runtime of its own and steps it so the enemies
 * enter the range. Their loops move the enemies a little and then refresh the targets or step the
 * world. A Fight sets the main prefab library when built and clears it when destroyed, so two must
 * not be alive at once.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../../AllocationCount.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/physics/PhysicsSystem.h"
#include "engine/scene/physics/Rigidbody.h"
#include "engine/ui/UiSystem.h"
#include "game/RegisterGame.h"
#include "game/play/AttackRange.h"
#include "game/play/FloatingText.h"
#include "game/play/Pool.h"
#include "game/play/Projectile.h"
#include "game/play/RatAi.h"
#include "game/play/RobotController.h"
#include "game/play/WeaponManager.h"
#include "game/state/GameManager.h"

namespace {

using engine::Vector3;

UpgradeProperty Stat(const char* title, float value) {
    UpgradeProperty p;
    p.Title = title;
    p.initialValue = value;
    return p;
}

WeaponUpgradeProperty WeaponStat(const char* title, float value) {
    WeaponUpgradeProperty p;
    p.Title = title;
    p.PropertyName = "Bench";
    p.initialValue = value;
    return p;
}

// The robot's weapon in a world of its own with `enemies` enemies in its volume on a ring round it.
struct Fight {
    // The hub, the weapon manager and the main prefab library are given the addresses of these
    // members, so they must outlive the runtime below.
    GameData game;
    PlayerData player;
    BMData bm;
    Weapon weapon;
    engine::PrefabLibrary prefabs;
    std::unique_ptr<engine::Runtime> rt;
    // These pointers and the transforms in enemies belong to objects of rt and are valid only
    // until it is reset.
    AttackRange* range = nullptr;
    WeaponManager* weapons = nullptr;
    std::vector<engine::Transform*> enemies;

    Fight(int count, int targets, int burst, float rate) {
        engine::Log::SetQuiet(true);
        RegisterGameTypes();
        // This store is never opened on a file, so a run leaves no save behind.
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
        // A multiplier of 1 keeps the boosts from scaling the stats set below.
        for (BMUpgradeProperty* boost : bm.bmUpgradeData.All()) boost->valueMultiplier = {1};
        // The ids tie the parts together: the weapon fires "shot", the range marks targets with
        // "icon", the shot names "fx", and BM_SteadyFire spawns "number". The lifetimes bound how
        // many copies are out at once: at 0.02 s a step a number lives 0.9 / 0.02 = 45 frames, so
        // five a frame make 225.
        prefabs.LoadDocument(engine::Json::parse(R"({"prefabs": [
            {"id": "shot", "root": {"name": "Shot", "tag": "Bullet", "components": [
                {"type": "Rigidbody", "fields": {"useGravity": false}},
                {"type": "SphereCollider", "fields": {"radius": 0.2, "isTrigger": true}},
                {"type": "Projectile", "fields": {"bloodParticle": "fx", "impactParticle": "fx"}},
                {"type": "PoolLifetime", "fields": {"lifetime": 1}}]}},
            {"id": "icon", "root": {"name": "Icon"}},
            {"id": "fx", "root": {"name": "Fx", "components": [{"type": "PoolLifetime", "fields": {"lifetime": 0.5}}]}},
            {"id": "number", "root": {"name": "Number", "components": [
                {"type": "RectTransform", "fields": {"sizeDelta": {"x": 300, "y": 80}}},
                {"type": "Canvas", "fields": {"renderMode": 2, "worldUnitsPerCanvasUnit": 0.01, "billboard": true}},
                {"type": "FloatingText", "fields": {"damageText": "numberLabel", "sign": "-"}},
                {"type": "PoolLifetime", "fields": {"lifetime": 0.9}}],
              "children": [{"id": "numberLabel", "name": "Label", "components": [
                {"type": "RectTransform", "fields": {"sizeDelta": {"x": 260, "y": 70}}}, {"type": "Text"}]}]}}
        ]})"),
                             "weapons bench");
        engine::PrefabLibrary::SetMain(&prefabs);
        player.playerData.damage = Stat("Damage", 10);
        // BM_TargetSelection needs every enemy inside the volume, and they stand less than 28 from
        // its centre.
        player.playerData.attackRadius = Stat("Radius", 60);
        player.playerData.multipleTarget = Stat("Targets", static_cast<float>(targets));
        WeaponData& w = weapon.weaponData;
        w.weaponName = "Bench";
        w.projectile = "shot";
        w.speed = 1500;
        w.damage = WeaponStat("Damage", 5);
        w.range = WeaponStat("Range", 0);
        w.push = WeaponStat("Push", 0);
        w.fireRate = WeaponStat("Rate", rate);
        w.accuracy = WeaponStat("Accuracy", 3);
        w.passiveDamage = WeaponStat("Passive", 0);
        // The flag goes on only above one shot: a burst of 1 gives {false, 1} and a burst of 4
        // gives {true, 4}.
        w.burstSettings = {burst > 1, burst};
        game.currentWeapon = &weapon;

        rt = std::make_unique<engine::Runtime>();
        engine::Runtime::CurrentScope scope(*rt);
        engine::PhysicsSystem::Of(*rt);
        engine::UiSystem::Ensure(*rt);
        engine::GameObject* managers = rt->CreateGameObjectForBuild("managers");
        GameManager* hub = managers->AddComponent<GameManager>();
        hub->gameData = &game;
        hub->playerData = &player;
        hub->bmData = &bm;
        // The hub has its data before its build ends, and is finished before the robot, weapon and
        // enemies are created.
        managers->EndBuild();

        engine::GameObject* robot = rt->CreateGameObjectForBuild("Robot");
        robot->SetTag("Player");
        robot->AddComponent<RobotController>();
        robot->EndBuild();
        engine::GameObject* weaponObject = rt->CreateGameObjectForBuild("Weapon");
        weaponObject->transform()->SetPosition({0, 1, 0});
        weapons = weaponObject->AddComponent<WeaponManager>();
        weapons->spawnPosition = weaponObject->transform();
        weapons->Gun = &weapon;
        engine::GameObject* rangeObject = rt->CreateGameObjectForBuild("Range");
        rangeObject->SetTag("Range");
        rangeObject->AddComponent<engine::SphereCollider>()->isTrigger = true;
        range = rangeObject->AddComponent<AttackRange>();
        range->targetIcon = "icon";
        range->weaponManager = weapons;
        // The range's build ends before the weapon's, so the range already points to its weapon
        // manager when the weapon is finished.
        rangeObject->EndBuild();
        weaponObject->EndBuild();

        // Enemies on rings 8..28 m out, too tough to die.
        for (int i = 0; i < count; ++i) {
            engine::GameObject* go = rt->CreateGameObjectForBuild("Rat");
            go->SetTag("Rat");
            // Each enemy is turned 2.39996 radians, about 137.5 degrees, from the one before, so
            // neighbours in the list stand on different sides. The distance grows with the square
            // root: of 300 enemies, number 0 is at 8 and number 75 at 8 + 20 * 0.5 = 18.
            const float a = static_cast<float>(i) * 2.39996f;
            const float r = 8 + 20 * std::sqrt(static_cast<float>(i) / static_cast<float>(count));
            go->transform()->SetPosition({r * std::cos(a), 1, r * std::sin(a)});
            auto* body = go->AddComponent<engine::Rigidbody>();
            // Kinematic and without gravity, the bodies stay at height 1 and Drift sets their
            // places.
            body->isKinematic = true;
            body->useGravity = false;
            go->AddComponent<engine::SphereCollider>()->radius = 0.5f;
            RatAi* ai = go->AddComponent<RatAi>();
            ai->maxHealth = 1e9f;
            ai->chasePlayer = false;
            ai->canAttack = false;
            go->EndBuild();
            ai->SetEnabled(false);  // standing targets: the benchmark is the weapon's
            // Set by hand so the health is full whether or not the disabled AI has done its own
            // setup.
            ai->currentHealth = ai->maxHealth;
            enemies.push_back(go->transform());
        }
        // The steps let physics report the enemies to the range before a benchmark reads its list.
        Step(2);
    }

    // The runtime goes first, while the data and prefabs its objects point to still exist; then
    // the global pointer is cleared so it does not dangle.
    ~Fight() {
        rt.reset();
        engine::PrefabLibrary::SetMain(nullptr);
    }

    // Opens its own scope, since the constructor's ends with it. Fifty frames make one simulated
    // second.
    void Step(int frames) {
        engine::Runtime::CurrentScope scope(*rt);
        for (int i = 0; i < frames; ++i) rt->Step(0.02f);
    }

    // Enemies shuffle a little each frame so the nearest ones change.
    void Drift(long long frame) {
        // The shift is added to the current position, odd enemies going one way and even ones the
        // other. The sine turns round about every 17 frames, so an enemy strays about 1.6 at most
        // instead of wandering off.
        const float d = 0.3f * std::sin(static_cast<float>(frame) * 0.37f);
        for (size_t i = 0; i < enemies.size(); ++i) {
            const Vector3 p = enemies[i]->position();
            enemies[i]->SetPosition({p.x + (i % 2 ? d : -d), p.y, p.z});
        }
    }
};

// One refresh of the targeting with N enemies in the volume and five targets (the refresh runs every 0.2 s).
// The world does not step here, so aim icons released by a refresh are not back in their pool yet.
void BM_TargetSelection(benchmark::State& state) {
    Fight fight(static_cast<int>(state.range(0)), 5, 1, 0.001f);
    engine::Runtime::CurrentScope scope(*fight.rt);
    // No return is needed: after SkipWithError the loop below runs no iterations.
    if (fight.range->enemyTransforms.size() != static_cast<size_t>(state.range(0)))
        state.SkipWithError("not every enemy entered the volume");
    long long frames = 0;
    for (auto _ : state) {
        // The drift is timed too, so its cost for N enemies is part of the result.
        fight.Drift(frames++);
        fight.range->SetClosestEnemyAsTarget();
        benchmark::DoNotOptimize(fight.range->enemyTargetedTransforms->data());
    }
}
BENCHMARK(BM_TargetSelection)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Steady firing at 300 enemies: five targets, bursts of four, eleven volleys a second (about 200
// projectiles in flight), with N damage numbers a frame (5: about 225 floating); one whole headless frame
// and its allocations once the pools are warm.
void BM_SteadyFire(benchmark::State& state) {
    // With firing at 0 the scene is the same but the rate falls from 11 to 0.001, one volley in
    // 1000 s, which leaves the numbers' cost almost alone.
    Fight fight(300, 5, 4, state.range(1) ? 11 : 0.001f);
    const int perFrame = static_cast<int>(state.range(0));
    const Pool::Id numbers = Pool::Of(*fight.rt).Resolve("number");
    const Pool::Id shots = Pool::Of(*fight.rt).Resolve("shot");
    auto frame = [&](long long i) {
        engine::Runtime::CurrentScope scope(*fight.rt);
        fight.Drift(i);
        for (int k = 0; k < perFrame; ++k) {
            // Spawn can return null, and that number is then left out. Only the first of a frame
            // passes true to SetDamage.
            if (FloatingText* t = FloatingText::Spawn(numbers, {0, 2, static_cast<float>(k)})) t->SetDamage("15", k == 0);
        }
        fight.rt->Step(0.02f);
    };
    long long frames = 0;
    for (int i = 0; i < 500; ++i) frame(frames++);  // 10 s: the pools near their working size
    // Taken after the warm-up, so the pools' early growth is not counted. The frame count is kept
    // as well, since frames already stands at 500 when timing starts.
    const long long before = bench::HeapAllocations();
    const long long counted = frames;
    for (auto _ : state) frame(frames++);
    const double n = static_cast<double>(frames - counted);
    state.counters["allocs_per_frame"] = n > 0 ? static_cast<double>(bench::HeapAllocations() - before) / n : 0;
    int flying = 0;
    // A single look at the world after the last frame, not an average over the run.
    for (const Projectile* p : fight.rt->FindObjectsOfType<Projectile>()) flying += p->hasCollided ? 0 : 1;
    state.counters["projectiles_in_flight"] = flying;
    state.counters["projectile_copies"] = Pool::Of(*fight.rt).Created(shots);
    state.counters["number_copies"] = Pool::Of(*fight.rt).Created(numbers);
}
// The three pairs separate the costs: firing alone, numbers alone, then both together.
BENCHMARK(BM_SteadyFire)
    ->ArgNames({"numbers", "firing"})
    ->Args({0, 1})
    ->Args({5, 0})
    ->Args({5, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
