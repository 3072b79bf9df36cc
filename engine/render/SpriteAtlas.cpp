/*
 * Turns a JSON list of icon definitions into one RGBA texture and a lookup from id to place in it.
 * LoadSpriteDefs yields the definitions; Build lays them out on a grid, shades each badge from a
 * signed distance per pixel, blends the glyph over it and records an entry with uv and border.
 * Drawing goes through a Canvas that refers to the atlas's own pixel vector. Find and Resolve read
 * what the last Build stored, so pointers to found entries last only until the next Build.
 */
#include "engine/render/SpriteAtlas.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>
#include <stb_truetype.h>

#include "engine/core/Log.h"
#include "engine/serialization/JsonReader.h"

namespace engine {
namespace {

// Empty pixels on every side of an icon. Neighbours end up 2 + 2 = 4 pixels apart, which keeps
// filtered sampling at an icon's edge from picking up the next one.
constexpr int kPadding = 2;

// Decodes leniently: a byte that cannot start a sequence, or a sequence cut off by the end of the
// string, yields U+FFFD and decoding resumes one byte later. The loop therefore always advances
// and never reads past the end.
std::vector<uint32_t> DecodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The leading bits give the number of continuation bytes: 110 means 1, 1110 means 2, 11110
        // means 3. A stray continuation byte (10...) gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask strips the length bits, then each further byte adds six bits. E2 82 AC: 0xE2 &
        // 0x0F = 2, then 0x82, then 0x20AC.
        uint32_t cp = extra == 0 ? c : c & (0x3Fu >> extra);
        for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3Fu);
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// Signed distance to the outline, negative inside, in half-cell units: the centre is (0, 0) and
// the cell's edges lie at -1 and 1. DrawBadge scales the result to pixels, so a new shape must
// return a true distance near its outline, or its smoothing and rim change width.
float ShapeDistance(BadgeShape shape, float x, float y) {
    // Leaves a margin of 0.08 half cells around the badges, about 2.6 pixels in a 64 pixel icon.
    constexpr float r = 0.92f;
    switch (shape) {
        case BadgeShape::Circle: return std::sqrt(x * x + y * y) - r;
        case BadgeShape::Square: {
            const float round = 0.25f;
            // Rounded box: measure to a box shrunk by `round`, then subtract `round`. The max
            // terms give the distance outside that inner box, the min term the depth inside it. At
            // (0.92, 0), qx is 0.25 and the result is 0, on the outline.
            const float qx = std::abs(x) - (r - round), qy = std::abs(y) - (r - round);
            const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
            return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - round;
        }
        case BadgeShape::Panel: {
            // Out to the cell's edge, so slices of it meet without a seam.
            const float edge = 1.0f, round = 0.3f;
            const float qx = std::abs(x) - (edge - round), qy = std::abs(y) - (edge - round);
            const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
            return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - round;
        }
        // |x| + |y| grows faster than the distance to a slanted side; the factor 1/sqrt(2)
        // corrects that.
        case BadgeShape::Diamond: return (std::abs(x) + std::abs(y) - r) * 0.70710678f;
        case BadgeShape::Hexagon: {
            // `h` is the distance from the centre to a flat side, 0.92 * 0.866 = 0.797. Mirroring
            // across (kx, ky) folds the slanted sides onto the horizontal one, so only the
            // distance to that segment, of half length kz * h = 0.46, remains to be measured.
            const float kx = -0.8660254f, ky = 0.5f, kz = 0.57735027f, h = r * 0.8660254f;
            float px = std::abs(x), py = std::abs(y);
            const float d = 2 * std::min(kx * px + ky * py, 0.0f);
            px -= d * kx;
            py -= d * ky;
            px -= std::clamp(px, -kz * h, kz * h);
            py -= h;
            return std::sqrt(px * px + py * py) * (py < 0 ? -1.0f : 1.0f);
        }
    }
    return 1;
}

struct Canvas {
    std::vector<uint8_t>& pixels;
    int width;

