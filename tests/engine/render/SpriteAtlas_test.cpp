/*
 * Checks the sprite atlas by reading back its texels, and the JSON loader that supplies its
 * definitions. Atlas tests build from a short list of SpriteDef values, look an entry up by id,
 * and sample it through CentreOf at fractions of its cell. Bad input is covered along the way:
 * unknown and repeated ids, borders out of range, and files that are missing or malformed must end
 * in a usable result plus a log line.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/render/SpriteAtlas.h"

namespace engine {
namespace {

// Reads one texel of an entry. fx and fy are fractions of its cell from the top left; the uv rect
// turns them into atlas texels and the cast rounds down. The defaults pick the middle.
Color CentreOf(const SpriteAtlas& atlas, const SpriteAtlas::Entry& e, float fx = 0.5f, float fy = 0.5f) {
    return atlas.TexelAt(static_cast<int>((e.uv.x + e.uv.width * fx) * static_cast<float>(atlas.Width())),
                         static_cast<int>((e.uv.y + e.uv.height * fy) * static_cast<float>(atlas.Height())));
}

TEST(SpriteAtlas, BadgesCarryTheirColourShapeAndGlyph) {
    SpriteAtlas atlas;
    atlas.Build({{"gem", BadgeShape::Diamond, {0, 0, 1, 1}, "", {1, 1, 1, 1}, {}},
                 {"money", BadgeShape::Circle, {0, 0.6f, 0, 1}, "$", {1, 1, 1, 1}, {}},
                 {"key", BadgeShape::Square, {1, 0, 0, 1}, "K", {1, 1, 0, 1}, {}}},
                64);
    const SpriteAtlas::Entry* gem = atlas.Find("gem");
    ASSERT_NE(gem, nullptr);
    const Color centre = CentreOf(atlas, *gem);
    EXPECT_GT(centre.b, 0.8f);
    EXPECT_LT(centre.r, 0.2f);
    EXPECT_EQ(CentreOf(atlas, *gem, 0.03f, 0.03f).a, 0.0f);  // a diamond leaves its corners empty

    const SpriteAtlas::Entry* key = atlas.Find("key");
    ASSERT_NE(key, nullptr);
    EXPECT_GT(CentreOf(atlas, *key, 0.1f, 0.5f).a, 0.9f);  // a square fills out to its edge
    // The yellow glyph sits in the middle of the red badge.
    int glyphTexels = 0;
    const int size = atlas.IconSize();
    // Samples the cell texel by texel. The added 0.5 aims at a texel's centre, so that rounding
    // down cannot slip into the neighbour.
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Color c = CentreOf(atlas, *key, (static_cast<float>(x) + 0.5f) / static_cast<float>(size),
                                     (static_cast<float>(y) + 0.5f) / static_cast<float>(size));
            // The badge is pure red with green at 0, so a high green value can only come from the
            // yellow glyph.
            if (c.g > 0.8f && c.r > 0.8f) ++glyphTexels;
        }
    }
    EXPECT_GT(glyphTexels, 40);
    EXPECT_EQ(atlas.Find("unknown"), nullptr);
}

TEST(SpriteAtlas, PlaceholderIsACheckerAndUnknownIdsLogOnce) {
    LogCapture log;
    SpriteAtlas atlas;
    // Even an atlas built from no definitions holds a placeholder.
    atlas.Build({}, 32);
    const SpriteAtlas::Entry& p = atlas.Resolve("missing");
    // Comparing addresses shows that Resolve hands out the placeholder entry itself, not a
    // lookalike.
    EXPECT_EQ(&p, &atlas.Placeholder());
    atlas.Resolve("missing");
    EXPECT_EQ(log.Count("Sprite 'missing' is missing"), 1);
    // Both samples lie in the same row, and 0.1 and 0.4 of the width fall on neighbouring squares:
    // one magenta, one black.
    const Color a = CentreOf(atlas, p, 0.1f, 0.1f), b = CentreOf(atlas, p, 0.4f, 0.1f);
    EXPECT_EQ(a, (Color{1, 0, 1, 1}));
    EXPECT_EQ(b, (Color{0, 0, 0, 1}));
}

// The first definition is red and the second green, so a high red value tells which one was kept.
TEST(SpriteAtlas, DuplicateIdsKeepTheFirst) {
    LogCapture log;
    SpriteAtlas atlas;
    atlas.Build({{"x", BadgeShape::Circle, {1, 0, 0, 1}, "", {}, {}}, {"x", BadgeShape::Circle, {0, 1, 0, 1}, "", {}, {}}});
    EXPECT_GT(CentreOf(atlas, *atlas.Find("x")).r, 0.8f);
    EXPECT_TRUE(log.Contains("defined twice"));
}

// A panel reaches its cell's edges (slices of it meet without a seam); its border is kept within half
// the sprite, so broken borders cannot make slices overlap.
TEST(SpriteAtlas, PanelsFillTheirCellAndCarryTheirBorderWithinTheSprite) {
    SpriteAtlas atlas;
    // Borders are given as left, bottom, right, top. On a 64 px sprite the right side of 40 is cut
    // to half, 32, and the top of -3 becomes 0. The NaN side of the next sprite counts as no
    // border.
    atlas.Build({{"frame", BadgeShape::Panel, {1, 1, 1, 1}, "", {1, 1, 1, 1}, {16, 8, 40, -3}},
                 {"nan", BadgeShape::Panel, {1, 1, 1, 1}, "", {1, 1, 1, 1}, {std::nanf(""), 0, 0, 0}}},
                64);
    const SpriteAtlas::Entry& e = *atlas.Find("frame");
    EXPECT_EQ(e.pixels, Vector2(64));
    EXPECT_EQ(e.border, (SpriteBorder{16, 8, 32, 0}));
    EXPECT_FALSE(atlas.Find("nan")->border.Any());
    EXPECT_GT(CentreOf(atlas, e, 0.01f, 0.5f).a, 0.5f);   // out to its left edge
    EXPECT_GT(CentreOf(atlas, e, 0.5f, 0.995f).a, 0.5f);  // and its bottom
    EXPECT_LT(CentreOf(atlas, e, 0.005f, 0.005f).a, 0.1f);  // with round corners
}

TEST(SpriteDefs, LoadReportsBadFilesAndSkipsBadEntries) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    const auto dir = std::filesystem::temp_directory_path() / ("scrapbot_sprite_defs_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto good = dir / "good.json";
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before it is loaded.
    std::ofstream(good) << R"({"sprites": [
        {"id": "coin", "shape": "hexagon", "color": {"r": 1, "g": 0.5, "b": 0}, "glyph": "C"},
        {"shape": "circle"},
        {"id": "plain"},
        {"id": "frame", "shape": "panel", "border": {"left": 12, "bottom": 4, "right": 12, "top": "x"}}
    ]})";
    const auto broken = dir / "broken.json";
    std::ofstream(broken) << "{ not json";

    LogCapture log;
    const std::vector<SpriteDef> defs = LoadSpriteDefs(good.string());
    // Four entries give three definitions because the one without an id is dropped. Later ones
    // move up: defs[1] is the third entry of the file. The log message counts entries from 0.
    ASSERT_EQ(defs.size(), 3u);
    EXPECT_EQ(defs[0].id, "coin");
    EXPECT_EQ(defs[0].shape, BadgeShape::Hexagon);
    EXPECT_EQ(defs[0].color, (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(defs[0].glyph, "C");
    EXPECT_EQ(defs[1].id, "plain");
    EXPECT_FALSE(defs[1].border.Any());
    EXPECT_EQ(defs[2].shape, BadgeShape::Panel);
    EXPECT_EQ(defs[2].border, (SpriteBorder{12, 4, 12, 0}));  // a side that is not a number is none
    EXPECT_TRUE(log.Contains("entry 1 has no id"));

    // A file that cannot be parsed and one that does not exist both give an empty list; the log
    // lines tell them apart.
    EXPECT_TRUE(LoadSpriteDefs(broken.string()).empty());
    EXPECT_TRUE(log.Contains("broken.json' is not valid"));
    EXPECT_TRUE(LoadSpriteDefs((dir / "absent.json").string()).empty());
    EXPECT_TRUE(log.Contains("absent.json' could not be read"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
