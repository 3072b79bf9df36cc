#include "ServicesFixture.h"
#include "game/state/services/TimeManager.h"

namespace services_test {
namespace {

class PlayTime : public ServicesTest {
protected:
    TimeManager* Spawn() {
        engine::GameObject* go = nullptr;
        TimeManager* t = Build<TimeManager>("TimeManager", &go);
        go->EndBuild();
        return t;
    }
    int Reports() const { return static_cast<int>(events.size()) / 2; }
};

TEST_F(PlayTime, FirstLaunchSendsTheZeroReportOnce) {
    Spawn();
    Step(1, 0.0f);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].id, "Total play time in seconds:0");
    EXPECT_EQ(events[1].id, "Total play time in minutes:0");
    EXPECT_EQ(events[0].value, 0);
    EXPECT_FALSE(events[0].withFields);

    rt->DeliverQuit();  // quitting stores the counters
    rt.reset();
    events.clear();
    Restart();
    Spawn();
    Step(1, 0.0f);
    EXPECT_TRUE(events.empty()) << "the second launch sends no zero report";
}

TEST_F(PlayTime, ReportsEveryFullMinuteKeepingTheRemainder) {
    prefs().SetFloat(TimeManager::TotalTimeKey, 3659.6f);
    prefs().SetFloat(TimeManager::EventTimeKey, 59.9f);
    TimeManager* t = Spawn();
    Step(1, 0.0f);
    ASSERT_TRUE(events.empty());

    engine::LogCapture log;
    t->Count(0.5f);
    ASSERT_EQ(Reports(), 1);
    EXPECT_NEAR(t->eventTimer, 0.4f, 1e-4f);
    EXPECT_EQ(events[0].id, "Total play time in seconds:3660");
    EXPECT_EQ(events[1].id, "Total play time in minutes:61");
    EXPECT_TRUE(log.Contains("Sending time event. Total play time in seconds: 3660 seconds."));
    EXPECT_TRUE(log.Contains("Total play time in minutes: 61 minutes."));

    // A long frame sends one report only; the next frame sends the one it still owes.
    events.clear();
    t->eventTimer = 0;
    t->Count(130);
    EXPECT_EQ(Reports(), 1);
    EXPECT_FLOAT_EQ(t->eventTimer, 70);
    t->Count(0.01f);
    EXPECT_EQ(Reports(), 2);
    EXPECT_NEAR(t->eventTimer, 10.01f, 1e-4f);
}

// 200 hours of 0.02 s frames: a float total drifts after a day and stops counting at about 146 h.
TEST_F(PlayTime, TwoHundredHoursAreCountedExactly) {
    TimeManager* t = Spawn();
    Step(1, 0.0f);
    events.clear();
    constexpr long frames = 200L * 3600 * 50;
    constexpr float dt = 0.02f;
    for (long i = 0; i < frames; ++i) t->Count(dt);
    const double played = static_cast<double>(frames) * static_cast<double>(dt);  // 719999.98 s
    EXPECT_NEAR(t->sessionTime, played, 1e-3);
    EXPECT_EQ(Reports(), 11999);  // the 12,000th minute is a few hundredths short
    EXPECT_EQ(events[events.size() - 2].id, "Total play time in seconds:719940");
    t->OnApplicationPause(true);
    EXPECT_EQ(prefs().GetFloat(TimeManager::TotalTimeKey), static_cast<float>(played));
}

TEST_F(PlayTime, CountersSurvivePauseAndRestart) {
    TimeManager* t = Spawn();
    Step(100, 0.02f);
    t->OnApplicationPause(true);
    const float stored = prefs().GetFloat(TimeManager::TotalTimeKey);
    EXPECT_NEAR(stored, 2.0f, 0.05f);
    t->sessionTime = 500;  // background time is never counted: resume reads the stored values
    t->OnApplicationPause(false);
    EXPECT_FLOAT_EQ(t->sessionTime, stored);

    rt->DeliverQuit();
    Restart();
    TimeManager* again = Spawn();
    EXPECT_FLOAT_EQ(again->sessionTime, stored);
}

}  // namespace
}  // namespace services_test
