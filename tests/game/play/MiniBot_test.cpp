#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/media/Animator.h"
#include "engine/scene/media/AnimatorController.h"
#include "game/play/CombatStats.h"
#include "game/play/Projectile.h"
#include "tests/game/play/MiniBotField.h"

namespace play_test {
namespace {

using engine::Vector3;
using Type = MiniBot::Type;

class MiniBotTest : public MiniBotField {
protected:
    void SetUp() override {
        MiniBotField::SetUp();
        ASSERT_TRUE(prefabs.LoadDocument(engine::Json::parse(R"({"prefabs": [
            {"id": "miniShot", "root": {"name": "MiniShot", "tag": "Bullet", "components": [
                {"type": "Rigidbody", "fields": {"useGravity": false}},
                {"type": "SphereCollider", "fields": {"radius": 0.1, "isTrigger": true}},
                {"type": "Projectile", "fields": {"push": true, "IsPlayerprojectile": true}},
                {"type": "PoolLifetime", "fields": {"lifetime": 3}}]}},
            {"id": "miniShotThrough", "root": {"name": "MiniShotThrough", "tag": "Bullet", "components": [
                {"type": "Rigidbody", "fields": {"useGravity": false}},
                {"type": "SphereCollider", "fields": {"radius": 0.1, "isTrigger": true}},
                {"type": "Projectile", "fields": {"push": true, "IsPlayerprojectile": true, "projectileGoThrough": true}},
                {"type": "PoolLifetime", "fields": {"lifetime": 5}}]}}
        ]})"),
                                         "mini robots"));
    }

    // A shooter standing still (speed 0) at `at`, its volume of radius `reach`, firing every `interval` s.
    MiniBot* Shooter(const Vector3& at, float interval = 0.3f, float reach = 8, const char* shot = "miniShot") {
        MiniRobot& a = Asset("Shooter" + std::to_string(assets.size()), MiniRobotType::Attack, 6, 0);
        return Companion(
            Type::Shooter, &a, at,
            [&](MiniBot& b) {
                b.projectile = shot;
                b.projectileSpeed = 20;
                b.timeBetweenAttacks = interval;
                b.followTarget = robot->transform();
            },
            reach, 0);
    }

    // An enemy held still where it stands, with health for a few shots.
    RatAi* StillEnemy(const Vector3& at, float health = 1000) {
        RatAi* rat = Enemy(eRatType::Melee, at, [health](RatAi& r) {
            r.maxHealth = health;
            r.chasePlayer = false;
            r.walkPointRange = 0.01f;
        });
        Step();
        rat->PauseRat();
        return rat;
    }

    void MoveRat(RatAi* rat, const Vector3& to) {
        rat->transform()->SetPosition(to);
        if (auto* body = rat->gameObject()->GetComponent<engine::Rigidbody>()) body->MovePosition(to);
    }
};

