// The heaviest Earth fight: the main scene booted headless, enemies of every attack kind spawned from
// the bestiary's templates around the robot in the start area (they chase, bite, shoot and throw
// grenades on the walkable surface, and sleep when the camera does not see them), and the robot's
// weapon firing at its rate at its nearest targets, topped up from above its muzzle so that 200
// projectiles are in flight. The robot stands outside the start area's safe zone, where it may fire and whose trigger
// does not swallow the shots. Nobody dies: the robot and the enemies get health enough for the whole run.
// One frame is one fixed step (0.02 s). Heap allocations are counted by the global operator new of this
// program. A second run of each crowd size times the frame's stages, systems and behaviour types.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "AllocationCount.h"
#include "MainSceneBoot.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/scene/navigation/NavMesh.h"
#include "engine/scene/physics/Rigidbody.h"
#include "game/play/AttackRange.h"
#include "game/play/CombatStats.h"
#include "game/play/OffScreenOptimizer.h"
#include "game/play/PlayerStates.h"
#include "game/play/Pool.h"
#include "game/play/Projectile.h"
#include "game/play/RatAi.h"
#include "game/play/WeaponManager.h"
#include "hoplark/services/HLServicesConfig.h"

namespace {

constexpr int kInFlight = 200;
constexpr float kOverHeads = 8.0f;  // over the crowd, the flyers and the grenades' blasts
// Shorter runs for profiling under valgrind: COMBAT_WARMUP and COMBAT_FRAMES in the environment.
int FromEnvironment(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v ? std::atoi(v) : fallback;
}
constexpr float kLife = 1e9f;
// Clear of the start area's safe zone (6.4 m wide round the origin), inside the start area.
const engine::Vector3 kFightSpot(0, 5, -9);

// One template per attack kind, the start area's strength.
constexpr const char* kTemplates[] = {"enemy_Base_Normal",    "enemy_BasicAttack_Normal", "enemy_MeeleeZ1_Normal",
                                      "enemy_MeeleeZ2_Normal", "enemy_Shooter_Normal",     "enemy_Bomber_Normal",
                                      "enemy_Flying_Normal"};

struct Fight {
    std::optional<scrapbot::GameApp> app;
    std::vector<engine::Handle<RatAi>> enemies;
    engine::Transform* muzzle = nullptr;
    WeaponManager* weapon = nullptr;
    Pool::Id shots = Pool::none;
    std::string error;
    size_t next = 0;

    engine::Runtime& rt() { return app->runtime(); }

    bool Start(int count) {
        int frames = 0;
        if (!bench::BootToMainScene(app, frames, error)) return false;
        app->StepFrames(50);  // the robot stands, the weapon is set up
        weapon = WeaponManager::Instance();
        PlayerStates* vitals = PlayerStates::Instance();
        if (!weapon || !vitals || !AttackRange::Instance()) return Fail("the robot has no weapon or targeting");
        vitals->maxHealth = vitals->currentHealth = kLife;
        AttackRange::Instance()->maxTargets = 20;
        muzzle = weapon->spawnPosition.Get();
        shots = Pool::Of(rt()).Resolve(weapon->weapondata.projectile);
        Pool::Of(rt()).Prewarm(shots, kInFlight + 100);
        // Aim icons linger 2 s after their enemy stops being a target, and the nearest 20 change all the time.
        Pool::Of(rt()).Prewarm(Pool::Of(rt()).Resolve(AttackRange::Instance()->targetIcon), 160);
        engine::Transform* robot = rt().FindWithTag("Player")->transform();
        robot->SetPosition(kFightSpot);  // as a teleport places it
        app->StepFrames(25);             // it settles on its legs
        const engine::Vector3 centre = robot->position();
        if (glm::length(centre - kFightSpot) > 1.5f) return Fail("the robot did not stay at the fight spot");
        // It holds its ground: the crowd would lift it onto their backs and the shooters' pushes carry
        // it out of the fight, so each run (and each version of the engine) would measure another scene.
        auto* body = robot->gameObject()->GetComponent<engine::Rigidbody>();
        if (!body) return Fail("the robot has no body");
        body->constraints = body->constraints | engine::RigidbodyConstraints::FreezePosition;
        // The same crowd density at every count: a disc round the robot that grows with the crowd.
        const float outer = 16.0f * std::sqrt(static_cast<float>(count) / 300.0f);
        for (int i = 0, tries = 0; static_cast<int>(enemies.size()) < count && tries < count * 20; ++i, ++tries) {
            const float a = 2.3999632f * static_cast<float>(i);  // golden angle
            const float r = 3.5f + (outer - 3.5f) * std::sqrt(static_cast<float>(i % count + 1) / static_cast<float>(count));
            engine::NavMeshHit hit;
            const engine::Vector3 at = centre + engine::Vector3(r * std::cos(a), 0, r * std::sin(a));
            if (!engine::NavMesh::SamplePosition(at, hit, 2.0f, engine::NavMesh::AllAreas)) continue;
            const char* kind = kTemplates[enemies.size() % std::size(kTemplates)];
            engine::GameObject* go = engine::Instantiate(kind, hit.position, engine::Math::Identity());
            if (!go) return Fail(std::string("no template ") + kind);
            RatAi* rat = go->GetComponent<RatAi>();
            if (!rat) return Fail(std::string("no enemy on ") + kind);
            rat->maxHealth = rat->currentHealth = kLife;
            if (!go->GetComponent<OffScreenOptimizer>()) go->AddComponent<OffScreenOptimizer>()->forRats = true;
            enemies.emplace_back(rat);
        }
        if (static_cast<int>(enemies.size()) < count) return Fail("the start area holds fewer enemies");
        // The chase closes in, pools and lists reach their size, and the one-off world change the fight
        // sets off is past: the experience it earns opens the next area (a cut-scene near frame 400) and
        // the walkable surface is rebuilt some 50 frames later. The measured frames are the steady fight.
        for (int i = 0, n = FromEnvironment("COMBAT_WARMUP", 700); i < n; ++i) Frame();
        return true;
    }

