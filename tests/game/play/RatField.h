/*
 * Each test gets a fresh floor with a baked nav mesh, a small prefab library and one robot, and
 * calls Enemy to add opponents with known ranges. SetUp publishes the library and bakes the floor
 * before any agent exists, then runs one Step with the finished robot. Tests place the robot with
 * PlaceRobot, step the runtime and read the outcome from the component pointers or from Count.
 * TearDown withdraws the library pointer, because the library itself is a member of the fixture.
 */
#pragma once
// A flat walkable field with a bare robot (body, vitals, push) and enemies built from code, for the
// enemy behaviour tests.
#include <string>

#include "engine/content/SceneBuilder.h"
#include "engine/scene/navigation/NavMesh.h"
#include "engine/scene/navigation/NavMeshAgent.h"
#include "engine/scene/navigation/NavMeshSurface.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/physics/Rigidbody.h"
#include "game/RegisterGame.h"
#include "game/play/CombatStats.h"
#include "game/play/PlayerStates.h"
#include "game/play/RatAi.h"
#include "game/play/RobotController.h"
#include "tests/game/play/PlayFixture.h"

namespace play_test {

class RatField : public PlayTest {
protected:
    // A layer index, not a mask; Enemy turns it into the bit 1 << 2 = 4.
    static constexpr int playerLayer = 2;
    static constexpr float half = 50;  // the field spans -50..50 on x and z

    // Runs once for the suite, ahead of the first SetUp, since the prefab document there names
    // component types by string.
    static void SetUpTestSuite() { RegisterGameTypes(); }

    void SetUp() override {
        PlayTest::SetUp();
        CombatStats::Current().Reset();
        player.playerData.maxHealth.initialValue = 1000;
        // A failed ASSERT leaves SetUp at once and the test body is skipped, but TearDown still
        // runs. The ids defined here are the strings that Enemy puts into its prefab fields.
        ASSERT_TRUE(prefabs.LoadDocument(engine::Json::parse(R"({"prefabs": [
            {"id": "enemyShot", "root": {"name": "Shot", "tag": "Bullet", "components": [
                {"type": "Rigidbody", "fields": {"useGravity": false}},
                {"type": "SphereCollider", "fields": {"radius": 0.1, "isTrigger": true}},
                {"type": "Projectile", "fields": {"push": true}}]}},
            {"id": "burningShot", "root": {"name": "Burner", "tag": "Bullet", "components": [
                {"type": "Rigidbody", "fields": {"useGravity": false}},
                {"type": "SphereCollider", "fields": {"radius": 0.1, "isTrigger": true}},
                {"type": "Projectile", "fields": {"damage": 7, "push": true, "pushForce": {"x": 3, "y": 0, "z": 0},
                    "IsPlayerprojectile": true, "applyContiniousDamage": true, "continiousDamage": 2.4,
                    "continiousDamageDuration": 0.3, "bloodParticle": "blood"}}]}},
            {"id": "blood", "root": {"name": "Blood"}},
            {"id": "number", "root": {"name": "Number",
                "components": [{"type": "FloatingText", "fields": {"damageText": "label", "iconMeat": "meatIcon",
                                                                   "iconOther": "otherIcon"}}],
                "children": [{"id": "label", "name": "Label", "components": [{"type": "Text"}]},
                             {"id": "meatIcon", "name": "MeatIcon", "active": false, "components": [{"type": "Image"}]},
                             {"id": "otherIcon", "name": "OtherIcon", "active": false, "components": [{"type": "Image"}]}]}},
            {"id": "grenade", "root": {"name": "Grenade", "components": [
                {"type": "Rigidbody", "fields": {}},
                {"type": "SphereCollider", "fields": {"radius": 0.1, "isTrigger": true}}]}},
            {"id": "coin", "root": {"name": "Coin"}},
            {"id": "pass", "root": {"name": "Pass"}}
        ]})"),
                                         "rat field"));
        // The library is reached through a global pointer to this fixture's member, so it has to
        // be cleared before the fixture goes away.
        engine::PrefabLibrary::SetMain(&prefabs);

        engine::GameObject* floor = rt->CreateGameObject("Floor");
        auto* mesh = floor->AddComponent<engine::MeshCollider>();
        mesh->vertices = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
        // Both triangles are wound the same way: for 0, 2, 1 the cross product of the edges 0-2
        // and 0-1 is (0, 10000, 0), so the floor faces up.
        mesh->triangles = {0, 2, 1, 0, 3, 2};
        surface = floor->AddComponent<engine::NavMeshSurface>();
        // The bake comes after the vertices and triangles are set, as they are the ground it works
        // from.
        ASSERT_TRUE(surface->BuildNavMesh());