// The loaded stats: the asset's values plus the market's boosts, halves rounded to even, and the shot
// interval never at or below zero however far the upgrades go.
TEST_F(MiniBotTest, LoadedStatsAddTheMarketBoostsAndKeepTheIntervalPositive) {
    struct Case {
        const char* name;
        float damage, push, speed, stock;                           // the asset's level-1 values
        float kDamage, kDamageBoost, kSpeed, kSpeedBoost, kCapacity, kPush;  // the market's
        float kFireRate, kFireRateBoost, interval;
        float wantDamage, wantSpeed, wantStock, wantPush, wantFireRate;
    };
    const Case cases[] = {
        {"asset alone", 4, 1, 6, 3, 0, 0, 0, 0, 0, 0, 0, 0, 1, 4, 6, 3, 1, 1},
        {"boosts add, percents multiply", 4, 1, 6, 3, 2, 50, 2, 25, 5, 2, 0.2f, 50, 1, 9, 10, 8, 3, 0.7f},
        {"halves to even before the percent", 2.5f, 3.5f, 6, 2.5f, 0, 100, 0, 0, 0, 0, 0, 0, 1, 4, 6, 2, 4, 1},
        {"a negative percent changes nothing", 4, 1, 6, 3, 0, -50, 0, -50, 0, 0, 0.5f, -50, 1, 4, 6, 3, 1, 0.5f},
        {"interval upgraded to zero", 4, 1, 6, 3, 0, 0, 0, 0, 0, 0, 1, 0, 1, 4, 6, 3, 1, MiniBot::minFireRate},
        {"interval upgraded below zero", 4, 1, 6, 3, 0, 0, 0, 0, 0, 0, 2, 50, 1, 4, 6, 3, 1, MiniBot::minFireRate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MRUpgradeData& k = market.mrUpgradeData;
        k.damage.currentValue = c.kDamage;
        k.damageboost.currentValue = c.kDamageBoost;
        k.speed.currentValue = c.kSpeed;
        k.speedboost.currentValue = c.kSpeedBoost;
        k.capacity.currentValue = c.kCapacity;
        k.push.currentValue = c.kPush;
        k.firerate.currentValue = c.kFireRate;
        k.firerateboost.currentValue = c.kFireRateBoost;
        MiniRobot& a = Asset(c.name, MiniRobotType::Attack, c.damage, c.speed, c.stock, c.push);
        MiniBot* bot = Companion(Type::Shooter, &a, {0, 0, 0}, [&](MiniBot& b) { b.timeBetweenAttacks = c.interval; });
        Step();
        EXPECT_FLOAT_EQ(bot->damage, c.wantDamage);
        EXPECT_FLOAT_EQ(bot->agent->speed(), c.wantSpeed);
        EXPECT_FLOAT_EQ(bot->maxStock, c.wantStock);
        EXPECT_FLOAT_EQ(bot->pushForce, c.wantPush);
        EXPECT_FLOAT_EQ(bot->fireRate, c.wantFireRate);
        engine::Destroy(bot->gameObject());
        Step();
    }
}

// The search every 0.2 s: the nearest free money within 30 m becomes the one pickup approached, kept
// until it is taken or gone; with none left the collector goes back to the robot.
TEST_F(MiniBotTest, CollectorHeadsForTheNearestFreeMoneyThenBackToTheRobot) {
    engine::LogCapture log;
    MiniRobot& a = Asset("Picker", MiniRobotType::Collect, 0, 0, 10);  // speed 0: it stays where it is
    MiniBot* bot = Companion(Type::Collector, &a, {0, 0, 0});
    Collectables* gem = Pickup({2, 0, 0}, ResourceType::gems);
    Collectables* near = Pickup({5, 0, 5});
    Collectables* far = Pickup({20, 0, 0});
    Pickup({0, 0, -31});  // out of reach
    Step();
    EXPECT_EQ(bot->followTarget.Get(), controller->transform()) << "pickups are not free in their first half second";
    RunFor(0.7f);
    ASSERT_EQ(bot->resourcesTransforms.size(), 1u);
    EXPECT_EQ(bot->resourcesTransforms[0].Get(), near->transform());
    EXPECT_EQ(bot->followTarget.Get(), near->transform());
    EXPECT_TRUE(log.Contains("Mini robot collect money"));
    EXPECT_TRUE(log.Contains("Closest object with tag: Coin"));
    EXPECT_FALSE(gem->collected) << "not money: left alone";

    near->collected = true;  // taken by someone else
    RunFor(0.21f);
    EXPECT_EQ(bot->followTarget.Get(), far->transform());
    engine::Destroy(far->gameObject());
    RunFor(0.21f);
    EXPECT_EQ(bot->followTarget.Get(), controller->transform());
    EXPECT_TRUE(bot->resourcesTransforms.empty());
}

// A coin still high in its hop once it is free: the collector walks to the ground under it at once,
// instead of asking for a point in the air (refused, with a warning for each coin).
TEST_F(MiniBotTest, CollectorHeadsForTheGroundUnderACoinStillInItsHop) {
    engine::LogCapture log;
    MiniRobot& a = Asset("Picker", MiniRobotType::Collect, 0, 6, 10);
    MiniBot* bot = Companion(Type::Collector, &a, {0, 0, 0});
    Collectables* coin = Pickup({12, 0, 0});
    coin->spawnJumpHeight = 10;
    coin->spawnduration = 1;
    RunFor(0.7f);
    ASSERT_EQ(bot->followTarget.Get(), coin->transform());
    ASSERT_GT(coin->transform()->position().y, 5.0f) << "the coin is still in the air";
    const Vector3 to = bot->agent->destination();
    EXPECT_LT(std::abs(to.y), 1.0f);
    const Vector3 under = coin->transform()->position();
    EXPECT_LE(std::hypot(to.x - under.x, to.z - under.z), bot->desiredDistance + 0.5f);
    EXPECT_FALSE(log.Contains("is not near the navigation surface"));
}

// Who takes a money pickup (or a gem) lying in a companion's volume.
TEST_F(MiniBotTest, OnlyACollectorWithRoomTakesMoneyAlsoWhenTheRobotIsDead) {
    enum class Taker { nobody, collector, robot };
    struct Case {
        const char* name;
        Type type;
        int carried;  // of a capacity of 3
        ResourceType kind;
        bool robotThereDead;  // the dead robot stands on the pickup too
        Taker want;
    };
    const Case cases[] = {
        {"collector with room", Type::Collector, 0, ResourceType::money, false, Taker::collector},
        {"full collector", Type::Collector, 3, ResourceType::money, false, Taker::nobody},
        {"collector and a gem", Type::Collector, 0, ResourceType::gems, false, Taker::nobody},
        {"shooter", Type::Shooter, 0, ResourceType::money, false, Taker::nobody},
        {"collector beside the dead robot", Type::Collector, 0, ResourceType::money, true, Taker::collector},
    };
    MiniRobot& a = Asset("Picker", MiniRobotType::Collect, 0, 0, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector3 at{-20, 0, -20};
        MiniBot* bot = Companion(c.type, &a, at);
        Step();
        for (int i = 0; i < c.carried; ++i) bot->AddToStock(Pickup({30, 0, 30}));
        vitals->dead = c.robotThereDead;
        PlaceRobot(c.robotThereDead ? at + Vector3(0, 1, 0) : Vector3(0, 1, 40));
        Collectables* coin = Pickup(at, c.kind);
        RunFor(0.7f);
        const bool onCollector = coin->transform()->parent() == bot->StackHolder();
        EXPECT_EQ(onCollector, c.want == Taker::collector);
        EXPECT_EQ(wallet->currentTargetIndex > 0 || Money() > 0, c.want == Taker::robot);
        if (c.want == Taker::collector) {
            EXPECT_EQ(bot->stock.size(), 1u);
            EXPECT_EQ(bot->GetPosIndex(), 1);
            EXPECT_TRUE(coin->collected);
            EXPECT_EQ(coin->miniBot.Get(), bot);
        }
        engine::Destroy(bot->gameObject());
        engine::Destroy(coin->gameObject());
        vitals->dead = false;
        Step();
    }
}

// A collector walks to a coin, carries it on its back, and unloads what it carries: newest first, one
// money each with collect, the robot's own stack untouched.
TEST_F(MiniBotTest, CollectorCarriesItsCoinsAndUnloadsOneMoneyEach) {
    MiniRobot& a = Asset("Picker", MiniRobotType::Collect, 0, 6, 10);
    MiniBot* bot = Companion(Type::Collector, &a, {0, 0, 0}, [](MiniBot& b) {
        b.desiredDistance = 1;
        b.offsetDistance = 0.5f;
    });
    Collectables* first = Pickup({8, 0, 0});
    RunFor(4);
    ASSERT_EQ(first->transform()->parent(), bot->StackHolder()) << "walked to it and took it";
    EXPECT_EQ(bot->followTarget.Get(), controller->transform()) << "nothing else to fetch";

    std::vector<engine::Handle<Collectables>> more;
    for (int i = 0; i < 3; ++i) more.emplace_back(Pickup(bot->transform()->position()));
    RunFor(2.5f);
    ASSERT_EQ(bot->stock.size(), 4u);
    EXPECT_EQ(bot->GetPosIndex(), 4);
    HapticManager::ClearRecorded();
    const float before = Money();
    bot->DropToCollectInstant(bot->transform(), true);
    EXPECT_FLOAT_EQ(Money() - before, 4);
    EXPECT_TRUE(bot->stock.empty());
    EXPECT_EQ(bot->GetPosIndex(), 0);
    EXPECT_EQ(HapticManager::Recorded().size(), 4u);
    EXPECT_EQ(wallet->currentTargetIndex, 0);
    EXPECT_EQ(first->transform()->parent(), nullptr) << "flying to the target";
    RunFor(2);
    for (const auto& c : more) EXPECT_FALSE(c && !c->gameObject()->IsDestroyPending()) << "landed and gone";

    engine::LogCapture log;
    bot->RemoveFromStock(nullptr);
    EXPECT_TRUE(log.Contains("Attempted to remove a null or destroyed Collectable from the stock."));
}

// The target is the newest enemy to enter; when one leaves, the oldest remaining one.
TEST_F(MiniBotTest, ShooterTargetsTheNewestArrivalThenTheOldestLeft) {
    MiniBot* bot = Shooter({0, 0, 0});
    RatAi* rats[] = {StillEnemy({-30, 0, 0}), StillEnemy({-30, 0, 5}), StillEnemy({-30, 0, 10})};
    struct Move {
        int rat;
        bool in;
        int wantTarget;  // -1: none
    };
    const Move moves[] = {{0, true, 0}, {1, true, 1}, {2, true, 2}, {2, false, 0}, {0, false, 1}, {1, false, -1}};
    for (const Move& m : moves) {
        SCOPED_TRACE(std::to_string(m.rat) + (m.in ? " enters" : " leaves"));
        MoveRat(rats[m.rat], m.in ? Vector3(3, 0, static_cast<float>(m.rat)) : Vector3(-30, 0, 5.0f * m.rat));
        Step(2);
        EXPECT_EQ(bot->attackTarget.Get(), m.wantTarget < 0 ? nullptr : rats[m.wantTarget]->transform());
    }
}

// An enemy that dies in the volume sends no exit: the shooter drops it and fires on at the next one.
TEST_F(MiniBotTest, ShooterPrunesADeadTargetAndFiresAtTheNext) {
    CombatStats::Current().Reset();
    MiniBot* bot = Shooter({0, 0, 0});
    RatAi* older = StillEnemy({4, 0, 0});
    RatAi* newer = StillEnemy({0, 0, 4});
    Step(2);
    ASSERT_EQ(bot->attackTarget.Get(), newer->transform());
    newer->TakeDamage(1e6f, Vector3(0), false);
    Step();
    EXPECT_EQ(bot->attackTarget.Get(), older->transform());
    const float health = older->currentHealth;
    RunFor(1.5f);
    EXPECT_LT(older->currentHealth, health) << "still firing";
    EXPECT_EQ(bot->enemyTransforms.size(), 1u);
}

// One shot per interval, carrying the loaded damage and push along its aim, launched as an impulse;
// none while the robot stands in a safe zone.
TEST_F(MiniBotTest, ShooterFiresOncePerIntervalWithItsStatsAndNeverFromASafeZone) {
    MiniBot* bot = Shooter({0, 0, 0}, 0.25f, 20, "miniShotThrough");  // the pushed enemy stays inside
    RatAi* rat = StillEnemy({0, 0, 6});
    const Pool::Id shots = Pool::Current().Resolve("miniShotThrough");
    for (int i = 0; i < 10 && Pool::Current().Created(shots) == 0; ++i) Step();
    ASSERT_EQ(bot->attackTarget.Get(), rat->transform());
    ASSERT_EQ(Pool::Current().Created(shots), 1);
    Step();  // the impulse is taken at the next physics step
    Projectile* shot = nullptr;
    for (const auto& o : rt->Objects())
        if (o->name() == "MiniShotThrough(Clone)" && o->activeInHierarchy()) shot = o->GetComponent<Projectile>();
    ASSERT_NE(shot, nullptr);
    EXPECT_FLOAT_EQ(shot->damage, bot->damage);
    const Vector3 aim = engine::Math::Normalized(shot->pushForce);
    EXPECT_NEAR(engine::Math::Magnitude(shot->pushForce), bot->pushForce, 1e-4f);
    EXPECT_GT(aim.z, 0.9f) << "towards the enemy";
    EXPECT_NEAR(engine::Math::Magnitude(shot->GetComponent<engine::Rigidbody>()->velocity), 20, 0.5f)
        << "an impulse of the shot speed on a body of mass 1";
    RunFor(1.0f);
    const int fired = Pool::Current().Created(shots);
    EXPECT_GE(fired, 4);
    EXPECT_LE(fired, 6);

    vitals->isInSafeZone = true;
    RunFor(1.0f);
    EXPECT_EQ(Pool::Current().Created(shots), fired);
    vitals->isInSafeZone = false;
    RunFor(0.3f);
    EXPECT_GT(Pool::Current().Created(shots), fired);
}

// A shooter's legs start walking one after another and follow its pace.
TEST_F(MiniBotTest, ShooterLegsStartOneAfterAnotherAndFollowItsPace) {
    engine::AnimatorController legAnim;
    legAnim.parameters.push_back({"speed", engine::AnimatorControllerParameterType::Float});
    legAnim.layers.emplace_back().states.push_back({"Idle", "", 1});
    std::vector<engine::Animator*> animators;
    MiniRobot& a = Asset("Walker", MiniRobotType::Attack, 1, 5);
    MiniBot* bot = Companion(Type::Shooter, &a, {0, 0, 0}, [&](MiniBot& b) {
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* leg = rt->CreateGameObject("Leg" + std::to_string(i), b.transform());
            auto* animator = leg->AddComponent<engine::Animator>();
            animator->SetController(&legAnim);
            animator->SetEnabled(false);
            animators.push_back(animator);
            b.legs.emplace_back(leg);
        }
        b.followTarget = robot->transform();
    });
    const auto enabled = [&] {
        int n = 0;
        for (const engine::Animator* an : animators) n += an->enabled() ? 1 : 0;
        return n;
    };
    Step();
    EXPECT_EQ(enabled(), 1);
    RunFor(0.62f);
    EXPECT_EQ(enabled(), 2);
    RunFor(0.6f);
    EXPECT_EQ(enabled(), 3);
    RunFor(1.0f);  // walking to the robot, 40 m away
    const float pace = engine::Math::Magnitude(bot->agent->velocity()) / bot->agent->speed();
    EXPECT_GT(pace, 0.5f);
    for (engine::Animator* an : animators) EXPECT_NEAR(an->GetFloat("speed"), pace, 0.05f);
}

}  // namespace
}  // namespace play_test
