/*
 * Drives the weapon manager in a small world and checks what it writes to the shot template, when
 * it fires and what the shots carry. The usual path is to set the weapon, player and market data,
 * call Arm, place enemies and step frames until the manager fires; some tests call ShootProjectile
 * directly to leave timing out of it. Set-up writes damage and flags to the pooled template
 * "shot", and later shots take them from there. Data changed after arming therefore needs another
 * ChangeAndSetUpWeapon before the template shows it. A step is a frame of 0.02 s.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/PreferenceStore.h"
#include "game/play/NightModeManager.h"
#include "game/play/PlayerStates.h"
#include "game/state/GameManager.h"
#include "game/world/ArenaManager.h"
#include "tests/game/play/WeaponRig.h"

namespace play_test {
namespace {

using engine::Vector3;

class Weapons : public WeaponRig {
protected:
    // The volley test compares this with an exact total in each of its cases, so the counter has
    // to start from zero whenever the fixture is set up.
    int64_t Shots() const { return CombatStats::Current().shotsFired(); }

    // The black market's damage boost at the fixture's market level 1 with no boost level bought.
    void MarketDamage(float percent) { bm.bmUpgradeData.damage.currentValue = percent; }
};

// Outside a burst, each bonus is a percentage of the base 15 and the bonuses are added. In a burst
// the base is first divided by the count, then multiplied by the market and skill factors.
// Rounding comes last and sends halves to the even side: 16.5 becomes 16 and 19.5 becomes 20,
// where plain rounding up would give 17 and 20.
TEST_F(Weapons, DamageComposesUpgradeWeaponMarketPowerUpAndBurstShare) {
    struct Case {
        float market;       // black-market damage percent
        int powerUp;        // permanent power-up percent, -1 for none
        int burstCount;     // 0: not a burst weapon
        int skill;          // damageBoost count, percent
        int expected;
    };
    // Base 10 + 5 = 15 everywhere; halves round to even.
    const Case cases[] = {
        {0, -1, 0, 0, 15},  {10, -1, 0, 0, 16},  // 16.5
        {30, -1, 0, 0, 20},                      // 19.5
        {10, 20, 0, 0, 20},                      // 15 + 1.5 + 3 = 19.5, the two bonuses added
        {-10, -1, 0, 0, 15},                     // a negative boost counts for nothing
        {0, -1, 2, 0, 8},                        // 7.5
        {10, 20, 2, 0, 8},                       // 7.5 x 1.1 = 8.25: no power-up term in a burst
        {30, -1, 3, 0, 6},                       // 5 x 1.3 = 6.5
        {0, -1, 0, 20, 18},                      // 15 + 3: the skill adds its share of the base
        {10, 20, 0, 10, 21},                     // 15 + 1.5 + 3 + 1.5: every bonus of the same base
        {0, -1, 2, 40, 10},                      // 7.5 x 1.4 = 10.5: a burst multiplies
        {30, -1, 3, 20, 8},                      // 5 x 1.3 x 1.2 = 7.8
    };
    Arm();
    for (const Case& c : cases) {
        SkillCount(QuestManager::eSkillsReward::damageBoost, c.skill);
        MarketDamage(c.market);
        // The stored power-up would otherwise survive into the next case: the 20 percent of the
        // fourth case would turn the fifth case's 15 into 18.
        prefs().DeleteKey("PowerUpValuedamage");
        if (c.powerUp >= 0) prefs().SetInt("PowerUpValuedamage", c.powerUp);
        weapon.weaponData.burstSettings = {c.burstCount > 0, c.burstCount};
        // The template is written by this call, so it has to follow the changes to skill, market,
        // store and burst settings above.
        weapons->ChangeAndSetUpWeapon(&weapon);
        const Projectile* t = Pool::Current().TemplateComponent<Projectile>("shot");
        ASSERT_NE(t, nullptr);
        EXPECT_FLOAT_EQ(t->damage, static_cast<float>(c.expected))
            << "market " << c.market << " power-up " << c.powerUp << " burst " << c.burstCount << " skill " << c.skill;
        EXPECT_EQ(weapons->burst, c.burstCount > 0);
    }
}

TEST_F(Weapons, SetUpWritesTheProjectileTemplateAndShotsAlreadyFlyingKeepTheirValues) {
    struct Case {
        float passive;
        bool canUpgradePassive, goThrough, canPush;
    };
    // The third case has passive damage of 3 but no leave to apply it: the value and duration
    // still reach the template while the flag stays off.
    const Case cases[] = {{0, true, false, true}, {2.5f, true, true, false}, {3, false, false, true}};
    Arm();
    for (const Case& c : cases) {
        weapon.weaponData.passiveDamage = WeaponStat("Passive", c.passive);
        weapon.weaponData.passiveDamage.passiveDamageduration = 4;
        weapon.weaponData.canUpgradePassiveDamage = c.canUpgradePassive;
        weapon.weaponData.projectileGoThrough = c.goThrough;
        weapon.weaponData.canUpgradePush = c.canPush;
        Projectile* t = Pool::Current().TemplateComponent<Projectile>("shot");
        // Clearing the flag first shows that a true value comes from this set-up, and keeps the
        // second case's true from reaching the third.
        t->applyContiniousDamage = false;
        weapons->ChangeAndSetUpWeapon(&weapon);
        EXPECT_EQ(t->applyContiniousDamage, c.passive != 0 && c.canUpgradePassive) << c.passive;
        EXPECT_FLOAT_EQ(t->continiousDamage, c.passive);
        EXPECT_FLOAT_EQ(t->continiousDamageDuration, 4);
        EXPECT_EQ(t->projectileGoThrough, c.goThrough);
        EXPECT_EQ(t->push, c.canPush);
        EXPECT_TRUE(t->IsPlayerprojectile);
    }
    Enemy({0, 1, 8});
    StepUntilFlying();
    ASSERT_FALSE(Flying().empty());
    Projectile* flying = Flying().front();
    const float before = flying->damage;
    // The new base is 100 from the player plus 5 from the weapon, which gives the 105 expected of
    // the template. The shot in the air was copied earlier and keeps its old damage.
    player.playerData.damage = Stat("Damage", 100);
    weapons->ChangeAndSetUpWeapon(&weapon);
    EXPECT_FLOAT_EQ(flying->damage, before);
    EXPECT_FLOAT_EQ(Pool::Current().TemplateComponent<Projectile>("shot")->damage, 105);
}

TEST_F(Weapons, VolleysComeAtTheRatePlusTheChargeDelayOneShotPerTargetTimesTheBurst) {
    struct Case {
        float rate, chargeDelay;
        int burstCount;  // 0: no burst
        int maxTargets;
        float interval;
    };
    // The interval is one over the rate plus the charge delay: a rate of 2 with a delay of 0.5
    // gives 0.5 + 0.5 = 1 s. Neither the burst count nor the number of targets changes it.
    const Case cases[] = {
        {2, 0, 0, 1, 0.5f},
        {2, 0.5f, 0, 1, 1},     // the delay adds to every interval
        {2, 0.5f, 0, 3, 1},     // three targets: three shots a volley
        {1, 0, 2, 3, 1},        // a burst of two at three targets: six a volley
        {1, 0, 0, 0, 1},        // no target: the volleys fire nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("rate " + std::to_string(c.rate) + " delay " + std::to_string(c.chargeDelay) + " burst " +
                     std::to_string(c.burstCount) + " targets " + std::to_string(c.maxTargets));
        // Each case rebuilds the fixture by hand, so enemies, shots and the fire timer of the last
        // case cannot add to this one.
        TearDown();
        SetUp();
        weapon.weaponData.fireRate = WeaponStat("Rate", c.rate);
        weapon.weaponData.chargeDelay = c.chargeDelay;
        weapon.weaponData.burstSettings = {c.burstCount > 0, c.burstCount};
        Arm();
        range->maxTargets = c.maxTargets;
        // Five enemies are more than the highest maxTargets of 3, so the limit and not the supply
        // of enemies decides how many shots a volley has.
        for (float z : {6.0f, 7.0f, 8.0f, 9.0f, 10.0f}) Enemy({0, 1, z});
        std::vector<float> volleys;
        for (int frame = 0; frame < 200; ++frame) {  // 4 s
            // A volley is recognised by the change in nextFireTime rather than by its shots, which
            // also counts the volleys that have no target.
            const float before = weapons->nextFireTime;
            Step();
            if (weapons->nextFireTime != before) volleys.push_back(engine::Time::time());
        }
        // Three volleys give at least two gaps to measure. The tolerance around interval + 0.01
        // accepts a gap from 0.0005 s short of the interval to 0.0205 s over it, which is one
        // frame plus a little room for float error.
        ASSERT_GE(volleys.size(), 3u);
        // Each gap is the interval, late by at most the frame that notices it.
        for (size_t i = 1; i < volleys.size(); ++i)
            EXPECT_NEAR(volleys[i] - volleys[i - 1], c.interval + 0.01f, 0.0105f) << "volley " << i;
        // With three targets and a burst of two this is 3 x 2 = 6. With no targets it is 0, so the
        // total must stay 0 although volleys were recorded.
        const int perVolley = c.maxTargets * (c.burstCount > 0 ? c.burstCount : 1);
        EXPECT_EQ(Shots(), static_cast<int64_t>(volleys.size()) * perVolley);
    }
}

// Night vision's fire-rate boost takes the place of the arena's power-up while it runs; they never stack.
TEST_F(Weapons, NightVisionsFireRateReplacesTheArenasPowerUp) {
    struct Case {
        bool night, arena;
        float want;  // shots a second of the fixture's rate-2 weapon
    };
    // The base rate is 2, so the arena gives 2 x 1.5 = 3 and night vision 2 x 2 = 4. With both on
    // the result stays 4; stacked boosts would give 6.
    const Case cases[] = {{false, false, 2}, {false, true, 3}, {true, false, 4}, {true, true, 4}};
    Arm();
    auto* night = rt->CreateGameObject("Night")->AddComponent<NightModeManager>();
    auto* arena = rt->CreateGameObject("Arena")->AddComponent<ArenaManager>();
    night->fireRateMult = 2;
    arena->powerUpFireRate = 1.5f;
    for (const Case& c : cases) {
        night->nightVisionActive = c.night;
        arena->isArena = c.arena;
        EXPECT_FLOAT_EQ(weapons->FireRate(), c.want) << "night " << c.night << " arena " << c.arena;
    }
}

TEST_F(Weapons, NothingFiresWithoutLeaveToAttackAndAVolleyPlaysFlashEvenWithNoTarget) {
    Arm();
    Enemy({0, 1, 8});
    weapons->canAttack = false;
    // Sixty frames are 1.2 s, longer than the 0.5 s interval of a rate-2 weapon, so the lack of
    // shots comes from canAttack and not from the timer. The enemy still counts as a reason to
    // shoot, hence isShooting.
    Step(60);
    EXPECT_TRUE(weapons->isShooting);
    EXPECT_EQ(Shots(), 0);
    EXPECT_FALSE(flash->isPlaying());

    range->maxTargets = 0;
    // The target list is refreshed by hand after the limit drops to 0, so the enemy picked earlier
    // is no longer in it when firing is allowed again.
    range->SetClosestEnemyAsTarget();
    weapons->canAttack = true;
    Step(2);
    EXPECT_TRUE(flash->isPlaying());
    EXPECT_EQ(Shots(), 0);
}

TEST_F(Weapons, AShotAtATargetGoneSinceTheRefreshIsSkipped) {
    Arm();
    RatAi* enemy = Enemy({0, 1, 8});
    Step(12);
    ASSERT_EQ(controller->enemyTargetedTransforms->size(), 1u);
    const int64_t before = Shots();
    // Destroying the enemy without stepping a frame leaves its entry in the target list. Index 0
    // below therefore meets an entry whose object is gone, and index 5 lies beyond the single
    // entry.
    rt->DestroyImmediate(enemy->gameObject());
    weapons->ShootProjectile({0, 0, 0}, 0);
    weapons->ShootProjectile({0, 0, 0}, 5);  // past the list
    EXPECT_EQ(Shots(), before);
    // A shot with no direction at all is skipped by the launch itself.
    EXPECT_EQ(Projectile::Launch("shot", {0, 1, 0}, {0, 0, 0}, 100), nullptr);
}

TEST_F(Weapons, AShotFliesFromTheMuzzleAtTheTargetWithTheWeaponsPushAndSpeed) {
    Arm();
    Enemy({0, 1, 8});
    StepUntilFlying();
    const std::vector<Projectile*> shots = Flying();
    ASSERT_EQ(shots.size(), 1u);
    Projectile* shot = shots.front();
    EXPECT_FLOAT_EQ(shot->damage, 15);
    EXPECT_EQ(shot->pushForce, Vector3(0, 0, 2)) << "direction times the weapon's push";
    const engine::Rigidbody* body = shot->GetComponent<engine::Rigidbody>();
    // One step lets the launch force reach the body's velocity: 500 x 0.02 / 1 = 10 along z.
    Step();
    // A force of `speed` for one physics step of a 1 kg body.
    EXPECT_NEAR(body->velocity.z, 500 * 0.02f, 0.5f);
    EXPECT_NEAR(body->velocity.x, 0, 1e-4f);
}

TEST_F(Weapons, CriticalHitsFollowTheMarketRateAndMultiplyByItsCriticalDamage) {
    struct Case {
        float rate;          // black-market critical chance, percent
        float multiplier;    // black-market critical damage
        int skillRate;       // criticDamRateBoost count: percentage points of chance
        int skillDamage;     // criticDamBoost count: tenths added to the multiplier
        bool allCritical, noneCritical;
    };
    // The chance is the market rate plus the skill's points, so 100 + 1 and 0 + 101 both reach
    // 101, while sums of 0 and below never hit. In the fifth case the multiplier is 2 + 5/10 =
    // 2.5, so a critical shot does 15 x 2.5 = 37.5. Chances strictly between 0 and 100 are left
    // out because their result would be random.
    const Case cases[] = {{0, 3, 0, 0, false, true},  {-5, 3, 0, 0, false, true}, {101, 2.5f, 0, 0, true, false},
                          {0, 3, 101, 0, true, false}, {100, 2, 1, 5, true, false}, {-5, 3, 0, 5, false, true}};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        SkillCount(QuestManager::eSkillsReward::criticDamRateBoost, c.skillRate);
        SkillCount(QuestManager::eSkillsReward::criticDamBoost, c.skillDamage);
        bm.bmUpgradeData.criticDamageRate.currentValue = c.rate;
        bm.bmUpgradeData.criticDamage.currentValue = c.multiplier;
        // The capture starts before arming and lasts for the whole case, so it also holds the
        // lines from shots fired while the frames run.
        engine::LogCapture log;
        Arm();
        Enemy({0, 1, 8});
        Step(12);
        int critical = 0, shots = 0;
        for (int i = 0; i < 20; ++i) {
            weapons->ShootProjectile({0, 0, 0}, 0);
            for (Projectile* p : Flying()) {
                // hasCollided serves as a mark for shots already counted, so a shot still in the
                // air on the next pass is not counted again.
                if (p->hasCollided) continue;
                ++shots;
                critical += p->isCritical ? 1 : 0;
                EXPECT_FLOAT_EQ(p->damage,
                                p->isCritical ? 15 * (c.multiplier + static_cast<float>(c.skillDamage) / 10) : 15);
                p->hasCollided = true;  // counted
            }
        }
        // The volleys fired during the 12 frames may add shots to the 20 fired by hand, so the
        // total is a lower bound.
        EXPECT_GE(shots, 20);
        if (c.allCritical) {
            EXPECT_EQ(critical, shots) << c.rate;
        }
        if (c.noneCritical) {
            EXPECT_EQ(critical, 0) << c.rate;
        }
        bool logged = false;
        // A find result of 0 means that the line begins with this text, not merely that it
        // contains it.
        for (const auto& line : log.Lines()) logged |= line.text.find("Action executed with 101% chance.") == 0;
        EXPECT_EQ(logged, c.allCritical) << c.rate << " + " << c.skillRate;
    }
}

// A count of 0 is treated as 1, so the damage stays 15 / 1 = 15. Dividing by the raw 0 would give
// an infinite value, which the isfinite check at the end guards against.
TEST_F(Weapons, ABurstWithNoCountFiresOneProjectileAndSaysSo) {
    weapon.weaponData.burstSettings = {true, 0};
    engine::LogCapture log;
    Arm();
    EXPECT_FLOAT_EQ(Pool::Current().TemplateComponent<Projectile>("shot")->damage, 15);
    // The log is read before an enemy exists, so the warning has to come from arming and not from
    // a shot.
    bool warned = false;
    for (const auto& line : log.Lines()) warned |= line.text.find("no projectile count") != std::string::npos;
    EXPECT_TRUE(warned);
    Enemy({0, 1, 8});
    Step(12);
    // Twelve frames are 0.24 s, less than the 0.5 s interval, so there is time for one volley and
    // its single shot.
    EXPECT_EQ(Shots(), 1);
    for (const Projectile* p : Flying()) EXPECT_TRUE(std::isfinite(p->damage));
}

TEST_F(Weapons, SwitchingShowsTheWeaponsModelTakesItsFlashAndSavesItAsEquipped) {
    Arm();
    Weapon second;
    second.weaponData = weapon.weaponData;
    // The index decides which model is shown, so the copied data needs its own; index 1 belongs to
    // the second model added below.
    second.weaponData.weaponIndex = 1;
    second.weaponData.weaponName = "Second";
    std::vector<engine::GameObject*> models;
    for (int i = 0; i < 2; ++i) {
        models.push_back(rt->CreateGameObject("model" + std::to_string(i)));
        weapons->WeaponModels.emplace_back(models.back());
    }
    auto* secondFlash = rt->CreateGameObject("flash1")->AddComponent<engine::ParticleSystem>();
    weapons->WeaponsMuzzleFlash.emplace_back(secondFlash);
    weapons->SwitchCurrentWeapon(&second);
    EXPECT_FALSE(models[0]->activeSelf());
    EXPECT_TRUE(models[1]->activeSelf());
    EXPECT_EQ(weapons->muszzle.Get(), secondFlash);
    EXPECT_EQ(weapons->currentWeaponIndex, 1);
    EXPECT_EQ(game.currentWeapon.Get(), &second);
    EXPECT_EQ(weapons->weapondata.weaponName, "Second");
}

TEST_F(Weapons, ATeleportDisarmsUntilTheGateOpensAndARespawnRearmsWithNoTargetYet) {
    Arm();
    // Respawn is called on this component further down, so the robot's object needs it beside the
    // controller.
    PlayerStates* vitals = controller->gameObject()->AddComponent<PlayerStates>();
    range->maxTargets = 2;
    Enemy({0, 1, 6});
    Enemy({0, 1, 7});
    Step(12);
    ASSERT_TRUE(weapons->isShooting);
    engine::GameObject* there = rt->CreateGameObject("there");
    GameManager::Instance()->TeleportTo(there->transform());
    EXPECT_FALSE(weapons->canAttack);
    EXPECT_FALSE(weapons->isShooting);
    // Still disarmed after 70 frames and armed after 80, so weapons come back between 1.4 and 1.6
    // s after the teleport.
    Step(70);  // 1.4 s
    EXPECT_FALSE(weapons->canAttack);
    Step(10);
    EXPECT_TRUE(weapons->canAttack) << "re-armed as the gate opens";

    // Disarming by hand first shows that the true value checked next was set by Respawn.
    weapons->canAttack = false;
    vitals->Respawn();
    EXPECT_TRUE(weapons->canAttack);
    EXPECT_EQ(range->enemyTransforms.size(), 2u) << "the enemies still in range are taken in again";
    // In range and targeted are separate lists: after a respawn both enemies are back in the
    // first, while the second stays empty and no enemy is marked as a target until the next
    // refresh.
    EXPECT_TRUE(range->enemyTargetedTransforms->empty());
    for (const RatAi* e : enemies) EXPECT_FALSE(e->target);
}

}  // namespace
}  // namespace play_test
