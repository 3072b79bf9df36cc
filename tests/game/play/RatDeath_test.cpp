/*
 * Hurts, kills and removes enemies and checks what comes of it: experience, resources, pickups,
 * kill counters, quests, floating numbers and health bars. Victim creates an enemy and runs one
 * frame so that it has started, and Kill then deals more than its remaining health. Rewards are
 * paid inside the damage call, so the tests read them straight away, while the dead object itself
 * goes only at the end of the frame. Preferences, resource amounts and experience carry over
 * between the rows of a table, so rows reset them or compare with a value taken before.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/play/FloatingText.h"
#include "game/play/MovementController.h"
#include "game/play/Projectile.h"
#include "game/play/RatsManager.h"
#include "game/state/DataManager.h"
#include "game/state/LevelManager.h"
#include "game/state/ResourcesManager.h"
#include "tests/game/play/RatField.h"

namespace play_test {
namespace {

using engine::Vector3;
namespace Math = engine::Math;

// The field with the wallet, the level and the save store the rewards go to.
class RatDeath : public RatField {
protected:
    // The base set-up comes first, because it provides the runtime the wallet is created in. The
    // components receive their data before EndBuild, and the closing Step gives them a frame
    // before a test begins.
    void SetUp() override {
        RatField::SetUp();
        game.levels = {{1000000}, {2000000}};
        resources.money.type = ResourceType::money;
        resources.meat.type = ResourceType::meat;
        resources.claws.type = ResourceType::claws;
        resources.meat.icon = "iconMeat";
        resources.claws.icon = "iconClaws";
        engine::GameObject* go = rt->CreateGameObjectForBuild("Wallet");
        wallet = go->AddComponent<ResourcesManager>();
        wallet->data = &resources;
        // Far more than the tests hand out, so a full stock never cuts a meat reward short.
        wallet->maxStockMeat = 100000;
        level = go->AddComponent<LevelManager>();
        level->gameData = &game;
        go->AddComponent<DataManager>()->RessourcesDataCurrent = &resources;
        go->EndBuild();
        Step();
    }

    // A shooter-less enemy far from the robot, so it only patrols; `setup` runs before it starts.
    template <class Setup>
    RatAi* Victim(Setup&& setup) {
        // The caller's setup runs last, so it can replace the 10 health and the species given
        // here. The species decides which kill counters, quests and statistics a death goes to.
        RatAi* rat = Enemy(eRatType::Running, {0, 0, 0}, [&](RatAi& r) {
            r.maxHealth = 10;
            r.type = eRat::Shooter_Rare;
            setup(r);
        });
        // Current health is filled from the maximum when the enemy starts. Kill reads it, so it
        // needs an enemy that has had this frame.
        Step();
        return rat;
    }
    RatAi* Victim() {
        return Victim([](RatAi&) {});
    }

    // One point above what is left kills in a single hit, and the zero push leaves the body where
    // it was.
    void Kill(RatAi* rat) { rat->TakeDamage(rat->currentHealth + 1, Vector3(0), false); }

    RessourcesData resources;
    ResourcesManager* wallet = nullptr;
    LevelManager* level = nullptr;
};

// Each percentage is taken of the base alone and not of a sum that has already grown. With 10, 20
// and 30 percent on 10 points that gives 10 + 1 + 2 + 3 = 16, doubled to 32; compounding would
// give about 34.
TEST_F(RatDeath, ExperienceBonusesAreTakenOfOneBaseThenDoubled) {
    struct Case {
        const char* name;
        int base;
        float blackMarket;
        // An empty value leaves the preference key out altogether, which is a different case from
        // a stored 0.
        std::optional<int> powerUp;
        int skill;  // xpBonus count, percent
        bool doubled;
        int expected;
    };
    const Case cases[] = {
        {"no bonus", 10, 0, std::nullopt, 0, false, 10},
        {"all terms", 10, 10, 20, 0, true, 26},  // (10 + 1 + 2) x 2
        {"half a point rounds to even", 5, 10, std::nullopt, 0, false, 5},
        {"one and a half rounds up", 15, 10, std::nullopt, 0, false, 17},
        {"two and a half rounds down", 25, 10, std::nullopt, 0, false, 27},
        {"a market value at or below 0 is left out", 10, -10, std::nullopt, 0, false, 10},
        {"the power-up key alone", 10, 0, 20, 0, false, 12},
        {"the perk alone", 7, 0, std::nullopt, 0, true, 14},
        {"the skill bonus alone", 10, 0, std::nullopt, 30, false, 13},
        {"the skill adds of the same base", 10, 10, 20, 30, true, 32},  // (10 + 1 + 2 + 3) x 2
        {"a skill half point rounds to even", 50, 0, std::nullopt, 1, false, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkillCount(QuestManager::eSkillsReward::xpBonus, c.skill);
        bm.bmUpgradeData.xp.currentValue = c.blackMarket;
        // The keys outlive a row, so both are removed before the row sets the ones it needs.
        prefs().DeleteKey("PowerUpValuexp");
        prefs().DeleteKey("DOUBLE_XP");
        if (c.powerUp) prefs().SetInt("PowerUpValuexp", *c.powerUp);
        if (c.doubled) prefs().SetInt("DOUBLE_XP", 1);
        RatAi* rat = Victim([&](RatAi& r) { r.xpGiven = c.base; });
        // The level keeps the experience of earlier rows, so only the difference belongs to this
        // kill.
        const int before = level->currentXP;
        Kill(rat);
        EXPECT_EQ(level->currentXP - before, c.expected);
        Step();
    }
}

TEST_F(RatDeath, DirectRewardsGoToTheCarriedMeatOrTheWalletWithThePowerUp) {
    struct Case {
        std::optional<int> powerUp;
        int meat, claws;
    };
    const Case cases[] = {
        {std::nullopt, 3, 2},
        {50, 5, 3},  // 3 + round(1.5), 2 + 1
        {25, 4, 2},  // 3 + round(0.75), 2 + round(0.5)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.powerUp ? *c.powerUp : 0);
        prefs().DeleteKey("PowerUpValueressources");
        if (c.powerUp) prefs().SetInt("PowerUpValueressources", *c.powerUp);
        wallet->stockMeat = 0;
        resources.claws.SetCurrentAmount(0);
        resources.money.SetCurrentAmount(0);
        RatAi* rat = Victim([](RatAi& r) {
            // The zero line stands between two real ones, so it must be passed over without ending
            // the payout.
            r.givenResources = {{ResourceType::meat, 3}, {ResourceType::money, 0}, {ResourceType::claws, 2}};
        });
        Kill(rat);
        EXPECT_EQ(wallet->stockMeat, c.meat);
        EXPECT_FLOAT_EQ(resources.meat.currentAmount(), 0) << "meat is carried, not banked";
        EXPECT_FLOAT_EQ(resources.claws.currentAmount(), static_cast<float>(c.claws));
        EXPECT_FALSE(prefs().HasKey("resourceUnlockedmoney")) << "a zero line credits nothing";
        Step();
    }
}

// With 10 health the first hit leaves 2, the second kills, and the third finds a dead enemy.
// Rewards, the event, counters and quests must all happen once.
TEST_F(RatDeath, TwoKillingHitsInOneFrameRewardAndReportOnce) {
    // The stored kill counter checked below is only kept with this pass.
    prefs().SetInt("RatPassunlocked", 1);
    const Quest& kills = Watch(Quest::QuestType::KillRats, eRat::Shooter_Rare);
    // A quest for another species, which must not move.
    const Quest& otherKills = Watch(Quest::QuestType::KillRats, eRat::Shooter_Normal);
    int deaths = 0;
    bool aliveInHandler = false;
    RatAi* rat = Victim([](RatAi& r) {
        r.xpGiven = 9;
        r.givenResources = {{ResourceType::claws, 4}};
        r.dropResources = {{ResourceType::money, 2, "coin"}};
    });
    // Records the enemy's state during the event: it is already marked dead, but its object is
    // still active for the handlers to use.
    rat->OnRatDeath.Subscribe([&](RatAi* dying) {
        ++deaths;
        aliveInHandler = dying == rat && dying->isDead && dying->gameObject()->activeSelf();
    });
    rat->TakeDamage(8, Vector3(0), false);
    rat->TakeDamage(8, Vector3(0), false);
    rat->TakeDamage(8, Vector3(0), false);  // a late shot after the death
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(aliveInHandler) << "handlers run before the object goes";
    EXPECT_EQ(level->currentXP, 9);
    EXPECT_FLOAT_EQ(resources.claws.currentAmount(), 4);
    EXPECT_EQ(Count("Coin"), 2);
    EXPECT_EQ(prefs().GetInt("ratKilledShooter_Rare"), 1);
    EXPECT_EQ(kills.CurrentProgress, 1);
    EXPECT_EQ(otherKills.CurrentProgress, 0);
    EXPECT_EQ(CombatStats::Current().kills(eRat::Shooter_Rare), 1);
    EXPECT_EQ(CombatStats::Current().totalKills(), 1);
    // The killing hit counts in full although only 2 health were left, so the sum is 8 + 8 and not
    // 10.
    EXPECT_DOUBLE_EQ(CombatStats::Current().damageDealt(), 16) << "damage after the death is not dealt";
    EXPECT_EQ(Count("Rat"), 1) << "removed at the end of the frame";
    Step();
    EXPECT_EQ(Count("Rat"), 0);
}

TEST_F(RatDeath, KillsCountForTheRatsChestOnlyWithTheRatsPass) {
    for (const bool pass : {false, true}) {
        SCOPED_TRACE(pass);
        prefs().DeleteKey("RatPassunlocked");
        prefs().DeleteKey("ratKilledShooter_Rare");
        if (pass) prefs().SetInt("RatPassunlocked", 1);
        for (int i = 0; i < 2; ++i) {
            Kill(Victim());
            // Lets the dead enemy go before the next one is created at the same spot.
            Step();
        }
        // Without the pass the key must be absent, not merely 0; GetInt alone could not tell the
        // two apart.
        EXPECT_EQ(prefs().HasKey("ratKilledShooter_Rare"), pass);
        EXPECT_EQ(prefs().GetInt("ratKilledShooter_Rare"), pass ? 2 : 0);
    }
}

TEST_F(RatDeath, PickupsScatterAroundTheBodyAndOwnedItemsAreNotDropped) {
    for (const bool owned : {false, true}) {
        SCOPED_TRACE(owned);
        prefs().DeleteKey("RatPassunlocked");
        if (owned) prefs().SetInt("RatPassunlocked", 1);
        RatAi* rat = Victim([](RatAi& r) {
            // The second line has an amount of 0 but uses the same prefab, so a wrongly dropped
            // pickup would raise the coin count above 3.
            r.dropResources = {{ResourceType::money, 3, "coin"}, {ResourceType::screws, 0, "coin"}};
            r.dropItems = {{ItemsManager::CollectableItemType::RatPass, "pass"}};
        });
        const Vector3 at = rat->transform()->position();
        Kill(rat);
        int coins = 0;
        for (const auto& o : rt->Objects()) {
            if (!IsLive(*o, "Coin")) continue;
            ++coins;
            const Vector3 p = o->transform()->position();
            // The scatter is measured on the ground plane, at most 2 units from the body; the
            // height is fixed at 2 above it.
            EXPECT_LE(Math::Distance({p.x, 0, p.z}, {at.x, 0, at.z}), 2.0f + 1e-4f);
            EXPECT_FLOAT_EQ(p.y, at.y + 2);
            // Destroy only marks the object until the end of the frame, so the list being walked
            // here does not change.
            rt->Destroy(o.get());
        }
        EXPECT_EQ(coins, 3);
        EXPECT_EQ(Count("Pass"), owned ? 0 : 1);
        for (const auto& o : rt->Objects())
            if (IsLive(*o, "Pass")) rt->Destroy(o.get());
        Step();
    }
}

// Clearing an enemy away marks it dead but raises no event and pays nothing.
TEST_F(RatDeath, RemovalWithoutRewardCountsAndRaisesNothing) {
    // The pass is owned, so the missing kill key below is due to the kind of removal and not to a
    // missing pass.
    prefs().SetInt("RatPassunlocked", 1);
    RatAi* rat = Victim([](RatAi& r) { r.xpGiven = 5; });
    int deaths = 0;
    rat->OnRatDeath.Subscribe([&](RatAi*) { ++deaths; });
    rat->RemoveRatWithoutReward();
    rat->RemoveRat();  // a second removal of the same enemy does nothing more
    EXPECT_EQ(deaths, 0);
    EXPECT_TRUE(rat->isDead);
    EXPECT_FALSE(prefs().HasKey("ratKilledShooter_Rare"));
    EXPECT_EQ(level->currentXP, 0);
    Step();
    EXPECT_EQ(Count("Rat"), 0);
}

// The push is divided by the resistance: 4 stays 4 at a resistance of 1 and becomes 2 at 2. A
// resistance of 0 cannot divide, so the push is applied in full and a line is logged.
TEST_F(RatDeath, AHitPushesByItsResistanceAndShowsTheBar) {
    struct Case {
        float resistance;
        float expectedSpeed;
        bool logged;
    };
    const Case cases[] = {{1, 4, false}, {2, 2, false}, {0, 4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resistance);
        engine::GameObject* bar = rt->CreateGameObject("Bar");
        // The bar starts hidden, so finding it active later shows that it was switched on again.
        bar->SetActive(false);
        RatAi* rat = Victim([&](RatAi& r) {
            r.pushResistance = c.resistance;
            r.maxHealth = 100;
            r.healthSlider = bar->AddComponent<engine::Slider>();
        });
        rat->agent->SetEnabled(false);  // only the push moves it
        engine::LogCapture log;
        rat->TakeDamage(30, Vector3(4, 0, 0), false);
        Step();
        EXPECT_NEAR(rat->rb->velocity.x, c.expectedSpeed, 1e-4f);
        EXPECT_EQ(log.Contains("pushResistance"), c.logged);
        EXPECT_TRUE(bar->activeSelf());
        EXPECT_FLOAT_EQ(rat->healthSlider->value(), 70);
        EXPECT_FLOAT_EQ(rat->currentHealth, 70);
        rt->DestroyImmediate(rat->gameObject());
        rt->DestroyImmediate(bar);
    }
}

TEST_F(RatDeath, AShotThatReachesAnEnemyHurtsPushesAndBurnsIt) {
    RatAi* rat = Victim([](RatAi& r) { r.maxHealth = 100; });
    rat->agent->SetEnabled(false);  // only the push moves it
    const Vector3 at = rat->transform()->position();
    // Starts just beside the enemy and flies towards it, so the hit falls within the three frames
    // below.
    ASSERT_NE(Projectile::Launch("burningShot", at + Vector3(-0.3f, 0.6f, 0), Vector3(1, 0, 0), 0), nullptr);
    Step(3);
    EXPECT_FLOAT_EQ(rat->currentHealth, 100 - 7 - 2) << "the hit and the burn's first tick";
    EXPECT_GT(rat->rb->velocity.x, 2.9f);
    // Looks only for an active effect, since an inactive copy may be lying unused under the same
    // name.
    const auto blood = [&] {
        for (const auto& o : rt->Objects())
            if (o->name() == "Blood(Clone)" && o->activeInHierarchy()) return o.get();
        return static_cast<engine::GameObject*>(nullptr);
    }();
    ASSERT_NE(blood, nullptr);
    EXPECT_EQ(blood->transform()->parent(), rat->transform()) << "the burn rides on the enemy";
    // The burn ends after three ticks of 2, the first of them with the hit. The total is 100 - 7 -
    // 6 = 87.
    Step(30);
    EXPECT_FLOAT_EQ(rat->currentHealth, 100 - 7 - 3 * 2);
}

// Checks the text, place and icon of each number. The agent is switched off so that the enemy
// stays at the recorded position, which the offsets are measured from.
TEST_F(RatDeath, HitsAndDeathsFloatTheirNumbers) {
    RatAi* rat = Victim([](RatAi& r) {
        r.maxHealth = 100;
        r.xpGiven = 9;
        r.givenResources = {{ResourceType::meat, 3}, {ResourceType::claws, 2500}};
        r.floatingTextPrefab = r.floatingTextXPPrefab = r.floatingTextMeatPrefab = "number";
    });
    rat->agent->SetEnabled(false);
    const Vector3 at = rat->transform()->position();
    // What the numbers show, with where they appeared.
    struct Shown {
        std::string text;
        Vector3 position;
        bool meatIcon, otherIcon;
        std::string otherSprite;
    };
    // Copies what is on display at this moment, so a result stays as it was even if the objects
    // change later. Inactive numbers are skipped.
    auto shown = [&] {
        std::vector<Shown> out;
        for (const auto& o : rt->Objects()) {
            const FloatingText* number = o->GetComponent<FloatingText>();
            if (!number || !o->activeInHierarchy()) continue;
            out.push_back({number->damageText->text(), o->transform()->position(),
                           number->iconMeat->gameObject()->activeSelf(), number->iconOther->gameObject()->activeSelf(),
                           number->iconOther->sprite});
        }
        return out;
    };
    rat->TakeDamage(12.5f, Vector3(0), true);
    std::vector<Shown> numbers = shown();
    ASSERT_EQ(numbers.size(), 1u);
    EXPECT_EQ(numbers[0].text, "12");  // whole digits, half to even
    EXPECT_LE(Math::Distance(numbers[0].position, at), 3.0f + 1e-4f);

    Kill(rat);
    numbers = shown();
    // The first hit leaves 87.5 health, so Kill deals 88.5 and floats a number of its own beside
    // the 12 that is still showing.
    ASSERT_EQ(numbers.size(), 5u);  // two hits, the experience and two reward lines
    // The pointer leads into the current list, so it holds only until numbers is filled again.
    auto find = [&](const std::string& text) -> const Shown* {
        for (const Shown& n : numbers)
            if (n.text == text) return &n;
        return nullptr;
    };
    const Shown* xp = find("9xp");
    ASSERT_NE(xp, nullptr);
    EXPECT_LT(Math::Distance(xp->position, at - Vector3(0, 1.1f, 0)), 1e-4f);
    const Shown* meat = find("3");
    ASSERT_NE(meat, nullptr);
    EXPECT_LT(Math::Distance(meat->position, at + Vector3(0, 1, 0)), 1e-4f);
    EXPECT_TRUE(meat->meatIcon);
    EXPECT_FALSE(meat->otherIcon);
    const Shown* claws = find("2.50K");
    ASSERT_NE(claws, nullptr);
    // Each reward line appears 2 units above the one before: meat at 1, claws at 3.
    EXPECT_LT(Math::Distance(claws->position, at + Vector3(0, 3, 0)), 1e-4f);
    EXPECT_TRUE(claws->otherIcon);
    EXPECT_EQ(claws->otherSprite, "iconClaws");
}

TEST_F(RatDeath, EnemiesJoinTheRegistryAtStartAndLeaveItAndTheTargetingAtRemoval) {
    // The registry has to exist before the enemies, because they add themselves when they start.
    engine::GameObject* go = rt->CreateGameObjectForBuild("Registry");
    RatsManager* registry = go->AddComponent<RatsManager>();
    go->EndBuild();
    auto listed = [&](const RatAi* rat) {
        return std::any_of(registry->rats.begin(), registry->rats.end(),
                           [&](const auto& h) { return h.Get() == rat->gameObject(); });
    };
    RatAi* killed = Victim();
    RatAi* cleared = Victim();
    EXPECT_TRUE(listed(killed));
    EXPECT_TRUE(listed(cleared));
    Kill(killed);
    cleared->RemoveRatWithoutReward();
    // Checked without another frame: both a kill and a removal without reward take the enemy off
    // the list at once, before its object is gone.
    EXPECT_TRUE(registry->rats.empty());
}

// The arguments are duration, interval and damage per tick. One second at 0.1 s gives ten ticks,
// at 0 to 0.9 s, so 1000 becomes 950; a tick at the very end would make it 945.
TEST_F(RatDeath, DamageOverTimeTicksAtOnceThenEveryIntervalAndARestartReplacesIt) {
    RatAi* rat = Victim([](RatAi& r) { r.maxHealth = 1000; });
    rat->ApplyPassiveDamage(1, 0.1f, 5);
    EXPECT_FLOAT_EQ(rat->currentHealth, 995) << "the first tick lands at once";
    Step(60);  // 1.2 s
    EXPECT_FLOAT_EQ(rat->currentHealth, 950);
    EXPECT_FALSE(rat->isApplyingPassiveDamage);

    rat->ApplyPassiveDamage(1, 0.1f, 5);
    Step(24);  // ticks at 0, 0.1, 0.2, 0.3, 0.4
    EXPECT_FLOAT_EQ(rat->currentHealth, 925);
    // The old call still had five ticks to go. Had it kept running beside the new one, it would
    // have taken another 25; instead 925 loses only three ticks of 1.
    rat->ApplyPassiveDamage(0.3f, 0.1f, 1);
    Step(60);
    EXPECT_FLOAT_EQ(rat->currentHealth, 922) << "three ticks of the new call, none of the old";
    EXPECT_FALSE(rat->isApplyingPassiveDamage);
}

// Both values are percentages. Health loses its share directly, so 20 takes 100 to 80. The cut in
// damage is rounded first, with halves to the even number: 25 percent of 10 is 2.5 and takes off
// 2, 15 percent is 1.5 and also takes off 2.
TEST_F(RatDeath, BlackMarketWeakensHealthAndDamageAtStart) {
    struct Case {
        float health, weaker;
        float maxHealth;
        int damage;
    };
    const Case cases[] = {
        {0, 0, 100, 10},
        {20, 25, 80, 8},  // 10 - round(2.5)
        {50, 15, 50, 8},  // 10 - round(1.5)
        {0, 5, 100, 10},  // 10 - round(0.5)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        // Set before the enemy is created, because the reductions are applied when it starts.
        bm.bmUpgradeData.ennemiesHealth.currentValue = c.health;
        bm.bmUpgradeData.ennemiesDamage.currentValue = c.weaker;
        auto* bar = rt->CreateGameObject("Bar")->AddComponent<engine::Slider>();
        RatAi* rat = Victim([&](RatAi& r) {
            r.maxHealth = 100;
            r.damage = 10;
            r.healthSlider = bar;
        });
        EXPECT_FLOAT_EQ(rat->maxHealth, c.maxHealth);
        EXPECT_FLOAT_EQ(rat->currentHealth, c.maxHealth);
        // The bar must follow the reduced maximum; one left at 100 would show a healthy enemy as
        // already hurt.
        EXPECT_FLOAT_EQ(bar->maxValue, c.maxHealth);
        EXPECT_FLOAT_EQ(bar->value(), c.maxHealth);
        EXPECT_EQ(rat->damage, c.damage);
        rt->DestroyImmediate(rat->gameObject());
    }
}

// Nothing is killed here: the display is filled when the enemy starts. Row and reward line share
// an index, so a line with 0 leaves its own row hidden and the next line does not move up.
TEST_F(RatDeath, RewardDisplayShowsEachRewardedLineWithItsIconAndAmount) {
    engine::GameObject* display = rt->CreateGameObject("Rewards");
    std::vector<engine::GameObject*> rows;
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* row = rt->CreateGameObject("Row", display->transform());
        row->SetActive(false);
        // The order of creation matters: the icon has to be child 0 and the amount child 1, which
        // is how the checks below find them.
        rt->CreateGameObject("Icon", row->transform())->AddComponent<engine::Image>();
        rt->CreateGameObject("Amount", row->transform())->AddComponent<engine::Text>();
        rows.push_back(row);
    }
    Victim([&](RatAi& r) {
        r.ressourcesGivenObject = display;
        r.givenResources = {{ResourceType::meat, 7}, {ResourceType::money, 0}, {ResourceType::claws, 2500}};
    });
    auto icon = [&](int i) { return rows[i]->transform()->GetChild(0)->gameObject()->GetComponent<engine::Image>(); };
    auto text = [&](int i) { return rows[i]->transform()->GetChild(1)->gameObject()->GetComponent<engine::Text>(); };
    EXPECT_TRUE(rows[0]->activeSelf());
    EXPECT_EQ(icon(0)->sprite, "iconMeat");
    EXPECT_EQ(text(0)->text(), "7");
    EXPECT_FALSE(rows[1]->activeSelf());
    EXPECT_TRUE(rows[2]->activeSelf());
    EXPECT_EQ(icon(2)->sprite, "iconClaws");
    EXPECT_EQ(text(2)->text(), "2K");  // 2.5 thousand in whole digits, half to even
}

// The same enemy position is tried with a walking and a flying kind. The aim object starts out
// looking along z and has 60 frames, or 1.2 s, to turn.
TEST_F(RatDeath, TheRobotTurnsToItsFirstTargetUnlessItFlies) {
    joystick();  // the mover reads it every frame
    for (const eRatType kind : {eRatType::Running, eRatType::Flying}) {
        SCOPED_TRACE(static_cast<int>(kind));
        engine::GameObject* aim = rt->CreateGameObject("MovementTarget");
        aim->transform()->SetPosition({0, 1, 40});
        auto* mover = robot->AddComponent<MovementController>();
        mover->target = aim->transform();
        // A walk range of 0 keeps the enemy in place, so the expected direction stays the same.
        RatAi* rat = Enemy(kind, {20, 0, 40}, [](RatAi& r) { r.walkPointRange = 0; });
        // Fills the target list by hand, so the turn does not depend on how targets are picked.
        controller->enemyTargetedTransforms->assign({rat->transform()});
        Step(60);
        // The line from the aim object at (0, 1, 40) to the enemy at (20, 0, 40). Turning without
        // tilting would still give about 0.999, so the check is about the heading.
        const float towards = Math::Dot(aim->transform()->forward(), Math::Normalized(Vector3(20, -1, 0)));
        if (kind == eRatType::Flying) EXPECT_NEAR(aim->transform()->forward().z, 1, 1e-4f);
        else EXPECT_GT(towards, 0.99f);
        // Emptied before the enemy is destroyed, so the list does not keep a transform that no
        // longer exists.
        controller->enemyTargetedTransforms->clear();
        rt->DestroyImmediate(rat->gameObject());
        rt->DestroyImmediate(aim);
        engine::Destroy(mover);
        // Gives the mover's removal a frame to complete, so the next kind starts with a single new
        // one on the robot.
        Step();
    }
}

}  // namespace
}  // namespace play_test
