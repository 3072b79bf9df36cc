#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/UiDrawList.h"

namespace engine {

// A panel fills its whole cell (a rounded frame meant to be sliced); the others are badges.
enum class BadgeShape : uint8_t { Circle, Square, Diamond, Hexagon, Panel };

// The edges of a sprite that sliced and tiled images keep at their size, in sprite pixels.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool Any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }
    friend bool operator==(const SpriteBorder&, const SpriteBorder&) = default;
};

// A generated icon: a coloured badge with a short glyph on it.
struct SpriteDef {
    std::string id;
    BadgeShape shape = BadgeShape::Circle;
    Color color{0.8f, 0.8f, 0.8f, 1};
    std::string glyph;  // UTF-8, usually one or two characters
    Color glyphColor{1, 1, 1, 1};
    SpriteBorder border;
};

// Reads {"sprites": [{"id", "shape", "color": {r,g,b,a}, "glyph", "glyphColor", "border": {left, bottom,
// right, top}}]}. A bad file or entry is logged and skipped; the rest still loads.
std::vector<SpriteDef> LoadSpriteDefs(const std::string& path);

// All interface icons rasterised at start into one RGBA texture. Unknown ids resolve to a
// magenta-and-black placeholder, logged once per id.
class SpriteAtlas {
public:
    struct Entry {
        UiRect uv;          // in the atlas, 0..1
        float aspect = 1;   // width / height
        Vector2 pixels{0};  // the sprite's size in pixels
        SpriteBorder border;  // in pixels, each at most half the sprite
    };

    void Build(const std::vector<SpriteDef>& defs, int iconSize = 64,
               const std::string& glyphFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");

    const Entry* Find(std::string_view id) const;
    const Entry& Resolve(std::string_view id) const;  // placeholder (and one log line) when unknown
    const Entry& Placeholder() const { return placeholder; }
    bool Contains(std::string_view id) const { return Find(id) != nullptr; }

    const std::vector<uint8_t>& Pixels() const { return pixels; }  // RGBA, rows top to bottom
    int Width() const { return width; }
    int Height() const { return height; }
    int IconSize() const { return iconSize; }

    // RGBA of one atlas texel (tests and tools).
    Color TexelAt(int x, int y) const;

private:
    struct StringHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, Entry, StringHash, std::equal_to<>> entries;
    mutable std::unordered_set<std::string, StringHash, std::equal_to<>> reported;
    Entry placeholder;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    int iconSize = 64;
};

}  // namespace engine
