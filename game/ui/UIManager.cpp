#include "game/ui/UIManager.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/state/NumberFormat.h"

namespace {

constexpr std::array<std::string_view, UIManager::maxDivisions + 1> suffixes = {
    "", "K", "M", "B", "T", "Q", "Qn", "S", "aa", "bb", "cc", "dd", "ee", "ff", "gg", "hh", "ii", "jj", "kk", "ll"};

}  // namespace

std::string_view UIManager::Suffix(int divisions) {
    if (divisions < 0) return suffixes.front();
    return suffixes[static_cast<size_t>(std::min(divisions, maxDivisions))];
}

std::string UIManager::ConvertValue(float value, std::string_view F, std::string_view firstDecimal) {
    // NaN and infinities would otherwise run all 19 divisions and read "NaNll".
    if (!std::isfinite(value)) return FloatText(value);
    if (value < 1000.0f) return FormatNumber(value, firstDecimal);
    int n = 0;
    float x = value;
    while (n < maxDivisions) {
        x = x / 1000.0f;
        ++n;
        if (x < 1000.0f) break;
    }
    return FormatNumber(x, F) + std::string(Suffix(n));
}
