#pragma once
#include <chrono>
#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A calendar date and wall-clock time, without a time zone of its own.
struct DateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    auto operator<=>(const DateTime&) const = default;
    DateTime Date() const { return {year, month, day}; }  // midnight of the same day
    bool IsValid() const;
};

// The device's clock, local and UTC, with an override so tests can set "now".
class DeviceClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static TimePoint Now();
    static DateTime LocalNow() { return ToLocal(Now()); }
    static DateTime UtcNow() { return ToUtc(Now()); }

    static DateTime ToLocal(TimePoint t);
    static DateTime ToUtc(TimePoint t);
    static TimePoint FromUtc(const DateTime& utc);  // fields must be valid
    // Empty when the local time does not exist or the fields are invalid.
    static std::optional<TimePoint> FromLocal(const DateTime& local);

    // Freezes Now() at a moment; nullopt goes back to the system clock.
    static void SetOverride(std::optional<TimePoint> now);

    // The device's default date-time text, "MM/dd/yyyy HH:mm:ss", the same whatever the user's
    // locale so stored dates always read back.
    static std::string Format(const DateTime& t);
    static std::optional<DateTime> Parse(std::string_view text);
};

}  // namespace engine
