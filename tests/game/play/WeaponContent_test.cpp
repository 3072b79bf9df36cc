/*
 * Checks the content's weapons against what the weapon code expects of them: models, muzzle
 * flashes, pooled shot templates, collision layers, ranges and animator parameters. Each test
 * starts from the built robot scene after one frame, with the scene's libraries as the main ones,
 * because the pool's templates are looked up by id. Most data comes from the weapon assets
 * themselves, so a new weapon is covered by the loops but also has to satisfy the fixed counts of
 * ten. The last test leaves the content aside and feeds the template check small documents of its
 * own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/content/Paths.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/media/Animator.h"
#include "engine/scene/media/AnimatorController.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/physics/Physics.h"
#include "engine/scene/physics/PhysicsSystem.h"
#include "engine/scene/physics/Rigidbody.h"
#include "engine/scene/render/MeshRenderer.h"
#include "engine/scene/render/ParticleSystem.h"
#include "game/play/FloatingText.h"
#include "game/play/Pool.h"
#include "game/play/Projectile.h"
#include "game/play/WeaponManager.h"
#include "game/state/PlayerData.h"
#include "RobotScene.h"

namespace {

using engine::Vector3;

class WeaponContent : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RobotScene::RegisterTypes(); }

    void SetUp() override {
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
        ASSERT_TRUE(scene.Build(SCRAPBOT_CONTENT));
        engine::PrefabLibrary::SetMain(&scene.prefabs);
        engine::AssetDatabase::SetMain(&scene.assets);
        scene.rt.Step(0.02f);
        weapons = WeaponManager::Instance();
        ASSERT_NE(weapons, nullptr);
    }
    // The libraries belong to scene, which dies with the fixture, so no main pointer may outlast
    // the test.
    void TearDown() override {
        engine::PrefabLibrary::SetMain(nullptr);
        engine::AssetDatabase::SetMain(nullptr);
    }

    // Sorting by weaponIndex makes the order of the loops and their failures independent of the
    // order in which the asset database lists the weapons.
    std::vector<Weapon*> Weapons() const {
        std::vector<Weapon*> out = scene.assets.All<Weapon>();
        std::sort(out.begin(), out.end(),
                  [](const Weapon* a, const Weapon* b) { return a->weaponData.weaponIndex < b->weaponData.weaponIndex; });
        return out;
    }


    // A missing controller and an unknown name both end up as index -1, and the range test comes
    // first so that parameters is never indexed with it. A parameter of the right name but another
    // type also gives false.
    static bool HasBool(const engine::Animator& animator, const std::string& name) {
        const engine::AnimatorController* c = animator.controller.Get();
        const int i = c ? c->FindParameter(name) : -1;
        return i >= 0 && c->parameters[static_cast<size_t>(i)].type == engine::AnimatorControllerParameterType::Bool;
    }

    RobotScene scene;
    WeaponManager* weapons = nullptr;
};

TEST_F(WeaponContent, TenWeaponsWithDistinctModelsTheirFlashesAndTemplatesThatFly) {
    const std::vector<Weapon*> all = Weapons();
    ASSERT_EQ(all.size(), 10u);
    ASSERT_EQ(weapons->WeaponModels.size(), 10u);
    ASSERT_EQ(weapons->WeaponsMuzzleFlash.size(), 10u);
    // An empty list means that the check found nothing to report for the content's weapons and
    // templates.
    EXPECT_TRUE(WeaponManager::CheckTemplates(scene.assets, scene.prefabs).empty());
    // Holds one string per distinct model size, so two weapons of equal size collapse into one
    // entry and the count at the end falls below ten.
    std::set<std::string> silhouettes;
    for (Weapon* weapon : all) {
        const int index = weapon->weaponData.weaponIndex;
        SCOPED_TRACE(weapon->weaponData.weaponName);
        EXPECT_EQ(weapons->WeaponAt(index), weapon) << "the manager's field of that index";
        weapons->SwitchCurrentWeapon(weapon);
        // Exactly one model may be visible after a switch: the one at the weapon's own index, with
        // the nine others hidden.
        for (int m = 0; m < 10; ++m) EXPECT_EQ(weapons->WeaponModels[static_cast<size_t>(m)]->activeSelf(), m == index);
        ASSERT_TRUE(weapons->muszzle);
        EXPECT_TRUE(weapons->muszzle->gameObject()->transform()->IsChildOf(
            weapons->WeaponModels[static_cast<size_t>(index)]->transform()));
        const Vector3 size = ModelSize(*weapons->WeaponModels[static_cast<size_t>(index)]);
        // Sizes are cut to whole hundredths: 0.25 by 0.5 by 1.5 becomes "25x50x150". Models that
        // differ by less than a hundredth can therefore count as the same shape.
        silhouettes.insert(std::to_string(static_cast<int>(size.x * 100)) + "x" +
                           std::to_string(static_cast<int>(size.y * 100)) + "x" +
                           std::to_string(static_cast<int>(size.z * 100)));

        const engine::GameObject* t = Pool::Current().Template(weapon->weaponData.projectile);
        ASSERT_NE(t, nullptr);
        const Projectile* p = t->GetComponent<Projectile>();
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->IsPlayerprojectile);
        EXPECT_GT(p->damage, 0);
        EXPECT_EQ(t->tag(), "Bullet");
        const auto* body = t->GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(body->useGravity);
        const auto* collider = t->GetComponent<engine::SphereCollider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_TRUE(collider->isTrigger);
        const auto* life = t->GetComponent<PoolLifetime>();
        ASSERT_NE(life, nullptr);
        // Far enough to reach the volume's edge: the launch speed over one physics step, for its lifetime.
        const float reach = weapon->weaponData.speed * 0.02f / body->mass * life->lifetime;
        // For example, a speed of 500, a mass of 1 and a lifetime of 2 s give 500 x 0.02 / 1 x 2 =
        // 20, which lies within both bounds. Raising the mass or shortening the lifetime reduces
        // the reach just as a lower speed does.
        EXPECT_GT(reach, 8.0f);
        EXPECT_LT(reach, 60.0f);
        // A shot names its three hit effects by template id, so a misspelt id shows up here as a
        // null template. Each effect also needs a PoolLifetime next to its particles.
        for (const std::string* fx : {&p->bloodParticle, &p->metalparticle, &p->impactParticle}) {
            const engine::GameObject* effect = Pool::Current().Template(*fx);
            ASSERT_NE(effect, nullptr) << *fx;
            EXPECT_NE(effect->GetComponent<engine::ParticleSystem>(), nullptr) << *fx;
            EXPECT_NE(effect->GetComponent<PoolLifetime>(), nullptr) << *fx;
        }
    }
    EXPECT_EQ(silhouettes.size(), 10u) << "each weapon its own shape";
}

// A volley leaves one muzzle together: shots never meet shots, but every shot still meets the robot and the
// enemies (and the robot's volume, pickups and zones on its layer).
TEST_F(WeaponContent, ShotsIgnoreEachOtherButMeetTheRobotAndTheEnemies) {
    // The content path is set before the settings load, and the layer pairs are queried after
    // both, so the answers reflect the loaded settings.
    engine::Paths::Current().content = SCRAPBOT_CONTENT;
    ASSERT_TRUE(engine::PhysicsSystem::Of(scene.rt).LoadSettings());
    const int robot = scene.rt.FindWithTag("Player")->layer();
    const int enemies = engine::LayerMask::NameToLayer("Default");
    std::vector<std::string> shots = {"enemyShot", "enemyShotHeavy", "enemyLaser", "miniShot_buzzer", "miniShot_stinger"};
    // The five ids above are written by hand because they belong to no weapon asset; the weapons'
    // own projectiles join them here.
    for (const Weapon* weapon : Weapons()) shots.push_back(weapon->weaponData.projectile);
    for (const std::string& id : shots) {
        SCOPED_TRACE(id);
        const engine::GameObject* t = Pool::Current().Template(id);
        ASSERT_NE(t, nullptr);
        // The inner loop covers the whole list, including the shot itself. Two copies of one
        // template share a layer, so that layer has to ignore itself as well.
        for (const std::string& other : shots)
            EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(t->layer(), Pool::Current().Template(other)->layer()));
        EXPECT_FALSE(engine::Physics::GetIgnoreLayerCollision(t->layer(), robot));
        EXPECT_FALSE(engine::Physics::GetIgnoreLayerCollision(t->layer(), enemies));
    }
}

TEST_F(WeaponContent, TheVolumeReachesASensibleDistanceWithEveryWeapon) {
    const PlayerData* player = scene.assets.Get<PlayerData>("playerData");
    ASSERT_NE(player, nullptr);
    for (const Weapon* weapon : Weapons()) {
        // The radius is half the sum of the player's attack radius and the weapon's range: 12 and
        // 8 would give 10. The bounds below thus keep the sum between 10 and 32 for each weapon,
        // and a change to the player's radius moves all of them at once.
        const float radius = 0.5f * (player->playerData.attackRadius.currentValue() + weapon->weaponData.range.CurrentValue());
        EXPECT_GT(radius, 5.0f) << weapon->weaponData.weaponName;
        EXPECT_LT(radius, 16.0f) << weapon->weaponData.weaponName;
    }
}

TEST_F(WeaponContent, AimIconTailAndFloatingNumbersCarryWhatTheCodePlays) {
    const engine::GameObject* icon = Pool::Current().Template("aimIcon");
    ASSERT_NE(icon, nullptr);
    const auto* aim = icon->GetComponent<engine::Animator>();
    ASSERT_NE(aim, nullptr);
    // Checking the type as well as the name matters, since a trigger or a float called "Aim" would
    // not do for code that sets a bool.
    EXPECT_TRUE(HasBool(*aim, "Aim"));
    ASSERT_TRUE(weapons->tailIk);
    EXPECT_TRUE(HasBool(*weapons->tailIk, "Shoot"));
    ASSERT_TRUE(weapons->spawnPosition);
    struct Case {
        const char* id;
        const char* sign;
        bool icons;
    };
    for (const Case& c : {Case{"floatingDamage", "", false}, Case{"floatingXP", "+", false},
                          Case{"floatingReward", "+", true}}) {
        FloatingText* t = FloatingText::Spawn(c.id, {0, 6, 0});
        ASSERT_NE(t, nullptr) << c.id;
        EXPECT_EQ(t->sign, c.sign);
        EXPECT_TRUE(t->damageText) << c.id;
        // The two icons are judged as a pair. The reward text must have both, while the other two
        // texts pass as long as at least one is absent.
        EXPECT_EQ(static_cast<bool>(t->iconMeat) && static_cast<bool>(t->iconOther), c.icons) << c.id;
        EXPECT_NE(t->GetComponent<PoolLifetime>(), nullptr) << c.id;
    }
}

// The check is given its own libraries here instead of the main ones. "derived" has no Projectile
// in its own entry and passes through the prefab it is based on, while "empty" exists without one
// and "gone" does not exist at all.
TEST_F(WeaponContent, AWeaponWithAMissingTemplateOrOneWithoutAProjectileIsNamed) {
    engine::PrefabLibrary prefabs;
    ASSERT_TRUE(prefabs.LoadDocument(engine::Json::parse(R"({"prefabs": [
        {"id": "good", "root": {"name": "Good", "components": [{"type": "Projectile"}]}},
        {"id": "derived", "root": {"prefab": "good"}},
        {"id": "empty", "root": {"name": "Empty"}}
    ]})"),
                                     "templates"));
    struct Case {
        const char* projectile;
        const char* error;  // "" for none
    };
    const Case cases[] = {{"good", ""}, {"derived", ""}, {"empty", "has no Projectile"}, {"gone", "no prefab \"gone\""}};
    for (const Case& c : cases) {
        // A new database for each case keeps the weapon "w" of one case out of the next, so the
        // error count belongs to a single weapon.
        engine::AssetDatabase db;
        std::string doc = std::string(R"({"assets": [{"type": "Weapon", "id": "w", "fields": {"weaponData": {
            "weaponName": "W", "projectile": ")") + c.projectile + "\"";
        // Each of the six stats gets a title and nothing else, which is enough for the document to
        // load; the assertion below stops the case if it does not.
        for (const char* stat : {"damage", "range", "push", "fireRate", "accuracy", "passiveDamage"})
            doc += std::string(", \"") + stat + R"(": {"Title": "T"})";
        doc += "}}}]}";
        ASSERT_TRUE(db.LoadDocument(engine::Json::parse(doc), "weapons")) << db.Errors().front();
        const std::vector<std::string> errors = WeaponManager::CheckTemplates(db, prefabs);
        if (std::string(c.error).empty()) {
            EXPECT_TRUE(errors.empty()) << c.projectile;
        } else {
            // Exactly one error is expected, so a fault reported twice fails as well as one that
            // goes unreported.
            ASSERT_EQ(errors.size(), 1u) << c.projectile;
            EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        }
    }
}

}  // namespace
