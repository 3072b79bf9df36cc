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

ImTextureID FakeTexture(intptr_t id) { return reinterpret_cast<ImTextureID>(id); }

class UiMeshBuilderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        fonts = std::make_unique<UiFonts>();
        FontOptions options;
        options.glyphText = "日本語한국어";
        options.faces = {{"font:nonlatin", options.cjkFont}};
        fonts->Load(options);
        sprites = std::make_unique<SpriteAtlas>();
        sprites->Build({{"coin", BadgeShape::Circle, {1, 0.8f, 0, 1}, "$", {1, 1, 1, 1}}});
    }
    static void TearDownTestSuite() {
        sprites.reset();
        fonts.reset();
    }

    void SetUp() override {
        builder = std::make_unique<UiMeshBuilder>(*fonts, *sprites);
        UiTextures textures;
        textures.font = FakeTexture(1);
        textures.sprites = FakeTexture(2);
        builder->SetTextures(textures);
    }

    const ImDrawList& Build(const std::vector<UiDrawList>& lists, Vector2 fb = {800, 600},
                            const glm::mat4* viewProjection = nullptr) {
        builder->Build(lists, fb, viewProjection);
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
            for (unsigned i = 0; i + 2 < cmd.ElemCount; i += 3) {
                auto v = [&](unsigned k) {
                    return dl.VtxBuffer[static_cast<int>(cmd.VtxOffset + dl.IdxBuffer[static_cast<int>(cmd.IdxOffset + i + k)])].pos;
                };
                const ImVec2 a = v(0), b = v(1), c = v(2);
                area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
            }
        }
        return area;
    }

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

std::unique_ptr<UiFonts> UiMeshBuilderTest::fonts;
std::unique_ptr<SpriteAtlas> UiMeshBuilderTest::sprites;

TEST_F(UiMeshBuilderTest, FontHasLatinAndCjkGlyphs) {
    ASSERT_NE(fonts->Font(), nullptr);
    EXPECT_FALSE(fonts->UsingFallback());
    EXPECT_NE(fonts->Font()->FindGlyphNoFallback(static_cast<ImWchar>('A')), nullptr);
    EXPECT_NE(fonts->Font()->FindGlyphNoFallback(static_cast<ImWchar>(0x65E5)), nullptr);  // 日
    EXPECT_NE(fonts->Font()->FindGlyphNoFallback(static_cast<ImWchar>(0xD55C)), nullptr);  // 한
    EXPECT_NE(fonts->Font()->FindGlyphNoFallback(static_cast<ImWchar>(0x30A2)), nullptr);  // ア (kana always)
}

TEST_F(UiMeshBuilderTest, MissingFontFallsBackToTheBuiltInFontWithALogLine) {
    LogCapture log;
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
    list.canvasSize = {400, 300};
    const Box b = Bounds(Build({list}, {800, 600}));
    EXPECT_FLOAT_EQ(b.x0, 20);
    EXPECT_FLOAT_EQ(b.y0, 20);
    EXPECT_FLOAT_EQ(b.x1, 60);
    EXPECT_FLOAT_EQ(b.y1, 60);
}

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
    for (const ImDrawCmd& c : dl.CmdBuffer) spriteTexture |= c.ElemCount > 0 && c.TextureId == FakeTexture(2);
    EXPECT_TRUE(spriteTexture);
}

TEST_F(UiMeshBuilderTest, PreserveAspectCentresTheSprite) {
    UiDrawCommand cmd;
    cmd.kind = UiDrawKind::Image;
    cmd.sprite = "coin";
    cmd.rect = {0, 0, 200, 100};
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
    const ImDrawList& dl = Build({One(cmd), One(cmd)});
    ASSERT_EQ(dl.VtxBuffer.Size, 4);
    const UiRect p = sprites->Placeholder().uv;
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
    EXPECT_EQ(dl.VtxBuffer[0].uv.x, fonts->Atlas().TexUvWhitePixel.x);
}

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
    EXPECT_NEAR(big.x1 - big.x0, 2 * (right.x1 - right.x0), 3.0f);
}

