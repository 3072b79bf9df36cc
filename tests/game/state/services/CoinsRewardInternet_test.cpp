/*
 * Exercises the calculation of time spent away, first against a local test server and then against
 * the device clock. A test seeds stamps in the preference store, sets the answer, spawns the
 * component and steps frames until the reply is handled; the outcome is read back from the store.
 * The result is the answered time minus the stored stamp and the stored play time, after which the
 * stamp moves on. The answer has to be set before frames are stepped, and the event counter is
 * reset wherever one test runs several cases. The closing tests cover address building and time
 * parsing on their own.
 */
#include <atomic>
#include <chrono>
#include <mutex>
#include <ctime>
#include <cstdlib>
#include <thread>

#include "ServicesFixture.h"
#include "TimeServer.h"
#include "game/state/DataManager.h"
#include "game/state/services/CoinsRewardInternet.h"
#include "game/state/services/ServerTime.h"

namespace services_test {
namespace {

class OfflineTime : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // The address has to be configured before a component is spawned. The port comes from the
        // server object, which is constructed with the fixture and so exists by now.
        WriteConfig("time_service", R"({"host": "http://127.0.0.1:)" + std::to_string(server.port) + R"("})");
    }

    // The component as the main scene holds it, with the event counted.
    CoinsRewardInternet* Spawn() {
        engine::GameObject* go = nullptr;
        CoinsRewardInternet* c = Build<CoinsRewardInternet>("CoinsRewardInternet", &go);
        go->EndBuild();
        // The handler also samples the result while the event is being raised; -1 there would mean
        // that the value was not yet stored.
        c->OnCalculationFinshed.Subscribe([this] {
            ++finished;
            seenInHandler = prefs().GetFloat("TimeSincePaused", -1);
        });
        return c;
    }

