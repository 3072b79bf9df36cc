// The heaviest play scene the engine must carry: enemies chasing the robot, each with a rigid body,
// capsule, navigation agent, animator, melee trigger and world-space health bar, making two sphere
// checks, a path query and animator calls every frame; the robot with a 12 m range trigger and a
// weapon cloning 3 shots every 0.25 s; 100 trigger pickups and 10 followers. One frame is one fixed
// step (0.02 s). Heap allocations are counted by the global operator new of this program.
//
// Enemies stand at the density of the game's world (one per ~60 m² round the robot's walk), so a
// larger count is a larger world: those that see the robot chase it, the others patrol round their
// post. The swarm variant packs every enemy of a fixed ring onto the robot, the worst case of a crowd.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "bench/AllocationCount.h"
#include "bench/FrameBreakdown.h"
#include "engine/content/Registry.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/FrameProfile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/media/Animator.h"
#include "engine/scene/navigation/NavMeshAgent.h"
#include "engine/scene/navigation/NavMeshSurface.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/physics/Physics.h"
#include "engine/scene/physics/Rigidbody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"


namespace {

using namespace engine;

constexpr float kDt = 0.02f;
constexpr int kPlayerLayer = 8;
constexpr int kEnemyLayer = 9;
constexpr int kShotLayer = 10;
constexpr int kPickupLayer = 11;

std::unique_ptr<AnimatorController> EnemyController() {
    auto c = std::make_unique<AnimatorController>();
    c->parameters = {{"Running", AnimatorControllerParameterType::Bool},
                     {"Speed", AnimatorControllerParameterType::Float},
                     {"Attack", AnimatorControllerParameterType::Trigger}};
    AnimationClip walk;
    walk.name = "Walk";
    walk.length = 0.6f;
    walk.loop = true;
    walk.curves = {{"LegL", AnimatedProperty::Rotation, "", {{0, {30, 0, 0}}, {0.3f, {-30, 0, 0}}, {0.6f, {30, 0, 0}}}},
                   {"LegR", AnimatedProperty::Rotation, "", {{0, {-30, 0, 0}}, {0.3f, {30, 0, 0}}, {0.6f, {-30, 0, 0}}}}};
    AnimationClip attack;
    attack.name = "Attack";
    attack.length = 0.4f;
    attack.curves = {{"Body", AnimatedProperty::Scale, "", {{0, {1, 1, 1}}, {0.2f, {1.2f, 0.8f, 1.2f}}, {0.4f, {1, 1, 1}}}}};
    c->animationClips = {walk, attack};
    AnimatorControllerLayer layer;
    layer.states = {{"Idle", ""}, {"Walk", "Walk"}, {"Attack", "Attack"}};
    layer.transitions = {{kAnyState, "Attack", {{"Attack", AnimatorConditionMode::If}}},
                         {"Idle", "Walk", {{"Running", AnimatorConditionMode::If}}},
                         {"Walk", "Idle", {{"Running", AnimatorConditionMode::IfNot}}},
                         {"Attack", "Walk", {}, true, 1}};
    c->layers = {layer};
    return c;
}

struct Probe;

class Enemy final : public MonoBehaviour {
public:
    Probe* probe = nullptr;
    NavMeshAgent* agent = nullptr;
    Animator* animator = nullptr;
    Image* healthFill = nullptr;
    Vector3 home{0};
    float patrolPhase = 0;
    float health = 3;
    float attackCooldown = 0;
    void Update() override;
    void Hit() { health -= 1; }
};

class Shot final : public MonoBehaviour {
public:
    Vector3 velocity{0};
    template <class V>
    void Reflect(V&) {}
    void Update() override {
        transform()->SetPosition(transform()->position() + velocity * runtime().time().deltaTime);
    }
    void OnTriggerEnter(Collider& other) override {
        if (other.gameObject()->layer() != kEnemyLayer) return;
        if (auto* e = other.GetComponent<Enemy>()) e->Hit();
        gameObject()->SetActive(false);
    }
};

// The robot's range trigger keeps the enemies in reach, the weapon fires at the first of them.
class Weapon final : public MonoBehaviour {
public:
    GameObject* shotTemplate = nullptr;
    std::vector<Transform*> inRange;
    float cooldown = 0;
    // A disabled enemy sends no exit and a fresh enter when it comes back.
    void OnTriggerEnter(Collider& other) override {
        if (other.gameObject()->layer() != kEnemyLayer) return;
        for (Transform* t : inRange)
            if (t == other.transform()) return;
        inRange.push_back(other.transform());
    }
    void OnTriggerExit(Collider& other) override {
        for (auto& t : inRange)
            if (t == other.transform()) {
                t = inRange.back();
                inRange.pop_back();
                break;
            }
    }
    void Update() override {
        cooldown -= runtime().time().deltaTime;
        if (cooldown > 0 || inRange.empty()) return;
        cooldown += 0.25f;
        const Vector3 from = transform()->position() + Vector3(0, 1, 0);
        for (int i = 0; i < 3; ++i) {
            Vector3 to = inRange[static_cast<size_t>(i) % inRange.size()]->position() + Vector3(0, 1, 0) - from;
            const float d = Math::Magnitude(to);
            if (d < 0.01f) continue;
            GameObject* shot = Instantiate(shotTemplate, from, Quaternion(1, 0, 0, 0));
            shot->GetComponent<Shot>()->velocity = to * (30.0f / d);
            shot->SetActive(true);
            Destroy(shot, 0.6f);
        }
    }
};

class Pickup final : public MonoBehaviour {
public:
    int taken = 0;
    void OnTriggerEnter(Collider& other) override { taken += other.gameObject()->layer() == kPlayerLayer; }
};

class Follower final : public MonoBehaviour {
public:
    Transform* robot = nullptr;
    NavMeshAgent* agent = nullptr;
    float repath = 0;
    void Update() override {
        repath -= runtime().time().deltaTime;
        if (repath > 0) return;
        repath = 0.5f;
        agent->SetDestination(robot->position());
    }
};

enum class Shape { Spread, Swarm };

struct Probe {
    Runtime rt;
    std::unique_ptr<AnimatorController> controller = EnemyController();
    GameObject* robot = nullptr;
    std::vector<Enemy*> enemies;
    Shape shape;
    float outerRadius;  // of the ring the enemies start in, from 20 m out
    float angle = 0;
    int respawns = 0;
    long long chasing = 0;  // enemy frames spent chasing the robot

