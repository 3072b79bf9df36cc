/*
 * Tests how the shop manager keeps the time of its limited offers: while playing, across launches
 * and after time away. The fixture stores preferences as an earlier run would have left them,
 * launches the offline-time service and then the shop, and reads the packs, their offer objects
 * and the stored keys. Preferences are what one launch hands to the next, so they must be written
 * before Launch. Where time away matters, Settle must follow Launch, because the server's answer
 * arrives over several frames.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/DeviceClock.h"
#include "engine/ui/Graphic.h"
#include "game/state/Prefs.h"
#include "game/state/services/CoinsRewardInternet.h"
#include "game/state/services/ServicesFixture.h"
#include "game/state/services/TimeServer.h"
#include "game/ui/IAPManager.h"

namespace offers_test {
namespace {

using Type = IAPManager::IAP_Type;

// The shop's manager with a few timed packs, beside the offline-time service asking a time server on
// 127.0.0.1 (the settings override points it there).
class OffersTest : public services_test::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // The base fixture has to be set up first, because the port in this address belongs to its
        // server.
        WriteConfig("time_service", R"({"host": "http://127.0.0.1:)" + std::to_string(server.port) + R"("})");
    }

    // How a pack is authored: its full time in seconds, whether it is a remote pack and whether
    // its remote switch is on.
    struct PackDesign {
        Type type;
        float initial;
        bool remote = false;
        bool switchOn = false;
    };

    // A new run: the service, then the shop with its packs and the one-time offer's objects.
    IAPManager* Launch(std::initializer_list<PackDesign> packs) {
        // The offline-time service is built and finished before the shop, and can be left out with
        // withClock.
        engine::GameObject* go = nullptr;
        if (withClock) {
            clock = Build<CoinsRewardInternet>("CoinsRewardInternet", &go);
            go->EndBuild();
        }
        shop = Build<IAPManager>("Shop", &go);
        oneTimeOffer = rt->CreateGameObject("OneTimeOffer");
        shop->OneTimeOffer = oneTimeOffer;
        engine::GameObject* t = rt->CreateGameObjectForBuild("Timer");
        shop->OneTimeOfferTimer = t->AddComponent<engine::Text>();
        t->EndBuild();
        for (const PackDesign& d : packs) {
            // The records are filled in before the shop's EndBuild below, so the manager starts
            // with its packs already described.
            IAPManager::IAP_INFO& r = shop->GetIAPInfo(d.type);
            r.ID = std::string(IAPManager::ToString(d.type));
            r.isTimerPack = true;
            r.isRemotePack = d.remote;
            r.packInitialTime = d.initial;
            r.PackTimerActive = true;
            r.RemotePackActive = d.switchOn;
            r.PackOffer = rt->CreateGameObject(r.ID + "Offer");
            r.PackOffer->SetActive(false);  // as the content places them
        }
        go->EndBuild();
        // A frame of zero length lets the start-up work run without taking time off a pack, so a
        // fresh 600 s pack still reads exactly 600.
        Step(1, 0);
        return shop;
    }

    // Frames with no game time until the offline-time calculation has been answered and handled.
    void Settle() {
        // Gives up after 400 rounds of at least 1 ms each. The i > 2 condition demands four frames
        // before quiet is believed, since nothing may be pending yet in the first ones. It reads
        // clock, so withClock must be true.
        for (int i = 0; i < 400; ++i) {
            Step(1, 0.0f);
            if (engine::HttpClient::Instance().PendingCount() == 0 && !clock->CalculationInFlight() && i > 2) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        FAIL() << "requests did not settle";
    }

    // A later launch whose last save was stamped at `stamp` and the server now answers `now`.
    void Away(const char* stamp, const char* now) {
        // The time away is the server's answer minus this stamp, and the keys below describe a
        // player who has launched before. Call it before Launch, which starts the service that
        // reads them.
        prefs().SetString("currentDate", stamp);
        prefs().SetString("firstDate", "01/06/2025-00:00:00");
        prefs().SetInt("firstTime", 1);
        prefs().SetFloat("inGameTime", 0);
        server.Answer(now);
    }

    IAPManager::IAP_INFO* Pack(Type type) { return &shop->GetIAPInfo(type); }
    bool Shown(Type type) { return Pack(type)->PackOffer->activeSelf(); }
    // The fallback of -99 means no stored key, which keeps it apart from the -10 of a pack that
    // ran out.
    float Stored(Type type) { return prefs().GetFloat(std::string(IAPManager::ToString(type)) + "TimeLeft", -99); }
    void Bought(Type type) { prefs().SetInt("IAP_BOUGHT" + std::string(IAPManager::ToString(type)), 1); }

    services_test::TimeServer server;
    bool withClock = true;
    CoinsRewardInternet* clock = nullptr;
    IAPManager* shop = nullptr;
    engine::GameObject* oneTimeOffer = nullptr;
};

TEST_F(OffersTest, TheFirstLaunchGivesTheOneTimeOfferForTwoHoursOnlyOnce) {
    Launch({});
    EXPECT_TRUE(shop->oneTimeOfferActive);
    EXPECT_TRUE(oneTimeOffer->activeSelf());
    // Two hours are 2 x 3600 = 7200 s.
    EXPECT_FLOAT_EQ(prefs().GetFloat("oneTimeOffer_TimeLeft"), 7200);
    EXPECT_EQ(prefs().GetInt("firstTimeOffer"), 1);

    // The countdown shows hours that never wrap, and it ends the offer at zero.
    Step(25, 0.02f);
    // 25 frames of 0.02 s take off 0.5 s, and the 7199.5 s left are shown with the fraction
    // dropped.
    EXPECT_EQ(shop->OneTimeOfferTimer->text(), "01:59:59");
    shop->oneTimeOffer_TimeLeft = 0.01f;
    Step();
    EXPECT_FALSE(shop->oneTimeOfferActive);
    EXPECT_FALSE(oneTimeOffer->activeSelf());
    EXPECT_FLOAT_EQ(prefs().GetFloat("oneTimeOffer_TimeLeft", -1), 0);

    // The preferences survive the restart, so firstTimeOffer is still 1 and the gift is not
    // repeated.
    Restart();
    Launch({});
    EXPECT_FALSE(shop->oneTimeOfferActive) << "a later launch with no time left starts nothing by itself";
    EXPECT_FALSE(oneTimeOffer->activeSelf());
}

TEST_F(OffersTest, TimerPacksLoadAsTheirSavedTimeAndRemoteSwitchSay) {
    struct Case {
        const char* name;
        bool remote, switchOn, bought;
        float stored;  // -99: never stored
        bool active, shown;
        float timeLeft;
        bool boughtAfter;
    };
    // A stored -10 marks a pack that ran out. An ordinary pack then restarts at 600, while a
    // remote one stays off. A remote pack whose switch is off still uses up its remaining time,
    // and only once that is over is its bought mark removed, so that it can be sold again.
    const Case cases[] = {
        {"fresh pack", false, false, false, -99, true, true, 600, false},
        {"pack with time left", false, false, false, 120, true, true, 120, false},
        {"pack that ran out restarts", false, false, false, -10, true, true, 600, false},
        {"bought pack stays hidden", false, false, true, 120, true, false, 120, true},
        {"remote on, fresh", true, true, false, -99, true, true, 600, false},
        {"remote on, ran out stays off", true, true, false, -10, false, false, -10, false},
        {"remote on, bought", true, true, true, 50, false, false, 50, true},
        {"remote off finishes its time", true, false, false, 50, true, true, 50, false},
        {"remote off and over: buyable again", true, false, true, -10, false, false, 0, false},
    };
    withClock = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty store, or the time and bought keys of the case before
        // would leak in. The firstTimeOffer mark keeps the first-launch gift out of the way.
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
        prefs().SetInt("firstTimeOffer", 1);
        if (c.stored != -99) prefs().SetFloat("halloweenEventTimeLeft", c.stored);
        if (c.bought) Bought(Type::halloweenEvent);
        Restart();
        Launch({{Type::halloweenEvent, 600, c.remote, c.switchOn}});
        const IAPManager::IAP_INFO* pack = Pack(Type::halloweenEvent);
        EXPECT_EQ(pack->PackTimerActive, c.active);
        // The list of running timers holds the pack exactly when its timer is active, also for a
        // bought pack that stays hidden.
        EXPECT_EQ(shop->IAP_Timer_Packs.size(), c.active ? 1u : 0u);
        EXPECT_FLOAT_EQ(pack->packTimeLeft, c.timeLeft);
        EXPECT_EQ(Shown(Type::halloweenEvent), c.shown);
        EXPECT_EQ(prefs().HasKey("IAP_BOUGHThalloweenEvent"), c.boughtAfter);
    }
}

TEST_F(OffersTest, APackRunsOutHiddenThenRestartsAtItsFullTimeAtTheNextLoad) {
    prefs().SetInt("firstTimeOffer", 1);
    // Less than the 10 x 0.02 = 0.2 s played below, so this pack runs out on the way while the
    // other drops from 900 to 899.8.
    prefs().SetFloat("starterPackTimeLeft", 0.1f);
    Launch({{Type::starterPack, 600}, {Type::limitedPack, 900}});
    EXPECT_EQ(shop->GetFormattedTimeLeft(Type::limitedPack), "00:15:00");
    Step(10, 0.02f);
    EXPECT_FLOAT_EQ(Pack(Type::starterPack)->packTimeLeft, -10);
    EXPECT_FALSE(Shown(Type::starterPack));
    EXPECT_FLOAT_EQ(Stored(Type::starterPack), -10) << "every frame writes the time key";
    EXPECT_NEAR(Stored(Type::limitedPack), 899.8f, 1e-3f);
    EXPECT_EQ(shop->GetFormattedTimeLeft(Type::starterPack), "00:00:00");
    // This one was not set up as a timer pack, so it has no time to format.
    EXPECT_EQ(shop->GetFormattedTimeLeft(Type::oneTimeOffer), "N/A");

    // The time at quit is what the next run finds.
    shop->OnApplicationQuit();
    Restart();
    Launch({{Type::starterPack, 600}, {Type::limitedPack, 900}});
    EXPECT_FLOAT_EQ(Pack(Type::starterPack)->packTimeLeft, 600);
    EXPECT_TRUE(Shown(Type::starterPack));
    EXPECT_NEAR(Pack(Type::limitedPack)->packTimeLeft, 899.8f, 1e-3f);
}

TEST_F(OffersTest, TimeAwayComesOffThePacksAndTheStoredOneTimeOffer) {
    prefs().SetInt("firstTimeOffer", 1);
    // With today already stored as the last login, the daily offer does not replace the one-time
    // offer's time that is checked here.
    prefs().SetString("LastLoginDate", engine::DeviceClock::Format(engine::DeviceClock::LocalNow()));
    prefs().SetFloat("starterPackTimeLeft", 100);
    prefs().SetFloat("limitedPackTimeLeft", 300);
    prefs().SetFloat("oneTimeOffer_TimeLeft", 1000);
    Away("01/06/2025-10:00:00", "01/06/2025-10:04:10");  // 250 s away
    Launch({{Type::starterPack, 600}, {Type::limitedPack, 900}});
    shop->oneTimeOffer_TimeLeft = 900;  // counted down in play; the countdown does not store it
    Settle();
    ASSERT_FLOAT_EQ(prefs().GetFloat("TimeSincePaused"), 250);
    EXPECT_FLOAT_EQ(Pack(Type::starterPack)->packTimeLeft, 600) << "100 s left and 250 s away: a full new offer";
    EXPECT_FLOAT_EQ(Stored(Type::starterPack), 600);
    // 300 s stored less 250 s away.
    EXPECT_FLOAT_EQ(Pack(Type::limitedPack)->packTimeLeft, 50);
    EXPECT_FLOAT_EQ(Stored(Type::limitedPack), 50);
    // The stored 1000 less 250 gives 750. Starting from the 900 in memory would have given 650.
    EXPECT_FLOAT_EQ(shop->oneTimeOffer_TimeLeft, 750) << "from the stored time, not the one shown";
    EXPECT_FLOAT_EQ(prefs().GetFloat("oneTimeOffer_TimeLeft"), 750);

    // More time away than the offer has left ends it.
    shop->OnApplicationQuit();
    Restart();
    // An hour away is 3600 s, more than the 750 s the offer had left, and the result stops at 0
    // instead of going negative.
    Away("01/06/2025-10:04:10", "01/06/2025-11:04:10");
    Launch({{Type::starterPack, 600}, {Type::limitedPack, 900}});
    Settle();
    EXPECT_FALSE(shop->oneTimeOfferActive);
    EXPECT_FALSE(oneTimeOffer->activeSelf());
    EXPECT_FLOAT_EQ(prefs().GetFloat("oneTimeOffer_TimeLeft", -1), 0);
}

TEST_F(OffersTest, TheDailyOfferComesOnTheFirstOfflineEventOfEachNewDay) {
    // A local device time in June 2025. The stored dates below are written month first, so
    // "06/01/2025" is day 1 here.
    const auto at = [](int day, int hour) {
        return *engine::DeviceClock::FromLocal({2025, 6, day, hour, 0, 0});
    };
    struct Case {
        const char* name;
        const char* last;  // nullptr: never stored
        int day, hour;
        bool offer;
    };
    // What counts is the calendar day and not 24 hours: one minute from 23:59 to 00:00 is enough,
    // while fifteen hours within the same day are not. A missing or unreadable date counts as a
    // new day.
    const Case cases[] = {
        {"first day", nullptr, 1, 9, true},
        {"unreadable date", "not a date", 1, 9, true},
        {"same day later", "06/01/2025 08:00:00", 1, 23, false},
        {"next day just after midnight", "06/01/2025 23:59:00", 2, 0, true},
        {"days later", "06/01/2025 08:00:00", 5, 12, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
        prefs().SetInt("firstTimeOffer", 1);
        if (c.last) prefs().SetString("LastLoginDate", c.last);
        // The device clock decides the day, while the 30 s away come from the server's time, so
        // the two are set separately.
        engine::DeviceClock::SetOverride(at(c.day, c.hour));
        Restart();
        Away("01/06/2025-08:00:00", "01/06/2025-08:00:30");
        Launch({});
        Settle();
        EXPECT_EQ(shop->oneTimeOfferActive, c.offer);
        EXPECT_EQ(oneTimeOffer->activeSelf(), c.offer);
        if (c.offer) {
            const float t = prefs().GetFloat("oneTimeOffer_TimeLeft");
            // The length varies from one offer to the next, so only its range is checked: from one
            // hour up to a second short of three.
            EXPECT_GE(t, 3600);
            EXPECT_LE(t, 10799);
            EXPECT_FLOAT_EQ(t, std::floor(t)) << "a whole number of seconds";
            // The offer stamps the current day, which keeps a later event on the same day from
            // giving another.
            EXPECT_EQ(prefs().GetString("LastLoginDate"), engine::DeviceClock::Format(engine::DeviceClock::LocalNow()));
        } else {
            EXPECT_EQ(prefs().GetString("LastLoginDate"), c.last);
        }
    }
}

TEST(OfferTimeText, TheOneTimeOffersClockKeepsCountingHoursPastADay) {
    // 90061 s are 25 h, 1 min and 1 s, and the hours are not cut at 24. Fractions are dropped, so
    // 86399.9 does not round up to a full day, and a negative time shows as zero.
    const std::pair<float, const char*> cases[] = {
        {90061, "25:01:01"}, {3725, "01:02:05"}, {86399.9f, "23:59:59"}, {0, "00:00:00"}, {-10, "00:00:00"}};
    engine::Text label;
    for (const auto& [seconds, text] : cases) {
        IAPManager::UpdateTimerText(seconds, &label);
        EXPECT_EQ(label.text(), text) << seconds;
    }
}

}  // namespace
}  // namespace offers_test