    // Source-over blending on straight, not premultiplied, alpha. Coordinates are not checked
    // here; callers must stay within the pixel buffer.
    void Blend(int x, int y, const Color& c, float coverage) const {
        const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
        if (a <= 0) return;
        uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
        const float dstA = static_cast<float>(p[3]) / 255.0f;
        const float outA = a + dstA * (1 - a);
        auto mix = [&](int i, float src) {
            const float dst = static_cast<float>(p[i]) / 255.0f;
            // Dividing by outA turns the weighted sum back into a straight colour, so a faint
            // pixel over an empty one keeps its full hue. Half-transparent white over opaque black
            // gives outA 1 and v 0.5, stored as 128.
            const float v = outA > 0 ? (src * a + dst * dstA * (1 - a)) / outA : 0;
            p[i] = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        };
        mix(0, c.r);
        mix(1, c.g);
        mix(2, c.b);
        p[3] = static_cast<uint8_t>(std::lround(outA * 255.0f));
    }
};

class GlyphFont {
public:
    // A missing or empty file leaves `ok` false, as does data stb_truetype does not accept. Draw
    // relies on `info`, so call it only when Ok() is true.
    explicit GlyphFont(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (data.empty()) return;
        const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
        const int offset = stbtt_GetFontOffsetForIndex(bytes, 0);
        ok = offset >= 0 && stbtt_InitFont(&info, bytes, offset) != 0;
    }
    bool Ok() const { return ok; }

    // Centres the text in two passes: the first sums the advances to find the starting pen
    // position, the second draws and moves the pen by the same advances.
    void Draw(const Canvas& canvas, int cellX, int cellY, int size, const SpriteDef& def) const {
        const std::vector<uint32_t> cps = DecodeUtf8(def.glyph);
        if (cps.empty()) return;
        // Longer texts get a smaller size to fit the badge: in a 64 pixel icon one character is
        // about 36 pixels high, two or more about 27.
        const float px = static_cast<float>(size) * (cps.size() > 1 ? 0.42f : 0.56f);
        const float scale = stbtt_ScaleForPixelHeight(&info, px);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
        float total = 0;
        for (const uint32_t cp : cps) {
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&info, static_cast<int>(cp), &advance, &bearing);
            total += static_cast<float>(advance) * scale;
        }
        const float half = static_cast<float>(size) * 0.5f;
        float penX = half - total * 0.5f;
        // stb_truetype reports descent as negative, so this centres the box from ascent to
        // descent. With 30 and -10 pixels in a 64 pixel cell the baseline is at 42 and the box
        // runs from 12 to 52.
        const float baseline = half + (static_cast<float>(ascent) + static_cast<float>(descent)) * scale * 0.5f;
        for (const uint32_t cp : cps) {
            int w = 0, h = 0, xoff = 0, yoff = 0;
            // A blank character such as a space has an empty bitmap: the loops draw nothing, but
            // its advance still counts.
            unsigned char* bmp = stbtt_GetCodepointBitmap(&info, scale, scale, static_cast<int>(cp), &w, &h, &xoff, &yoff);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const int tx = static_cast<int>(penX) + xoff + x, ty = static_cast<int>(baseline) + yoff + y;
                    // Clips to the icon's square, so an oversized glyph cannot spill into the
                    // padding or a neighbour.
                    if (tx < 0 || ty < 0 || tx >= size || ty >= size) continue;
                    canvas.Blend(cellX + tx, cellY + ty, def.glyphColor,
                                 static_cast<float>(bmp[y * w + x]) / 255.0f);
                }
            }
            stbtt_FreeBitmap(bmp, nullptr);
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&info, static_cast<int>(cp), &advance, &bearing);
            penX += static_cast<float>(advance) * scale;
        }
    }

private:
    // `info` points into these bytes, so they must stay unchanged and in place for as long as it
    // is used.
    std::string data;
    stbtt_fontinfo info{};
    bool ok = false;
};

