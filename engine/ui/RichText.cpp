/*
 * Splits text with colour tags into plain text and a list of colour runs, each starting at a byte
 * offset in the plain text. A single pass copies ordinary bytes, while recognised tags push or pop
 * a colour stack and are left out. Malformed or unmatched tags stay visible as text.
 */
#include "engine/ui/RichText.h"

#include <optional>

namespace engine {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes the digits without '#'. Six digits leave alpha at 1; "ff8000" gives 1, 128/255 and 0.
std::optional<Color> ParseHexColor(std::string_view hex) {
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    float channels[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int hi = HexDigit(hex[i]);
        const int lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

constexpr std::string_view kOpen = "<color=";
constexpr std::string_view kClose = "</color>";

}  // namespace

// For "a<color=#ff0000>b</color>" the pass records red at 1 and base at 2. Base is then inserted
// at 0 and the run at 2 dropped, since "ab" ends there.
RichText ParseColorTags(std::string_view s, const Color& base) {
    RichText out;
    if (s.find('<') == std::string_view::npos) {
        out.plain.assign(s);
        return out;
    }
    std::vector<Color> stack{base};
    bool tagged = false;
    // Adjacent tags with no text between them share an offset, so the later colour replaces the
    // earlier one and run starts stay strictly increasing.
    auto setColor = [&](const Color& c) {
        const auto start = static_cast<uint32_t>(out.plain.size());
        if (!out.runs.empty() && out.runs.back().start == start)
            out.runs.back().color = c;
        else
            out.runs.push_back({start, c});
    };
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '<') {
            const std::string_view rest = s.substr(i);
            if (rest.starts_with(kOpen)) {
                const size_t end = rest.find('>');
                if (end != std::string_view::npos) {
                    std::string_view value = rest.substr(kOpen.size(), end - kOpen.size());
                    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                        value = value.substr(1, value.size() - 2);
                    if (value.starts_with('#')) {
                        if (const auto c = ParseHexColor(value.substr(1))) {
                            stack.push_back(*c);
                            setColor(*c);
                            tagged = true;
                            i += end + 1;
                            continue;
                        }
                    }
                }
            } else if (rest.starts_with(kClose) && stack.size() > 1) {
                // Base is never popped, so back() stays valid and a nested tag returns to the
                // colour around it.
                stack.pop_back();
                setColor(stack.back());
                i += kClose.size();
                continue;
            }
        }
        // A rejected tag loses only its '<' to this step; scanning resumes at the next byte.
        out.plain.push_back(s[i]);
        ++i;
    }
    if (!tagged) out.runs.clear();
    // A first run after the start needs the base colour before it.
    if (!out.runs.empty() && out.runs.front().start != 0) out.runs.insert(out.runs.begin(), UiColorRun{0, base});
    // Trailing runs past the end carry nothing.
    while (!out.runs.empty() && out.runs.back().start >= out.plain.size() && out.runs.size() > 1) out.runs.pop_back();
    return out;
}

}  // namespace engine
