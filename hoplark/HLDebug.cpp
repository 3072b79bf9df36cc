/*
 * Turns a colour into hex text and wraps log messages in a colour tag built from it.
 */
#include "hoplark/HLDebug.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"

namespace hoplark {

std::string ToHex(const HLColor& c) {
    const auto byte = [](float v) {
        // NaN would pass through std::clamp, so it becomes 0 first. A channel of 0.5 gives 127.5,
        // rounded to 128, "80".
        const float clamped = std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f);
        return static_cast<unsigned>(std::nearbyint(clamped * 255.f));
    };
    char buf[9];
    std::snprintf(buf, sizeof(buf), "%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    return buf;
}

void HLDebug::Log(std::string_view message, const HLColor& color) {
    engine::Log::Info("<color=#" + ToHex(color) + ">" + std::string(message) + "</color>");
}

}  // namespace hoplark