    bool Fail(std::string why) {
        error = std::move(why);
        return false;
    }

    int InFlight() const {
        const Pool& pool = Pool::Of(const_cast<Fight*>(this)->rt());
        return pool.Created(shots) - pool.Waiting(shots);
    }

    // The weapon's own volleys hit at its rate; shots above its muzzle, flying level over the crowd,
    // keep 200 in flight. Aimed at the crowd, each would hit within a frame or two (or vanish in a
    // grenade's blast round the robot), and the top-up would be some 190 hits a frame, not shots in flight.
    void Frame() {
        const engine::Vector3 up(0, kOverHeads, 0);
        for (int n = InFlight(); n < kInFlight; ++n) {
            const RatAi* target = enemies[next++ % enemies.size()].Get();
            if (!target || !muzzle) break;
            const engine::Vector3 from = muzzle->position() + up;
            Projectile::Launch(shots, from, target->transform()->position() + up - from, weapon->weapondata.speed);
        }
        app->StepFrames(1);
    }

    // Copies every pool has made: what grows here during the measured frames is allocation by pool growth.
    int PoolCopies() {
        int n = 0;
        for (Pool::Id id = 0; id < 256; ++id) n += Pool::Of(rt()).Created(id);
        return n;
    }

    int Alive() const {
        int n = 0;
        for (const auto& e : enemies) n += e && !e->isDead;
        return n;
    }
    int Awake() const {
        int n = 0;
        for (const auto& e : enemies) n += e && !e->isAsleep();
        return n;
    }
};

// The measured frames only, for valgrind's --toggle-collect='*MeasuredFrame*'.
__attribute__((noinline)) void MeasuredFrame(Fight& f) { f.Frame(); }

// Quiet, headless, and the fight of the benchmark's crowd size; false (with the error) when it cannot start.
bool StartFight(benchmark::State& state, Fight& fight) {
    engine::Log::SetQuiet(true);
    hoplark::HLServicesConfig::SetHeadless(true);
    if (fight.Start(static_cast<int>(state.range(0)))) return true;
    state.SkipWithError(fight.error.c_str());
    return false;
}

void BM_CombatSceneFrame(benchmark::State& state) {
    const bench::OneCore pin(true);
    Fight fight;
    if (!StartFight(state, fight)) return;
    const long long before = bench::HeapAllocations();
    const int64_t firedBefore = CombatStats::Current().shotsFired();
    const int copiesBefore = fight.PoolCopies();
    long long inFlight = 0, frames = 0;
    for (auto _ : state) {
        MeasuredFrame(fight);
        state.PauseTiming();
        inFlight += fight.InFlight();
        ++frames;
        state.ResumeTiming();
    }
    const double n = frames ? static_cast<double>(frames) : 1;
    state.counters["allocs_per_frame"] = static_cast<double>(bench::HeapAllocations() - before) / n;
    state.counters["in_flight"] = static_cast<double>(inFlight) / n;
    state.counters["weapon_shots_per_s"] =
        static_cast<double>(CombatStats::Current().shotsFired() - firedBefore) / (n * 0.02);
    state.counters["pool_copies_made"] = fight.PoolCopies() - copiesBefore;
    state.counters["alive"] = fight.Alive();
    state.counters["awake"] = fight.Awake();
    fight.app.reset();
    std::filesystem::remove_all(bench::kData);
}
// A fixed number of frames, so each count measures the same stretch of the fight.
BENCHMARK(BM_CombatSceneFrame)
    ->Arg(100)
    ->Arg(300)
    ->Arg(600)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(FromEnvironment("COMBAT_FRAMES", 500));

// The same fight with the frame's stages timed: one counter per stage (µs per frame), and per system
// and behaviour type above 1 % of the frame. Reading the clock round every callback costs time of its
// own, so the wall time here is above the plain run's; the shares are what to read.
void BM_CombatSceneBreakdown(benchmark::State& state) {
    const bench::OneCore pin(true);
    Fight fight;
    if (!StartFight(state, fight)) return;
    engine::FrameProfile profile;
    fight.rt().SetProfile(&profile);
    long long frames = 0;
    for (auto _ : state) {
        fight.Frame();
        ++frames;
    }
    fight.rt().SetProfile(nullptr);
    const double n = frames ? static_cast<double>(frames) : 1;
    double whole = 0;
    for (const engine::FrameProfile::Entry& e : profile.Sorted())
        if (e.name == "all") whole += e.seconds;
    for (const engine::FrameProfile::Entry& e : profile.Sorted()) {
        if (e.name != "all" && e.seconds < whole * 0.01) continue;
        const std::string key = e.name == "all" ? e.stage : e.stage + ":" + e.name;
        state.counters[key] = e.seconds * 1e6 / n;
    }
    fight.app.reset();
    std::filesystem::remove_all(bench::kData);
}
BENCHMARK(BM_CombatSceneBreakdown)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
