/*
 * Reads and writes date texts and supplies the current local time. Both parsers match a regular
 * expression and hand the numbers to Build, which alone decides whether they form a real date.
 * ConvertInvariant tries month first and then day first, so an ambiguous text is taken as month
 * first. Now and SetNowProvider share one replaceable clock behind a mutex.
 */
#include "hoplark/DateUtils.h"

#include <cstdio>
#include <mutex>
#include <optional>
#include <regex>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/platform/DeviceClock.h"

namespace hoplark {
namespace {

using namespace std::chrono;

struct Clock {
    std::mutex mutex;
    std::function<HLDateTime()> provider;
};
// A function-local static is built on first use, so the clock is ready even for calls made during
// static initialization.
Clock& C() {
    static Clock c;
    return c;
}

// Impossible dates give nullopt instead of rolling over: 29 February 2023 is refused, and so is
// hour 24.
std::optional<HLDateTime> Build(int y, int mo, int d, int h, int mi, int s) {
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    if (!ymd.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return std::nullopt;
    return local_days{ymd} + hours{h} + minutes{mi} + seconds{s};
}

// 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15. An hour outside 1 to 12 beside a marker
// gives -1, which Build then rejects.
int ToHour12(int h, const std::string& ampm) {
    if (ampm.empty()) return h;
    if (h < 1 || h > 12) return -1;
    const bool pm = ampm[0] == 'P' || ampm[0] == 'p';
    return (h % 12) + (pm ? 12 : 0);
}

// Month first, as the invariant culture writes; ISO is read by it too.
std::optional<HLDateTime> ParseInvariant(const std::string& t) {
    static const std::regex mdy(R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?(?:\s*([AaPp][Mm]))?)?\s*$)");
    static const std::regex iso(R"(^\s*(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2}))?)?\s*$)");
    std::smatch m;
    // A group that did not match counts as 0, so a date without a time means midnight.
    const auto num = [&](int i) { return m[i].matched ? std::stoi(m[i].str()) : 0; };
    if (std::regex_match(t, m, mdy)) return Build(num(3), num(1), num(2), ToHour12(num(4), m[7].str()), num(5), num(6));
    if (std::regex_match(t, m, iso)) return Build(num(1), num(2), num(3), num(4), num(5), num(6));
    return std::nullopt;
}

// Day first, the usual device form outside the United States.
std::optional<HLDateTime> ParseDeviceCulture(const std::string& t) {
    static const std::regex dmy(R"(^\s*(\d{1,2})[/.\-](\d{1,2})[/.\-](\d{4})(?:[\s\-]+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)");
    std::smatch m;
    const auto num = [&](int i) { return m[i].matched ? std::stoi(m[i].str()) : 0; };
    if (std::regex_match(t, m, dmy)) return Build(num(3), num(2), num(1), num(4), num(5), num(6));
    return std::nullopt;
}

}  // namespace

HLDateTime DateUtils::ConvertInvariant(std::string_view text) {
    const std::string t(text);
    // "05/04/2024" is 4 May here. "13/05/2024" fits the pattern but has no month 13, so it falls
    // through to the day-first parser and becomes 13 May.
    if (auto v = ParseInvariant(t)) return *v;
    engine::Log::Warning("Current date is not stored with InvariantCulture format!");
    if (auto v = ParseDeviceCulture(t)) return *v;
    throw std::invalid_argument("String '" + t + "' was not recognized as a valid DateTime.");
}

std::string DateUtils::ToInvariantString(HLDateTime t) {
    // floor rounds towards the past, so the time of day stays non-negative for dates before 1970
    // too.
    const local_days d = floor<days>(t);
    const year_month_day ymd{d};
    const hh_mm_ss<seconds> hms{t - d};
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%02u/%02u/%04d %02d:%02d:%02d", static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()), static_cast<int>(ymd.year()), static_cast<int>(hms.hours().count()),
                  static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
    return buf;
}

HLDateTime DateUtils::Now() {
    {
        std::lock_guard lock(C().mutex);
        // The provider runs with the mutex held, so it must not call Now or SetNowProvider itself.
        if (C().provider) return C().provider();
    }
    const engine::DateTime t = engine::DeviceClock::LocalNow();  // honours the engine's clock override
    // A leap second would arrive as 60, which Build refuses; capping it at 59 keeps Make from
    // throwing.
    return Make(t.year, t.month, t.day, t.hour, t.minute, std::min(t.second, 59));
}

void DateUtils::SetNowProvider(std::function<HLDateTime()> provider) {
    std::lock_guard lock(C().mutex);
    C().provider = std::move(provider);
}

HLDateTime DateUtils::Make(int y, int mo, int d, int h, int mi, int s) {
    if (auto v = Build(y, mo, d, h, mi, s)) return *v;
    throw std::invalid_argument("invalid date");
}

}  // namespace hoplark
