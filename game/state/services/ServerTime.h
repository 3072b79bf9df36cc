#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/DeviceClock.h"
#include "engine/platform/HttpClient.h"

// The time endpoint's answer form "dd/MM/yyyy-HH:mm:ss", read strictly: anything else (a portal's
// HTML, an empty body, a date that does not exist) is no stamp.
struct ServerTime {
    static std::optional<engine::DateTime> Parse(std::string_view text);
    static std::string Format(const engine::DateTime& t);
    // Whole seconds from `from` to `to` (negative when `to` is earlier); both must be valid.
    static int64_t SecondsBetween(const engine::DateTime& from, const engine::DateTime& to);
};

// Where the time service lives; the host is a setting, empty on a player's machine.
struct TimeServiceSettings {
    std::string host;  // "time.example.com[:port]", "https://..." or, to this machine only, "http://127.0.0.1:port"
    float timeoutSeconds = 10;

    template <class V>
    void Reflect(V& v) {
        v("host", host);
        v("timeoutSeconds", timeoutSeconds);
    }

    static constexpr const char* path = "/_functions/Datetxt";
    // The endpoint address, or empty when the host is missing or not acceptable.
    std::string EndpointUrl() const;
    static bool IsLoopbackHost(std::string_view hostAndPort);
};

// Answers a time request; the HTTP one asks the studio's endpoint, the local one reads the device clock
// (in UTC) in the endpoint's own text, so both take the same path through the game.
class TimeSource {
public:
    using Callback = std::function<void(const engine::HttpResponse&)>;
    virtual ~TimeSource() = default;
    // The callback runs once, from the frame loop's poll or at once for the local source.
    virtual void Request(Callback callback) = 0;

    // The HTTP source when the settings name an acceptable host, else the local one.
    static std::unique_ptr<TimeSource> FromSettings(const TimeServiceSettings& settings);
};

class HttpTimeSource final : public TimeSource {
public:
    HttpTimeSource(std::string url, float timeoutSeconds) : url(std::move(url)), timeout(timeoutSeconds) {}
    void Request(Callback callback) override;

private:
    std::string url;
    float timeout;
};

class LocalTimeSource final : public TimeSource {
public:
    void Request(Callback callback) override;
};