    Probe(int enemyCount, Shape shapeIn = Shape::Spread)
        : shape(shapeIn),
          // 300 enemies fill 20..80 m; a spread crowd keeps that density at any count.
          outerRadius(shapeIn == Shape::Swarm
                          ? 80.0f
                          : std::sqrt(400.0f + 6000.0f * static_cast<float>(enemyCount) / 300.0f)) {
        Log::SetQuiet(true);
        scrapbot::RegisterAllTypes();
        ComponentRegistry::Instance().Register<Shot>("ProbeShot");
        scrapbot::AddCoreSystems(rt);
        GameObject* ground = rt.CreateGameObject("Ground");
        const float groundScale = std::max(20.0f, std::ceil((outerRadius + 10.0f) / 5.0f));
        ground->transform()->SetLocalScale({groundScale, 1, groundScale});  // the plane is 10 x 10
        ground->AddComponent<MeshCollider>()->primitive = "plane";
        ground->AddComponent<NavMeshSurface>();
        MakeRobot();
        for (int i = 0; i < 100; ++i) {
            const float a = 0.618034f * static_cast<float>(i) * 6.2831853f;
            const float r = 4.0f + 60.0f * static_cast<float>(i) / 100.0f;
            GameObject* p = rt.CreateGameObject("Pickup");
            p->SetLayer(kPickupLayer);
            p->transform()->SetPosition({r * std::cos(a), 0.5f, r * std::sin(a)});
            auto* s = p->AddComponent<SphereCollider>();
            s->isTrigger = true;
            p->AddComponent<Pickup>();
        }
        rt.Step(kDt);  // surface built, robot placed
        for (int i = 0; i < 10; ++i) {
            GameObject* f = rt.CreateGameObject("Follower");
            f->transform()->SetPosition({2.0f * static_cast<float>(i % 5) - 4, 0, -3.0f - static_cast<float>(i / 5)});
            auto* fo = f->AddComponent<Follower>();
            fo->robot = robot->transform();
            fo->agent = f->AddComponent<NavMeshAgent>();
        }
        for (int i = 0; i < enemyCount; ++i) MakeEnemy(i, enemyCount);
        for (int i = 0; i < 150; ++i) Frame();  // the chase reaches its steady state
    }

