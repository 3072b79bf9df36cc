/*
 * Checks how a spawner fills its spawn points, replaces the dead after their template's respawn
 * time, and hands group data to the enemies it makes. Most tests build a spawner, set its fields
 * before EndBuild, spawn, kill through RemoveRat and then run time in frames of 0.02 s. The
 * running times sit just around the templates' waits, 4 s for testRat and 9 s for testRatSlow.
 * Results are read from the spawner's live list, the registry and the spawn point index.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "SpawnFixture.h"
#include "engine/scene/navigation/NavMeshAgent.h"
#include "game/play/TimeWaiter.h"

namespace {

class RatSpawnerTest : public play_test::SpawnTest {
protected:
    // Compares whole lines, so "RatDie" does not also count "RatDie1"; a substring search would
    // mix the two.
    static int Exactly(const engine::LogCapture& log, const std::string& text) {
        int n = 0;
        for (const engine::LogLine& l : log.Lines()) n += l.text == text;
        return n;
    }
    // The spawn points lie at x = 10, 20 and 30, so the positions tell which point each enemy
    // took, in the order of the live list.
    static std::vector<float> Xs(const RatSpawner& spawner) {
        std::vector<float> xs;
        for (const RatAi* rat : Alive(spawner)) xs.push_back(rat->transform()->position().x);
        return xs;
    }
};

// Five enemies on three points take 10, 20, 30, 10, 20, which leaves 30 as the next turn. The
// replacement therefore appears at 30 and at the end of the list, not at the dead enemy's point.
TEST_F(RatSpawnerTest, SpawnPointsTakeTurnsAndARespawnContinuesTheRound) {
    RatSpawner* spawner = MakeSpawner({Group(eRat::Base_Normal, "testRat", 5)}, 3);
    // Has to be set before EndBuild, because the spawner reads it when it starts.
    spawner->spawnOnStart = true;
    spawner->gameObject()->EndBuild();
    Step();
    EXPECT_TRUE(spawner->hasSpawned);
    EXPECT_EQ(Xs(*spawner), (std::vector<float>{10, 20, 30, 10, 20}));
    EXPECT_EQ(registry->rats.size(), 5u);  // each enemy joined the registry when it started

    // A second one-time spawn does nothing.
    spawner->CalculateAndSpawn(true);
    EXPECT_EQ(spawner->ratsAlive.size(), 5u);

    Alive(*spawner)[0]->RemoveRat();
    Step();
    EXPECT_EQ(Xs(*spawner), (std::vector<float>{20, 30, 10, 20}));
    EXPECT_EQ(registry->rats.size(), 4u);
    // Just past the 4 s wait, so exactly one replacement has come due.
    rt->RunSeconds(4.1f, 0.02f);
    EXPECT_EQ(Xs(*spawner), (std::vector<float>{20, 30, 10, 20, 30}));
    EXPECT_EQ(registry->rats.size(), 5u);
}

TEST_F(RatSpawnerTest, ADeadEnemyIsReplacedOnceAfterItsTemplatesRespawnTimeByItsOwnGroup) {
    // Two groups of one species: only the dead enemy's own group replaces it.
    RatType first = Group(eRat::Base_Normal, "testRat", 1), second = Group(eRat::Base_Normal, "testRat", 1);
    // Both groups use the same species and template, so the xp value is the mark that shows which
    // group an enemy came from.
    first.xpGiven = 11;
    second.xpGiven = 22;
    RatSpawner* spawner = MakeSpawner({first, second}, 2);
    spawner->gameObject()->EndBuild();
    spawner->CalculateAndSpawn(true);
    Step();
    ASSERT_EQ(Alive(*spawner).size(), 2u);

    engine::LogCapture log;
    // Index 1 is the second group's enemy, the one worth 22 xp.
    Alive(*spawner)[1]->RemoveRat();
    // One line of each kind per death; a death handled twice would log them twice.
    EXPECT_EQ(Exactly(log, "RatDie"), 1);
    EXPECT_EQ(Exactly(log, "RatDie1"), 1);
    // 3.9 s and then 0.2 s bracket the wait of 4 s: no replacement at 3.9, one at 4.1.
    rt->RunSeconds(3.9f, 0.02f);
    EXPECT_EQ(spawner->ratsAlive.size(), 1u);  // not before the template's 4 s
    rt->RunSeconds(0.2f, 0.02f);
    ASSERT_EQ(spawner->ratsAlive.size(), 2u);
    // The replacement joins at the end of the list, and its 22 xp shows that the second group made
    // it.
    EXPECT_EQ(Alive(*spawner)[1]->xpGiven, 22);

    // Round after round the population stays where it was.
    for (int round = 0; round < 3; ++round) {
        // Kills the whole population, then waits out one respawn time. A lost replacement would
        // shrink the count of 2 and a doubled one would raise it, and either would carry over into
        // the next round.
        for (RatAi* rat : Alive(*spawner)) rat->RemoveRat();
        rt->RunSeconds(4.1f, 0.02f);
    }
    EXPECT_EQ(spawner->ratsAlive.size(), 2u);
    EXPECT_EQ(registry->rats.size(), 2u);
}

// Switched off while replacements wait (its world left behind, or the component alone), then on again: the
// population comes back to full after the respawn time, never past it.
TEST_F(RatSpawnerTest, ASpawnerSwitchedOffAndOnStillReplacesItsDeadOnce) {
    struct Case {
        const char* what;
        bool wholeObject;  // deactivating the object stops the waits; disabling the component does not
        bool respawn;
        // Live enemies at the end: 3 when both dead are replaced, 1 when the sole survivor is
        // left.
        size_t after;
    };
    const Case cases[] = {
        {"object off and on", true, true, 3},
        {"component off and on", false, true, 3},
        {"object off and on, no respawn", true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::GameObject* go = nullptr;
        RatSpawner* spawner = MakeSpawner({Group(eRat::Base_Normal, "testRat", 3)}, 3, &go);
        spawner->respawn = c.respawn;
        go->EndBuild();
        spawner->CalculateAndSpawn(true);
        Step();
        // The first removal shifts the list, so index 0 is a different enemy the second time. Two
        // of three die and one remains.
        Alive(*spawner)[0]->RemoveRat();
        Alive(*spawner)[0]->RemoveRat();
        rt->RunSeconds(1, 0.02f);
        // The argument is the new state, so off(false) switches off and off(true) switches on
        // again.
        const auto off = [&](bool on) { c.wholeObject ? go->SetActive(on) : spawner->SetEnabled(on); };
        off(false);
        rt->RunSeconds(1, 0.02f);
        off(true);
        // Now 5.5 s after the deaths. With just the component disabled, the waits ran on and ended
        // at 4 s, so all 3 are back. With the object deactivated, the waits begin again at 2 s and
        // end at 6 s, so the count is still 1 here and full after the next 2 s.
        rt->RunSeconds(3.5f, 0.02f);
        EXPECT_EQ(spawner->ratsAlive.size(), c.wholeObject ? 1u : c.after) << "the first wait keeps its time";
        rt->RunSeconds(2, 0.02f);
        EXPECT_EQ(spawner->ratsAlive.size(), c.after);
        // Longer than another full wait, so a second wait left over for the same death would show
        // up as a fourth enemy.
        rt->RunSeconds(5, 0.02f);
        EXPECT_EQ(spawner->ratsAlive.size(), c.after);
        // The cases share one runtime, so each removes its enemies and its spawner before the next
        // is built.
        for (RatAi* rat : Alive(*spawner)) rat->RemoveRatWithoutReward();
        rt->DestroyImmediate(go);
    }
}

TEST_F(RatSpawnerTest, DeathsLeaveTheLiveListWhateverTheSpeciesAndRespawnOnlyWhenAsked) {
    struct Case {
        const char* what;
        // With Boss here the dead enemy's species matches no group, yet it must still leave the
        // list and be replaced.
        eRat groupSpecies;  // the template's species is Base_Normal
        bool respawn;
        size_t aliveAfter;
    };
    const Case cases[] = {
        {"species of no group", eRat::Boss, true, 1},
        {"respawn off", eRat::Base_Normal, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RatSpawner* spawner = MakeSpawner({Group(c.groupSpecies, "testRat", 1)}, 1);
        spawner->respawn = c.respawn;
        spawner->gameObject()->EndBuild();
        spawner->CalculateAndSpawn(true);
        Step();
        ASSERT_EQ(spawner->ratsAlive.size(), 1u);
        Alive(*spawner)[0]->RemoveRat();
        // The list shrinks during RemoveRat itself; no Step is needed.
        EXPECT_TRUE(spawner->ratsAlive.empty());
        rt->RunSeconds(4.1f, 0.02f);
        EXPECT_EQ(spawner->ratsAlive.size(), c.aliveAfter);
        // The size alone would also accept a handle to an enemy that is gone, so each handle must
        // still resolve.
        for (const auto& h : spawner->ratsAlive) EXPECT_TRUE(h);
    }
}

TEST_F(RatSpawnerTest, AGateCountsEachDeathOnce) {
    engine::GameObject* go = nullptr;
    RatSpawner* spawner =
        MakeSpawner({Group(eRat::Base_Normal, "testRat", 0), Group(eRat::Base_Normal, "testRat", 0)}, 1, &go);
    spawner->respawn = false;
    TimeWaiter* gate = go->AddComponent<TimeWaiter>();
    gate->keyToSave = "gateTest";
    gate->nbrToKill = 2;
    gate->timeToWait = 60;
    go->EndBuild();
    Step();
    ASSERT_EQ(spawner->ratsAlive.size(), 2u);
    Alive(*spawner)[0]->RemoveRat();
    // One of two kills. A double count would reach nbrToKill and start the timer that the next
    // line expects to be idle.
    EXPECT_EQ(gate->condition, 1);
    EXPECT_FALSE(gate->timeActive);
}

// With false as the argument, even the first enemies wait as if they were replacements: none at
// once, the two from testRat after 4 s, and the one from testRatSlow after 9 s.
TEST_F(RatSpawnerTest, TheFirstSpawnWithoutHurryWaitsEachTemplatesRespawnTime) {
    RatSpawner* spawner =
        MakeSpawner({Group(eRat::Base_Normal, "testRat", 2), Group(eRat::Flying_Normal, "testRatSlow", 1)}, 3);
    spawner->gameObject()->EndBuild();
    Step();
    EXPECT_TRUE(spawner->ratsAlive.empty());  // spawnOnStart is off
    spawner->CalculateAndSpawn(false);
    EXPECT_TRUE(spawner->ratsAlive.empty());
    rt->RunSeconds(4.1f, 0.02f);
    EXPECT_EQ(spawner->ratsAlive.size(), 2u);
    // Brings the total to 9.1 s, just past the slower template's wait.
    rt->RunSeconds(5, 0.02f);
    EXPECT_EQ(spawner->ratsAlive.size(), 3u);
    EXPECT_FLOAT_EQ(spawner->RespawnTime(1), 9);
}

// A zero in the group means "not set". Meat decides for both meat and claws: with meat 0 the
// group's claws of 4 are ignored and the template's 3 and 2 stay, while meat 5 with claws 0 gives
// 5 and 0. Money keeps the template's 9 throughout. For an ocean creature the group's health of
// 300 gives way to one worked out from the meat, 4 * 2.5 = 10.
TEST_F(RatSpawnerTest, GroupDataOverridesTheTemplateOnlyWhereItIsSet) {
    struct Case {
        const char* what;
        RatType group;
        eCreature creature;
        std::vector<int> rewards;  // meat, claws, money
        int xp;
        float health;
        float speed;
        float range;
    };
    auto group = [](int meat, int claws, int xp, float health, float speed, float range) {
        RatType g;
        g.meatGiven = meat;
        g.clawsGiven = claws;
        g.xpGiven = xp;
        g.health = health;
        g.speed = speed;
        g.range = range;
        return g;
    };
    const Case cases[] = {
        {"nothing set keeps the template", group(0, 4, 0, 0, 0, 0), eCreature::Rat, {3, 2, 9}, 7, 50, 3.5f, 6},
        {"meat set zeroes the claws", group(5, 0, 0, 0, 0, 0), eCreature::Rat, {5, 0, 9}, 7, 50, 3.5f, 6},
        {"every override", group(5, 1, 40, 300, 5, 12), eCreature::Rat, {5, 1, 9}, 40, 300, 5, 12},
        {"ocean health from the meat", group(4, 0, 0, 300, 0, 0), eCreature::Ocean, {4, 0, 9}, 7, 10, 3.5f, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The object stays in its build phase, so ApplyData is tested on the fields alone, without
        // the enemy starting.
        engine::GameObject* go = rt->CreateGameObjectForBuild("Rat");
        RatAi* rat = go->AddComponent<RatAi>();
        // ApplyData is handed just the RatAi, so it has to find this agent on the same object to
        // change the speed.
        auto* agent = go->AddComponent<engine::NavMeshAgent>();
        agent->SetSpeed(3.5f);
        rat->creatureType = c.creature;
        rat->xpGiven = 7;
        rat->maxHealth = 50;
        rat->walkPointRange = 6;
        // The expected rewards rely on this order, as the amounts are read back line by line.
        rat->givenResources = {{ResourceType::meat, 3}, {ResourceType::claws, 2}, {ResourceType::money, 9}};
        RatSpawner::ApplyData(*rat, c.group, std::nullopt);
        std::vector<int> rewards;
        for (const Currency& line : rat->givenResources) rewards.push_back(line.amount);
        EXPECT_EQ(rewards, c.rewards);
        EXPECT_EQ(rat->xpGiven, c.xp);
        EXPECT_FLOAT_EQ(rat->maxHealth, c.health);
        EXPECT_FLOAT_EQ(agent->speed(), c.speed);
        EXPECT_FLOAT_EQ(rat->walkPointRange, c.range);
    }
}

// An area of 8 and no area at all both give the full factor of 2.5, so 10 becomes 25; the larger
// area of 10 gives less. The function is static, so no runtime is needed.
TEST(RatSpawnerOcean, HealthFollowsTheSpawnersArea) {
    EXPECT_NEAR(RatSpawner::OceanHealth(10, 10), 10 * std::pow(2.5f, 0.8f), 1e-4);  // about 20.8
    EXPECT_FLOAT_EQ(RatSpawner::OceanHealth(10, 8), 25);
    EXPECT_FLOAT_EQ(RatSpawner::OceanHealth(10, std::nullopt), 25);
}

TEST_F(RatSpawnerTest, ClearingRemovesEveryLiveEnemyWithoutADeath) {
    RatSpawner* spawner = MakeSpawner({Group(eRat::Base_Normal, "testRat", 4)}, 2);
    spawner->gameObject()->EndBuild();
    spawner->CalculateAndSpawn(true);
    Step();
    int deaths = 0;
    // Subscribed before the clearing, so that a removal reported as a death would be counted.
    for (RatAi* rat : Alive(*spawner)) rat->OnRatDeath.Subscribe([&](RatAi*) { ++deaths; });
    spawner->ClearRatsAlive();
    EXPECT_TRUE(spawner->ratsAlive.empty());
    // The live list empties at once, but the objects and their registry entries are checked after
    // a frame has carried out the removal.
    Step();
    EXPECT_EQ(rt->FindObjectsOfType<RatAi>().size(), 0u);
    EXPECT_TRUE(registry->rats.empty());
    rt->RunSeconds(4.1f, 0.02f);
    EXPECT_EQ(deaths, 0);
    EXPECT_TRUE(spawner->ratsAlive.empty());  // nothing replaced them
}

// Each failure returns null, logs its reason and leaves the live list empty. The spawn point index
// shows how far the call got: it stays 0 without points or without the group, and moves to 1 when
// just the template is missing.
TEST_F(RatSpawnerTest, ASpawnerThatCannotSpawnSaysWhyAndStaysUsable) {
    struct Case {
        const char* what;
        int points;
        int group;
        const char* prefab;
        const char* logged;
        int indexAfter;  // a missing template still takes its turn of the spawn points
    };
    const Case cases[] = {
        {"no spawn points", 0, 0, "testRat", "no spawn points", 0},
        {"no such group", 2, 3, "testRat", "no group 3", 0},
        {"no such template", 2, 0, "noSuchRat", "unknown prefab", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RatSpawner* spawner = MakeSpawner({Group(eRat::Base_Normal, c.prefab, 1)}, c.points);
        spawner->gameObject()->EndBuild();
        // Starts after EndBuild, so the captured lines come from SpawnOne and not from the
        // spawner's setup.
        engine::LogCapture log;
        EXPECT_EQ(spawner->SpawnOne(c.group), nullptr);
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_TRUE(spawner->ratsAlive.empty());
        EXPECT_EQ(spawner->currentIndex, c.indexAfter);
    }
}

}  // namespace
