/*
 * Checks that the navigation mesh, its agents and the physics bodies agree. The fixture builds a
 * hall cut in two by a wall whose gap a gate box fills; the solid colliders are baked into a
 * surface, and the status of a west-to-east path tells whether the gap was open. The walking tests
 * switch the gate off before the first step, put an agent and a non-kinematic body on one object,
 * and follow it to the east end.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/scene/navigation/NavMesh.h"
#include "engine/scene/navigation/NavMeshAgent.h"
#include "engine/scene/navigation/NavMeshSurface.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/physics/Rigidbody.h"

namespace {

using namespace engine;

constexpr float kDt = 0.02f;
const Vector3 kWest{-20, 0, 0};
const Vector3 kEast{20, 0, 5};

float Flat(const Vector3& a, const Vector3& b) { return Math::Distance({a.x, 0, a.z}, {b.x, 0, b.z}); }

// The halls of the other navigation tests, made of colliders: a mesh floor and box walls.
class NavPhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* floor = rt.CreateGameObject("Floor");
        auto* mesh = floor->AddComponent<MeshCollider>();
        // The floor is 60 by 20 at y = 0. Both triangles are wound so that (b - a) x (c - a)
        // points up, for example (60, 0, 20) x (60, 0, 0) = (0, 1200, 0).
        mesh->vertices = {{-30, 0, -10}, {30, 0, -10}, {30, 0, 10}, {-30, 0, 10}};
        mesh->triangles = {0, 2, 1, 0, 3, 2};
        // South covers z from -10 to -1.5 and north from 1.5 to 10. The gap left between them is 3
        // wide, the same as the gate, so these numbers must change together.
        Wall("WallSouth", {0, 1.5f, -5.75f}, {1, 3, 8.5f});
        Wall("WallNorth", {0, 1.5f, 5.75f}, {1, 3, 8.5f});
        gate = Wall("Gate", {0, 1.5f, 0}, {1, 3, 3});
        surface = floor->AddComponent<NavMeshSurface>();
    }
    GameObject* Wall(const char* name, const Vector3& at, const Vector3& size) {
        GameObject* go = rt.CreateGameObject(name);
        go->transform()->SetPosition(at);
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }
    NavMeshPathStatus Status() {
        NavMeshPath p;
        NavMesh::CalculatePath(kWest, kEast, NavMesh::AllAreas, p);
        return p.status;
    }
    Runtime rt;
    GameObject* gate = nullptr;
    NavMeshSurface* surface = nullptr;
};

TEST_F(NavPhysicsTest, StaticSolidCollidersMakeTheSurface) {
    rt.Step(kDt);
    EXPECT_EQ(Status(), NavMeshPathStatus::PathPartial);  // the gate's collider closes the gap

    struct Case {
        const char* name;
        void (*change)(GameObject& gate);
        NavMeshPathStatus status;
    };
    // The last entry is the control: it shows that an untouched Gate2 does close the gap, so the
    // complete paths of the others come from their change.
    const Case cases[] = {
        {"collider disabled", [](GameObject& g) { g.GetComponent<BoxCollider>()->SetEnabled(false); },
         NavMeshPathStatus::PathComplete},
        {"trigger", [](GameObject& g) { g.GetComponent<BoxCollider>()->isTrigger = true; },
         NavMeshPathStatus::PathComplete},
        {"on a moving body", [](GameObject& g) { g.AddComponent<Rigidbody>()->isKinematic = true; },
         NavMeshPathStatus::PathComplete},
        {"excluded layer", [](GameObject& g) { g.SetLayer(7); }, NavMeshPathStatus::PathComplete},
        {"object inactive", [](GameObject& g) { g.SetActive(false); }, NavMeshPathStatus::PathComplete},
        {"unchanged", [](GameObject&) {}, NavMeshPathStatus::PathPartial},
    };
    surface->layerMask = ~(1 << 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* g = Wall("Gate2", {0, 1.5f, 0}, {1, 3, 3});
        // The fixture's own gate would otherwise block the gap whatever happens to Gate2.
        gate->SetActive(false);
        c.change(*g);
        ASSERT_EQ(surface->BuildNavMesh(), true);
        EXPECT_EQ(Status(), c.status);
        rt.DestroyImmediate(g);
    }
}

TEST_F(NavPhysicsTest, PushedBodyMovesTheAgentWhichThenCarriesOn) {
    gate->SetActive(false);
    GameObject* rat = rt.CreateGameObject("Rat");
    rat->transform()->SetPosition(kWest + Vector3(0, 0.0f, 0));
    auto* body = rat->AddComponent<Rigidbody>();
    body->useGravity = false;
    body->drag = 5.0f;
    body->constraints = RigidbodyConstraints::FreezeRotation;
    auto* capsule = rat->AddComponent<CapsuleCollider>();
    capsule->center = {0, 1, 0};
    auto* agent = rat->AddComponent<NavMeshAgent>();
    rt.Step(kDt);
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination(kEast));
    rt.Run(25, kDt);

    // A hit throws the body sideways; the agent follows the body instead of snapping back.
    const Vector3 before = rat->transform()->position();
    // VelocityChange leaves out the mass, so the body gains 10 m/s towards -z. The ten steps after
    // it last 0.2 s, and drag slows the slide meanwhile.
    body->AddForce({0, 0, -10}, ForceMode::VelocityChange);
    rt.Run(10, kDt);
    const Vector3 after = rat->transform()->position();
    EXPECT_LT(after.z, before.z - 0.5f);
    EXPECT_LT(Flat(agent->transform()->position(), after), 1e-3f);
    EXPECT_TRUE(agent->hasPath());

    float t = 0;
    while (t < 30 && Flat(rat->transform()->position(), kEast) > 0.5f) {
        rt.Step(kDt);
        t += kDt;
    }
    EXPECT_LT(t, 30.0f);
}

// The agent hands its moves to the pushed body: after every frame the object stands where its body is,
// and the walk is not slowed by the two pulling each other back.
TEST_F(NavPhysicsTest, AgentAndPushedBodyAgreeEveryFrame) {
    gate->SetActive(false);
    GameObject* rat = rt.CreateGameObject("Rat");
    rat->transform()->SetPosition(kWest);
    auto* body = rat->AddComponent<Rigidbody>();
    body->constraints = RigidbodyConstraints::FreezeRotation;
    auto* capsule = rat->AddComponent<CapsuleCollider>();
    capsule->center = {0, 1, 0};
    auto* agent = rat->AddComponent<NavMeshAgent>();
    agent->SetSpeed(3.5f);
    rt.Step(kDt);
    ASSERT_TRUE(agent->SetDestination(kEast));
    float t = 0;
    while (t < 20 && Flat(rat->transform()->position(), kEast) > 0.5f) {
        rt.Step(kDt);
        t += kDt;
        // Height counts here as well. At 3.5 m/s a lag of one frame would be 0.07 m, far above the
        // limit.
        ASSERT_LT(Math::Distance(rat->transform()->position(), body->position()), 1e-4f) << "at " << t << " s";
    }
    // About 41 m at 3.5 m/s through the gap.
    EXPECT_LT(t, 14.0f);
}

}  // namespace
