/*
 * Exercises the robot's health, shield, speed, damage over time, death, respawn and pack offers in
 * a small runtime. Spawn writes the upgrade data, builds the robot with its bars and runs one
 * frame; the tests then call the component directly and step 0.02 s frames wherever a delay
 * matters. Results are read from the component, from the widgets it drives and from keys in the
 * preference store, which stand in for dialogues and offers. PlayerStates allows one live
 * instance, so a test that spawns repeatedly must destroy the robot and step once in between.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/media/ChainIK.h"
#include "engine/scene/render/MeshRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/play/MovementController.h"
#include "game/play/PlayerStates.h"
#include "game/play/RobotController.h"
#include "game/state/ResourcesManager.h"
#include "game/state/services/HapticManager.h"
#include "tests/game/play/PlayFixture.h"

namespace play_test {
namespace {

// The robot's root with its vitals, bars, shield bubble, tail and a part hidden at death.
class Vitals : public PlayTest {
protected:
    // The respawn point is set before any Spawn, because the robot is placed there when it starts.
    // The haptic record is static and would otherwise carry over entries from an earlier test.
    void SetUp() override {
        PlayTest::SetUp();
        game.respawnZone = {4, 5, -3};
        HapticManager::ClearRecorded();
    }

    // The data assets are filled before the robot is built, since its vitals are loaded from them
    // at start. All three components are added before EndBuild, and the closing Step lets them
    // start, so callers get a robot with full bars at the respawn point. Bars, bubble, tail and
    // legs are made anew on each call.
    PlayerStates* Spawn(float health, float shield, bool robotHasShield) {
        player.playerData.maxHealth.initialValue = health;
        player.playerData.shield.initialValue = shield;
        robot.robotData.canUpgradeShield = robotHasShield;
        healthBar = rt->CreateGameObject("HealthBar")->AddComponent<engine::Slider>();
        shieldBar = rt->CreateGameObject("ShieldBar")->AddComponent<engine::Slider>();
        label = rt->CreateGameObject("HealthText")->AddComponent<engine::Text>();
        bubble = rt->CreateGameObject("robotShield");
        bubble->AddComponent<engine::MeshRenderer>();
        // Hidden from the beginning, so that a visible bubble later proves a hit on the shield.
        bubble->SetActive(false);
        tail = rt->CreateGameObject("robotTail")->AddComponent<engine::ChainIKConstraint>();
        legs = rt->CreateGameObject("Legs");
        vitals = Build<PlayerStates>("Player", &robotObject);
        vitals->healthSlider = healthBar;
        vitals->shieldSlider = shieldBar;
        vitals->currentHealthText = label;
        vitals->shield = bubble;
        vitals->tailIk = tail;
        // Two seconds, or 100 frames of 0.02 s, which the death tests count out.
        vitals->respawnDelay = 2;
        vitals->objectToDisableonDeath = {legs};
        movement = robotObject->AddComponent<MovementController>();
        controller = robotObject->AddComponent<RobotController>();
        robotObject->EndBuild();
        Step();
        return vitals;
    }

    // Set by Spawn and owned by the runtime; a later Spawn overwrites them, so anything of the
    // previous robot must be destroyed before that.
    PlayerStates* vitals = nullptr;
    engine::GameObject* robotObject = nullptr;
    engine::Slider* healthBar = nullptr;
    engine::Slider* shieldBar = nullptr;
    engine::Text* label = nullptr;
    engine::GameObject* bubble = nullptr;
    engine::ChainIKConstraint* tail = nullptr;
    engine::GameObject* legs = nullptr;
    MovementController* movement = nullptr;
    RobotController* controller = nullptr;
};

// Maximum = (upgrade + item + boost above 0) x (1 + skill percent), rounded at the end with halves
// going to the even number. The robot is not spawned: only the calculation is under test.
TEST_F(Vitals, MaximaComposeUpgradeItemAndBlackMarketRoundedHalfToEven) {
    struct Case {
        float upgrade, item, blackMarket;
        int skill;  // healthBonus and shieldBonus counts, percent
        float expected;
    };
    const Case cases[] = {
        {100, 20, 0, 0, 120},     // no boost bought
        {100, 20, 15, 0, 135},    // boost added
        {100, 20, -15, 0, 120},   // a boost at or below 0 is left out
        {100, 0.5f, 0, 0, 100},   // 100.5 -> 100
        {100, 1.5f, 0, 0, 102},   // 101.5 -> 102
        {100, 1, 0.5f, 0, 102},   // 101.5 -> 102 with the boost in the sum
        {100, 20, 0, 10, 132},    // the skill percentage multiplies the sum
        {100, 20, 15, 4, 140},    // 135 x 1.04 = 140.4, made whole after the percentage
        {100, 20.6f, 0, 0, 121},  // without skill levels the sum alone is rounded
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.upgrade << " + " << c.item << " + " << c.blackMarket << " skill "
                                        << c.skill);
        // SkillCount first removes earlier rewards of the same kind, so counts do not pile up from
        // case to case, and the two calls leave each other's rewards in place.
        SkillCount(QuestManager::eSkillsReward::healthBonus, c.skill);
        SkillCount(QuestManager::eSkillsReward::shieldBonus, c.skill);
        player.playerData.maxHealth.initialValue = c.upgrade;
        // Half the health upgrade, so that a mix-up of health and shield data changes the result:
        // with item 20 and 10 skill levels, health is 132 and shield 77.
        player.playerData.shield.initialValue = c.upgrade / 2;
        robot.robotData.health.property.initialValue = c.item;
        robot.robotData.shield.property.initialValue = c.item;
        bm.bmUpgradeData.health.currentValue = c.blackMarket;
        bm.bmUpgradeData.health.valueMultiplier = {1};
        bm.bmUpgradeData.shield.currentValue = c.blackMarket;
        bm.bmUpgradeData.shield.valueMultiplier = {1};
        // A bare component outside any game object is enough, as both loads work from the shared
        // data and return the value.
        PlayerStates states;
        EXPECT_EQ(states.LoadHealth(), c.expected);
        // For 50 + 20 + 15 with 4 skill levels this is 85 x 1.04 = 88.4, so 88.
        EXPECT_EQ(states.LoadShield(), static_cast<float>(engine::Math::RoundToInt(
                                           (c.upgrade / 2 + c.item + std::max(c.blackMarket, 0.0f)) *
                                           (1 + static_cast<float>(c.skill) / 100))));
    }
}

// Unlike health, speed keeps its fraction: (5 + 1 + 2) x 1.25 = 10, but 4 x 1.10 stays 4.4. One
// robot serves all cases because LoadSpeedData reads the data afresh.
TEST_F(Vitals, SpeedAddsUpgradeItemAndMarketThenTheSkillPercentage) {
    Spawn(100, 0, false);
    struct Case {
        float upgrade, item, market;
        int skill;
        float expected;
    };
    const Case cases[] = {{5, 1, 0, 0, 6}, {5, 1, 2, 0, 8}, {5, 1, 2, 25, 10}, {4, 0, 0, 10, 4.4f}};
    for (const Case& c : cases) {
        player.playerData.speed.initialValue = c.upgrade;
        robot.robotData.speed.initialValue = c.item;
        bm.bmUpgradeData.speed.currentValue = c.market;
        SkillCount(QuestManager::eSkillsReward::speedBoost, c.skill);
        movement->LoadSpeedData();
        EXPECT_FLOAT_EQ(movement->maxSpeed, c.expected) << c.skill;
    }
}

TEST_F(Vitals, UpgradeLevelsAndStatLevelsComeFromTheSave) {
    player.playerData.maxHealth.Title = "maxHealth";
    player.playerData.maxHealth.valueFormulaType = FormulaType::ValueAdditioner;
    player.playerData.maxHealth.valueAdditioner = 10;
    player.playerData.maxHealth.maxlvl = 20;
    robot.robotData.health.property.Title = "Bot0";
    robot.robotData.health.property.PropertyName = "health";
    robot.robotData.health.property.valueMultiplier = 5;
    robot.robotData.health.property.maxlvl = 20;
    PlayerStates* states = Spawn(100, 0, false);
    // Later maxima are compared with this value, so the test measures what the levels add and not
    // the base.
    const float atStart = states->maxHealth;
    player.playerData.maxHealth.SetCurrentLevel(3);
    robot.robotData.health.property.SetCurrentLevel(2);
    // Lowered so that the reload's full heal can be told from health that was simply left alone.
    states->currentHealth = 1;
    states->LoadStatesData();
    // Level 3 adds two steps of 10 for the upgrade, and level 2 adds one step of 5 for the item.
    EXPECT_EQ(states->maxHealth, atStart + 20 + 5);
    EXPECT_EQ(states->currentHealth, states->maxHealth);  // a reload is a full heal
    EXPECT_EQ(healthBar->maxValue, states->maxHealth);
}

TEST_F(Vitals, StartFillsTheBarsAndPlacesTheRobotAtTheRespawnPoint) {
    PlayerStates* states = Spawn(150, 40, true);
    EXPECT_EQ(states->currentHealth, 150);
    EXPECT_EQ(states->currentShield, 40);
    EXPECT_EQ(healthBar->maxValue, 150);
    EXPECT_EQ(healthBar->value(), 150);
    EXPECT_EQ(shieldBar->value(), 40);
    EXPECT_EQ(label->text(), "150/150");
    EXPECT_TRUE(shieldBar->gameObject()->activeSelf());
    EXPECT_EQ(robotObject->transform()->position(), engine::Vector3(4, 5, -3));
    // The timer starts at its maximum and keeps counting past it; the extra 0.02 is the one frame
    // that Spawn ran.
    EXPECT_EQ(states->packTimer, states->packTimerMaxValue + 0.02f);

    // A robot without a shield hides the shield bar.
    robot.robotData.canUpgradeShield = false;
    states->LoadStatesData();
    EXPECT_FALSE(shieldBar->gameObject()->activeSelf());
}

TEST_F(Vitals, HitsRoundHalfToEven) {
    struct Case {
        float damage;
        float removed;
    };
    const Case cases[] = {{2.5f, 2}, {3.5f, 4}, {0.5f, 0}, {1.49f, 1}, {7, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        PlayerStates* states = Spawn(100, 0, false);
        states->TakeDamage(c.damage);
        EXPECT_EQ(states->currentHealth, 100 - c.removed);
        EXPECT_EQ(label->text(), std::to_string(static_cast<int>(100 - c.removed)) + "/100");
        // The old robot must be gone, frame included, before the next Spawn, or the new
        // PlayerStates would be the second instance and remove itself.
        rt->Destroy(robotObject);
        Step();
    }
}

// A shield above 0 absorbs the hit entirely, even one larger than itself: 10 - 25 = -15 with
// health untouched. Once it is below 0, the next hit of 5 goes to health alone.
TEST_F(Vitals, TheShieldTakesWholeHitsAndMayGoNegative) {
    PlayerStates* states = Spawn(100, 10, true);
    states->TakeDamage(25);
    EXPECT_EQ(states->currentShield, -15);  // nothing passes on to health
    EXPECT_EQ(states->currentHealth, 100);
    EXPECT_EQ(shieldBar->value(), shieldBar->minValue);  // the bar shows what it can
    EXPECT_TRUE(bubble->activeSelf());
    states->TakeDamage(5);
    EXPECT_EQ(states->currentShield, -15);
    EXPECT_EQ(states->currentHealth, 95);

    // The bubble flashes and hides 1.4 s after the hit; its colour comes back.
    Step(80);
    EXPECT_FALSE(bubble->activeSelf());
    const engine::Color rest = bubble->GetComponent<engine::MeshRenderer>()->DrawColor();
    // Green is back at full, so no tint of the flash is left on the bubble.
    EXPECT_EQ(rest.g, 1);
}

// The second hit lands while the bubble is tinted. If its flash took that tint for the colour to
// return to, the bubble would stay tinted; full red, green and blue at the end rule this out.
TEST_F(Vitals, HitsDuringAShieldFlashLeaveTheBubbleItsOwnColour) {
    PlayerStates* states = Spawn(100, 100, true);
    states->TakeDamage(5);
    Step(7);  // halfway into the flash
    states->TakeDamage(5);
    Step(100);
    const engine::Color c = bubble->GetComponent<engine::MeshRenderer>()->DrawColor();
    EXPECT_EQ(c.r, 1);
    EXPECT_EQ(c.g, 1);
    EXPECT_EQ(c.b, 1);
    EXPECT_FALSE(bubble->activeSelf());
}

// The shield goes 50 - 60 = -10, so the 30 comes off health, leaving 70. Healing gives 90, then
// stops at 100. The shield is healed up from its negative value: -10 + 35 = 25, then it stops at
// 50.
TEST_F(Vitals, HealsAreCappedAtTheMaxima) {
    PlayerStates* states = Spawn(100, 50, true);
    states->TakeDamage(60);  // shield to -10
    states->TakeDamage(30);
    EXPECT_FALSE(states->IsMaxHealth());
    states->Heal(20);
    EXPECT_EQ(states->currentHealth, 90);
    states->Heal(20);
    EXPECT_TRUE(states->IsMaxHealth());
    states->HeaShield(35);
    EXPECT_EQ(states->currentShield, 25);
    states->HeaShield(100);
    EXPECT_TRUE(states->IsMaxShield());
}

// For 1 s at 0.3 s, three ticks cover 0.9 s and four cover 1.2 s, so four ticks of 5 leave 980. A
// duration of 0 gives no tick at all.
TEST_F(Vitals, DamageOverTimeTicksUntilTheDurationIsCovered) {
    struct Case {
        float duration, interval;
        int ticks;
    };
    // The first tick is immediate; the count is the smallest n with n x interval >= duration.
    const Case cases[] = {{1, 0.3f, 4}, {1, 0.5f, 2}, {1, 0.25f, 4}, {0.5f, 1, 1}, {0, 0.3f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << " every " << c.interval);
        PlayerStates* states = Spawn(1000, 0, false);
        states->ApplyPassiveDamage(c.duration, c.interval, 5);
        // Checked before any frame runs, so the call itself must set the flag, and must leave it
        // unset when there is nothing to apply.
        EXPECT_EQ(states->isApplyingPassiveDamage, c.ticks > 0);
        // Three seconds, well past the longest case, so a surplus tick would show up in the
        // health.
        Step(150);
        EXPECT_EQ(states->currentHealth, 1000 - 5 * c.ticks);
        EXPECT_FALSE(states->isApplyingPassiveDamage);
        rt->Destroy(robotObject);
        Step();
    }
}

TEST_F(Vitals, ANewDamageOverTimeReplacesTheRunningOne) {
    PlayerStates* states = Spawn(1000, 0, false);
    states->ApplyPassiveDamage(1, 0.3f, 5);
    Step(20);  // 0.4 s: ticks at 0 and 0.3
    EXPECT_EQ(states->currentHealth, 990);
    states->ApplyPassiveDamage(1, 0.3f, 5);  // four ticks again, from now
    Step(150);
    // 990 less four ticks of 5. Had the first effect kept running, its two outstanding ticks would
    // have brought this to 960.
    EXPECT_EQ(states->currentHealth, 970);
    // A respawn switches the robot off and on, which ends a running one.
    states->ApplyPassiveDamage(1, 0.3f, 5);
    // The immediate tick has already taken 5, from 970 to 965. Switching the object off ends the
    // rest, and switching it on again must not resume it.
    robotObject->SetActive(false);
    robotObject->SetActive(true);
    EXPECT_FALSE(states->isApplyingPassiveDamage);
    Step(150);
    EXPECT_EQ(states->currentHealth, 965);
}

// Protection drops a hit completely instead of postponing it. Health stops at 0 where the shield
// may go below: 150 against 100 leaves 0, and a hit after death changes neither the number nor the
// label.
TEST_F(Vitals, HitsAreIgnoredWhileDeadOrProtected) {
    PlayerStates* states = Spawn(100, 0, false);
    states->canTakeDamage = false;
    states->TakeDamage(50);
    EXPECT_EQ(states->currentHealth, 100);
    states->canTakeDamage = true;
    states->TakeDamage(150);
    EXPECT_TRUE(states->dead);
    states->TakeDamage(10);
    EXPECT_EQ(states->currentHealth, 0);
    EXPECT_EQ(label->text(), "0/100");
}

// The dialogues are observed through their stored key, which is set within the hit that brings
// health from 50 to 49, with no frame in between.
TEST_F(Vitals, TheLowHealthDialoguesRunOnceBelowHalfHealth) {
    PlayerStates* states = Spawn(100, 0, false);
    states->TakeDamage(50);
    EXPECT_FALSE(prefs().HasKey("TutoHP"));  // exactly half is not below half
    states->TakeDamage(1);
    EXPECT_EQ(prefs().GetInt("TutoHP", 0), 1);
}

// Follows one death along its timeline: effects inside the fatal hit, the respawn 2 s later, the
// first death recorded 1 s after that, and the death count moving on another second later. Each
// delay is checked just before and just after it runs out, or just after only.
TEST_F(Vitals, DeathAndRespawnRunInOrder) {
    PlayerStates* states = Spawn(100, 0, false);
    // Moved away from the respawn point, so that finding it there later proves the respawn put it
    // back.
    robotObject->transform()->SetPosition({30, 5, 30});
    states->TakeDamage(120);
    EXPECT_TRUE(states->dead);
    EXPECT_EQ(states->currentHealth, 0);
    EXPECT_EQ(states->deaths(), 1);
    EXPECT_EQ(tail->weight, 0);
    EXPECT_FALSE(legs->activeSelf());
    EXPECT_FALSE(movement->canMove);
    EXPECT_EQ(controller->initHeight, 0);  // the body sinks
    ASSERT_FALSE(HapticManager::Recorded().empty());
    EXPECT_EQ(HapticManager::Recorded().back().type, HapticTypes::Failure);
    // Without a director the first-death dialogues finish at once: the respawn is scheduled, the step stored.
    EXPECT_EQ(prefs().GetInt("TutoDeath", 0), 1);

    Step(99);  // 1.98 s of the 2 s respawn delay
    EXPECT_TRUE(states->dead);
    Step(1);
    EXPECT_FALSE(states->dead);
    EXPECT_EQ(states->currentHealth, 100);
    EXPECT_EQ(tail->weight, 1);
    EXPECT_TRUE(legs->activeSelf());
    EXPECT_TRUE(movement->canMove);
    EXPECT_EQ(controller->initHeight, 1);
    EXPECT_EQ(robotObject->transform()->position(), engine::Vector3(4, 5, -3));
    EXPECT_TRUE(robotObject->activeSelf());

    // After-death actions 1 s later: the first death is counted, and 1 s after that the count goes on.
    Step(49);
    // 49 frames are 0.98 s, still short of the 1 s delay; the two frames that follow take it to
    // 1.02 s.
    EXPECT_FALSE(prefs().HasKey("firstDeath"));
    Step(2);
    EXPECT_EQ(prefs().GetInt("firstDeath", 0), 1);
    EXPECT_EQ(prefs().GetInt("deathNumber", 0), 1);
    Step(51);
    EXPECT_EQ(prefs().GetInt("deathNumber", 0), 2);
    EXPECT_FALSE(prefs().HasKey("Pack_ShowstarterPack"));  // 1 is no multiple of level 1 + 1
}

// A hit that leaves 5 health keeps the stock, while the one that reaches exactly 0 empties it
// during the same call, before any frame.
TEST_F(Vitals, DeathLosesTheCarriedMeat) {
    engine::GameObject* walletObject = nullptr;
    ResourcesManager* wallet = Build<ResourcesManager>("Wallet", &walletObject);
    walletObject->EndBuild();
    PlayerStates* states = Spawn(10, 0, false);
    wallet->AddMeatStock(30);
    states->TakeDamage(5);
    EXPECT_EQ(wallet->stockMeat, 30);
    states->TakeDamage(5);
    EXPECT_EQ(wallet->stockMeat, 0);
}

// The divisor is level + 1: at level 4, deaths 5 and 10 bring an offer and 6 does not. The count
// goes up by one whether or not an offer is made.
TEST_F(Vitals, DeathsCountedAtMultiplesOfLevelPlusOneForceAPackOffer) {
    struct Case {
        int level;
        int deathNumber;
        bool offer;
    };
    // A stored level of -1 (a damaged save) divides by nothing: no offer, and the count goes on.
    const Case cases[] = {{1, 2, true}, {1, 3, false}, {1, 4, true}, {4, 5, true}, {4, 6, false}, {4, 10, true},
                          {-1, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", death " << c.deathNumber);
        // A fresh store per case, since a pack key written by one case would make the next look as
        // if it had made an offer. It has to be replaced before the keys below are set.
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
        game.SetCurrentLevel(c.level);
        // Marks the first-death dialogues and the first death as done, so the case runs on the
        // stored death number.
        prefs().SetInt("TutoDeath", 1);
        prefs().SetInt("firstDeath", 1);
        prefs().SetInt("deathNumber", c.deathNumber);
        PlayerStates* states = Spawn(10, 0, false);
        states->packTimer = 0;  // a forced offer ignores the timer
        states->TakeDamage(10);
        // 4 s, enough for the 2 s respawn delay and the after-death steps that follow it.
        Step(200);
        EXPECT_EQ(prefs().HasKey("Pack_ShowstarterPack"), c.offer);
        EXPECT_EQ(prefs().GetInt("deathNumber", 0), c.deathNumber + 1);
        rt->Destroy(robotObject);
        Step();
    }
}

// Choosing a pack also marks it as shown, so successive calls move through starter, limited and
// premium. Once all are marked, the choice is random among packs not bought, and with all of them
// bought there is no offer.
TEST_F(Vitals, PackOffersGoInOrderSkipBoughtPacksAndThenPickAtRandom) {
    PlayerStates* states = Spawn(100, 0, false);
    EXPECT_EQ(states->ChoosePackOffer(), "starterPack");
    prefs().SetInt("IAP_BOUGHTlimitedPack", 1);
    EXPECT_EQ(states->ChoosePackOffer(), "premiumOffer");  // limited marked shown and skipped
    EXPECT_EQ(prefs().GetInt("Pack_ShowlimitedPack", 0), 1);
    std::set<std::string> picked;
    // If both remaining packs are equally likely, 40 draws miss one of them with a chance of about
    // 2 in 2^40, so the set comparison is stable.
    for (int i = 0; i < 40; ++i) {
        const std::optional<std::string> pack = states->ChoosePackOffer();
        ASSERT_TRUE(pack);
        picked.insert(*pack);
    }
    EXPECT_EQ(picked, (std::set<std::string>{"starterPack", "premiumOffer"}));
    prefs().SetInt("IAP_BOUGHTstarterPack", 1);
    prefs().SetInt("IAP_BOUGHTpremiumOffer", 1);
    EXPECT_EQ(states->ChoosePackOffer(), std::nullopt);
}

// An unforced offer needs a full timer and sets it back to 0. Half a second short, it is refused;
// 30 frames add 0.6 s and it goes through. The forced call right after it succeeds without
// waiting.
TEST_F(Vitals, UnforcedOffersWaitForThePackTimer) {
    PlayerStates* states = Spawn(100, 0, false);
    states->ShowIAPPack(false);  // the timer starts full
    EXPECT_TRUE(prefs().HasKey("Pack_ShowstarterPack"));
    EXPECT_EQ(states->packTimer, 0);
    states->packTimer = states->packTimerMaxValue - 0.5f;
    states->ShowIAPPack(false);
    EXPECT_FALSE(prefs().HasKey("Pack_ShowlimitedPack"));
    Step(30);
    states->ShowIAPPack(false);
    EXPECT_TRUE(prefs().HasKey("Pack_ShowlimitedPack"));
    states->ShowIAPPack(true);
    EXPECT_TRUE(prefs().HasKey("Pack_ShowpremiumOffer"));
}

// Only the extra component goes: the object that carried it is still there to be queried, and
// Instance() keeps pointing to the first.
TEST_F(Vitals, ASecondInstanceRemovesItself) {
    PlayerStates* first = Spawn(100, 0, false);
    engine::GameObject* other = nullptr;
    Build<PlayerStates>("Other", &other);
    other->EndBuild();
    Step();
    EXPECT_EQ(PlayerStates::Instance(), first);
    EXPECT_EQ(other->GetComponent<PlayerStates>(), nullptr);
}

}  // namespace
}  // namespace play_test
