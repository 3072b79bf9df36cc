/*
 * Converts between the time endpoint's text stamp and a date, measures the seconds between two
 * dates, and chooses where a stamp comes from. FromSettings takes the device clock when the host
 * is empty or EndpointUrl refuses it, and the HTTP endpoint otherwise. The local source writes its
 * answer with Format, so Parse can read it like the endpoint's.
 */
#include "game/state/services/ServerTime.h"

#include <cctype>
#include <chrono>
#include <cstdio>

#include "engine/core/Log.h"

namespace {

// Builds the number digit by digit: "2024" gives 2, 20, 202, 2024. Signs and spaces fail. There is
// no bounds check, so the caller must know that at + count fits, as Parse does after its length
// test.
bool Digits(std::string_view s, std::size_t at, std::size_t count, int& out) {
    out = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        const char c = s[i];
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Only s is lowered, so the prefix must be given in lower case. The cast matters because tolower
// is undefined for negative char values.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// Host names, IPv4 and bracketed IPv6 literals with an optional port: nothing that could add a path,
// a query, credentials or a second address.
bool PlainHost(std::string_view host) {
    if (host.empty() || host.size() > 253) return false;
    for (const char c : host) {
        const bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' ||
                        c == '[' || c == ']';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

std::optional<engine::DateTime> ServerTime::Parse(std::string_view text) {
    const std::string_view s = Trim(text);
    // In "05/03/2024-14:07:09" the slashes sit at 2 and 5, the dash at 10 and the colons at 13 and
    // 16. The length is tested first, which makes these indexes valid.
    if (s.size() != 19 || s[2] != '/' || s[5] != '/' || s[10] != '-' || s[13] != ':' || s[16] != ':')
        return std::nullopt;
    engine::DateTime t;
    if (!Digits(s, 0, 2, t.day) || !Digits(s, 3, 2, t.month) || !Digits(s, 6, 4, t.year) ||
        !Digits(s, 11, 2, t.hour) || !Digits(s, 14, 2, t.minute) || !Digits(s, 17, 2, t.second))
        return std::nullopt;
    // Digits cannot yield a negative number, so upper bounds are enough for the time fields.
    if (t.year < 1 || t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
    const std::chrono::year_month_day ymd{std::chrono::year(t.year), std::chrono::month(unsigned(t.month)),
                                          std::chrono::day(unsigned(t.day))};
    // Checks the day against its month and year: 29/02/2024 passes, 29/02/2023 does not.
    if (!ymd.ok()) return std::nullopt;
    return t;
}

std::string ServerTime::Format(const engine::DateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d-%02d:%02d:%02d", t.day, t.month, t.year, t.hour, t.minute,
                  t.second);
    return buf;
}

// Counting whole days first carries the difference across months and years: 31/12/2023-23:59:50 to
// 01/01/2024-00:00:10 is 86400 + 10 - 86390 = 20 seconds.
int64_t ServerTime::SecondsBetween(const engine::DateTime& from, const engine::DateTime& to) {
    const auto seconds = [](const engine::DateTime& t) {
        const std::chrono::sys_days day{std::chrono::year_month_day{
            std::chrono::year(t.year), std::chrono::month(unsigned(t.month)), std::chrono::day(unsigned(t.day))}};
        return int64_t{day.time_since_epoch().count()} * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
    };
    return seconds(to) - seconds(from);
}

bool TimeServiceSettings::IsLoopbackHost(std::string_view hostAndPort) {
    std::string_view host = hostAndPort;
    // IPv6 literals contain colons themselves, so the port is cut after the bracket: "[::1]:8080"
    // becomes "[::1]".
    if (host.starts_with("[")) {
        host = host.substr(0, host.find(']') == std::string_view::npos ? host.size() : host.find(']') + 1);
        return host == "[::1]";
    }
    host = host.substr(0, host.find(':'));
    return host == "127.0.0.1" || host == "localhost";
}

std::string TimeServiceSettings::EndpointUrl() const {
    const std::string_view h = Trim(host);
    if (h.empty()) return {};
    std::string_view bare = h;
    bool secure = true;
    if (StartsWithNoCase(h, "https://")) {
        bare = h.substr(8);
    } else if (StartsWithNoCase(h, "http://")) {
        bare = h.substr(7);
        secure = false;
    } else if (h.find("://") != std::string_view::npos) {
        return {};
    }
    while (bare.ends_with("/")) bare.remove_suffix(1);
    // Runs after the scheme and trailing slashes are gone, so a slash still present means a path
    // and is refused.
    if (!PlainHost(bare)) return {};
    // Plain HTTP only reaches this machine (tests, a developer's stand-in).
    if (!secure && !IsLoopbackHost(bare)) return {};
    return std::string(secure ? "https://" : "http://") + std::string(bare) + path;
}

std::unique_ptr<TimeSource> TimeSource::FromSettings(const TimeServiceSettings& settings) {
    if (settings.host.empty()) return std::make_unique<LocalTimeSource>();
    std::string url = settings.EndpointUrl();
    if (url.empty()) {
        engine::Log::Error("Time service: the host setting is not an acceptable address; using the device clock.");
        return std::make_unique<LocalTimeSource>();
    }
    return std::make_unique<HttpTimeSource>(std::move(url), settings.timeoutSeconds);
}

void HttpTimeSource::Request(Callback callback) {
    engine::HttpClient::Instance().Get(url, {{"Accept", "text/plain"}}, timeout, std::move(callback));
}

void LocalTimeSource::Request(Callback callback) {
    engine::HttpResponse r;
    r.ok = true;
    r.statusCode = 200;
    // UTC: a change of time zone or daylight saving between runs is no time away.
    r.body = ServerTime::Format(engine::DeviceClock::UtcNow());
    // Runs before Request returns, so the caller must have its own state ready before asking.
    callback(r);
}