void DrawBadge(const Canvas& canvas, int cellX, int cellY, int size, const SpriteDef& def) {
    const float half = static_cast<float>(size) * 0.5f;
    const Color rim{def.color.r * 0.55f, def.color.g * 0.55f, def.color.b * 0.55f, def.color.a};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The 0.5 samples pixel centres, which keeps the badge symmetric: at size 64 the
            // outermost columns map to -0.984 and 0.984.
            const float nx = (static_cast<float>(x) + 0.5f - half) / half;
            const float ny = (static_cast<float>(y) + 0.5f - half) / half;
            const float d = ShapeDistance(def.shape, nx, ny);
            // `d * half` is the distance in pixels, so coverage falls from 1 to 0 across one pixel
            // centred on the outline. A panel's outermost pixel centres lie half a pixel inside
            // its straight edges and are fully covered.
            const float coverage = std::clamp(0.5f - d * half, 0.0f, 1.0f);
            if (coverage <= 0) continue;
            // A darker rim and a soft highlight towards the top give the flat badge some depth.
            // Panels stay flat: their middle is stretched over whole menus.
            const float shade = def.shape == BadgeShape::Panel ? 1.0f : 1.0f + 0.12f * (-ny);
            Color fill{std::min(def.color.r * shade, 1.0f), std::min(def.color.g * shade, 1.0f),
                       std::min(def.color.b * shade, 1.0f), def.color.a};
            // The rim begins 0.12 half cells inside the outline, 3.84 pixels at size 64, and
            // blends in over one pixel.
            const float rimT = std::clamp((d + 0.12f) * half + 0.5f, 0.0f, 1.0f);
            canvas.Blend(cellX + x, cellY + y, Color::Lerp(fill, rim, rimT), coverage);
        }
    }
}

void DrawPlaceholder(const Canvas& canvas, int cellX, int cellY, int size) {
    // Gives four checks per side; the lower limit keeps the divisions below from dividing by zero.
    const int square = std::max(size / 4, 1);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const bool magenta = ((x / square) + (y / square)) % 2 == 0;
            canvas.Blend(cellX + x, cellY + y, magenta ? Color{1, 0, 1, 1} : Color{0, 0, 0, 1}, 1);
        }
    }
}

// A broken border (negative, NaN, past the middle) is cut to what the sprite can give.
SpriteBorder ClampedBorder(const SpriteBorder& b, float size) {
    // Infinity counts as broken too and gives 0, not half. The limit of half the size keeps
    // opposite borders from overlapping: 50 in a 64 pixel sprite becomes 32.
    auto side = [&](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, size * 0.5f) : 0.0f; };
    return {side(b.left), side(b.bottom), side(b.right), side(b.top)};
}

// Smallest power of two not below v: 272 gives 512, 256 stays 256, and anything up to 1 gives 1.
int NextPow2(int v) {
    int p = 1;
    while (p < v) p *= 2;
    return p;
}

// The match is case-sensitive, and any unknown name becomes a circle without a log line.
BadgeShape ParseShape(const std::string& s) {
    if (s == "square") return BadgeShape::Square;
    if (s == "diamond") return BadgeShape::Diamond;
    if (s == "hexagon") return BadgeShape::Hexagon;
    if (s == "panel") return BadgeShape::Panel;
    return BadgeShape::Circle;
}

// Falls back per channel: {"r": 1} changes red and keeps the other three from `fallback`.
Color ParseColor(const nlohmann::json& j, Color fallback) {
    if (!j.is_object()) return fallback;
    return {j.value("r", fallback.r), j.value("g", fallback.g), j.value("b", fallback.b), j.value("a", fallback.a)};
}

}  // namespace

std::vector<SpriteDef> LoadSpriteDefs(const std::string& path) {
    std::vector<SpriteDef> defs;
    std::ifstream in(path);
    if (!in) {
        Log::Error("Sprite list '" + path + "' could not be read; icons will show placeholders");
        return defs;
    }
    nlohmann::json doc;
    try {
        doc = ParseJsonOrThrow<nlohmann::json>(std::string(std::istreambuf_iterator<char>(in), {}));
    } catch (const std::runtime_error&) {
        // A null document contains no key, so a parse failure ends in the same error below as a
        // wrong layout.
        doc = nullptr;
    }
    if (!doc.contains("sprites") || !doc["sprites"].is_array()) {
        Log::Error("Sprite list '" + path + "' is not valid: expected {\"sprites\": [...]}");
        return defs;
    }
    // Counts skipped entries as well, so the logged number is the entry's zero-based position in
    // the array.
    int index = 0;
    for (const nlohmann::json& e : doc["sprites"]) {
        if (!e.is_object() || !e.contains("id") || !e["id"].is_string() || e["id"].get<std::string>().empty()) {
            Log::Error("Sprite list '" + path + "': entry " + std::to_string(index) + " has no id; skipped");
        } else {
            SpriteDef def;
            def.id = e["id"].get<std::string>();
            def.shape = ParseShape(e.value("shape", std::string("circle")));
            def.color = ParseColor(e.value("color", nlohmann::json()), def.color);
            def.glyph = e.contains("glyph") && e["glyph"].is_string() ? e["glyph"].get<std::string>() : "";
            def.glyphColor = ParseColor(e.value("glyphColor", nlohmann::json()), def.glyphColor);
            // A side that is absent or not a number becomes 0. Ranges are not checked here, since
            // the limit depends on the icon size; Build applies it.
            if (const auto b = e.find("border"); b != e.end() && b->is_object()) {
                auto side = [&](const char* name) {
                    const auto v = b->find(name);
                    return v != b->end() && v->is_number() ? v->get<float>() : 0.0f;
                };
                def.border = {side("left"), side("bottom"), side("right"), side("top")};
            }
            defs.push_back(std::move(def));
        }
        ++index;
    }
    return defs;
}

