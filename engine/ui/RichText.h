#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/UiDrawList.h"

namespace engine {

// A text with its colour tags taken out: `<color=#RRGGBB>` and `<color=#RRGGBBAA>` ... `</color>`
// (nesting allowed). Anything else, malformed tags included, stays literal text; nothing in the string
// is ever treated as a format.
struct RichText {
    std::string plain;
    std::vector<UiColorRun> runs;  // empty when the text has no colour tags
};

RichText ParseColorTags(std::string_view source, const Color& base);

}  // namespace engine
