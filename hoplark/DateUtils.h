#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace hoplark {

// A local date and time without a zone, to the second.
using HLDateTime = std::chrono::local_seconds;

class DateUtils {
public:
    // Invariant culture text first; otherwise a warning and the device culture's forms
    // (day first, or ISO). Throws std::invalid_argument when neither reads it.
    static HLDateTime ConvertInvariant(std::string_view text);
    // The invariant culture's default form: "MM/dd/yyyy HH:mm:ss".
    static std::string ToInvariantString(HLDateTime t);

    // The device's local date and time; tests put a clock of their own in its place.
    static HLDateTime Now();
    static void SetNowProvider(std::function<HLDateTime()> provider);

    static HLDateTime Make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
};

}  // namespace hoplark