    // Frames until every request has been answered and handled. The frames take no game time, so the
    // play time of the stored value is the only one counted.
    void Settle(CoinsRewardInternet* c, int maxFrames = 400) {
        // Returns at the earliest after the fourth frame, so an idle client before the first
        // request goes out is not taken for a finished one. Both the client and the component must
        // be idle, since a calculation is followed by a second request for its stamp. The short
        // real sleep gives the answer time to arrive although game time stands still.
        for (int i = 0; i < maxFrames; ++i) {
            Step(1, 0.0f);
            if (engine::HttpClient::Instance().PendingCount() == 0 && !c->CalculationInFlight() && i > 2) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        FAIL() << "requests did not settle";
    }

    // Puts the store in the state an earlier run leaves behind. With firstTime at 1 the component
    // calculates; without it, as on a first launch, it just records the stamp.
    void Stamped(const std::string& current, const std::string& first, float inGame = 0) {
        prefs().SetString("currentDate", current);
        prefs().SetString("firstDate", first);
        prefs().SetInt("firstTime", 1);
        prefs().SetFloat("inGameTime", inGame);
    }

    TimeServer server;
    int finished = 0;
    float seenInHandler = -1;
};

TEST_F(OfflineTime, FirstLaunchOnlyStampsTheServerTime) {
    server.Answer("05/03/2024-17:02:09");
    CoinsRewardInternet* c = Spawn();
    Settle(c);
    EXPECT_EQ(prefs().GetString("currentDate"), "05/03/2024-17:02:09");
    EXPECT_EQ(prefs().GetString("firstDate"), "05/03/2024-17:02:09");
    EXPECT_EQ(prefs().GetInt("firstTime"), 1);
    EXPECT_EQ(finished, 0);

    // A later stamp moves the current date but never the first one.
    server.Answer("06/03/2024-08:00:00");
    c->OnApplicationQuit();
    Settle(c);
    EXPECT_EQ(prefs().GetString("currentDate"), "06/03/2024-08:00:00");
    EXPECT_EQ(prefs().GetString("firstDate"), "05/03/2024-17:02:09");
}

// The expected value is now minus stamp minus played, in seconds. The name becomes part of the
// generated test's name, so it can hold only letters, digits and underscores.
struct AwayCase {
    const char* name;
    const char* stamp;
    const char* now;
    float played;
    float expected;
};

class OfflineDurations : public OfflineTime, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(OfflineDurations, AreServerTimeMinusPlayTime) {
    const AwayCase& p = GetParam();
    Stamped(p.stamp, p.stamp, p.played);
    server.Answer(p.now);
    CoinsRewardInternet* c = Spawn();
    Settle(c);
    ASSERT_EQ(finished, 1);
    EXPECT_FLOAT_EQ(prefs().GetFloat("TimeSincePaused"), p.expected);
    EXPECT_FLOAT_EQ(seenInHandler, p.expected) << "listeners read the new value in their handler";
    EXPECT_EQ(prefs().GetString("endDate"), p.now);
    // The stamp moves on and play time restarts, so the next calculation measures from here.
    EXPECT_EQ(prefs().GetString("currentDate"), p.now);
    EXPECT_FLOAT_EQ(prefs().GetFloat("inGameTime", -1), 0);
}

// Date arithmetic has to follow the calendar: 28 February 23:00 to 1 March 01:00 in leap year 2024
// is 1 + 24 + 1 = 26 hours, or 93600 seconds. Ten years from June 2025 hold two leap days, so 3652
// days of 86400 seconds. A play time longer than the gap is not clamped: 0 - 0.4 stays -0.4.
INSTANTIATE_TEST_SUITE_P(
    Cases, OfflineDurations,
    ::testing::Values(AwayCase{"Away90", "01/06/2025-10:00:00", "01/06/2025-10:01:30", 0, 90},
                      AwayCase{"Played30Of100", "01/06/2025-10:00:00", "01/06/2025-10:01:40", 30, 70},
                      AwayCase{"Midnight", "31/12/2025-23:59:30", "01/01/2026-00:00:45", 0, 75},
                      AwayCase{"LeapMonthEnd", "28/02/2024-23:00:00", "01/03/2024-01:00:00", 0, 93600},
                      AwayCase{"MonthEnd", "30/04/2025-22:00:00", "01/05/2025-02:30:00", 0, 16200},
                      AwayCase{"JustStamped", "01/06/2025-10:00:00", "01/06/2025-10:00:00", 0.4f, -0.4f},
                      AwayCase{"TenYears", "01/06/2025-10:00:00", "01/06/2035-10:00:00", 0, 315532800}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OfflineTime, DaysSinceInstallCountWholeDays) {
    struct Case {
        const char* now;
        int days;
    };
    // One second short of 24 hours is still day 0 and the full 24 hours give 1, so the count
    // rounds elapsed time down and does not follow calendar dates: the first two answers share the
    // date 2 June.
    for (const Case& k : {Case{"02/06/2025-09:59:59", 0}, Case{"02/06/2025-10:00:00", 1}, Case{"11/06/2025-10:00:00", 10}}) {
        Restart();
        Stamped("01/06/2025-10:00:00", "01/06/2025-10:00:00");
        server.Answer(k.now);
        finished = 0;
        Settle(Spawn());
        ASSERT_EQ(finished, 1) << k.now;
        EXPECT_EQ(prefs().GetInt("DaysSinceInstall", -1), k.days) << k.now;
    }
}

TEST_F(OfflineTime, FailedOrMalformedAnswersChangeNothing) {
    struct Case {
        const char* name;
        std::string body;
        int status;
    };
    const std::string portal = "<html><head><title>Sign in to the hotel Wi-Fi</title></head><body>" +
                               std::string(400, 'x') + "</body></html>";
    // The rows fail in different ways: by status, by form, by impossible date or by range. The
    // stored first date is midnight on 1 June, so 23:59:59 the evening before lies one second
    // before the install. The last row is one second past the ten-year span that is accepted
    // elsewhere.
    for (const Case& k : {Case{"server error", "oops", 500}, Case{"portal page", portal, 200}, Case{"empty", "", 200},
                          Case{"no such day", "31/02/2025-10:00:00", 200}, Case{"hour 24", "01/06/2025-24:00:00", 200},
                          Case{"trailing junk", "01/06/2025-10:05:00;rm", 200},
                          Case{"year 1", "01/01/0001-00:00:00", 200},
                          Case{"before the install", "31/05/2025-23:59:59", 200},
                          Case{"year 9999", "31/12/9999-23:59:59", 200},
                          Case{"a decade and a second away", "01/06/2035-10:00:01", 200}}) {
        Restart();
        Stamped("01/06/2025-10:00:00", "01/06/2025-00:00:00", 5);
        prefs().SetFloat("TimeSincePaused", 123);
        prefs().SetString("endDate", "01/06/2025-09:00:00");
        server.Answer(k.body, k.status);
        finished = 0;
        engine::LogCapture log;
        Settle(Spawn());
        EXPECT_EQ(finished, 0) << k.name;
        EXPECT_FLOAT_EQ(prefs().GetFloat("TimeSincePaused"), 123) << k.name;
        EXPECT_EQ(prefs().GetString("currentDate"), "01/06/2025-10:00:00") << k.name;
        EXPECT_EQ(prefs().GetString("endDate"), "01/06/2025-09:00:00") << k.name;
        EXPECT_FALSE(log.Contains("got the php information")) << k.name;
        // Needed because the loop below passes on its own when no error was logged. The portal
        // page is over 400 characters, so the limit of 200 can hold there just when the text is
        // cut.
        bool logged = false;
        for (const auto& line : log.Lines()) {
            if (line.level != engine::LogLevel::Error) continue;
            logged = true;
            EXPECT_LT(line.text.size(), 200u) << "a long answer is logged truncated";
        }
        EXPECT_TRUE(logged) << k.name;
    }
}

TEST_F(OfflineTime, AnUnreachableHostFailsWithoutNamingIt) {
    // Port 1 has no listener on a test machine: the connection is refused at once.
    WriteConfig("time_service", R"({"host": "http://127.0.0.1:1"})");
    Stamped("01/06/2025-10:00:00", "01/06/2025-10:00:00");
    engine::LogCapture log;
    Settle(Spawn());
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(log.Contains("Time service request failed"));
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find("127.0.0.1"), std::string::npos) << line.text;
}

TEST_F(OfflineTime, OverlappingCalculationsCreditTheTimeOnce) {
    Stamped("01/06/2025-10:00:00", "01/06/2025-10:00:00");
    server.Answer("01/06/2025-10:10:00");
    CoinsRewardInternet* c = Spawn();  // the start-up calculation is in flight
    // The focus loss would start a calculation of its own; while the first is running it must be
    // ignored, or the same ten minutes would be credited twice.
    rt->SetApplicationFocus(false);     // and the window loses focus before its answer
    Step(1, 0.0f);
    rt->SetApplicationFocus(true);
    Settle(c);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(server.Hits(), 2) << "one calculation and its stamp";
    EXPECT_FLOAT_EQ(prefs().GetFloat("TimeSincePaused"), 600);

    // Once it is over, a focus change calculates again from the new stamp.
    server.Answer("01/06/2025-10:11:00");
    // Play time gathered so far is cleared so that the gap from the new stamp, 10:10 to 10:11, is
    // left whole at 60 seconds.
    c->inGameTime = 0;
    rt->SetApplicationFocus(false);
    Settle(c);
    EXPECT_EQ(finished, 2);
    EXPECT_FLOAT_EQ(prefs().GetFloat("TimeSincePaused"), 60);
}

TEST_F(OfflineTime, WithoutReachabilityNothingIsAsked) {
    Stamped("01/06/2025-10:00:00", "01/06/2025-10:00:00");
    engine::HttpClient::SetReachabilityOverride(false);
    engine::LogCapture log;
    CoinsRewardInternet* c = Spawn();
    Step(1, 0.0f);
    rt->SetApplicationFocus(false);
    Settle(c, 20);
    EXPECT_EQ(server.Hits(), 0);
    EXPECT_EQ(log.Count("Error. Check internet connection!"), 2);
    EXPECT_EQ(finished, 0);
}

TEST_F(OfflineTime, PauseKeepsPlayTimeAndResumeReadsItBack) {
    Stamped("01/06/2025-10:00:00", "01/06/2025-10:00:00");
    server.Answer("01/06/2025-10:00:00");
    CoinsRewardInternet* c = Spawn();
    Settle(c);
    Step(50);  // one second of play
    c->OnApplicationPause(true);
    EXPECT_NEAR(prefs().GetFloat("inGameTime"), 1.0f, 0.05f);
    // A deliberately wrong value, so the check after resuming can pass only if the stored second
    // is read back.
    c->inGameTime = 99;
    c->OnApplicationPause(false);
    EXPECT_NEAR(c->inGameTime, 1.0f, 0.05f);
}

// A session killed after an autosave: its play up to that save is not counted as time away.
TEST_F(OfflineTime, KilledSessionsPlayIsNotCountedAsTimeAway) {
    // A file-backed store is needed here, since the test depends on the difference between values
    // that were set and values that were committed.
    const auto file = dir / "data" / "save.sqlite";
    auto openSave = [&file] {
        auto store = std::make_unique<engine::PreferenceStore>();
        ASSERT_TRUE(store->Open(file));
        engine::PreferenceStore::SetInstance(std::move(store));
    };
    openSave();
    Stamped("01/06/2025-10:00:00", "01/06/2025-10:00:00");
    ASSERT_TRUE(prefs().Save());
    server.Answer("01/06/2025-10:00:00");
    CoinsRewardInternet* c = Spawn();
    rt->CreateGameObject("DataManager")->AddComponent<DataManager>();
    Settle(c);
    Step(300);  // six seconds of play; the autosave comes at five

    // The kill: what was not committed never reaches the next run.
    Restart();
    openSave();
    server.Answer("01/06/2025-10:01:36");  // 96 s after the stamp: 6 s played, 90 s away
    Settle(Spawn());
    EXPECT_NEAR(prefs().GetFloat("TimeSincePaused"), 91, 0.1) << "only the second after the autosave counts as away";
}

TEST_F(OfflineTime, UnreadableStoredStampsAreNotCounted) {
    Stamped("garbage", "01/06/2025-10:00:00");
    server.Answer("01/06/2025-10:01:00");
    Settle(Spawn());
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(prefs().HasKey("TimeSincePaused"));
    EXPECT_EQ(prefs().GetString("currentDate"), "01/06/2025-10:01:00") << "a fresh stamp repairs the save";
}

// With no host set (a player's machine) the device clock answers through the same path, in UTC.
class LocalClock : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // TZ belongs to the whole process, so its old value is copied now and put back in
        // TearDown. An unset variable and one set to nothing are different states, hence the
        // separate flag.
        const char* tz = std::getenv("TZ");
        hadZone = tz != nullptr;
        originalZone = tz ? tz : "";
    }
    void TearDown() override {
        if (hadZone)
            setenv("TZ", originalZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        ServicesTest::TearDown();
    }
    static void SetZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }
    CoinsRewardInternet* Spawn() {
        engine::GameObject* go = nullptr;
        CoinsRewardInternet* c = Build<CoinsRewardInternet>("Coins", &go);
        go->EndBuild();
        c->OnCalculationFinshed.Subscribe([this] { ++finished; });
        return c;
    }
    int finished = 0;
    bool hadZone = false;
    std::string originalZone;
};

TEST_F(LocalClock, AnswersWithTheDeviceTimeInTheServerForm) {
    engine::DeviceClock::SetOverride(engine::DeviceClock::FromUtc(engine::DateTime{2026, 1, 31, 23, 59, 0}));
    CoinsRewardInternet* c = Spawn();
    EXPECT_TRUE(c->_url.empty());
    Step(3);
    EXPECT_EQ(prefs().GetString("currentDate"), "31/01/2026-23:59:00");

    engine::DeviceClock::SetOverride(engine::DeviceClock::FromUtc(engine::DateTime{2026, 2, 1, 0, 1, 0}));
    // Clears the three frames of play so that the two minutes across the month end, 23:59 to
    // 00:01, come out as exactly 120 seconds.
    c->inGameTime = 0;
    rt->SetApplicationFocus(false);
    Step(5, 0.0f);
    EXPECT_EQ(finished, 1);
    EXPECT_FLOAT_EQ(prefs().GetFloat("TimeSincePaused"), 120);
}

TEST_F(LocalClock, TimeZoneAndDaylightSavingChangesBetweenRunsAreNoTimeAway) {
    struct Run {
        const char* zone;
        engine::DateTime utc;
        float away;  // since the run before
    };
    // Tokyo, then New York, then Central Europe either side of its spring change of clocks.
    const Run runs[] = {
        {"JST-9", {2026, 3, 29, 0, 0, 0}, 0},
        {"EST5EDT,M3.2.0,M11.1.0", {2026, 3, 29, 0, 10, 0}, 600},
        {"CET-1CEST,M3.5.0,M10.5.0/3", {2026, 3, 29, 0, 30, 0}, 1200},
        {"CET-1CEST,M3.5.0,M10.5.0/3", {2026, 3, 29, 1, 30, 0}, 3600},
    };
    // Each run measures from the UTC moment of the run before, so the stamps have to outlast the
    // restart. The last two runs stand on either side of 01:00 UTC, when Central European clocks
    // jump an hour: local time goes from 01:30 to 03:30, yet 3600 seconds are expected, not 7200.
    // From Tokyo to New York the local clock even goes back, while ten minutes pass.
    for (const Run& run : runs) {
        SCOPED_TRACE(run.zone);
        Restart();
        SetZone(run.zone);
        engine::DeviceClock::SetOverride(engine::DeviceClock::FromUtc(run.utc));
        prefs().SetFloat("inGameTime", 0);
        finished = 0;
        Spawn();
        Step(5, 0.0f);
        if (run.away == 0) {
            EXPECT_EQ(prefs().GetInt("firstTime"), 1);
            continue;
        }
        ASSERT_EQ(finished, 1);
        EXPECT_FLOAT_EQ(prefs().GetFloat("TimeSincePaused"), run.away);
        EXPECT_EQ(prefs().GetInt("DaysSinceInstall", -1), 0);
    }
}

TEST(TimeServiceSettings, EndpointAddressesStayOnTheirHost) {
    struct Case {
        const char* host;
        const char* url;
    };
    // A host without a scheme gets https, and a trailing slash or an upper-case scheme makes no
    // difference. Plain http is kept for the loopback hosts alone, and the comparison has to cover
    // the entire host, since a longer name can begin with the same digits. A path, a user part or
    // a fragment is refused.
    for (const Case& k : {Case{"", ""}, Case{"time.example.com", "https://time.example.com/_functions/Datetxt"},
                          Case{"https://time.example.com/", "https://time.example.com/_functions/Datetxt"},
                          Case{"HTTPS://time.example.com:8443", "https://time.example.com:8443/_functions/Datetxt"},
                          Case{"http://127.0.0.1:8080", "http://127.0.0.1:8080/_functions/Datetxt"},
                          Case{"http://localhost:1", "http://localhost:1/_functions/Datetxt"},
                          Case{"http://time.example.com", ""},
                          Case{"http://127.0.0.1.evil.example", ""},
                          Case{"ftp://time.example.com", ""},
                          Case{"time.example.com/other?x=1", ""},
                          Case{"user@time.example.com", ""},
                          Case{"time.example.com#frag", ""}}) {
        TimeServiceSettings s;
        s.host = k.host;
        EXPECT_EQ(s.EndpointUrl(), k.url) << k.host;
    }
}

TEST(ServerTimeText, ParsesOnlyTheExactForm) {
    const auto t = ServerTime::Parse("05/03/2024-17:02:09");
    ASSERT_TRUE(t);
    EXPECT_EQ(*t, (engine::DateTime{2024, 3, 5, 17, 2, 9}));
    EXPECT_TRUE(ServerTime::Parse("29/02/2024-00:00:00"));
    EXPECT_TRUE(ServerTime::Parse("05/03/2024-17:02:09\r\n")) << "a line end after the text is tolerated";
    // Fields have a fixed width and the day comes first, so 05/13 asks for month 13. 29 February
    // fails in 2025 and passes in leap year 2024. A leading sign is refused even though general
    // number parsing would take it.
    for (const char* bad : {"", "29/02/2025-00:00:00", "5/3/2024-17:02:09", "05/03/2024 17:02:09", "05/13/2024-17:02:09",
                            "00/03/2024-17:02:09", "05/03/2024-17:60:09", "05/03/2024-17:02:9x", "+5/03/2024-17:02:09",
                            "05/03/2024-17:02:09 extra"})
        EXPECT_FALSE(ServerTime::Parse(bad)) << bad;
    EXPECT_EQ(ServerTime::Format(*t), "05/03/2024-17:02:09");
}

}  // namespace
}  // namespace services_test
