#include <gtest/gtest.h>

#include <memory>

#include "SpawnFixture.h"
#include "engine/scene/physics/PhysicsSystem.h"
#include "engine/ui/Graphic.h"
#include "game/play/TimeWaiter.h"
#include "game/state/services/CoinsRewardInternet.h"

namespace {

// A time service that never answers: the tests say when the offline time is known and how long it was.
class SilentClock final : public TimeSource {
public:
    void Request(Callback) override {}
};

// A gate of `kills` enemies and a 100 s countdown, with its display and the offline-time service;
// restarts keep the preference store, as a new session does.
class TimeWaiterTest : public play_test::SpawnTest {
protected:
    static constexpr const char* key = "gateArea2";

    void SetUp() override {
        SpawnTest::SetUp();
        Open();
    }

    void Open() {
        engine::PhysicsSystem::Of(*rt);
        engine::GameObject* service = rt->CreateGameObjectForBuild("Clock");
        clock = service->AddComponent<CoinsRewardInternet>();
        service->EndBuild();
        clock->SetTimeSource(std::make_unique<SilentClock>());
        engine::GameObject* go = nullptr;
        spawner = MakeSpawner({Group(eRat::Base_Normal, "testRat", 0)}, 2, &go);
        spawner->respawn = false;
        gate = go->AddComponent<TimeWaiter>();
        gate->keyToSave = key;
        gate->timeToWait = 100;
        gate->nbrToKill = kills;
        gate->TimeObject = rt->CreateGameObject("Countdown");
        gate->timeText = rt->CreateGameObject("CountdownText")->AddComponent<engine::Text>();
        go->EndBuild();
        Step();
    }

    // Quits this session and opens the next one on the same saved state.
    void Restart() {
        rt->DeliverQuit();
        rt.reset();  // the old world goes first: a new one is the current world only after it
        rt = std::make_unique<engine::Runtime>();
        Open();
    }

    void KillAlive(size_t n) {
        for (size_t i = 0; i < n; ++i) Alive(*spawner).front()->RemoveRat();
        Step();
    }

    void BackAfter(float seconds) {
        prefs().SetFloat("TimeSincePaused", seconds);
        clock->OnCalculationFinshed.Invoke();
    }

    int kills = 3;
    CoinsRewardInternet* clock = nullptr;
    RatSpawner* spawner = nullptr;
    TimeWaiter* gate = nullptr;
};

TEST_F(TimeWaiterTest, AFirstLaunchStoresTheCountdownAndSpawnsTheRound) {
    EXPECT_FLOAT_EQ(prefs().GetFloat(key), 100);
    EXPECT_EQ(spawner->ratsAlive.size(), 3u);
    EXPECT_FALSE(gate->timeActive);
    EXPECT_FALSE(gate->TimeObject->activeSelf());
}

TEST_F(TimeWaiterTest, TheLastKillStartsTheCountdownWhichKeepsGoingAcrossARestartAndTimeAway) {
    KillAlive(2);
    EXPECT_EQ(prefs().GetInt(std::string(key) + "condition"), 2);
    EXPECT_FALSE(gate->timeActive);
    KillAlive(1);
    EXPECT_TRUE(gate->timeActive);
    EXPECT_TRUE(gate->TimeObject->activeSelf());

    rt->RunSeconds(10.5f, 0.02f);
    EXPECT_NEAR(gate->timeLeft, 89.5, 0.05);
    EXPECT_EQ(gate->timeText->text(), "00:01:29");

    Restart();  // quitting stores the countdown; the round is complete, so nothing spawns
    EXPECT_NEAR(prefs().GetFloat(key), 89.5, 0.05);
    EXPECT_TRUE(spawner->ratsAlive.empty());
    EXPECT_TRUE(gate->timeActive);
    BackAfter(60);
    EXPECT_NEAR(gate->timeLeft, 29.5, 0.05);

    rt->RunSeconds(30, 0.02f);  // the countdown ends: a new round
    EXPECT_FALSE(gate->timeActive);
    EXPECT_EQ(spawner->ratsAlive.size(), 3u);
    EXPECT_FALSE(gate->TimeObject->activeSelf());
    EXPECT_FLOAT_EQ(prefs().GetFloat(key), 100);
    EXPECT_EQ(prefs().GetInt(std::string(key) + "condition"), 0);
}

TEST_F(TimeWaiterTest, TimeAwayLongerThanTheCountdownStartsARoundOnTheNextFrame) {
    KillAlive(3);
    rt->SetApplicationPaused(true);
    Step();
    EXPECT_NEAR(prefs().GetFloat(key), 100, 0.05);  // a pause stores the countdown too
    rt->SetApplicationPaused(false);
    BackAfter(500);
    EXPECT_TRUE(gate->timeActive);
    Step();
    EXPECT_FALSE(gate->timeActive);
    EXPECT_EQ(spawner->ratsAlive.size(), 3u);
}

TEST_F(TimeWaiterTest, TimeAwayWhileEnemiesAreLeftChangesNothing) {
    BackAfter(60);
    EXPECT_FLOAT_EQ(gate->timeLeft, 100);
}

class TimeWaiterRestartTest : public TimeWaiterTest {
protected:
    void SetUp() override {
        kills = 5;
        TimeWaiterTest::SetUp();
    }
};

TEST_F(TimeWaiterRestartTest, ARestartSpawnsOnlyTheEnemiesStillMissingFromTheRound) {
    KillAlive(2);
    Restart();
    EXPECT_EQ(gate->condition, 2);
    EXPECT_EQ(spawner->ratsAlive.size(), 3u);
    KillAlive(3);
    EXPECT_TRUE(gate->timeActive);
}

TEST(TimeWaiterFormat, ShowsHoursMinutesAndWholeSeconds) {
    struct Case {
        float seconds;
        const char* shown;
    };
    const Case cases[] = {
        {3725.6f, "01:02:05"}, {0, "00:00:00"}, {59.9999f, "00:01:00"}, {86405, "00:00:05"}, {600, "00:10:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(TimeWaiter::FormatTime(c.seconds), c.shown) << c.seconds;
}

}  // namespace
