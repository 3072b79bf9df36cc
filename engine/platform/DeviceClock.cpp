/*
 * Converts between system-clock time points and calendar fields, in local time and UTC, and turns
 * the fields into fixed-layout text and back. Now() looks first in one process-wide override slot,
 * so LocalNow and UtcNow follow an override as well. Milliseconds are kept apart from the C
 * library's whole-second calls and joined again afterwards; the text form drops them.
 */
#include "engine/platform/DeviceClock.h"

#include <charconv>
#include <cstdio>
#include <ctime>

namespace engine {

namespace {

using namespace std::chrono;

// Kept inside a function so that it exists at first use, even from the initialiser of another
// static.
std::optional<DeviceClock::TimePoint>& OverrideSlot() {
    static std::optional<DeviceClock::TimePoint> now;
    return now;
}

DateTime FromTm(const std::tm& tm, int millisecond) {
    // tm counts years from 1900 and months from 0, so 124 and 0 become January 2024.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millisecond};
}

// Splits a time point into whole seconds (floored, also before 1970) and milliseconds.
std::pair<std::time_t, int> Split(DeviceClock::TimePoint t) {
    // A quarter second before 1970 splits into -1 s and 750 ms; plain truncation would give 0 s
    // and -250 ms.
    const auto secs = floor<seconds>(t);
    const auto ms = duration_cast<milliseconds>(t - secs).count();
    return {static_cast<std::time_t>(secs.time_since_epoch().count()), static_cast<int>(ms)};
}

// Reads exactly `width` digits at `pos`.
std::optional<int> Digits(std::string_view text, std::size_t pos, std::size_t width) {
    if (pos + width > text.size()) return std::nullopt;
    int value = 0;
    const char* first = text.data() + pos;
    const auto [end, ec] = std::from_chars(first, first + width, value);
    // from_chars stops at the first character it cannot use, so "1x" leaves end short of the field
    // and fails.
    if (ec != std::errc() || end != first + width) return std::nullopt;
    return value;
}

}  // namespace

bool DateTime::IsValid() const {
    // Ranges come first because the casts below would turn a negative month or day into a large
    // unsigned number.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return false;
    const year_month_day ymd{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                             std::chrono::day(static_cast<unsigned>(day))};
    // ok() refuses days the month does not have, such as 30 February.
    return ymd.ok() && hour >= 0 && hour < 24 && minute >= 0 && minute < 60 &&
           second >= 0 && second < 60 && millisecond >= 0 && millisecond < 1000;
}

DeviceClock::TimePoint DeviceClock::Now() { return OverrideSlot().value_or(system_clock::now()); }

void DeviceClock::SetOverride(std::optional<TimePoint> now) { OverrideSlot() = now; }

DateTime DeviceClock::ToLocal(TimePoint t) {
    const auto [secs, ms] = Split(t);
    std::tm tm{};
    localtime_r(&secs, &tm);
    return FromTm(tm, ms);
}

DateTime DeviceClock::ToUtc(TimePoint t) {
    const auto [secs, ms] = Split(t);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    return FromTm(tm, ms);
}

DeviceClock::TimePoint DeviceClock::FromUtc(const DateTime& utc) {
    const sys_days date = year_month_day{std::chrono::year(utc.year), std::chrono::month(static_cast<unsigned>(utc.month)),
                                         std::chrono::day(static_cast<unsigned>(utc.day))};
    return time_point_cast<system_clock::duration>(date + hours(utc.hour) + minutes(utc.minute) +
                                                   seconds(utc.second) + milliseconds(utc.millisecond));
}

std::optional<DeviceClock::TimePoint> DeviceClock::FromLocal(const DateTime& local) {
    if (!local.IsValid()) return std::nullopt;
    std::tm tm{};
    tm.tm_year = local.year - 1900;
    tm.tm_mon = local.month - 1;
    tm.tm_mday = local.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_sec = local.second;
    tm.tm_isdst = -1;  // let the zone rules decide
    const std::time_t secs = std::mktime(&tm);
    if (secs == static_cast<std::time_t>(-1) && !(tm.tm_year == 69 && tm.tm_mon == 11 && tm.tm_mday == 31))
        return std::nullopt;
    // mktime works in whole seconds, so the milliseconds are added back here.
    return time_point_cast<system_clock::duration>(system_clock::from_time_t(secs) + milliseconds(local.millisecond));
}

std::string DeviceClock::Format(const DateTime& t) {
    char text[40];
    // A valid date takes 19 characters; with fields out of range snprintf cuts the text to fit the
    // buffer.
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", t.month, t.day, t.year, t.hour, t.minute,
                  t.second);
    return text;
}

std::optional<DateTime> DeviceClock::Parse(std::string_view text) {
    // MM/dd/yyyy HH:mm:ss
    if (text.size() != 19 || text[2] != '/' || text[5] != '/' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    // The separators checked above sit at 2, 5, 10, 13 and 16, which fixes where each field
    // starts.
    const auto month = Digits(text, 0, 2), day = Digits(text, 3, 2), year = Digits(text, 6, 4);
    const auto hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
    if (!month || !day || !year || !hour || !minute || !second) return std::nullopt;
    const DateTime t{*year, *month, *day, *hour, *minute, *second, 0};
    // Text of the right shape can still name no real date, such as "02/30/2024 10:00:00".
    if (!t.IsValid()) return std::nullopt;
    return t;
}

}  // namespace engine
