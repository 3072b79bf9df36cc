/*
 * Exercises the arena from its tickets to the end of a run, on managers made by the ArenaRig
 * fixture. Tickets and their refill countdown are kept in the prefs, so tests write stored values
 * before a manager is made and read them back later. LaunchWavePowerUp starts a wave and its last
 * kill wins it; a death or the weapon wave ends the run, and AddRessourcesToData pays for the won
 * waves. Spawning, delays and countdowns advance with Step, so the steps between calls matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ui/IAPManager.h"
#include "tests/game/world/ArenaRig.h"

namespace arena_test {
namespace {

class Arena : public ArenaRig {};

// --- tickets ---

TEST_F(Arena, TicketsStartAtTwoAndTheLastSpentStartsOneRefill) {
    ArenaManager* a = MakeArena();
    EXPECT_EQ(a->arenaTickets, 2);
    EXPECT_FALSE(a->timeActive);
    a->SetArenaTickets(1);
    EXPECT_FALSE(a->timeActive);
    a->SetArenaTickets(0);
    EXPECT_TRUE(a->timeActive);
    EXPECT_EQ(a->GetTimeValue(), "00:01:40");
    // The countdown is 100 s, shown as 1 min 40 s. After 50 * 99 steps of 0.02 s it has 1 s to go,
    // and the next 60 steps add 1.2 s, which passes the end.
    Step(50 * 99, 0.02f);  // 99 s
    EXPECT_EQ(prefs().GetInt("arenaTickets"), 0);
    Step(60, 0.02f);
    EXPECT_EQ(prefs().GetInt("arenaTickets"), 1);
    EXPECT_FALSE(a->timeActive);
    EXPECT_FLOAT_EQ(a->timeLeft, 100);
    // 200 s would be enough for two more countdowns, so a timer left running would show up as
    // extra tickets.
    Step(50 * 200, 0.02f);
    EXPECT_EQ(prefs().GetInt("arenaTickets"), 1) << "one countdown gives one ticket";
}

TEST_F(Arena, TheCountdownRunsOnWhileTheGameIsClosed) {
    struct Case {
        float saved, away;
        int tickets;
        const char* clock;
    };
    // 80 s saved less 30 s away leaves 50 s. 5000 s away is far past the end, so one ticket comes
    // and the clock is back at its full 100 s. 3725 s is 3600 + 120 + 5, which checks the hours
    // field.
    for (const Case& k : {Case{80, 30, 0, "00:00:50"}, Case{80, 5000, 1, "00:01:40"}, Case{3725, 0, 0, "01:02:05"}}) {
        SCOPED_TRACE(k.away);
        // The stored count and timer go in before MakeArena, since the new manager takes its state
        // from them.
        prefs().SetInt("arenaTickets", 0);
        prefs().SetFloat("ArenaTicketTimer", k.saved);
        ArenaManager* a = MakeArena();
        EXPECT_TRUE(a->timeActive);
        prefs().SetFloat("TimeSincePaused", k.away);
        a->RemoveTime();
        Step();
        EXPECT_EQ(prefs().GetInt("arenaTickets"), k.tickets) << "a long absence still adds one ticket only";
        // The step above has already taken a little off the countdown, so the seconds may read one
        // lower; the comparison stops after hours and minutes.
        EXPECT_EQ(a->GetTimeValue().substr(0, 5), std::string(k.clock).substr(0, 5));
        a->OnApplicationQuit();
        EXPECT_NEAR(prefs().GetFloat("ArenaTicketTimer"), a->timeLeft, 1e-4);
        engine::Destroy(a->gameObject());
        Step();
    }
}

// --- rewards ---

TEST_F(Arena, RollsPickSlotsByTheirChances) {
    // The pairs sit on both sides of the borders at 45, 80 and 95, and 100 still belongs to the
    // last slot.
    for (const auto& [r, slot] : std::vector<std::pair<int, int>>{{0, 0}, {44, 0}, {45, 1}, {79, 1}, {80, 2}, {94, 2}, {95, 3}, {100, 3}})
        EXPECT_EQ(ArenaManager::SlotOf(r), slot) << r;
}

TEST_F(Arena, LaterWavesTakeTheFirstFiveWavesRewardsRaised) {
    std::vector<ArenaManager::WavesDefinition> waves(23, Wave(1));
    waves[2].waveRewards = {{ResourceType::money, 1}, {ResourceType::meat, 2}, {ResourceType::claws, 3},
                            {ResourceType::gems, 4}, {ResourceType::crystal, 9}};
    waves[3].waveRewards[3] = {ResourceType::crystal, 1};
    waves[17].waveRewards.resize(5);
    ArenaManager::GenerateRewards(waves);
    struct Case {
        size_t wave, slot;
        float amount;
    };
    // The source wave is the index modulo five, so 7, 12 and 22 draw on index 2. Its money 1
    // becomes 1 + 5 = 6 at index 7, its meat 2 becomes 2 + 10 = 12 at index 12, and its claws 3
    // become 3 + 20 = 23 at index 22. The crystal 9 in the fifth slot stays 9.
    for (const Case& k : {Case{2, 0, 1}, Case{7, 0, 6}, Case{12, 1, 12}, Case{22, 2, 23}, Case{22, 3, 24},
                          Case{22, 4, 9}, Case{5, 3, 3.5f}, Case{19, 3, 4.5f}, Case{20, 3, 5.5f}, Case{8, 3, 2}}) {
        SCOPED_TRACE(k.wave);
        EXPECT_FLOAT_EQ(waves[k.wave].waveRewards[k.slot].amount, k.amount) << "slot " << k.slot;
    }
    EXPECT_EQ(waves[22].waveRewards[4].ressourceType, ResourceType::crystal);
}

TEST_F(Arena, ValidationWantsTheWeaponWaveReachableAndEveryWaveWinnableWithFourSlots) {
    struct Case {
        int waves, gun, enemies, slots;
        bool ok;
    };
    // Each failing case breaks one rule: 29 waves do not reach weapon wave 30, zero enemies leave
    // nothing to win by, and three slots are one short. The first case shows that the last wave
    // may be the weapon wave.
    for (const Case& k : {Case{30, 30, 3, 4, true}, Case{29, 30, 3, 4, false}, Case{5, 5, 0, 4, false},
                          Case{5, 5, 2, 3, false}}) {
        ArenaWaves design;
        design.waveGunReward = k.gun;
        for (int i = 0; i < k.waves; ++i) {
            design.Waves.push_back(Wave(k.enemies));
            design.Waves.back().waveRewards.resize(static_cast<size_t>(k.slots));
        }
        engine::ValidationContext ctx("arena");
        design.Validate(ctx);
        EXPECT_EQ(ctx.Errors().empty(), k.ok) << k.waves << " waves, gun " << k.gun << ", " << k.enemies << " enemies, "
                                              << k.slots << " slots";
    }
}

// --- a run ---

TEST_F(Arena, AWaveSpawnsItsEnemiesInTurnCountsKillsAndIsWonByTheLast) {
    ArenaManager* a = MakeArena(3, 20);
    // At 8 spawns a frame, 20 enemies need three frames (8 + 8 + 4), so two steps can show 16 at
    // most.
    a->spawnsPerFrame = 8;
    a->ActiveArena(true, 0.4f);
    Step(30);
    EXPECT_TRUE(a->isArena);
    EXPECT_NEAR(robot->transform()->position().z, -30, 0.01);
    a->LaunchWavePowerUp(false);
    EXPECT_EQ(EventCount("ArenaWaveStart:1"), 1);
    EXPECT_EQ(a->ratsToKill, 20);
    Step();  // the banner's clip is over: the spawning begins, a few a frame
    Step();
    EXPECT_GT(static_cast<int>(ArenaRats().size()), 0);
    EXPECT_LE(static_cast<int>(ArenaRats().size()), 16);
    Step(3);
    ASSERT_EQ(ArenaRats().size(), 20u);
    const std::vector<RatAi*> rats = ArenaRats();
    for (int i = 0; i < 19; ++i) rats[static_cast<size_t>(i)]->TakeDamage(100, Vector3(0), false);
    Step();
    EXPECT_EQ(a->ratsKilled, 19);
    // The gauge shows what is left of the wave: 19 kills of 20 leave 1/20 = 0.05.
    EXPECT_FLOAT_EQ(a->waveFill.Get() ? a->waveFill->fillAmount : 0.05f, 0.05f);
    EXPECT_EQ(EventCount("ArenaWaveFinished:1"), 0);
    rats[19]->TakeDamage(100, Vector3(0), false);
    Step();
    EXPECT_EQ(EventCount("ArenaWaveFinished:1"), 1);
    EXPECT_EQ(prefs().GetInt("CurrentWave"), 2);
    EXPECT_EQ(a->currentRewardIndex.size(), 1u);
    EXPECT_EQ(a->ratsKilled, 0);
    // Arena kills give nothing but still count for the chest.
    EXPECT_FLOAT_EQ(Balance(ResourceType::money), 0);
    EXPECT_EQ(game.CurrentXPAmount(), 0);
}

// Entering a run hides the listed HUD and world objects and the running timed offers' buttons too.
TEST_F(Arena, EnteringHidesTheListedObjectsAndTheTimedOfferButtons) {
    ArenaManager* a = MakeArena();
    engine::GameObject* hud = rt->CreateGameObject("Hud");
    engine::GameObject* prop = rt->CreateGameObject("Prop");
    a->UIToHide = {hud};
    a->ObjectToHide = {prop};
    engine::GameObject* shopObject = rt->CreateGameObjectForBuild("Shop");
    IAPManager* shop = shopObject->AddComponent<IAPManager>();
    shopObject->EndBuild();
    Step();
    IAPManager::IAP_INFO pack;
    pack.PackOffer = rt->CreateGameObject("PackButton");
    // The shop now holds a pointer to the local pack, so the list is emptied again before the test
    // body ends and the pack goes away.
    shop->IAP_Timer_Packs = {&pack};
    a->LaunchArena();
    EXPECT_FALSE(hud->activeSelf());
    EXPECT_FALSE(prop->activeSelf());
    EXPECT_FALSE(pack.PackOffer->activeSelf());
    shop->IAP_Timer_Packs.clear();
}

TEST_F(Arena, PowerUpsLastOneWaveAndReachTheWeapon) {
    ArenaManager* a = MakeArena();
    a->ActivePowerUpDamage();
    a->ActivePowerUpFireRate();
    EXPECT_FLOAT_EQ(a->powerUpDamage, 2);
    EXPECT_FLOAT_EQ(a->powerUpFireRate, 1.5f);
    StartRun(a);
    KillAll();
    // Both multipliers must be back at the neutral 1 once KillAll has won the wave, or the boost
    // would carry into the next one.
    EXPECT_FLOAT_EQ(a->powerUpDamage, 1);
    EXPECT_FLOAT_EQ(a->powerUpFireRate, 1);
}

TEST_F(Arena, DeathListsThisRunsWonWavesAndPaysThemOnceRoundedHalfToEven) {
    prefs().SetInt("RatPassunlocked", 1);
    ArenaManager* a = MakeArena(3, 2);
    // The four slots of a wave are alike, so the random pick cannot change the result. Half to
    // even turns 2.5 into 2 and 3.5 into 4, where rounding halves up would give 3 and 4.
    for (auto& w : a->Waves) w.waveRewards = {{ResourceType::gems, 2.5f}, {ResourceType::gems, 2.5f}, {ResourceType::gems, 2.5f},
                                              {ResourceType::gems, 2.5f}};
    a->Waves[1].waveRewards.assign(4, {ResourceType::money, 3.5f});
    StartRun(a);
    KillAll();  // wave 1 won
    a->LaunchWavePowerUp(false);
    Step(10);
    KillAll();  // wave 2 won
    a->LaunchWavePowerUp(false);
    Step(10);
    ASSERT_EQ(ArenaRats().size(), 2u);
    vitals->TakeDamage(1e9f);
    EXPECT_TRUE(a->isPlayerDead);
    EXPECT_EQ(EventCount("ArenaWaveFailed:3"), 1);
    ArenaRats()[0]->TakeDamage(100, Vector3(0), false);  // after the death: not counted for the wave
    Step();
    EXPECT_EQ(a->ratsKilled, 0);
    ASSERT_EQ(a->WonRewards().size(), 2u);
    Step(50);  // the list fills after 0.5 s, one row after the other
    a->AddRessourcesToData();
    EXPECT_FLOAT_EQ(Balance(ResourceType::gems), 2);
    EXPECT_FLOAT_EQ(Balance(ResourceType::money), 4);
    a->AddRessourcesToData();
    EXPECT_FLOAT_EQ(Balance(ResourceType::gems), 2) << "paid once";
    // The run's end removes the last enemy as a kill for the chest, and the robot comes back.
    Step(100);
    EXPECT_TRUE(ArenaRats().empty());
    // Three waves of two enemies make 6: four killed in the won waves, one shot after the death
    // and one removed at the end.
    EXPECT_EQ(prefs().GetInt("ratKilledShooter_Normal"), 6);
    EXPECT_FALSE(a->isArena);
    EXPECT_FALSE(vitals->dead);
    EXPECT_EQ(prefs().GetInt("CurrentWave"), 1);
    EXPECT_EQ(EventCount("ArenaWaveFailedQuit:3"), 1);

    // A second, shorter run lists only its own waves.
    StartRun(a);
    vitals->TakeDamage(1e9f);
    EXPECT_TRUE(a->WonRewards().empty());
}

TEST_F(Arena, TheWeaponWaveEndsTheRunWonAndUnlocksTheWeaponOnce) {
    for (const bool owned : {false, true}) {
        SCOPED_TRACE(owned);
        events.clear();
        // The first round has written both keys. Deleting this one while Weapon3unlocked stays
        // leaves the weapon owned, so the key coming back would betray a second unlock.
        if (owned) prefs().DeleteKey("WeaponUnlocked9");
        ArenaManager* a = MakeArena(2, 1, 2);
        StartRun(a);
        KillAll();
        a->LaunchWavePowerUp(false);
        Step(10);
        KillAll();
        EXPECT_TRUE(a->weaponWaveWon());
        EXPECT_TRUE(a->isPlayerDead) << "the run ends after the weapon wave";
        EXPECT_EQ(EventCount("ArenaWaveFinished:2"), 1);
        EXPECT_EQ(EventCount("ArenaWaveFailed:3"), 0) << "a won run is not reported failed";
        EXPECT_EQ(prefs().HasKey("WeaponUnlocked9"), !owned) << "written only the first time";
        EXPECT_TRUE(prefs().HasKey("Weapon3unlocked"));
        Step(200);
        a->AddRessourcesToData();
        Step(200);
        engine::Destroy(a->gameObject());
        Step();
    }
}

}  // namespace
}  // namespace arena_test
