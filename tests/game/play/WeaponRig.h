/*
 * Gives weapon and targeting tests a ready scene. SetUp installs a prefab library and fills the
 * weapon and player stats, which a test may still change before Arm builds the robot, weapon and
 * range objects and links them. Enemy then adds targets, and Targets and Flying read back what is
 * aimed at and what is in the air. The library is installed through a static setter as a raw
 * pointer, so it has to be cleared again before the fixture dies.
 */
#pragma once
// The robot's weapon in a small world: the targeting volume, the weapon manager with its muzzle and
// flash, one weapon asset firing a small pooled projectile, and enemies placed by the test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/content/SceneBuilder.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/physics/PhysicsSystem.h"
#include "engine/scene/physics/Rigidbody.h"
#include "engine/scene/render/ParticleSystem.h"
#include "game/RegisterGame.h"
#include "game/play/AttackRange.h"
#include "game/play/CombatStats.h"
#include "game/play/Pool.h"
#include "game/play/Projectile.h"
#include "game/play/RatAi.h"
#include "game/play/RobotController.h"
#include "game/play/WeaponManager.h"
#include "tests/game/play/PlayFixture.h"

namespace play_test {

inline ::UpgradeProperty Stat(const char* title, float value) {
    ::UpgradeProperty p;
    p.Title = title;
    p.initialValue = value;
    return p;
}

// The property name is the same "Gun" that SetUp gives the weapon itself, whatever the title is.
inline WeaponUpgradeProperty WeaponStat(const char* title, float value) {
    WeaponUpgradeProperty p;
    p.Title = title;
    p.PropertyName = "Gun";
    p.initialValue = value;
    return p;
}

class WeaponRig : public PlayTest {
protected:
    static void SetUpTestSuite() { RegisterGameTypes(); }