TEST_F(UiMeshBuilderTest, ColourRunsColourTheirBytesAndFollowTheFade) {
    UiDrawCommand cmd;
    cmd.kind = UiDrawKind::Text;
    cmd.text = "AB";
    cmd.color = {1, 1, 1, 0.5f};
    cmd.colorRuns = {{1, {1, 0, 0, 1}}};
    cmd.rect = {0, 0, 100, 30};
    const ImDrawList& dl = Build({One(cmd)});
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
    cmd.gradientCorners = {Color{1, 0, 0, 1}, Color{0, 1, 0, 1}, Color{0, 0, 1, 1}, Color{1, 1, 1, 0.5f}};
    const ImDrawList& dl = Build({One(cmd)});
    ASSERT_EQ(dl.VtxBuffer.Size, 8);
    for (int glyph = 0; glyph < 2; ++glyph) {
        const ImDrawVert* v = &dl.VtxBuffer[glyph * 4];
        float x0 = 1e9f, y0 = 1e9f;
        for (int i = 0; i < 4; ++i) {
            x0 = std::min(x0, v[i].pos.x);
            y0 = std::min(y0, v[i].pos.y);
        }
        for (int i = 0; i < 4; ++i) {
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
    EXPECT_NE(nonLatin->FindGlyphNoFallback(static_cast<ImWchar>('A')), nullptr);
    UiDrawCommand cmd;
    cmd.kind = UiDrawKind::Text;
    cmd.text = "Wa";
    cmd.fontSize = 40;
    cmd.rect = {0, 0, 400, 60};
    auto uvs = [&](const std::string& font) {
        cmd.font = font;
        const ImDrawList& dl = Build({One(cmd)});
        std::vector<float> out;
        for (const ImDrawVert& v : dl.VtxBuffer) out.insert(out.end(), {v.uv.x, v.uv.y, v.pos.x});
        return out;
    };
    const std::vector<float> latin = uvs("");
    EXPECT_NE(uvs("font:nonlatin"), latin) << "the other face's glyphs";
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
    EXPECT_GT(wrapped.y1 - wrapped.y0, 3 * 20 - 10);
    cmd.wrap = false;
    cmd.text = "one\ntwo";
    const Box lines = Bounds(Build({One(cmd)}));
    EXPECT_GT(lines.y1 - lines.y0, 20);
    EXPECT_LT(lines.y1 - lines.y0, 45);
    cmd.text = "%s %d {0}";  // drawn as written
    EXPECT_EQ(Build({One(cmd)}).VtxBuffer.Size, 4 * 7);
}

TEST_F(UiMeshBuilderTest, ClipRectsNestAndUnbalancedPopsAreIgnored) {
    UiDrawList list;
    UiDrawCommand push;
    push.kind = UiDrawKind::PushClip;
    push.rect = {10, 20, 100, 50};
    UiDrawCommand pop;
    pop.kind = UiDrawKind::PopClip;
    list.commands = {pop, push, Rect({0, 0, 300, 300}), pop, pop, Rect({0, 0, 5, 5})};
    const ImDrawList& dl = Build({list});
    std::vector<ImVec4> clips;
    for (const ImDrawCmd& c : dl.CmdBuffer) {
        if (c.ElemCount > 0) clips.push_back(c.ClipRect);
    }
    ASSERT_EQ(clips.size(), 2u);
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
    ahead.worldFromCanvas = glm::scale(glm::translate(glm::mat4(1), Vector3(0, 0, 10)), Vector3(0.01f, -0.01f, 1));
    UiDrawList behind = ahead;
    behind.worldFromCanvas = glm::translate(glm::mat4(1), Vector3(0, 0, -10));
    UiDrawList overlayTop = One(Rect({0, 0, 1, 1}, {0, 0, 1, 1}));
    overlayTop.sortingOrder = 5;
    UiDrawList overlayLow = One(Rect({0, 0, 1, 1}, {0, 1, 0, 1}));

    builder->Build(std::vector<UiDrawList>{overlayTop, ahead, behind, overlayLow}, {800, 600}, &viewProjection);
    ASSERT_EQ(builder->ListCount(), 4);
    ImDrawList** lists = builder->DrawData()->CmdLists;
    ASSERT_EQ(lists[0]->VtxBuffer.Size, 4);
    EXPECT_NEAR(lists[0]->VtxBuffer[0].pos.x, 400, 0.5f);  // canvas origin on the view axis
    EXPECT_NEAR(lists[0]->VtxBuffer[0].pos.y, 300, 0.5f);
    EXPECT_NEAR(lists[0]->VtxBuffer[2].pos.x, 400 + 0.1f / (10 * std::tan(30 * Math::Deg2Rad)) * 300, 0.5f);
    EXPECT_EQ(lists[1]->VtxBuffer.Size, 0);  // the canvas behind the camera draws nothing
    EXPECT_EQ(lists[2]->VtxBuffer[0].col, IM_COL32(0, 255, 0, 255));
    EXPECT_EQ(lists[3]->VtxBuffer[0].col, IM_COL32(0, 0, 255, 255));

    builder->Build(std::vector<UiDrawList>{ahead, overlayLow}, {800, 600}, nullptr);
    EXPECT_EQ(builder->ListCount(), 1);  // no camera: world canvases are not drawn

    // A camera draws the world canvases of its layers only; a render-texture picture has no overlays.
    UiDrawList icon = ahead;
    icon.layer = 9;
    const std::vector<UiDrawList> both{ahead, icon, overlayLow};
    builder->Build(both, {800, 600}, &viewProjection, ~(1u << 9));
    EXPECT_EQ(builder->ListCount(), 2);
    builder->Build(both, {128, 128}, &viewProjection, 1u << 9, true);
    ASSERT_EQ(builder->ListCount(), 1);
    EXPECT_EQ(builder->DrawData()->CmdLists[0]->VtxBuffer.Size, 4);
}

TEST_F(UiMeshBuilderTest, TransparentCommandsAddNothing) {
    const ImDrawList& dl = Build({One(Rect({0, 0, 10, 10}, {1, 1, 1, 0}))});
    EXPECT_EQ(dl.VtxBuffer.Size, 0);
}

}  // namespace
}  // namespace engine