    void MakeRobot() {
        robot = rt.CreateGameObject("Robot");
        robot->SetLayer(kPlayerLayer);
        auto* body = robot->AddComponent<Rigidbody>();
        body->isKinematic = true;
        auto* capsule = robot->AddComponent<CapsuleCollider>();
        capsule->radius = 0.6f;
        capsule->height = 2;
        capsule->center = {0, 1, 0};
        GameObject* range = rt.CreateGameObject("Range", robot->transform());
        range->SetLayer(kPlayerLayer);
        auto* trigger = range->AddComponent<SphereCollider>();
        trigger->isTrigger = true;
        trigger->radius = 12;
        auto* weapon = range->AddComponent<Weapon>();

        GameObject* shot = rt.CreateGameObject("Shot");
        shot->SetLayer(kShotLayer);
        auto* shotBody = shot->AddComponent<Rigidbody>();
        shotBody->isKinematic = true;
        auto* s = shot->AddComponent<SphereCollider>();
        s->isTrigger = true;
        s->radius = 0.15f;
        shot->AddComponent<Shot>();
        shot->SetActive(false);
        weapon->shotTemplate = shot;
    }

    void MakeEnemy(int i, int count) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
        const float r = 20.0f + (outerRadius - 20.0f) * static_cast<float>((i * 7919) % count) / static_cast<float>(count);
        GameObject* go = rt.CreateGameObject("Rat");
        go->SetLayer(kEnemyLayer);
        go->transform()->SetPosition({r * std::cos(a), 0, r * std::sin(a)});
        for (const char* part : {"LegL", "LegR", "Body"}) rt.CreateGameObject(part, go->transform());
        auto* body = go->AddComponent<Rigidbody>();
        body->constraints = RigidbodyConstraints::FreezeRotation;
        auto* capsule = go->AddComponent<CapsuleCollider>();
        capsule->radius = 0.4f;
        capsule->height = 1.8f;
        capsule->center = {0, 0.9f, 0};
        auto* agent = go->AddComponent<NavMeshAgent>();
        agent->SetSpeed(3.5f);
        agent->SetStoppingDistance(1.2f);
        auto* animator = go->AddComponent<Animator>();
        animator->SetController(controller.get());

        GameObject* melee = rt.CreateGameObject("Melee", go->transform());
        melee->SetLayer(kEnemyLayer);
        melee->transform()->SetLocalPosition({0, 0.9f, 0.6f});
        auto* meleeTrigger = melee->AddComponent<SphereCollider>();
        meleeTrigger->isTrigger = true;
        meleeTrigger->radius = 0.7f;

        GameObject* bar = rt.CreateGameObject("HealthBar", go->transform());
        bar->transform()->SetLocalPosition({0, 2.2f, 0});
        bar->AddComponent<RectTransform>()->SetSizeDelta({100, 12});
        auto* canvas = bar->AddComponent<Canvas>();
        canvas->renderMode = CanvasRenderMode::WorldSpace;
        GameObject* fill = rt.CreateGameObject("Fill", bar->transform());
        auto* fillRect = fill->AddComponent<RectTransform>();
        fillRect->SetAnchorMin({0, 0});
        fillRect->SetAnchorMax({1, 1});
        fillRect->SetSizeDelta({0, 0});
        auto* image = fill->AddComponent<Image>();
        image->type = ImageType::Filled;
        image->fillMethod = ImageFillMethod::Horizontal;

        auto* enemy = go->AddComponent<Enemy>();
        enemy->probe = this;
        enemy->agent = agent;
        enemy->animator = animator;
        enemy->healthFill = image;
        enemy->home = go->transform()->position();
        enemy->patrolPhase = a * 7.0f;
        enemies.push_back(enemy);
    }