    void SetUp() override {
        PlayTest::SetUp();
        engine::PhysicsSystem::Of(*rt);
        enemies.clear();
        bodies.clear();
        // The ids are cross-references: "shot" is named by w.projectile, "icon" by
        // range->targetIcon in Arm, and "fx" by the three particle fields of the shot. Renaming
        // one here means renaming it there as well.
        prefabs = std::make_unique<engine::PrefabLibrary>();
        ASSERT_TRUE(prefabs->LoadDocument(engine::Json::parse(R"({"prefabs": [
            {"id": "shot", "root": {"name": "Shot", "tag": "Bullet", "components": [
                {"type": "Rigidbody", "fields": {"useGravity": false}},
                {"type": "SphereCollider", "fields": {"radius": 0.2, "isTrigger": true}},
                {"type": "Projectile", "fields": {"bloodParticle": "fx", "impactParticle": "fx", "metalparticle": "fx"}},
                {"type": "PoolLifetime", "fields": {"lifetime": 3}}]}},
            {"id": "icon", "root": {"name": "Icon"}},
            {"id": "fx", "root": {"name": "Fx", "components": [{"type": "PoolLifetime", "fields": {"lifetime": 0.5}}]}}
        ]})"),
                                         "weapon rig"));
        engine::PrefabLibrary::SetMain(prefabs.get());
        player.playerData.damage = Stat("Damage", 10);
        player.playerData.attackRadius = Stat("Radius", 40);
        player.playerData.multipleTarget = Stat("Targets", 3);
        weapon.weaponData = WeaponData{};
        WeaponData& w = weapon.weaponData;
        w.weaponName = "Gun";
        w.projectile = "shot";
        w.speed = 500;
        w.damage = WeaponStat("Damage", 5);
        w.range = WeaponStat("Range", 0);
        w.push = WeaponStat("Push", 2);
        w.fireRate = WeaponStat("Rate", 2);
        w.accuracy = WeaponStat("Accuracy", 5);  // no aim offset
        w.passiveDamage = WeaponStat("Passive", 0);
        w.canUpgradePush = true;
        // Arm hands this same object to the manager as Gun, so a test that edits weapon.weaponData
        // changes the one weapon that both refer to.
        game.currentWeapon = &weapon;
        // The counters are reached through a static accessor and not through the fixture, so
        // without the reset an earlier test's numbers would show up here.
        CombatStats::Current().Reset();
    }

    void TearDown() override {
        // Cleared while prefabs still owns the library; the member is freed only with the fixture,
        // after TearDown has returned.
        engine::PrefabLibrary::SetMain(nullptr);
        PlayTest::TearDown();
    }

    // The robot at the origin, its weapon 1 m up, the volume around it; started by one frame.
    void Arm() {
        engine::GameObject* robotObject = rt->CreateGameObjectForBuild("Robot");
        robotObject->SetTag("Player");
        controller = robotObject->AddComponent<RobotController>();
        robotObject->EndBuild();

        // The weapon is left open until the range object, which points at its manager, is
        // complete. Both get their fields and links before their EndBuild.
        engine::GameObject* weaponObject = rt->CreateGameObjectForBuild("Weapon");
        weaponObject->transform()->SetPosition({0, 1, 0});
        flash = weaponObject->AddComponent<engine::ParticleSystem>();
        flash->playOnAwake = false;
        weapons = weaponObject->AddComponent<WeaponManager>();
        weapons->spawnPosition = weaponObject->transform();
        weapons->WeaponsMuzzleFlash = {flash};
        weapons->Gun = &weapon;

        engine::GameObject* rangeObject = rt->CreateGameObjectForBuild("Range");
        rangeObject->SetTag("Range");
        rangeObject->AddComponent<engine::SphereCollider>()->isTrigger = true;
        range = rangeObject->AddComponent<AttackRange>();
        range->targetIcon = "icon";
        range->weaponManager = weapons;
        rangeObject->EndBuild();
        weaponObject->EndBuild();
        Step();
    }

    // An enemy on a kinematic body with a sphere, its behaviour holding still.
    RatAi* Enemy(const engine::Vector3& at, float health = 100) {
        engine::GameObject* go = rt->CreateGameObjectForBuild("Rat");
        go->SetTag("Rat");
        go->transform()->SetPosition(at);
        auto* body = go->AddComponent<engine::Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        go->AddComponent<engine::SphereCollider>()->radius = 0.5f;
        RatAi* ai = go->AddComponent<RatAi>();
        ai->maxHealth = health;
        ai->chasePlayer = false;
        ai->canAttack = false;
        go->EndBuild();
        // Both lists grow together and nothing is removed from them, so index i means the same
        // enemy in each, even after that enemy is gone.
        enemies.push_back(ai);
        bodies.push_back(go->transform());
        return ai;
    }

    // Targets by enemy index, nearest first (compared by address: some enemies may be gone).
    std::vector<int> Targets() const {
        // Keeps the order of the range's own list and turns each target into its creation index:
        // if the second enemy is nearer than the first, the result is {1, 0}. A target that Enemy
        // did not create matches no address and is left out.
        std::vector<int> out;
        for (const auto& t : *range->enemyTargetedTransforms) {
            for (size_t i = 0; i < bodies.size(); ++i)
                if (bodies[i] == t.Get()) out.push_back(static_cast<int>(i));
        }
        return out;
    }

    // Searches the runtime anew on each call, so take a fresh list after a Step instead of keeping
    // an old one.
    std::vector<Projectile*> Flying() const {
        return rt->FindObjectsOfType<Projectile>();
    }

    // Steps until the weapon has fired (at most a second).
    void StepUntilFlying() {
        // Takes no step if a projectile is already there. Running out of the 50 steps is not
        // reported, so the caller has to check Flying() itself.
        for (int i = 0; i < 50 && Flying().empty(); ++i) Step();
    }

    std::unique_ptr<engine::PrefabLibrary> prefabs;
    Weapon weapon;
    // These four stay null until Arm has run, and Targets() dereferences range, so Arm must come
    // first.
    RobotController* controller = nullptr;
    WeaponManager* weapons = nullptr;
    AttackRange* range = nullptr;
    engine::ParticleSystem* flash = nullptr;
    std::vector<RatAi*> enemies;
    std::vector<const engine::Transform*> bodies;  // the enemies' transforms, never dereferenced
};

}  // namespace play_test
