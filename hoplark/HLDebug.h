#pragma once
#include <string>
#include <string_view>

namespace hoplark {

struct HLColor {
    float r = 1, g = 1, b = 1, a = 1;
    template <class V>
    void Reflect(V& v) {
        v("r", r);
        v("g", g);
        v("b", b);
        v("a", a);
    }
    static constexpr HLColor Red() { return {1, 0, 0, 1}; }
};

// "RRGGBBAA" of a colour whose channels are 0..1.
std::string ToHex(const HLColor& c);

class HLDebug {
public:
    // One engine log line: "<color=#RRGGBBAA>" + message + "</color>".
    static void Log(std::string_view message, const HLColor& color);
};

}  // namespace hoplark