        engine::GameObject* body = rt->CreateGameObjectForBuild("Robot");
        body->SetTag("Player");
        body->SetLayer(playerLayer);
        // At z = 40 the robot is well beyond the sight range of 12 for an enemy at the origin, so
        // a test has to bring the two together on purpose.
        body->transform()->SetPosition({0, 1, 40});
        robotBody = body->AddComponent<engine::Rigidbody>();
        robotBody->useGravity = false;
        robotBody->isKinematic = true;
        auto* capsule = body->AddComponent<engine::CapsuleCollider>();
        capsule->radius = 0.5f;
        vitals = body->AddComponent<PlayerStates>();
        controller = body->AddComponent<RobotController>();
        robot = body;
        body->EndBuild();
        Step();
    }

    // Clears the global pointer before the base class tears down its part, so nothing can look up
    // a prefab through a library about to be destroyed.
    void TearDown() override {
        engine::PrefabLibrary::SetMain(nullptr);
        PlayTest::TearDown();
    }

    // An enemy of a kind at a point of the field, with ranges the tests measure against. `setup`
    // changes the design values before the enemy starts.
    template <class Setup>
    RatAi* Enemy(eRatType kind, const engine::Vector3& at, Setup&& setup) {
        engine::GameObject* go = rt->CreateGameObjectForBuild("Rat");
        go->SetTag("Rat");
        go->transform()->SetPosition(at);
        auto* body = go->AddComponent<engine::Rigidbody>();
        body->useGravity = false;
        // Keeps contacts from tipping the enemy over.
        body->constraints = engine::RigidbodyConstraints::FreezeRotation;
        auto* capsule = go->AddComponent<engine::CapsuleCollider>();
        capsule->radius = 0.4f;
        capsule->height = 1.2f;
        // The centre sits at half the height of 1.2, which puts the bottom of the capsule at the
        // object's origin, on the floor when placed at y = 0.
        capsule->center = {0, 0.6f, 0};
        auto* trigger = go->AddComponent<engine::SphereCollider>();
        trigger->radius = 1;
        trigger->isTrigger = true;
        go->AddComponent<engine::NavMeshAgent>();
        RatAi* rat = go->AddComponent<RatAi>();
        rat->mainType = kind;
        rat->PlayerLayer = 1 << playerLayer;
        // Sight reaches 12 and attack 6, which leaves a band from 6 to 12 where the robot is seen
        // but out of attack range.
        rat->sightRange = 12;
        rat->attackRange = 6;
        rat->walkPointRange = 4;
        rat->timeBetweenAttacks = 1;
        rat->damage = 10;
        rat->pushForce = 5;
        rat->projectileSpeed = 20;
        rat->projectile = "enemyShot";
        rat->grenadePrefab = "grenade";
        rat->grenadeThrowForce = 10;
        // Runs after the defaults, so a test's values win, and before EndBuild, so the enemy
        // starts with them. The enemy is returned without a Step; the test decides when the first
        // frame runs.
        setup(*rat);
        go->EndBuild();
        return rat;
    }
    RatAi* Enemy(eRatType kind, const engine::Vector3& at) {
        return Enemy(kind, at, [](RatAi&) {});
    }

    // Sets the transform and gives the body the same target, so the two agree when physics next
    // runs.
    void PlaceRobot(const engine::Vector3& at) {
        robot->transform()->SetPosition(at);
        robotBody->MovePosition(at);
    }

    // Live objects of that name, also as copies out of the pool (its inactive template left out).
    static bool IsLive(const engine::GameObject& o, const std::string& name) {
        // A destroyed object can stay in the runtime's list until its removal is carried out, so a
        // pending one is not counted. The name must match in full: "Shot" finds "Shot" and
        // "Shot(Clone)" but not "Shot2".
        return (o.name() == name || o.name() == name + "(Clone)") && o.activeInHierarchy() && !o.IsDestroyPending();
    }
    int Count(const std::string& name) const {
        int n = 0;
        for (const auto& o : rt->Objects())
            if (IsLive(*o, name)) ++n;
        return n;
    }

    engine::PrefabLibrary prefabs;
    // The runtime owns the objects behind these pointers; the fixture just borrows them. They stay
    // null if SetUp stops early.
    engine::NavMeshSurface* surface = nullptr;
    engine::GameObject* robot = nullptr;
    engine::Rigidbody* robotBody = nullptr;
    PlayerStates* vitals = nullptr;
    RobotController* controller = nullptr;
};

}  // namespace play_test
