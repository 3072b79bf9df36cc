/*
 * Checks what a projectile does on contact: damage, push, damage over time and the return to the
 * pool. Most tests take a shot from the current pool, set its fields by hand and call
 * OnTriggerEnter with a chosen collider, so the outcome depends on tag and flags and not on
 * flight. The last test launches a shot and lets the physics step find the enemy. The robot's
 * health is read from a PlayerStates component that the fixture adds to the rig's controller.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/play/PlayerStates.h"
#include "tests/game/play/WeaponRig.h"

namespace play_test {
namespace {

using engine::Vector3;

// Projectiles meeting colliders of each tag, touched directly.
class Projectiles : public WeaponRig {
protected:
    void SetUp() override {
        WeaponRig::SetUp();
        // Set before PlayerStates is added and stepped, so the component starts up with the
        // maximum of 100 already in place.
        player.playerData.maxHealth = Stat("Health", 100);
        Arm();
        weapons->canAttack = false;  // only the test's own shots fly
        vitals = controller->gameObject()->AddComponent<PlayerStates>();
        Step();
    }

    // Fields are written after Spawn because spawning puts the template's values back. Push and
    // damage over time are left as the template has them unless a test sets them.
    Projectile* Shot(bool fromPlayer, float damage = 10, bool goThrough = false) {
        engine::GameObject* go = Pool::Current().Spawn("shot", {0, 1, 0}, engine::Math::Identity());
        auto* p = go->GetComponent<Projectile>();
        p->IsPlayerprojectile = fromPlayer;
        p->damage = damage;
        p->projectileGoThrough = goThrough;
        return p;
    }

    engine::Collider& Tagged(const std::string& tag) {
        engine::GameObject* go = rt->CreateGameObject(tag + "Thing");
        go->SetTag(tag);
        return *go->AddComponent<engine::BoxCollider>();
    }

    engine::Collider& Body(RatAi* enemy) { return *enemy->GetComponent<engine::Collider>(); }
    // A returned copy is only deactivated, so the pointer may still be read after the shot is
    // over.
    bool Spent(const Projectile* p) const { return !p->gameObject()->activeInHierarchy(); }

    PlayerStates* vitals = nullptr;
};

TEST_F(Projectiles, EachTagMeetsItsRuleForPlayerAndEnemyShots) {
    struct Case {
        const char* tag;
        bool fromPlayer;
        bool goThrough;
        bool handled;      // the contact counts (hasCollided)
        bool spent;        // back in the pool
        float robotHealth; // after a 10 damage shot
    };
    // An ignored contact leaves hasCollided false, and the shot stays in play. A handled one ends
    // the shot unless it is go-through. Only an enemy shot on "Player" costs health here, 100 - 10
    // = 90; "Shield" stops the same shot at no cost.
    const Case cases[] = {
        {"Player", true, false, false, false, 100},  // the robot's own shot passes through it
        {"Shield", true, false, false, false, 100},
        {"Player", false, false, true, true, 90},
        {"Shield", false, false, true, true, 100},
        {"Untagged", true, false, true, true, 100},
        {"Untagged", true, true, true, false, 100},  // a go-through shot flies on over scenery
        {"Explosive", false, false, true, true, 100},
        {"Range", false, false, false, false, 100},
        {"Bullet", false, false, false, false, 100},
        {"Collectables", false, false, false, false, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.fromPlayer ? " player shot" : " enemy shot") +
                     (c.goThrough ? " go-through" : ""));
        vitals->currentHealth = 100;
        Projectile* shot = Shot(c.fromPlayer, 10, c.goThrough);
        // The collider belongs to a loose box, not to the robot, yet the robot's vitals take the
        // damage: the tag alone picks the rule.
        shot->OnTriggerEnter(Tagged(c.tag));
        EXPECT_EQ(shot->hasCollided, c.handled);
        EXPECT_EQ(Spent(shot), c.spent);
        EXPECT_FLOAT_EQ(vitals->currentHealth, c.robotHealth);
        // Needed for rows whose shot is still flying; for spent ones a second return changes
        // nothing. The step then frees the copy for the next row.
        Pool::Return(shot->gameObject());
        Step();
    }
}

TEST_F(Projectiles, EveryShotDamagesAnEnemyAndAGoThroughShotOnlyTheFirst) {
    RatAi* first = Enemy({0, 0, 5});
    RatAi* second = Enemy({0, 0, 6});
    Step();
    for (bool fromPlayer : {true, false}) {
        // Both start each round at 100, since the previous round left them at 70.
        first->currentHealth = second->currentHealth = 100;
        Projectile* shot = Shot(fromPlayer, 30, true);
        shot->push = true;
        shot->pushForce = {0, 0, 4};
        shot->OnTriggerEnter(Body(first));
        shot->OnTriggerEnter(Body(second));
        EXPECT_FLOAT_EQ(first->currentHealth, 70) << fromPlayer;
        EXPECT_FLOAT_EQ(second->currentHealth, 100) << "only the first contact counts";
        EXPECT_FALSE(Spent(shot)) << "a go-through shot flies on";
        Projectile* plain = Shot(fromPlayer, 30, false);
        plain->OnTriggerEnter(Body(second));
        EXPECT_FLOAT_EQ(second->currentHealth, 70);
        EXPECT_TRUE(Spent(plain));
    }
}

TEST_F(Projectiles, APushSetByTheShooterIsZeroedAtTheStartWhenTheShotCannotPush) {
    for (bool canPush : {false, true}) {
        Projectile* shot = Shot(true);
        shot->push = canPush;
        shot->pushForce = {0, 0, 3};
        // The fields must be set before this step, because the start of the flight is where
        // pushForce is checked against push. The second round may run on the copy the first gave
        // back, so the check has to happen on each use.
        Step();  // the flight starts
        EXPECT_EQ(shot->pushForce, canPush ? Vector3(0, 0, 3) : Vector3(0, 0, 0)) << canPush;
        Pool::Return(shot->gameObject());
        Step();
    }
}

TEST_F(Projectiles, DamageOverTimeTicksTheRoundedAmountEveryTenthOfASecond) {
    struct Case {
        float perTick;
        float lost;  // per tick: the amount rounded half to even
    };
    // The halves tell the rounding modes apart: rounding half up would turn 2.5 into 3, while half
    // to even gives 2, and 3.5 becomes 4 either way.
    const Case cases[] = {{2.5f, 2}, {3.5f, 4}, {1.2f, 1}};
    for (const Case& c : cases) {
        RatAi* enemy = Enemy({0, 0, 5}, 1000);
        Step();
        // Zero direct damage, so all health lost comes from the ticks.
        Projectile* shot = Shot(true, 0);
        shot->applyContiniousDamage = true;
        shot->continiousDamage = c.perTick;
        shot->continiousDamageDuration = 0.35f;  // ticks at 0, 0.1, 0.2 and 0.3 s
        shot->OnTriggerEnter(Body(enemy));
        ASSERT_NE(shot->spawnedEffect(), nullptr);
        EXPECT_EQ(shot->spawnedEffect()->transform()->parent(), enemy->transform()) << "the effect rides on it";
        Step(30);
        // Four ticks cost 8 health for 2.5, 16 for 3.5 and 4 for 1.2.
        EXPECT_FLOAT_EQ(1000 - enemy->currentHealth, 4 * c.lost) << c.perTick;
    }
}

TEST_F(Projectiles, AnEnemyShotHurtsTheRobotOverTimeAndPushesIt) {
    Projectile* shot = Shot(false, 5);
    shot->applyContiniousDamage = true;
    shot->continiousDamage = 2;
    shot->continiousDamageDuration = 0.25f;
    shot->push = true;
    shot->pushForce = {1, 0, 0};
    // The robot needs a body, assigned to the controller before the contact, for the push to show
    // up as velocity.
    auto* body = controller->gameObject()->AddComponent<engine::Rigidbody>();
    body->useGravity = false;
    controller->rigidbody = body;
    shot->OnTriggerEnter(Tagged("Player"));
    EXPECT_TRUE(vitals->isApplyingPassiveDamage);
    Step();
    EXPECT_NEAR(body->velocity.x, 1, 1e-4f);
    Step(29);
    // 5 at once, then 2 per tick for 0.3 s.
    EXPECT_FLOAT_EQ(vitals->currentHealth, 100 - 5 - 2 * 3);
}

TEST_F(Projectiles, ALaunchedShotFliesIntoAnEnemyThroughThePhysicsStep) {
    RatAi* enemy = Enemy({0, 1, 6});
    Step();
    Projectile* shot = Projectile::Launch("shot", {0, 1, 0}, {0, 0, 2}, 1500);
    ASSERT_NE(shot, nullptr);
    // Set after Launch, which returns the copy already spawned; the hit comes during the steps
    // below, so the new damage still applies and 100 - 25 leaves 75.
    shot->damage = 25;
    Step(30);
    EXPECT_FLOAT_EQ(enemy->currentHealth, 75);
    EXPECT_TRUE(Spent(shot));
    EXPECT_EQ(Pool::Current().Created(Pool::Current().Resolve("fx")), 1) << "one blood effect";
}

}  // namespace
}  // namespace play_test
