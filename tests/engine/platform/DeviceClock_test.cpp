/*
 * Pins down how the clock converts between time points and calendar fields, how it formats and
 * parses text, and how its override freezes it. Time points are built from UTC fields through At,
 * so the expected values do not depend on the machine's zone. Tests that look at local time hold a
 * ZoneGuard, which swaps the process-wide TZ and, when it goes, also lifts the clock override, so
 * a test that stops early leaks neither into the next.
 */
#include "engine/platform/DeviceClock.h"

#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

namespace engine {
namespace {

using namespace std::chrono;

// Sets TZ for one test and restores it afterwards.
class ZoneGuard {
public:
    explicit ZoneGuard(const char* zone) {
        // Copied at once because setenv may invalidate the pointer from getenv. If TZ was unset,
        // saved stays empty, which tells the destructor to remove the variable.
        if (const char* old = std::getenv("TZ")) saved = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ZoneGuard() {
        if (saved.empty())
            ::unsetenv("TZ");
        else
            ::setenv("TZ", saved.c_str(), 1);
        ::tzset();
        DeviceClock::SetOverride(std::nullopt);
    }
    ZoneGuard(const ZoneGuard&) = delete;
    ZoneGuard& operator=(const ZoneGuard&) = delete;

private:
    std::string saved;
};

DeviceClock::TimePoint At(const DateTime& utc) { return DeviceClock::FromUtc(utc); }

TEST(DeviceClock, OverrideFreezesNowInBothViews) {
    // POSIX zone strings count hours west of Greenwich as positive, hence the minus sign for a
    // zone to the east.
    const ZoneGuard zone("JST-9");  // nine hours ahead of UTC, no daylight saving
    const auto moment = At({2024, 3, 5, 17, 2, 9, 250});
    DeviceClock::SetOverride(moment);
    EXPECT_EQ(DeviceClock::Now(), moment);
    EXPECT_EQ(DeviceClock::UtcNow(), (DateTime{2024, 3, 5, 17, 2, 9, 250}));
    EXPECT_EQ(DeviceClock::LocalNow(), (DateTime{2024, 3, 6, 2, 2, 9, 250}));  // past midnight locally
    DeviceClock::SetOverride(std::nullopt);
    // The two clocks are read one after the other, so they can differ slightly; the tolerance
    // still rules out the frozen 2024 moment.
    EXPECT_LT(abs(DeviceClock::Now() - system_clock::now()), 5s);
}

TEST(DeviceClock, UtcConversionsRoundTrip) {
    // The 1969 case lies 500 ms before the epoch, so its count is negative and must round down to
    // the previous day, not toward zero. The 2038 case is 2^31 seconds, one more than a signed
    // 32-bit count can hold.
    const DateTime cases[] = {
        {1970, 1, 1, 0, 0, 0, 0},    {2024, 2, 29, 23, 59, 59, 999}, {2023, 12, 31, 23, 59, 59, 0},
        {1969, 12, 31, 23, 59, 59, 500}, {2038, 1, 19, 3, 14, 8, 0},
    };
    for (const DateTime& c : cases) EXPECT_EQ(DeviceClock::ToUtc(DeviceClock::FromUtc(c)), c) << c.year;
    EXPECT_EQ(DeviceClock::FromUtc({1970, 1, 2}).time_since_epoch(), 24h);
}

TEST(DeviceClock, LocalConversionsFollowTheZone) {
    const ZoneGuard zone("JST-9");
    // 20:00 plus nine hours is 05:00 the next day, which carries through day, month and year at
    // once.
    const auto moment = At({2024, 12, 31, 20, 0, 0, 0});
    const DateTime local = DeviceClock::ToLocal(moment);
    EXPECT_EQ(local, (DateTime{2025, 1, 1, 5, 0, 0, 0}));
    EXPECT_EQ(DeviceClock::FromLocal(local), moment);
    // An impossible date gives an empty result instead of rolling over into March.
    EXPECT_FALSE(DeviceClock::FromLocal({2025, 2, 30, 0, 0, 0, 0}).has_value());
}

TEST(DeviceClock, FormatAndParseTheDefaultText) {
    const DateTime t{2024, 3, 5, 7, 2, 9, 0};
    EXPECT_EQ(DeviceClock::Format(t), "03/05/2024 07:02:09");
    EXPECT_EQ(DeviceClock::Parse("03/05/2024 07:02:09"), t);
    EXPECT_EQ(DeviceClock::Parse("02/29/2024 23:59:59"), (DateTime{2024, 2, 29, 23, 59, 59, 0}));
    // The millisecond part is not written.
    EXPECT_EQ(DeviceClock::Parse(DeviceClock::Format({2024, 1, 2, 3, 4, 5, 678})), (DateTime{2024, 1, 2, 3, 4, 5, 0}));
}

TEST(DeviceClock, ParseRefusesMalformedText) {
    const char* bad[] = {
        "",
        "02/29/2023 10:00:00",   // not a leap year
        "13/01/2024 10:00:00",   // month 13
        "00/10/2024 10:00:00",   // month 0
        "01/32/2024 10:00:00",   // day 32
        "01/01/2024 24:00:00",   // hour 24
        "01/01/2024 10:60:00",   // minute 60
        "01/01/2024 10:00:60",   // second 60
        "-1/01/2024 10:00:00",   // sign
        "01/01/2024-10:00:00",   // wrong separator
        "2024-01-01 10:00:00",   // another format
        "01/01/2024 10:00:00 ",  // trailing text
        "1/1/2024 10:00:00",     // missing padding
        "0a/01/2024 10:00:00",   // letters
    };
    for (const char* text : bad) EXPECT_FALSE(DeviceClock::Parse(text).has_value()) << '"' << text << '"';
}

TEST(DeviceClock, DateDropsTheTimeOfDay) {
    const DateTime t{2024, 3, 5, 7, 2, 9, 10};
    EXPECT_EQ(t.Date(), (DateTime{2024, 3, 5, 0, 0, 0, 0}));
    EXPECT_LT(t.Date(), (DateTime{2024, 3, 6}));
    // December is a later month than March, so this holds only if the year is compared first.
    EXPECT_LT((DateTime{2023, 12, 31, 23, 59}).Date(), t.Date());
}

}  // namespace
}  // namespace engine