    // The robot walks a circle through the pickups and the crowd. Kept out of line so a profiler can
    // collect frames only (callgrind --toggle-collect='*Probe::Frame*').
    [[gnu::noinline]] void Frame() {
        angle += 0.25f * kDt;
        robot->GetComponent<Rigidbody>()->MovePosition({25.0f * std::cos(angle), 0, 25.0f * std::sin(angle)});
        rt.Step(kDt);
    }
};

void Enemy::Update() {
    if (health <= 0) {  // back to its spawn point, as the spawner's pool does it
        gameObject()->SetActive(false);
        transform()->SetPosition(home);
        health = 3;
        gameObject()->SetActive(true);
        ++probe->respawns;
        return;
    }
    const Vector3 at = transform()->position();
    const Vector3 target = probe->robot->transform()->position();
    const bool seen = Physics::CheckSphere(at, 12.0f, 1 << kPlayerLayer, QueryTriggerInteraction::Ignore);
    const bool inReach = Physics::CheckSphere(at + transform()->forward() * 0.6f, 1.0f, 1 << kPlayerLayer,
                                              QueryTriggerInteraction::Ignore);
    if (seen) {
        ++probe->chasing;
        agent->SetDestination(target);
    } else if (probe->shape == Shape::Swarm) {
        agent->SetDestination(target * 0.9f);
    } else {  // a patrol round its post, a point that moves on every frame
        const float t = patrolPhase + 0.5f * runtime().time().time;
        agent->SetDestination(home + Vector3(4.0f * std::cos(t), 0, 4.0f * std::sin(t)));
    }
    animator->SetBool("Running", !inReach);
    animator->SetFloat("Speed", Math::Magnitude(agent->velocity()));
    attackCooldown -= runtime().time().deltaTime;
    if (inReach && attackCooldown <= 0) {
        animator->SetTrigger("Attack");
        attackCooldown = 1;
    }
    healthFill->fillAmount = health / 3.0f;
}

void RunFrames(benchmark::State& state, Shape shape) {
    Probe probe(static_cast<int>(state.range(0)), shape);
    const long long before = bench::HeapAllocations();
    const int respawnsBefore = probe.respawns;
    const long long chasingBefore = probe.chasing;
    for (auto _ : state) probe.Frame();
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(bench::HeapAllocations() - before) / frames;
    state.counters["respawns_per_frame"] = static_cast<double>(probe.respawns - respawnsBefore) / frames;
    state.counters["enemies"] = static_cast<double>(probe.enemies.size());
    state.counters["chasing"] = static_cast<double>(probe.chasing - chasingBefore) / frames;
}
void BM_ProbeSceneFrame(benchmark::State& state) { RunFrames(state, Shape::Spread); }
void BM_ProbeSceneSwarm(benchmark::State& state) { RunFrames(state, Shape::Swarm); }
// A fixed number of frames: the chase changes over time, so every run measures the same frames.
BENCHMARK(BM_ProbeSceneFrame)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1000);
BENCHMARK(BM_ProbeSceneSwarm)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1000);

// Where a probe frame goes: µs per frame by stage, system and behaviour type (those of 1 % or more).
void BM_ProbeSceneBreakdown(benchmark::State& state) {
    Probe probe(static_cast<int>(state.range(0)));
    FrameProfile profile;
    probe.rt.SetProfile(&profile);
    for (auto _ : state) probe.Frame();
    probe.rt.SetProfile(nullptr);
    bench::ReportBreakdown(state, profile, static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ProbeSceneBreakdown)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(300);

// Distance activation and pooling switch enemies off and on constantly: one off-and-on pair.
void BM_ProbeEnemyDeactivateActivate(benchmark::State& state) {
    Probe probe(static_cast<int>(state.range(0)));
    size_t i = 0;
    for (auto _ : state) {
        GameObject* go = probe.enemies[i++ % probe.enemies.size()]->gameObject();
        go->SetActive(false);
        go->SetActive(true);
    }
}
BENCHMARK(BM_ProbeEnemyDeactivateActivate)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
