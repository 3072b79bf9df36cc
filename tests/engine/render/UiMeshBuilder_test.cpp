/*
 * Feeds UI draw commands to UiMeshBuilder and inspects the ImGui draw lists it produces, without a
 * GPU. Tests wrap commands in a UiDrawList, pass them through the fixture's Build, and then
 * measure the triangles: covered area, bounds, texture coordinates, vertex colours, clip rects and
 * texture ids. Fonts and sprites are loaded once for the suite and shared, while a new builder is
 * made for each test. Overlay canvases are scaled to the framebuffer, and world-space canvases go
 * through a view-projection matrix, so the later tests pass one in.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <imgui.h>

#include "engine/core/Log.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/UiFonts.h"
#include "engine/render/UiMeshBuilder.h"

namespace engine {
namespace {

// The ids are just compared in these tests and never reach a renderer, so small made-up numbers
// will do.
ImTextureID FakeTexture(intptr_t id) { return reinterpret_cast<ImTextureID>(id); }

// Tests that need other fonts or another atlas build their own, so the shared ones keep the same
// content for the whole suite.
class UiMeshBuilderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        fonts = std::make_unique<UiFonts>();
        FontOptions options;
        // Characters listed here get glyphs in the font atlas. The glyph test looks for two of
        // them, and for a kana that is not in this text.
        options.glyphText = "日本語한국어";
        options.faces = {{"font:nonlatin", options.cjkFont}};
        fonts->Load(options);
        sprites = std::make_unique<SpriteAtlas>();
        // No cell size is passed; the slicing tests further down count on the default giving 64 px
        // sprites.
        sprites->Build({{"coin", BadgeShape::Circle, {1, 0.8f, 0, 1}, "$", {1, 1, 1, 1}, {}},
                        {"frame", BadgeShape::Panel, {1, 1, 1, 1}, "", {1, 1, 1, 1}, {16, 8, 16, 24}}});
    }
    static void TearDownTestSuite() {
        sprites.reset();
        fonts.reset();
    }

    void SetUp() override {
        // The builder is handed the shared fonts and sprites by reference. It is a member of the
        // test object, so it is gone before the suite's teardown releases them.
        builder = std::make_unique<UiMeshBuilder>(*fonts, *sprites);
        UiTextures textures;
        textures.font = FakeTexture(1);
        textures.sprites = FakeTexture(2);
        builder->SetTextures(textures);
    }

    // Returns the first draw list, or an empty one when the builder made none. The result belongs
    // to the builder, so read it, or copy out a Box, before the next Build call.
    const ImDrawList& Build(const std::vector<UiDrawList>& lists, Vector2 fb = {800, 600},
                            const glm::mat4* viewProjection = nullptr) {
        builder->Build(lists, fb, viewProjection);
        // Static, because a reference to it is returned.
        static const ImDrawList empty(nullptr);
        return builder->ListCount() > 0 ? *builder->DrawData()->CmdLists[0] : empty;
    }

    static UiDrawList One(UiDrawCommand cmd) {
        UiDrawList list;
        list.commands.push_back(std::move(cmd));
        return list;
    }

    static UiDrawCommand Rect(UiRect r, Color c = {1, 1, 1, 1}) {
        UiDrawCommand cmd;
        cmd.kind = UiDrawKind::Rect;
        cmd.rect = r;
        cmd.color = c;
        return cmd;
    }

    // Covered area of the triangles of one draw list.
    static float Area(const ImDrawList& dl) {
        float area = 0;
        for (const ImDrawCmd& cmd : dl.CmdBuffer) {
            // Indices come in threes, one triangle a step.
            for (unsigned i = 0; i + 2 < cmd.ElemCount; i += 3) {
                auto v = [&](unsigned k) {
                    // Two offsets apply in ImGui: IdxOffset finds the command's first index, and
                    // VtxOffset is added to the value read there to reach the vertex.
                    return dl.VtxBuffer[static_cast<int>(cmd.VtxOffset + dl.IdxBuffer[static_cast<int>(cmd.IdxOffset + i + k)])].pos;
                };
                const ImVec2 a = v(0), b = v(1), c = v(2);
                // Half the cross product of two edges; abs makes the winding irrelevant. Triangles
                // that overlap are counted twice, so a matching area also speaks against overlaps.
                area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
            }
        }
        return area;
    }

    // Starts inverted so that the first vertex sets all four sides. Without vertices it stays
    // inverted, and callers must not read it as a real box.
    struct Box {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    };
    static Box Bounds(const ImDrawList& dl, int from = 0) {
        Box b;
        for (int i = from; i < dl.VtxBuffer.Size; ++i) {
            b.x0 = std::min(b.x0, dl.VtxBuffer[i].pos.x);
            b.y0 = std::min(b.y0, dl.VtxBuffer[i].pos.y);
            b.x1 = std::max(b.x1, dl.VtxBuffer[i].pos.x);
            b.y1 = std::max(b.y1, dl.VtxBuffer[i].pos.y);
        }
        return b;
    }

    static std::unique_ptr<UiFonts> fonts;
    static std::unique_ptr<SpriteAtlas> sprites;
    std::unique_ptr<UiMeshBuilder> builder;
};

// Static members that are not inline need a definition outside the class.
std::unique_ptr<UiFonts> UiMeshBuilderTest::fonts;
std::unique_ptr<SpriteAtlas> UiMeshBuilderTest::sprites;

TEST_F(UiMeshBuilderTest, FontHasLatinAndCjkGlyphs) {
    ASSERT_NE(fonts->Font(), nullptr);
    EXPECT_FALSE(fonts->UsingFallback());
    EXPECT_NE(fonts->Font()->FindGlyphNoFallback(static_cast<ImWchar>('A')), nullptr);
    // This character and the next were asked for through glyphText; the third was not and must be
    // there anyway.
    EXPECT_NE(fonts->Font()->FindGlyphNoFallback(static_cast<ImWchar>(0x65E5)), nullptr);  // 日
    EXPECT_NE(fonts->Font()->FindGlyphNoFallback(static_cast<ImWchar>(0xD55C)), nullptr);  // 한
    EXPECT_NE(fonts->Font()->FindGlyphNoFallback(static_cast<ImWchar>(0x30A2)), nullptr);  // ア (kana always)
}

TEST_F(UiMeshBuilderTest, MissingFontFallsBackToTheBuiltInFontWithALogLine) {
    LogCapture log;
    // A separate UiFonts takes the bad paths, so the shared fonts are not disturbed. Both failed
    // files must be named in the log, and the fallback must still give a font and an atlas with a
    // width.
    UiFonts broken;
    FontOptions options;
    options.latinFont = "/nonexistent/font.ttf";
    options.cjkFont = "/nonexistent/cjk.ttc";
    broken.Load(options);
    EXPECT_TRUE(broken.UsingFallback());
    ASSERT_NE(broken.Font(), nullptr);
    EXPECT_GT(broken.Width(), 0);
    EXPECT_TRUE(log.Contains("/nonexistent/font.ttf"));
    EXPECT_TRUE(log.Contains("/nonexistent/cjk.ttc"));
}

TEST_F(UiMeshBuilderTest, WidgetTransformRotatesAndMovesTheRect) {
    UiDrawCommand cmd = Rect({0, 0, 10, 20});
    // The first four numbers are the images of the x and y axes, the last two the move. So x' =
    // 100 - y and y' = 100 + x: heights 0 to 20 become x 100 down to 80, and widths 0 to 10 become
    // y 100 to 110. The area stays 10 * 20 = 200.
    cmd.transform = {0, 1, -1, 0, 100, 100};  // 90 degrees, then moved
    const ImDrawList& dl = Build({One(cmd)});
    ASSERT_EQ(dl.VtxBuffer.Size, 4);
    const Box b = Bounds(dl);
    EXPECT_FLOAT_EQ(b.x0, 80);
    EXPECT_FLOAT_EQ(b.x1, 100);
    EXPECT_FLOAT_EQ(b.y0, 100);
    EXPECT_FLOAT_EQ(b.y1, 110);
    EXPECT_FLOAT_EQ(Area(dl), 200);
}

TEST_F(UiMeshBuilderTest, OverlayCanvasIsStretchedOverTheFramebuffer) {
    UiDrawList list = One(Rect({10, 10, 20, 20}));
    // A 400x300 canvas on 800x600 pixels doubles every coordinate: the left edge goes from 10 to
    // 20, and the right edge from 10 + 20 = 30 to 60.
    list.canvasSize = {400, 300};
    const Box b = Bounds(Build({list}, {800, 600}));
    EXPECT_FLOAT_EQ(b.x0, 20);
    EXPECT_FLOAT_EQ(b.y0, 20);
    EXPECT_FLOAT_EQ(b.x1, 60);
    EXPECT_FLOAT_EQ(b.y1, 60);
}

// For radial fills the amount is a share of the swept angle, not of the area. On a square the two
// agree at the angles picked here: 0.125 of a full turn is 45 degrees, a triangle of 50 * 50 / 2 =
// 1250, which is 0.125 of 10000. Other angles would need their area worked out. Amounts of 0 must
// draw nothing, and 7 must count as 1.
TEST_F(UiMeshBuilderTest, FillsCoverTheirShareOfTheImage) {
    struct Case {
        UiFillMethod method;
        int origin;
        float amount;
        float share;
    } cases[] = {
        {UiFillMethod::None, 0, 0.3f, 1},          {UiFillMethod::Horizontal, 0, 0.5f, 0.5f},
        {UiFillMethod::Horizontal, 1, 0.25f, 0.25f}, {UiFillMethod::Vertical, 0, 0.3f, 0.3f},
        {UiFillMethod::Radial360, 0, 0.25f, 0.25f}, {UiFillMethod::Radial360, 2, 0.5f, 0.5f},
        {UiFillMethod::Radial360, 1, 1, 1},          {UiFillMethod::Radial360, 3, 0.125f, 0.125f},
        {UiFillMethod::Radial180, 0, 0.5f, 0.5f},   {UiFillMethod::Radial90, 2, 0.5f, 0.5f},
        {UiFillMethod::Horizontal, 0, 0, 0},         {UiFillMethod::Radial360, 0, 0, 0},
        {UiFillMethod::Horizontal, 0, 7, 1},  // clamped
    };
    for (const Case& c : cases) {
        UiDrawCommand cmd;
        cmd.kind = UiDrawKind::Image;
        cmd.sprite = "coin";
        cmd.rect = {0, 0, 100, 100};
        cmd.fillMethod = c.method;
        cmd.fillOrigin = c.origin;
        cmd.fillAmount = c.amount;
        // The rect covers 100 * 100 = 10000 square pixels, so the tolerance of 1 is a
        // ten-thousandth of it.
        EXPECT_NEAR(Area(Build({One(cmd)})), 10000 * c.share, 1.0f)
            << "method " << static_cast<int>(c.method) << " origin " << c.origin << " amount " << c.amount;
    }
}

TEST_F(UiMeshBuilderTest, HorizontalFillCutsTheSpriteUvsWithTheRect) {
    UiDrawCommand cmd;
    cmd.kind = UiDrawKind::Image;
    cmd.sprite = "coin";
    cmd.rect = {0, 0, 100, 10};
    cmd.fillMethod = UiFillMethod::Horizontal;
    // Origin 1 fills from the right, so half an image starts at x = 50 and at the middle of the
    // sprite's u range. Squeezing the whole sprite into the half rect would leave u0 at the
    // sprite's left edge.
    cmd.fillOrigin = 1;
    cmd.fillAmount = 0.5f;
    const ImDrawList& dl = Build({One(cmd)});
    const SpriteAtlas::Entry& e = *sprites->Find("coin");
    float u0 = 1e9f, u1 = -1e9f;
    for (const ImDrawVert& v : dl.VtxBuffer) {
        u0 = std::min(u0, v.uv.x);
        u1 = std::max(u1, v.uv.x);
    }
    EXPECT_NEAR(u0, e.uv.x + e.uv.width * 0.5f, 1e-6f);
    EXPECT_NEAR(u1, e.uv.x + e.uv.width, 1e-6f);
    EXPECT_FLOAT_EQ(Bounds(dl).x0, 50);
    // The image is drawn with the sprite texture.
    bool spriteTexture = false;
    // Commands without elements are passed over, as ImGui may leave empty ones in the buffer.
    for (const ImDrawCmd& c : dl.CmdBuffer) spriteTexture |= c.ElemCount > 0 && c.TextureId == FakeTexture(2);
    EXPECT_TRUE(spriteTexture);
}

TEST_F(UiMeshBuilderTest, PreserveAspectCentresTheSprite) {
    UiDrawCommand cmd;
    cmd.kind = UiDrawKind::Image;
    cmd.sprite = "coin";
    cmd.rect = {0, 0, 200, 100};
    // The sprite is square, so it fits the 100 px height at 100 px wide. The 100 px left over are
    // split evenly, giving 50 to 150.
    cmd.preserveAspect = true;
    const Box b = Bounds(Build({One(cmd)}));
    EXPECT_FLOAT_EQ(b.x0, 50);
    EXPECT_FLOAT_EQ(b.x1, 150);
}

TEST_F(UiMeshBuilderTest, MissingSpriteDrawsThePlaceholderAndLogsOnce) {
    LogCapture log;
    UiDrawCommand cmd;
    cmd.kind = UiDrawKind::Image;
    cmd.sprite = "nope";
    cmd.rect = {0, 0, 10, 10};
    // Two lists use the missing sprite and a third build follows; the single log line has to hold
    // across all of them.
    const ImDrawList& dl = Build({One(cmd), One(cmd)});
    ASSERT_EQ(dl.VtxBuffer.Size, 4);
    const UiRect p = sprites->Placeholder().uv;
    // Vertex 0 is the top left corner and vertex 2 the bottom right one, so the two checks
    // together pin the quad to the placeholder's cell.
    EXPECT_NEAR(dl.VtxBuffer[0].uv.x, p.x, 1e-6f);
    EXPECT_NEAR(dl.VtxBuffer[2].uv.y, p.y + p.height, 1e-6f);
    Build({One(cmd)});
    EXPECT_EQ(log.Count("Sprite 'nope' is missing"), 1);

    cmd.sprite = "rt:minimap";  // no render texture of that name either
    Build({One(cmd)});
    EXPECT_EQ(log.Count("'rt:minimap' is missing"), 1);
}

TEST_F(UiMeshBuilderTest, ImageWithoutSpriteIsAPlainRect) {
    UiDrawCommand cmd;
    cmd.kind = UiDrawKind::Image;
    cmd.rect = {0, 0, 10, 10};
    cmd.color = {0, 1, 0, 1};
    const ImDrawList& dl = Build({One(cmd)});
    ASSERT_EQ(dl.VtxBuffer.Size, 4);
    EXPECT_EQ(dl.VtxBuffer[0].col, IM_COL32(0, 255, 0, 255));
    // ImGui's font atlas contains a white pixel for solid fills, so a plain rect needs no texture
    // of its own.
    EXPECT_EQ(dl.VtxBuffer[0].uv.x, fonts->Atlas().TexUvWhitePixel.x);
}

// The bounds are those of the glyph quads, which are a little smaller than the line box, hence
// tolerances of a few pixels. The rect runs from (100, 100) to (300, 200), so its centre is (200,
// 150).
TEST_F(UiMeshBuilderTest, TextIsAlignedInsideItsRect) {
    struct Case {
        UiHAlign h;
        UiVAlign v;
        float cx, cy;  // expected centre of the glyphs' box
    } cases[] = {
        {UiHAlign::Center, UiVAlign::Middle, 200, 150},
    };
    UiDrawCommand cmd;
    cmd.kind = UiDrawKind::Text;
    cmd.text = "HELLO";
    cmd.fontSize = 20;
    cmd.rect = {100, 100, 200, 100};
    for (const Case& c : cases) {
        cmd.hAlign = c.h;
        cmd.vAlign = c.v;
        const Box b = Bounds(Build({One(cmd)}));
        EXPECT_NEAR((b.x0 + b.x1) / 2, c.cx, 2.0f);
        EXPECT_NEAR((b.y0 + b.y1) / 2, c.cy, 4.0f);
    }
    cmd.hAlign = UiHAlign::Left;
    cmd.vAlign = UiVAlign::Top;
    Box left = Bounds(Build({One(cmd)}));
    EXPECT_NEAR(left.x0, 100, 3.0f);
    EXPECT_GE(left.y0, 100);
    EXPECT_LT(left.y0, 110);
    cmd.hAlign = UiHAlign::Right;
    cmd.vAlign = UiVAlign::Bottom;
    Box right = Bounds(Build({One(cmd)}));
    EXPECT_NEAR(right.x1, 300, 3.0f);
    EXPECT_LE(right.y1, 200);
    EXPECT_GT(right.y1, 190);
    // Bigger size, bigger glyphs.
    cmd.fontSize = 40;
    const Box big = Bounds(Build({One(cmd)}));
    // right was measured at size 20 and big at size 40, so the width must double.
    EXPECT_NEAR(big.x1 - big.x0, 2 * (right.x1 - right.x0), 3.0f);
}

TEST_F(UiMeshBuilderTest, ColourRunsColourTheirBytesAndFollowTheFade) {
    UiDrawCommand cmd;
    cmd.kind = UiDrawKind::Text;
    cmd.text = "AB";
    cmd.color = {1, 1, 1, 0.5f};
    // The run starts at position 1, so A keeps the command's colour and B turns red. The command's
    // alpha of 0.5 still fades the run: 0.5 * 255 rounds to 128.
    cmd.colorRuns = {{1, {1, 0, 0, 1}}};
    cmd.rect = {0, 0, 100, 30};
    const ImDrawList& dl = Build({One(cmd)});
    // Two letters make two quads of four vertices, so vertex 4 is the first one of B.
    ASSERT_EQ(dl.VtxBuffer.Size, 8);
    EXPECT_EQ(dl.VtxBuffer[0].col, IM_COL32(255, 255, 255, 128));
    EXPECT_EQ(dl.VtxBuffer[4].col, IM_COL32(255, 0, 0, 128));
    EXPECT_GT(dl.VtxBuffer[4].pos.x, dl.VtxBuffer[0].pos.x);
}

TEST_F(UiMeshBuilderTest, GradientShadesEachCharactersCornersOverItsRunColour) {
    UiDrawCommand cmd;
    cmd.kind = UiDrawKind::Text;
    cmd.text = "AB";
    cmd.color = {1, 1, 1, 1};
    cmd.colorRuns = {{1, {0, 1, 1, 1}}};  // the second letter cyan
    cmd.rect = {0, 0, 100, 30};
    cmd.gradient = true;
    // The corners are top left, top right, bottom left, bottom right, and they are multiplied by
    // the run colour. Under cyan the red corner turns black, green and blue stay as they are, and
    // white at half alpha becomes cyan at 128.
    cmd.gradientCorners = {Color{1, 0, 0, 1}, Color{0, 1, 0, 1}, Color{0, 0, 1, 1}, Color{1, 1, 1, 0.5f}};
    const ImDrawList& dl = Build({One(cmd)});
    ASSERT_EQ(dl.VtxBuffer.Size, 8);
    for (int glyph = 0; glyph < 2; ++glyph) {
        const ImDrawVert* v = &dl.VtxBuffer[glyph * 4];
        // Corners are told apart by position, so the test does not depend on the order of the
        // vertices. The gradient spans one glyph at a time, which is why the minimum is taken per
        // glyph.
        float x0 = 1e9f, y0 = 1e9f;
        for (int i = 0; i < 4; ++i) {
            x0 = std::min(x0, v[i].pos.x);
            y0 = std::min(y0, v[i].pos.y);
        }
        for (int i = 0; i < 4; ++i) {
            // Exact comparison works because x0 and y0 were copied from these same vertices.
            const bool left = v[i].pos.x == x0, top = v[i].pos.y == y0;
            ImU32 expected = 0;
            if (glyph == 0) expected = top ? (left ? IM_COL32(255, 0, 0, 255) : IM_COL32(0, 255, 0, 255))
                                           : (left ? IM_COL32(0, 0, 255, 255) : IM_COL32(255, 255, 255, 128));
            else expected = top ? (left ? IM_COL32(0, 0, 0, 255) : IM_COL32(0, 255, 0, 255))
                                : (left ? IM_COL32(0, 0, 255, 255) : IM_COL32(0, 255, 255, 128));
            EXPECT_EQ(v[i].col, expected) << "glyph " << glyph << " vertex " << i;
        }
    }
}

TEST_F(UiMeshBuilderTest, EachTextDrawsWithItsOwnFont) {
    ImFont* nonLatin = fonts->Font("font:nonlatin");
    ASSERT_NE(nonLatin, nullptr);
    EXPECT_NE(nonLatin, fonts->Font());
    EXPECT_NE(nonLatin->FindGlyphNoFallback(static_cast<ImWchar>(0x65E5)), nullptr);  // 日
    // The second face has Latin letters as well, so the same text can be drawn with both and
    // compared.
    EXPECT_NE(nonLatin->FindGlyphNoFallback(static_cast<ImWchar>('A')), nullptr);
    UiDrawCommand cmd;
    cmd.kind = UiDrawKind::Text;
    cmd.text = "Wa";
    cmd.fontSize = 40;
    cmd.rect = {0, 0, 400, 60};
    // Flattens texture coordinates and x positions into one list, so that a difference in glyph
    // images or in spacing shows up. It copies the values because the next call reuses the
    // builder.
    auto uvs = [&](const std::string& font) {
        cmd.font = font;
        const ImDrawList& dl = Build({One(cmd)});
        std::vector<float> out;
        for (const ImDrawVert& v : dl.VtxBuffer) out.insert(out.end(), {v.uv.x, v.uv.y, v.pos.x});
        return out;
    };
    const std::vector<float> latin = uvs("");
    EXPECT_NE(uvs("font:nonlatin"), latin) << "the other face's glyphs";
    // Capturing starts here so that the two draws with the unknown font are what gets counted:
    // both look like the default, and one line is logged.
    LogCapture log;
    EXPECT_EQ(uvs("font:missing"), latin) << "an unknown font draws as the default";
    EXPECT_EQ(uvs("font:missing"), latin);
    EXPECT_EQ(log.Count("font:missing"), 1);
}

TEST_F(UiMeshBuilderTest, WrappedTextBreaksIntoLinesAndKeepsNewlines) {
    UiDrawCommand cmd;
    cmd.kind = UiDrawKind::Text;
    cmd.text = "one two three four five six";
    cmd.fontSize = 20;
    cmd.rect = {0, 0, 80, 400};
    cmd.wrap = true;
    const Box wrapped = Bounds(Build({One(cmd)}));
    EXPECT_LE(wrapped.x1, 82);
    // Three lines of 20 px less 10 px of slack make 50, so the text must have been broken into
    // about three lines or more.
    EXPECT_GT(wrapped.y1 - wrapped.y0, 3 * 20 - 10);
    cmd.wrap = false;
    cmd.text = "one\ntwo";
    const Box lines = Bounds(Build({One(cmd)}));
    // More than one line of 20 px and less than 45 px means exactly two lines.
    EXPECT_GT(lines.y1 - lines.y0, 20);
    EXPECT_LT(lines.y1 - lines.y0, 45);
    cmd.text = "%s %d {0}";  // drawn as written
    // Nine characters with two spaces leave seven visible ones. Spaces add no quads, so 4 * 7 = 28
    // vertices also shows that the text was not treated as a format string.
    EXPECT_EQ(Build({One(cmd)}).VtxBuffer.Size, 4 * 7);
}

TEST_F(UiMeshBuilderTest, ClipRectsNestAndUnbalancedPopsAreIgnored) {
    UiDrawList list;
    UiDrawCommand push;
    push.kind = UiDrawKind::PushClip;
    push.rect = {10, 20, 100, 50};
    UiDrawCommand pop;
    pop.kind = UiDrawKind::PopClip;
    // The first pop has nothing to close and the third is one too many; neither may disturb the
    // clip that follows.
    list.commands = {pop, push, Rect({0, 0, 300, 300}), pop, pop, Rect({0, 0, 5, 5})};
    const ImDrawList& dl = Build({list});
    std::vector<ImVec4> clips;
    for (const ImDrawCmd& c : dl.CmdBuffer) {
        // Commands without elements draw nothing and would upset the count of clip rects.
        if (c.ElemCount > 0) clips.push_back(c.ClipRect);
    }
    ASSERT_EQ(clips.size(), 2u);
    // ImGui stores a clip rect as its two corners, not as a size: 10 + 100 = 110 and 20 + 50 = 70.
    // After the pop the clip is the whole framebuffer again, 800 wide.
    EXPECT_EQ(clips[0].x, 10);
    EXPECT_EQ(clips[0].y, 20);
    EXPECT_EQ(clips[0].z, 110);
    EXPECT_EQ(clips[0].w, 70);
    EXPECT_EQ(clips[1].z, 800);
}

TEST_F(UiMeshBuilderTest, WorldCanvasesProjectUnderOverlaysAndSkipWhatIsBehind) {
    CameraItem cam;
    cam.targetWidth = 800;
    cam.targetHeight = 600;
    const glm::mat4 viewProjection = ProjectionMatrix(cam, 800.0f / 600.0f) * ViewMatrix(cam.position, cam.rotation);

    UiDrawList ahead = One(Rect({0, 0, 10, 10}, {1, 0, 0, 1}));
    ahead.mode = UiCanvasMode::WorldSpace;
    // Canvas units shrink to 0.01 world units, and y is flipped because a canvas counts downwards
    // while the world counts upwards. The canvas origin lands 10 units ahead of the camera.
    ahead.worldFromCanvas = glm::scale(glm::translate(glm::mat4(1), Vector3(0, 0, 10)), Vector3(0.01f, -0.01f, 1));
    UiDrawList behind = ahead;
    behind.worldFromCanvas = glm::translate(glm::mat4(1), Vector3(0, 0, -10));
    UiDrawList overlayTop = One(Rect({0, 0, 1, 1}, {0, 0, 1, 1}));
    overlayTop.sortingOrder = 5;
    UiDrawList overlayLow = One(Rect({0, 0, 1, 1}, {0, 1, 0, 1}));

    // The lists are passed out of order on purpose. World canvases must come out first, then
    // overlays by rising sortingOrder, so overlayLow is third and overlayTop last.
    builder->Build(std::vector<UiDrawList>{overlayTop, ahead, behind, overlayLow}, {800, 600}, &viewProjection);
    ASSERT_EQ(builder->ListCount(), 4);
    ImDrawList** lists = builder->DrawData()->CmdLists;
    ASSERT_EQ(lists[0]->VtxBuffer.Size, 4);
    EXPECT_NEAR(lists[0]->VtxBuffer[0].pos.x, 400, 0.5f);  // canvas origin on the view axis
    EXPECT_NEAR(lists[0]->VtxBuffer[0].pos.y, 300, 0.5f);
    // The rect's right edge is 10 * 0.01 = 0.1 world units off the axis at depth 10. With a half
    // angle of 30 degrees, half the view height is 10 * tan(30) = 5.77 units for 300 px, so the
    // edge moves 0.1 / 5.77 * 300 = 5.2 px to the right of 400.
    EXPECT_NEAR(lists[0]->VtxBuffer[2].pos.x, 400 + 0.1f / (10 * std::tan(30 * Math::Deg2Rad)) * 300, 0.5f);
    // The canvas behind still takes a slot in the output, so the overlays stay at places 2 and 3.
    EXPECT_EQ(lists[1]->VtxBuffer.Size, 0);  // the canvas behind the camera draws nothing
    EXPECT_EQ(lists[2]->VtxBuffer[0].col, IM_COL32(0, 255, 0, 255));
    EXPECT_EQ(lists[3]->VtxBuffer[0].col, IM_COL32(0, 0, 255, 255));

    builder->Build(std::vector<UiDrawList>{ahead, overlayLow}, {800, 600}, nullptr);
    EXPECT_EQ(builder->ListCount(), 1);  // no camera: world canvases are not drawn

    // A camera draws the world canvases of its layers only; a render-texture picture has no overlays.
    UiDrawList icon = ahead;
    icon.layer = 9;
    const std::vector<UiDrawList> both{ahead, icon, overlayLow};
    // The mask has every bit set except layer 9, so icon is left out; ahead and the overlay
    // remain.
    builder->Build(both, {800, 600}, &viewProjection, ~(1u << 9));
    EXPECT_EQ(builder->ListCount(), 2);
    // With just bit 9 set, icon is the one world canvas left, and the last argument drops the
    // overlay.
    builder->Build(both, {128, 128}, &viewProjection, 1u << 9, true);
    ASSERT_EQ(builder->ListCount(), 1);
    EXPECT_EQ(builder->DrawData()->CmdLists[0]->VtxBuffer.Size, 4);
}

// Sliced and tiled images as quads in local units: the columns and rows they cut the rect into and the
// share of the sprite each one shows (0..1 of the sprite, y down).
TEST_F(UiMeshBuilderTest, SlicedAndTiledImagesCutTheRectByTheSpritesBorderAndSize) {
    // A drawn piece: its corners in the rect, and the part of the sprite it shows.
    struct Quad {
        float x0, y0, x1, y1, u0, v0, u1, v1;
    };
    // Sliced, 200x100: borders of 16, 8, 16 and 24 put the cuts at x = 16 and 184 and at y = 24
    // and 92. On the 64 px sprite they lie at u = 16/64 = 0.25 and 48/64 = 0.75, and at v = 24/64
    // = 0.375 and 56/64 = 0.875. In a 16 px wide rect the side borders need 32 px, so they are
    // halved to 8 each and the middle column disappears.
    struct Case {
        const char* name;
        const char* sprite;
        UiImageType type;
        UiRect rect;
        // Tiles start at the bottom left. At 160x96 the lower row is whole, from y = 32 to 96, and
        // the upper row is cut to 32 px and shows the sprite's lower half, v from 0.5 to 1. The
        // bordered sprite's middle is 32x32 and fills x 16 to 80 and y 24 to 72: two columns, one
        // whole row, and a half row with v from 0.625 to 0.875.
        std::vector<Quad> quads;  // among the quads drawn
    } cases[] = {
        // Frame: 64 px with borders left 16, bottom 8, right 16, top 24.
        {"sliced keeps the border at its size", "frame", UiImageType::Sliced, {0, 0, 200, 100},
         {{0, 0, 16, 24, 0, 0, 0.25f, 0.375f}, {16, 0, 184, 24, 0.25f, 0, 0.75f, 0.375f},
          {184, 0, 200, 24, 0.75f, 0, 1, 0.375f}, {0, 24, 16, 92, 0, 0.375f, 0.25f, 0.875f},
          {16, 24, 184, 92, 0.25f, 0.375f, 0.75f, 0.875f}, {184, 24, 200, 92, 0.75f, 0.375f, 1, 0.875f},
          {0, 92, 16, 100, 0, 0.875f, 0.25f, 1}, {16, 92, 184, 100, 0.25f, 0.875f, 0.75f, 1},
          {184, 92, 200, 100, 0.75f, 0.875f, 1, 1}}},
        {"a rect narrower than its borders shrinks them alike", "frame", UiImageType::Sliced, {0, 0, 16, 64},
         {{0, 0, 8, 24, 0, 0, 0.25f, 0.375f}, {8, 0, 16, 24, 0.75f, 0, 1, 0.375f}}},
        {"a sprite without a border slices as a simple image", "coin", UiImageType::Sliced, {0, 0, 100, 40},
         {{0, 0, 100, 40, 0, 0, 1, 1}}},
        {"tiles repeat at the sprite's size; the last one is cut", "coin", UiImageType::Tiled, {0, 0, 160, 96},
         {{0, 32, 64, 96, 0, 0, 1, 1}, {0, 0, 64, 32, 0, 0.5f, 1, 1}, {64, 32, 128, 96, 0, 0, 1, 1},
          {64, 0, 128, 32, 0, 0.5f, 1, 1}, {128, 32, 160, 96, 0, 0, 0.5f, 1}, {128, 0, 160, 32, 0, 0.5f, 0.5f, 1}}},
        {"a bordered sprite tiles its middle between its border", "frame", UiImageType::Tiled, {0, 0, 96, 80},
         {{16, 40, 48, 72, 0.25f, 0.375f, 0.75f, 0.875f}, {48, 40, 80, 72, 0.25f, 0.375f, 0.75f, 0.875f},
          {16, 24, 48, 40, 0.25f, 0.625f, 0.75f, 0.875f}, {48, 24, 80, 40, 0.25f, 0.625f, 0.75f, 0.875f}}},
    };
    for (const Case& c : cases) {
        UiDrawCommand cmd;
        cmd.kind = UiDrawKind::Image;
        cmd.sprite = c.sprite;
        cmd.imageType = c.type;
        cmd.rect = c.rect;
        const ImDrawList& dl = Build({One(cmd)});
        const UiRect base = sprites->Find(c.sprite)->uv;
        std::vector<Quad> quads;
        // Four vertices make a quad, and vertices 0 and 2 are opposite corners. Subtracting the
        // cell's origin and dividing by its size turns atlas coordinates into shares of the
        // sprite.
        for (int i = 0; i + 3 < dl.VtxBuffer.Size; i += 4) {
            const ImDrawVert& a = dl.VtxBuffer[i];
            const ImDrawVert& b = dl.VtxBuffer[i + 2];
            quads.push_back({a.pos.x, a.pos.y, b.pos.x, b.pos.y, (a.uv.x - base.x) / base.width,
                             (a.uv.y - base.y) / base.height, (b.uv.x - base.x) / base.width,
                             (b.uv.y - base.y) / base.height});
        }
        // The listed quads need not be complete, so the total area checks that the pieces fill the
        // rect without gaps or overlaps.
        EXPECT_NEAR(Area(dl), c.rect.width * c.rect.height, 0.5f) << c.name;
        for (const Quad& want : c.quads) {
            // Looks for the piece anywhere in the output, so the drawing order of the pieces is
            // free.
            const bool found = std::any_of(quads.begin(), quads.end(), [&](const Quad& q) {
                auto near = [](float x, float y, float eps) { return std::abs(x - y) <= eps; };
                return near(q.x0, want.x0, 1e-3f) && near(q.y0, want.y0, 1e-3f) && near(q.x1, want.x1, 1e-3f) &&
                       near(q.y1, want.y1, 1e-3f) && near(q.u0, want.u0, 1e-4f) && near(q.v0, want.v0, 1e-4f) &&
                       near(q.u1, want.u1, 1e-4f) && near(q.v1, want.v1, 1e-4f);
            });
            EXPECT_TRUE(found) << c.name << ": no quad " << want.x0 << "," << want.y0 << " - " << want.x1 << ","
                               << want.y1 << " uv " << want.u0 << "," << want.v0 << " - " << want.u1 << "," << want.v1;
        }
    }
}

TEST_F(UiMeshBuilderTest, TilesOfATinySpriteStayBounded) {
    SpriteAtlas tiny;
    // Borders of 31 on both sides of a 64 px sprite leave a middle of 64 - 62 = 2 px.
    tiny.Build({{"dot", BadgeShape::Panel, {1, 1, 1, 1}, "", {1, 1, 1, 1}, {31, 31, 31, 31}}});
    UiMeshBuilder b(*fonts, tiny);
    UiDrawCommand cmd;
    cmd.kind = UiDrawKind::Image;
    cmd.sprite = "dot";
    cmd.imageType = UiImageType::Tiled;
    cmd.rect = {0, 0, 4000, 4000};  // middle tiles of 2 px
    b.Build(std::vector<UiDrawList>{One(cmd)}, {800, 600}, nullptr);
    // Unbounded tiling would need (4000 - 62) / 2 = 1969 tiles a side, close to four million
    // quads. The limit is 66 quads a side, 17424 vertices in all, while the area check below
    // demands that the rect is still filled.
    EXPECT_LE(b.VertexCount(), 4 * 66 * 66);
    EXPECT_NEAR(Area(*b.DrawData()->CmdLists[0]), 4000.0f * 4000.0f, 4000.0f);
}

// A world-space canvas's masks cut its widgets' triangles in canvas units, as they are projected.
TEST_F(UiMeshBuilderTest, WorldCanvasMasksCutWhatTheyHold) {
    // Canvas units straight onto the 800x600 framebuffer's pixels.
    const glm::mat4 identity(1);
    // Maps canvas units to clip space so that the projection gives pixels back: x = 100 becomes
    // 100 / 400 - 1 = -0.75, which is pixel 100 of 800. The negative y scale accounts for clip
    // space pointing up.
    const glm::mat4 toPixels = glm::scale(glm::translate(glm::mat4(1), Vector3(-1, 1, 0)), Vector3(1 / 400.0f, -1 / 300.0f, 1));
    UiDrawCommand push;
    push.kind = UiDrawKind::PushClip;
    UiDrawCommand pop;
    pop.kind = UiDrawKind::PopClip;
    auto clip = [&](UiRect r) {
        UiDrawCommand c = push;
        c.rect = r;
        return c;
    };
    // A square of side 100 turned by 45 degrees reaches 50 * sqrt(2) = 70.71 from its centre, so
    // it starts at 100 - 70.71 = 29.29. The mask's corner lies on that centre and keeps one
    // quarter: 10000 / 4 = 2500.
    UiDrawCommand turned = Rect({-50, -50, 100, 100});
    const float s = std::sqrt(0.5f);
    turned.transform = {s, s, -s, s, 100, 100};  // a diamond round (100, 100)
    UiDrawCommand image;
    image.kind = UiDrawKind::Image;
    image.sprite = "coin";
    image.rect = {0, 0, 100, 100};
    // Area and bounds are checked together, since a wrong shape could match one of them. The
    // nested masks share 30 to 60 on both axes, 30 * 30 = 900.
    struct Case {
        const char* name;
        std::vector<UiDrawCommand> commands;
        float area;
        Box bounds;
    } cases[] = {
        {"cut to the mask", {clip({0, 0, 50, 40}), Rect({0, 0, 100, 100})}, 2000, {0, 0, 50, 40}},
        {"wholly outside", {clip({200, 200, 10, 10}), Rect({0, 0, 100, 100})}, 0, {}},
        {"nested masks meet", {clip({0, 0, 60, 60}), clip({30, 30, 60, 60}), Rect({0, 0, 100, 100})}, 900, {30, 30, 60, 60}},
        {"a popped mask clips no more", {clip({0, 0, 10, 10}), pop, Rect({0, 0, 100, 100})}, 10000, {0, 0, 100, 100}},
        {"a turned widget is cut by the upright mask", {clip({0, 0, 100, 100}), turned}, 2500, {29.29f, 29.29f, 100, 100}},
        {"an image keeps its texture", {clip({0, 0, 50, 100}), image}, 5000, {0, 0, 50, 100}},
    };
    for (const Case& c : cases) {
        UiDrawList list;
        list.mode = UiCanvasMode::WorldSpace;
        list.worldFromCanvas = toPixels;
        list.commands = c.commands;
        // The identity matrix stands in for the camera; without a matrix the world canvas would
        // not be drawn at all.
        const ImDrawList& dl = Build({list}, {800, 600}, &identity);
        EXPECT_NEAR(Area(dl), c.area, 0.5f) << c.name;
        // Nothing was drawn, so the bounds are still inverted and cannot be compared.
        if (c.area <= 0) continue;
        const Box b = Bounds(dl);
        EXPECT_NEAR(b.x0, c.bounds.x0, 0.05f) << c.name;
        EXPECT_NEAR(b.y0, c.bounds.y0, 0.05f) << c.name;
        EXPECT_NEAR(b.x1, c.bounds.x1, 0.05f) << c.name;
        EXPECT_NEAR(b.y1, c.bounds.y1, 0.05f) << c.name;
    }
    // The cut image shows the left half of its sprite.
    UiDrawList list;
    list.mode = UiCanvasMode::WorldSpace;
    list.worldFromCanvas = toPixels;
    list.commands = {clip({0, 0, 50, 100}), image};
    const ImDrawList& dl = Build({list}, {800, 600}, &identity);
    const UiRect uv = sprites->Find("coin")->uv;
    float u1 = -1;
    bool spriteTexture = false;
    // The mask keeps 50 of 100 units, so the largest u must stop at the middle of the sprite.
    // Corners made by the cut therefore need interpolated texture coordinates, not those of the
    // old corners.
    for (const ImDrawVert& v : dl.VtxBuffer) u1 = std::max(u1, v.uv.x);
    for (const ImDrawCmd& cmd : dl.CmdBuffer) spriteTexture |= cmd.ElemCount > 0 && cmd.TextureId == FakeTexture(2);
    EXPECT_NEAR(u1, uv.x + uv.width * 0.5f, 1e-5f);
    EXPECT_TRUE(spriteTexture);
}

// An alpha of 0 is dropped before any vertices are made, so an invisible widget adds no geometry.
TEST_F(UiMeshBuilderTest, TransparentCommandsAddNothing) {
    const ImDrawList& dl = Build({One(Rect({0, 0, 10, 10}, {1, 1, 1, 0}))});
    EXPECT_EQ(dl.VtxBuffer.Size, 0);
}

}  // namespace
}  // namespace engine