void SpriteAtlas::Build(const std::vector<SpriteDef>& defs, int size, const std::string& glyphFont) {
    entries.clear();
    // Forgetting the reported ids lets each missing one be logged again after a rebuild.
    reported.clear();
    iconSize = std::max(size, 4);
    const int cell = iconSize + 2 * kPadding;
    // One extra cell for the placeholder, which also keeps `cols` above zero when there are no
    // definitions.
    const int count = static_cast<int>(defs.size()) + 1;
    // Near-square grid: 9 definitions make 10 cells, so 4 columns and 3 rows. With 68 pixel cells
    // that is 272 by 204, rounded up to a 512 by 256 texture.
    const int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    const int rows = (count + cols - 1) / cols;
    width = NextPow2(cols * cell);
    height = NextPow2(rows * cell);
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    const Canvas canvas{pixels, width};

    const GlyphFont font(glyphFont);
    if (!font.Ok() && !defs.empty()) Log::Warning("Icon font '" + glyphFont + "' could not be read; icons get no glyph");

    // Slots run row by row. Position and uv cover the icon without its padding.
    auto place = [&](int slot) {
        const int cx = (slot % cols) * cell + kPadding, cy = (slot / cols) * cell + kPadding;
        const Entry e{{static_cast<float>(cx) / static_cast<float>(width), static_cast<float>(cy) / static_cast<float>(height),
                       static_cast<float>(iconSize) / static_cast<float>(width),
                       static_cast<float>(iconSize) / static_cast<float>(height)},
                      1.0f, Vector2(static_cast<float>(iconSize)), {}};
        return std::make_pair(Vector2(cx, cy), e);
    };

    const auto [pp, pe] = place(0);
    DrawPlaceholder(canvas, static_cast<int>(pp.x), static_cast<int>(pp.y), iconSize);
    placeholder = pe;

    for (size_t i = 0; i < defs.size(); ++i) {
        const SpriteDef& def = defs[i];
        // The cell of a repeated id stays transparent, because slots follow the index in `defs`.
        if (entries.contains(def.id)) {
            Log::Warning("Sprite '" + def.id + "' is defined twice; the first definition is kept");
            continue;
        }
        auto [p, e] = place(static_cast<int>(i) + 1);
        e.border = ClampedBorder(def.border, static_cast<float>(iconSize));
        DrawBadge(canvas, static_cast<int>(p.x), static_cast<int>(p.y), iconSize, def);
        // Must follow DrawBadge, as the glyph is blended over the pixels already there.
        if (font.Ok()) font.Draw(canvas, static_cast<int>(p.x), static_cast<int>(p.y), iconSize, def);
        entries.emplace(def.id, e);
    }
}

const SpriteAtlas::Entry* SpriteAtlas::Find(std::string_view id) const {
    // The transparent hash and comparison allow this lookup without building a std::string.
    const auto it = entries.find(id);
    return it == entries.end() ? nullptr : &it->second;
}

// Although const, this writes to the mutable `reported` set, so concurrent calls need outside
// locking.
const SpriteAtlas::Entry& SpriteAtlas::Resolve(std::string_view id) const {
    if (const Entry* e = Find(id)) return *e;
    if (!reported.contains(id)) {
        reported.emplace(id);
        Log::Warning("Sprite '" + std::string(id) + "' is missing; drawing a placeholder");
    }
    return placeholder;
}

Color SpriteAtlas::TexelAt(int x, int y) const {
    // Outside the atlas, or before the first Build, the result is transparent black.
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

}  // namespace engine
