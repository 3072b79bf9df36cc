/*
 * Turns numbers into menu text. FormatNumber picks a path by the format's first letter: fixed and
 * whole numbers go through snprintf, the rest through FloatText. Infinite and NaN values skip the
 * format.
 */
#include "game/state/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

int Precision(std::string_view format, int fallback) {
    if (format.size() <= 1) return fallback;
    int digits = 0;
    const auto [ptr, ec] = std::from_chars(format.data() + 1, format.data() + format.size(), digits);
    // Trailing text or more than 15 digits gives the fallback, so "F16" reads as 2 digits.
    if (ec != std::errc{} || ptr != format.data() + format.size() || digits < 0 || digits > 15) return fallback;
    return digits;
}

std::string Fixed(double value, int digits) {
    // The largest double has 309 whole digits; with sign, point and 15 decimals that is 326
    // characters, so 400 suffice.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", digits, value);
    std::string text = buffer;
    if (text.starts_with("-") && text.find_first_not_of("0.", 1) == std::string::npos) {
        text.erase(0, 1);  // no negative zero in menus
    }
    return text;
}

std::string Grouped(std::string text) {
    const size_t start = text.starts_with('-') ? 1 : 0;
    size_t end = text.find('.');
    if (end == std::string::npos) end = text.size();
    // Works from the right so that earlier positions stay valid: 1234567.50 becomes 1234,567.50,
    // then 1,234,567.50.
    for (size_t i = end; i > start + 3; i -= 3) text.insert(i - 3, ",");
    return text;
}

}  // namespace

std::string FloatText(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    const auto fmt = std::fabs(value) < 1e15f ? std::chars_format::fixed : std::chars_format::scientific;
    const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, fmt);
    return ec == std::errc{} ? std::string(buffer, ptr) : std::string("0");
}

std::string FormatNumber(double value, std::string_view format) {
    if (!std::isfinite(value)) return FloatText(static_cast<float>(value));
    // Clears the ASCII case bit, so "f1" works like "F1".
    const char kind = format.empty() ? 'G' : static_cast<char>(format[0] & ~0x20);
    switch (kind) {
    case 'F': return Fixed(value, Precision(format, 2));
    case 'N': return Grouped(Fixed(value, Precision(format, 2)));
    case 'D': return Fixed(std::trunc(value), 0);
    default: return FloatText(static_cast<float>(value));
    }
}
