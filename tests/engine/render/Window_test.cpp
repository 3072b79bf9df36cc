/*
 * Exercises the pause tracker and frame limiter as plain logic, then draws small scenes through a
 * hidden window and reads the result back as PNG pixels. Scene and interface builders fill a
 * SceneInput and UiDrawLists, RenderToPng draws and saves one frame, and Project turns a world
 * point into the pixel to check, so its camera must match the one that drew the scene. The window
 * and renderer are created once and shared by the WindowTest cases, which is why a test that
 * changes renderer or global render settings puts them back at its end. If no display, window or
 * renderer can be had, those cases are skipped instead of failing.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "XvfbDisplay.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/core/Runtime.h"
#include "engine/scene/render/Camera.h"
#include "engine/scene/render/Light.h"
#include "engine/scene/render/MeshRenderer.h"
#include "engine/scene/render/PostProcessVolume.h"
#include "engine/scene/render/RenderSettings.h"
#include "engine/scene/render/RenderSystem.h"

namespace engine {
namespace {

// ---- Headless: the pause edges and the frame limiter ----

TEST(PauseTracker, FocusAndMinimiseGiveSinglePauseAndResumeEdges) {
    using C = PauseTracker::Change;
    // The steps build on one another, because a single tracker runs through them all. Reordering
    // or removing one changes what the later ones should expect.
    struct Step {
        const char* event;
        bool value;
        C expected;
    } steps[] = {
        {"focus", false, C::Pause},   {"minimise", true, C::None},  // already paused
        {"focus", false, C::None},    {"minimise", false, C::Resume},  // restoring brings focus back
        {"focus", true, C::None},     {"minimise", true, C::Pause},
        {"focus", true, C::None},     {"minimise", false, C::Resume},
        {"focus", false, C::Pause},   {"focus", true, C::Resume},
    };
    PauseTracker tracker;
    EXPECT_FALSE(tracker.Paused());
    int i = 0;
    for (const Step& s : steps) {
        // The event text picks which of the two inputs changes. The tracker holds both, so a
        // second reason to pause while already paused gives None and not another Pause.
        const C got = std::string(s.event) == "focus" ? tracker.FocusChanged(s.value) : tracker.MinimisedChanged(s.value);
        EXPECT_EQ(got, s.expected) << "step " << i << ": " << s.event << " " << s.value;
        ++i;
    }
}

// WaitTime takes the time the last frame began and the current time, both in seconds. A negative
// first value means there was no earlier frame.
TEST(FrameLimiter, WaitsOutTheRestOfTheFrameOnly) {
    FrameLimiter limiter(50);  // 20 ms frames
    // At 50 frames a second a frame lasts 0.020 s; 0.005 s are already used, so 0.015 s remain.
    EXPECT_NEAR(limiter.WaitTime(10.0, 10.005), 0.015, 1e-9);
    // 0.030 s have gone by, more than the 0.020 s budget, and the result stops at zero instead of
    // going negative.
    EXPECT_EQ(limiter.WaitTime(10.0, 10.030), 0.0);  // a slow frame is not made up for
    EXPECT_EQ(limiter.WaitTime(-1, 10.0), 0.0);      // first frame
    limiter.SetTargetFrameRate(0);
    EXPECT_EQ(limiter.WaitTime(10.0, 10.001), 0.0);  // no limit
    limiter.SetTargetFrameRate(-1);
    EXPECT_EQ(limiter.WaitTime(10.0, 10.001), 0.0);
}

// ---- Under a display: a fixture scene drawn, saved and checked pixel by pixel ----

struct Image {
    int width = 0, height = 0;
    // Four bytes a pixel, row after row from the top. It stays empty when the picture could not be
    // loaded.
    std::vector<unsigned char> rgba;
    // There is no range check: x and y must lie inside the picture, and the picture must have
    // loaded. In a 640 wide image, pixel (2, 1) starts at byte (1 * 640 + 2) * 4 = 2568. Bytes are
    // scaled so that 255 becomes 1.
    Color At(int x, int y) const {
        const unsigned char* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    }
};

Image LoadPng(const std::string& path) {
    Image img;
    int channels = 0;
    // The last argument asks for four channels whatever the file holds, which the stride of 4 in
    // At and the size of the copy below rely on. The file's own channel count lands in channels
    // and is not needed.
    unsigned char* data = stbi_load(path.c_str(), &img.width, &img.height, &channels, 4);
    if (data != nullptr) {
        img.rgba.assign(data, data + static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4);
        // The pixels were copied into the vector above, so the decoder's buffer can be released
        // here.
        stbi_image_free(data);
    }
    return img;
}

constexpr int kWidth = 640, kHeight = 480;
// Used both as the fog colour and as the main camera's background, so a fully fogged object cannot
// be told from the empty backdrop.
const Color kFog{0.7f, 0.75f, 0.8f, 1};
const Color kBarFill{0.9f, 0.2f, 0.2f, 1};
const Color kBarBack{0.1f, 0.1f, 0.1f, 1};
const Color kButton{0.2f, 0.4f, 0.9f, 1};

class WindowTest : public ::testing::Test {
protected:
    // googletest runs this once before the first test of the suite. A failure is only noted in
    // skipReason here, and SetUp turns it into a skip for each test.
    static void SetUpTestSuite() {
        skipReason = testing::EnsureDisplay();
        if (!skipReason.empty()) return;
        std::string error;
        WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.hidden = true;
        // Zero means no frame limit, as the FrameLimiter test shows; the tests need pictures, not
        // a steady pace.
        options.targetFrameRate = 0;
        window = Window::Create(options, error);
        if (!window) {
            skipReason = "no window: " + error;
            return;
        }
        RendererOptions ro;
        // This is the sprite the icon in FixtureUi refers to by name. Its yellow fill is what the
        // fixture test looks for.
        ro.sprites = {{"coin", BadgeShape::Circle, {1, 0.8f, 0, 1}, "$", {1, 1, 1, 1}, {}}};
        // Registers a second face under a name of its own, which
        // GradientTextShadesItsGlyphsAndDrawsInItsOwnFont asks for to get glyphs unlike the
        // default ones.
        ro.fonts.faces = {{"font:nonlatin", ro.fonts.cjkFont}};
        renderer = Renderer::Create(*window, ro, error);
        if (!renderer) skipReason = "no renderer: " + error;
    }
    static void TearDownTestSuite() {
        if (window) testing::PinGraphicsDrivers();
        // The renderer was created from the window, so it goes first, while that window still
        // exists.
        renderer.reset();
        window.reset();
    }
    void SetUp() override {
        // A skip leaves SetUp at once, so out stays empty and the test body does not run. TearDown
        // still runs and has to cope with that.
        if (!skipReason.empty()) GTEST_SKIP() << skipReason;
        ASSERT_EQ(window->Width(), kWidth);
        ASSERT_EQ(window->Height(), kHeight);
        // The process id keeps test programs running at the same time out of one another's
        // pictures. Within one process the tests use the same directory one after another.
        out = (std::filesystem::temp_directory_path() / ("scrapbot_render_" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(out);
    }
    void TearDown() override {
        // The check for an empty path covers skipped tests, which made no directory. Setting
        // SCRAPBOT_KEEP_SHOTS to any value, even an empty one, leaves the pictures on disk for a
        // look.
        if (!out.empty() && std::getenv("SCRAPBOT_KEEP_SHOTS") == nullptr) std::filesystem::remove_all(out);
    }

    static DrawItem Item(PrimitiveType mesh, Vector3 p, Vector3 scale, Color color, Color emission = {0, 0, 0, 1}) {
        DrawItem d;
        d.mesh = mesh;
        // The scale applies to the mesh first and the move second, so p is where the mesh's origin
        // ends up and is not itself scaled.
        d.model = glm::scale(glm::translate(glm::mat4(1), p), scale);
        d.color = color;
        d.emission = emission;
        return d;
    }

    // Project computes its pixels from this same camera. A test that draws with another position,
    // rotation or field of view cannot use Project for its checks.
    static CameraItem MainCamera() {
        CameraItem cam;
        cam.position = {0, 3, -8};
        cam.rotation = Math::Euler(15, 0, 0);
        cam.fieldOfView = 60;
        cam.farClipPlane = 200;
        cam.backgroundColor = kFog;
        cam.targetWidth = kWidth;
        cam.targetHeight = kHeight;
        return cam;
    }

    // A top-down orthographic camera drawing into the 128 x 128 render texture "minimap".
    static void AddMinimapCamera(SceneInput& scene) {
        CameraItem minimap;
        minimap.position = {0, 30, 0};
        minimap.rotation = Math::Euler(90, 0, 0);  // looking down
        minimap.orthographic = true;
        // Half the height of the view: 3 gives a square 6 m across, so in the 120 pixel map the
        // tests draw, one metre covers 20 pixels.
        minimap.orthographicSize = 3;
        minimap.backgroundColor = {0, 0, 0, 1};
        // This number ties the camera to the entry with id 1 in renderTextures below. The
        // interface reaches the same texture by its name, as "rt:minimap".
        minimap.targetTexture = 1;
        minimap.targetWidth = minimap.targetHeight = 128;
        scene.cameras.push_back(minimap);
        scene.renderTextures = {{1, "minimap", 128, 128}};
    }

    static SceneInput FixtureScene() {
        SceneInput s;
        s.cameras.push_back(MainCamera());
        s.sun = {Math::Normalized(Vector3(0.3f, -1, 0.4f)), {1, 1, 1, 1}};
        s.ambient = {0.25f, 0.25f, 0.25f, 1};
        // Fog starts at 15 and is complete at 40. The primitives near the origin lie closer than
        // that, the last box well past it, and the ground runs through the whole range.
        s.fog = {true, kFog, 15, 40};
        s.items.push_back(Item(PrimitiveType::Plane, {0, 0, 20}, {4, 1, 6}, {0.5f, 0.5f, 0.5f, 1}));
        s.items.push_back(Item(PrimitiveType::Box, {-2.5f, 0.5f, 0}, {1, 1, 1}, {0.9f, 0.1f, 0.1f, 1}));
        // The faint green emission comes on top of the lit colour, which helps the sphere pass the
        // green checks here and on the minimap.
        s.items.push_back(Item(PrimitiveType::Sphere, {0, 0.75f, 0}, {1.5f, 1.5f, 1.5f}, {0.1f, 0.7f, 0.1f, 1}, {0, 0.2f, 0, 1}));
        s.items.push_back(Item(PrimitiveType::Capsule, {2.5f, 1, 0}, {1, 1, 1}, {0.1f, 0.2f, 0.9f, 1}));
        s.items.push_back(Item(PrimitiveType::Box, {0, 8, 90}, {10, 10, 10}, {1, 1, 0, 1}));  // far beyond the fog
        return s;
    }

    static std::vector<UiDrawList> FixtureUi() {
        UiDrawList list;
        list.canvasSize = {kWidth, kHeight};
        UiDrawCommand back;
        back.kind = UiDrawKind::Rect;
        back.rect = {20, 20, 200, 24};
        back.color = kBarBack;
        UiDrawCommand fill;
        fill.kind = UiDrawKind::Image;
        // The fill shares the background's full rect, and fillAmount alone shortens it. The bar
        // runs from x = 20 to 220, so half of it ends at 120, with the test's samples at 60 and
        // 180 on either side.
        fill.rect = back.rect;
        fill.color = kBarFill;
        fill.fillMethod = UiFillMethod::Horizontal;
        fill.fillAmount = 0.5f;
        UiDrawCommand button;
        button.kind = UiDrawKind::Rect;
        button.rect = {420, 390, 200, 70};
        button.color = kButton;
        UiDrawCommand label;
        label.kind = UiDrawKind::Text;
        label.rect = button.rect;
        label.text = "PLAY";
        label.fontSize = 40;
        label.color = {1, 1, 1, 1};
        label.hAlign = UiHAlign::Center;
        label.vAlign = UiVAlign::Middle;
        UiDrawCommand icon;
        icon.kind = UiDrawKind::Image;
        icon.sprite = "coin";
        icon.rect = {240, 14, 36, 36};
        // Order matters: later commands paint over earlier ones, so the fill must follow the bar's
        // background and the label must follow the button.
        list.commands = {back, fill, button, label, icon};
        return {list};
    }

    // Pixel of a world point in the saved image (rows top to bottom).
    static std::pair<int, int> Project(Vector3 world) {
        // Uses MainCamera and the window's size, not the camera of whatever scene was drawn. The
        // point must lie in front of the camera, as the division by clip.w has no meaning for one
        // behind it.
        const CameraItem cam = MainCamera();
        const glm::mat4 vp = ProjectionMatrix(cam, static_cast<float>(kWidth) / kHeight) * ViewMatrix(cam.position, cam.rotation);
        const glm::vec4 clip = vp * glm::vec4(world, 1);
        const float x = (clip.x / clip.w * 0.5f + 0.5f) * kWidth;
        // Clip space points up while image rows run down, hence the subtraction. With x/w and y/w
        // both 0.5, the pixel is (0.75 * 640, 0.25 * 480) = (480, 120).
        const float y = (0.5f - clip.y / clip.w * 0.5f) * kHeight;
        return {static_cast<int>(x), static_cast<int>(y)};
    }

    // Draws one complete frame: events, Render, Screenshot, Present. The screenshot has to come
    // between Render and Present, while the new frame is still the current one.
    Image RenderToPng(const SceneInput& scene, const std::vector<UiDrawList>& ui, const char* name) {
        window->PollEvents({});
        renderer->Render(scene, ui);
        const std::string path = out + "/" + name;
        // EXPECT and not ASSERT, because googletest's fatal assertions only work in functions that
        // return void. After a failure the code goes on and LoadPng may hand back an empty image.
        EXPECT_TRUE(renderer->Screenshot(path));
        renderer->Present();
        return LoadPng(path);
    }

    // These three are static because googletest builds a new fixture object for each test, while
    // the window and renderer have to outlast them all.
    static std::string skipReason;
    static std::unique_ptr<Window> window;
    static std::unique_ptr<Renderer> renderer;
    std::string out;
};

std::string WindowTest::skipReason;
std::unique_ptr<Window> WindowTest::window;
std::unique_ptr<Renderer> WindowTest::renderer;

// Compares red, green and blue only; alpha is left out. The text in what tells apart the several
// checks that go through here.
void ExpectNear(const Color& got, const Color& want, float tolerance, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

TEST_F(WindowTest, FixtureSceneShowsLitPrimitivesFogAndTheInterface) {
    const Image img = RenderToPng(FixtureScene(), FixtureUi(), "fixture.png");
    ASSERT_EQ(img.width, kWidth);
    ASSERT_EQ(img.height, kHeight);

    // Lit ground: brighter than ambient alone (0.5 x 0.25), grey, not yet fogged near the camera.
    const auto [gx, gy] = Project({0, 0, -3});
    const Color ground = img.At(gx, gy);
    EXPECT_GT(ground.r, 0.3f);
    // The ground's own colour has equal channels, as do the white sun and the ambient light, so a
    // tint here would mean that fog or another colour had leaked in.
    EXPECT_NEAR(ground.r, ground.g, 0.02f);
    EXPECT_NEAR(ground.g, ground.b, 0.02f);

    // The box is 1 m wide and centred at z = 0, so z = -0.5 is the middle of the face turned to
    // the camera. The sphere and capsule points below are chosen on their near sides likewise.
    const auto [rx, ry] = Project({-2.5f, 0.5f, -0.5f});
    const Color red = img.At(rx, ry);
    EXPECT_GT(red.r, 0.3f);
    EXPECT_LT(red.g, 0.15f);
    const auto [sx, sy] = Project({0, 0.75f, -0.75f});
    const Color green = img.At(sx, sy);
    EXPECT_GT(green.g, 0.4f);
    EXPECT_GT(green.g, 2 * green.r);
    const auto [cx, cy] = Project({2.5f, 1, -0.5f});
    const Color blue = img.At(cx, cy);
    EXPECT_GT(blue.b, 0.4f);
    EXPECT_GT(blue.b, 2 * blue.r);

    // Fog: the yellow box beyond the fog end is only fog; the ground half way in is a blend.
    const auto [fx, fy] = Project({0, 8, 85});
    // The box is 10 m deep and centred at z = 90, so its near face is at z = 85, far past the
    // fog's end at 40.
    ExpectNear(img.At(fx, fy), kFog, 0.02f, "far box");
    // This ground point is about 35 m from the camera, between the fog's start at 15 and its end
    // at 40. Grey ground has as much blue as red, so the extra blue checked below can only come
    // from the fog.
    const auto [mx, my] = Project({-6, 0, 27.5f});
    const Color mid = img.At(mx, my);
    EXPECT_GT(mid.b, mid.r + 0.02f);  // tinted towards the bluish fog
    EXPECT_LT(mid.b, kFog.b - 0.02f);
    ExpectNear(img.At(kWidth / 2, 2), kFog, 0.02f, "background");

    // Interface: the bar filled half way, the button with its label, the icon.
    ExpectNear(img.At(60, 32), kBarFill, 0.02f, "bar fill");
    ExpectNear(img.At(180, 32), kBarBack, 0.02f, "bar background");
    // Five pixels in from the button's corner, clear of the label centred in it.
    ExpectNear(img.At(425, 395), kButton, 0.02f, "button");
    int white = 0;
    for (int y = 390; y < 460; ++y) {
        for (int x = 420; x < 620; ++x) {
            const Color c = img.At(x, y);
            if (c.r > 0.9f && c.g > 0.9f && c.b > 0.9f) ++white;
        }
    }
    EXPECT_GT(white, 150);  // the label's glyphs
    // The upper limit, 7000 of the button's 14000 pixels, catches a label drawn as a solid block
    // instead of as letters.
    EXPECT_LT(white, 200 * 70 / 2);
    // The icon covers x 240 to 276 and y 14 to 50. This pixel is on its vertical middle line, 8
    // rows above the centre, where the yellow disc should show.
    const Color coin = img.At(258, 24);
    EXPECT_GT(coin.r, 0.8f);
    EXPECT_GT(coin.g, 0.6f);
    EXPECT_LT(coin.b, 0.3f);
}

TEST_F(WindowTest, LinesParticlesAndTheNightVisionGrade) {
    SceneInput scene = FixtureScene();
    // Both ends are at y = 0.05, just above the ground, so the line does not share a plane with
    // it. The sample at x = 1.5 below lies between the ends at -3 and 3.
    scene.linePoints = {{{-3, 0.05f, -3}, {1, 0, 1, 1}, 0.4f}, {{3, 0.05f, -3}, {1, 0, 1, 1}, 0.4f}};
    scene.lineStrips = {{0, 2, 0, false}};
    scene.particles = {{{0, 2.5f, -2}, 1.0f, {1, 1, 0, 1}, 0}};
    const Image plain = RenderToPng(scene, {}, "lines.png");
    const auto [lx, ly] = Project({1.5f, 0.05f, -3});
    ExpectNear(plain.At(lx, ly), {1, 0, 1, 1}, 0.03f, "line");
    const auto [px, py] = Project({0, 2.5f, -2});
    const Color particle = plain.At(px, py);
    EXPECT_GT(particle.r, 0.9f);
    EXPECT_GT(particle.g, 0.9f);
    EXPECT_LT(particle.b, 0.2f);

    scene.post.nightVision = 1;
    const Image night = RenderToPng(scene, {}, "night.png");
    const auto [rx, ry] = Project({-2.5f, 0.5f, -0.5f});
    const Color red = night.At(rx, ry);
    EXPECT_GT(red.g, red.r);  // the red box turns green
    EXPECT_GT(red.g, red.b);

    scene.post.nightVision = 0.5f;
    // Reuses the red box's pixel from the full grade, so the three pictures are compared at one
    // spot: red has to lie strictly between the graded and the plain value.
    const Color half = RenderToPng(scene, {}, "half.png").At(rx, ry);
    EXPECT_GT(half.r, red.r);  // half way between the two looks
    EXPECT_LT(half.r, plain.At(rx, ry).r);
}

TEST_F(WindowTest, DepthOfFieldBlursWhatIsOutOfFocus) {
    SceneInput scene = FixtureScene();
    const Image sharp = RenderToPng(scene, {}, "sharp.png");
    scene.post.depthOfField = true;
    // The red box is only some 8.5 m from the camera, far outside the band around 50 m that is in
    // focus.
    scene.post.focusDistance = 50;  // everything near is out of focus
    scene.post.focusRange = 5;
    const Image blurred = RenderToPng(scene, {}, "dof.png");
    // Across the red box's left edge the blurred picture changes less sharply.
    const auto [ex, ey] = Project({-3.0f, 0.5f, -0.5f});
    // The difference in red between 4 pixels right and 4 pixels left of the box's edge. Blurring
    // spreads the edge over more pixels, so the two samples move closer together.
    auto step = [&](const Image& img) { return std::abs(img.At(ex + 4, ey).r - img.At(ex - 4, ey).r); };
    EXPECT_LT(step(blurred), step(sharp));
}

TEST_F(WindowTest, MinimapCameraRendersToATextureTheInterfaceShows) {
    SceneInput scene = FixtureScene();
    AddMinimapCamera(scene);
    UiDrawList list;
    UiDrawCommand map;
    map.kind = UiDrawKind::Image;
    map.sprite = "rt:minimap";
    // The map covers x 500 to 620 and y 20 to 140, which puts its middle at (560, 80), the pixel
    // checked below.
    map.rect = {500, 20, 120, 120};
    list.commands = {map};
    // The render texture exists from the first frame on; the second frame shows its picture.
    RenderToPng(scene, {list}, "minimap0.png");
    const Image img = RenderToPng(scene, {list}, "minimap.png");
    // Seen from above, the middle of the map is the green sphere at the origin.
    const Color centre = img.At(560, 80);
    // The minimap camera hangs above the origin looking straight down, so the green sphere at x =
    // z = 0 falls in the middle of its picture.
    EXPECT_GT(centre.g, 0.4f);
    EXPECT_GT(centre.g, 2 * centre.r);
    const Color edge = img.At(502, 22);
    EXPECT_FALSE(edge.r > 0.9f && edge.b > 0.9f && edge.g < 0.1f);  // not the missing-sprite placeholder
}

TEST_F(WindowTest, GradientTextShadesItsGlyphsAndDrawsInItsOwnFont) {
    // The three shots differ only in font and gradient, so a difference between two pictures comes
    // from what was changed. The scene is empty and nothing but the text is drawn.
    auto shot = [&](const std::string& font, bool gradient, const char* name) {
        UiDrawList list;
        UiDrawCommand text;
        text.kind = UiDrawKind::Text;
        text.text = "HI";
        text.fontSize = 160;
        text.rect = {100, 100, 400, 200};
        text.color = {1, 1, 1, 1};
        text.font = font;
        text.gradient = gradient;
        // The first two corners colour the top of the text red and the last two its bottom blue,
        // as the sums below check.
        text.gradientCorners = {Color{1, 0, 0, 1}, Color{1, 0, 0, 1}, Color{0, 0, 1, 1}, Color{0, 0, 1, 1}};
        list.commands = {text};
        return RenderToPng(SceneInput{}, {list}, name);
    };
    // Glyph pixels: bright ones; redder in the upper half of the line, bluer in the lower half.
    const Image img = shot("", true, "gradient.png");
    float upperRed = 0, upperBlue = 0, lowerRed = 0, lowerBlue = 0;
    int glyphPixels = 0;
    // The scan covers the text's rect. The split at row 180 is the middle of a 160 pixel line
    // starting at the rect's top: 100 + 160 / 2.
    for (int y = 100; y < 300; ++y) {
        for (int x = 100; x < 500; ++x) {
            const Color c = img.At(x, y);
            // Going from red to blue, the two channels always add up to about 1, so this drops
            // dark background and faint glyph edges without favouring either end of the gradient.
            if (c.r + c.b < 0.5f) continue;
            ++glyphPixels;
            (y < 180 ? upperRed : lowerRed) += c.r;
            (y < 180 ? upperBlue : lowerBlue) += c.b;
        }
    }
    EXPECT_GT(glyphPixels, 1000);
    EXPECT_GT(upperRed, 2 * upperBlue);
    EXPECT_GT(lowerBlue, 2 * lowerRed);
    // The other face draws other pixels for the same text.
    const Image latin = shot("", false, "latin.png");
    // Same text, size and rect as the shot before, so only the face can move the glyph pixels. A
    // name that fell back to the default face would leave the count below near zero.
    const Image other = shot("font:nonlatin", false, "nonlatin.png");
    int differing = 0;
    for (int y = 100; y < 300; ++y)
        for (int x = 100; x < 500; ++x) differing += std::abs(latin.At(x, y).r - other.At(x, y).r) > 0.5f;
    EXPECT_GT(differing, 200);
}

TEST_F(WindowTest, MinimapIconsAreWorldCanvasesOnALayerOnlyTheMinimapSees) {
    constexpr uint32_t kIcons = 12;
    SceneInput scene = FixtureScene();
    // Clears bit 12 alone, so the main camera still sees the other layers. The minimap camera
    // added next keeps its default mask, which has to include the icon's layer.
    scene.cameras[0].cullingMask = ~(1u << kIcons);
    AddMinimapCamera(scene);
    // A 1 m magenta icon lying flat over (2, 2, 2): canvas x along world x, canvas y (down) along -z.
    UiDrawList icon;
    icon.mode = UiCanvasMode::WorldSpace;
    icon.layer = kIcons;
    // With the 0.01 scale in worldFromCanvas, 100 canvas units span 1 m in the world.
    icon.canvasSize = {100, 100};
    icon.worldFromCanvas = glm::translate(glm::mat4(1), Vector3(1.5f, 2, 2.5f)) *
                           glm::mat4_cast(Math::Euler(90, 0, 0)) * glm::scale(glm::mat4(1), Vector3(0.01f, -0.01f, 1));
    UiDrawCommand square;
    square.kind = UiDrawKind::Rect;
    square.rect = {0, -100, 100, 100};
    square.color = {1, 0, 1, 1};
    icon.commands = {square};
    UiDrawList hud;
    UiDrawCommand map;
    map.kind = UiDrawKind::Image;
    map.sprite = "rt:minimap";
    map.rect = {500, 20, 120, 120};
    hud.commands = {map};
    RenderToPng(scene, {icon, hud}, "icons0.png");
    const Image img = RenderToPng(scene, {icon, hud}, "icons.png");
    // On the map, (2, 2) of the 6 m view is right of and above the middle; the main view has no icon.
    int magentaOnMap = 0, magentaElsewhere = 0;
    // The whole window is searched, not just the map. Magenta outside the map's rect would mean
    // that the main camera had drawn the icon in spite of its mask.
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const Color c = img.At(x, y);
            if (!(c.r > 0.8f && c.b > 0.8f && c.g < 0.2f)) continue;
            (x >= 500 && x < 620 && y >= 20 && y < 140 ? magentaOnMap : magentaElsewhere)++;
        }
    }
    EXPECT_GT(magentaOnMap, 100);
    EXPECT_EQ(magentaElsewhere, 0);
}

// ---- The sun's shadows, the sky and the shading ----

float Luma(const Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// Grey ground, a 2 m box at the origin, an 8 m pillar left of the view and a slab high above it, the
// sun slanting along +x.
SceneInput ShadowScene() {
    SceneInput s;
    CameraItem cam;
    // Position and rotation repeat MainCamera, because the shadow test finds its pixels with
    // Project. The field of view is left at its default, which must equal MainCamera's 60 for
    // those pixels to be right.
    cam.position = {0, 3, -8};
    cam.rotation = Math::Euler(15, 0, 0);
    cam.farClipPlane = 200;
    cam.backgroundColor = kFog;
    cam.targetWidth = kWidth;
    cam.targetHeight = kHeight;
    s.cameras.push_back(cam);
    // For every metre a ray drops it moves 0.6 m along +x and not at all along z, so a shadow's
    // place on the ground is the caster's x plus 0.6 times its height, at the caster's own z.
    s.sun = {Math::Normalized(Vector3(0.6f, -1, 0)), {1, 1, 1, 1}};
    s.ambient = {0.3f, 0.3f, 0.3f, 1};
    s.shadows = {true, 40};
    auto item = [](PrimitiveType mesh, Vector3 p, Vector3 scale, Color color) {
        DrawItem d;
        d.mesh = mesh;
        d.model = glm::scale(glm::translate(glm::mat4(1), p), scale);
        d.color = color;
        return d;
    };
    s.items.push_back(item(PrimitiveType::Plane, {0, 0, 0}, {6, 1, 6}, {0.6f, 0.6f, 0.6f, 1}));
    s.items.push_back(item(PrimitiveType::Box, {0, 1, 0}, {2, 2, 2}, {0.8f, 0.3f, 0.2f, 1}));
    s.items.push_back(item(PrimitiveType::Box, {-9, 4, -1}, {1, 8, 1}, {0.3f, 0.3f, 0.8f, 1}));
    // High over the view towards the sun, much nearer it than anything the view shows.
    s.items.push_back(item(PrimitiveType::Box, {-15, 30, -2}, {2, 1, 2}, {0.9f, 0.9f, 0.9f, 1}));
    return s;
}

TEST_F(WindowTest, TheSunCastsShadowsOnTheLitGroundWithoutSpecklingIt) {
    SceneInput scene = ShadowScene();
    const Image shadowed = RenderToPng(scene, {}, "shadows.png");
    // The second picture differs from the first in this flag alone, so any change in shade between
    // them is the work of the shadows.
    scene.shadows.enabled = false;
    const Image flat = RenderToPng(scene, {}, "no_shadows.png");

    // With 0.6 m of shift per metre of height, the 2 m box with its side at x = 1 shades the
    // ground to x = 2.2, which takes in 1.6. The 8 m pillar at x = -9 throws its shadow to about
    // -4, past -5, but only between z = -1.5 and -0.5. The slab at x = -15, 30 m up, lands at -15
    // + 18 = 3.
    struct Case {
        const char* what;
        Vector3 ground;
        bool inShadow;
    } cases[] = {
        {"beside the box, away from the sun", {1.6f, 0, -0.5f}, true},
        {"beside the box, towards the sun", {-2.2f, 0, -0.5f}, false},
        {"under the pillar that is out of view", {-5, 0, -1}, true},
        {"in front of the pillar's shadow", {-5, 0, -3.5f}, false},
        {"under the slab high above the view", {3, 0, -2}, true},
    };
    const auto [lx, ly] = Project({-2.2f, 0, -0.5f});
    // The unshadowed ground at one open spot serves as the reference. That the other points match
    // it shows the comparison below measures shadow and not fog or uneven light.
    const float lit = Luma(flat.At(lx, ly));
    for (const Case& c : cases) {
        const auto [x, y] = Project(c.ground);
        const float with = Luma(shadowed.At(x, y)), without = Luma(flat.At(x, y));
        EXPECT_NEAR(without, lit, 0.03f) << c.what << ": the ground is evenly lit without shadows";
        if (c.inShadow) {
            // A drop of at least 30 percent is asked for, but not black, since the ambient light
            // still reaches shaded ground.
            EXPECT_LT(with, 0.7f * without) << c.what;
        } else {
            EXPECT_NEAR(with, without, 0.02f) << c.what;
        }
    }
    // Open ground in front of everything is one even shade: the map does not shadow its own receivers.
    float lo = 1, hi = 0;
    // A 9 by 9 grid of points, 0.25 m apart, clear of the three shadows worked out above. Steps of
    // 0.25 are exact in floating point, so both end values are included.
    for (float x = -3.5f; x <= -1.5f; x += 0.25f) {
        for (float z = -4; z <= -2; z += 0.25f) {
            const auto [px, py] = Project({x, 0, z});
            const float l = Luma(shadowed.At(px, py));
            // lo starts at 1 and hi at 0, so the first sample sets both.
            lo = std::min(lo, l);
            hi = std::max(hi, l);
        }
    }
    // Compares the extremes and not an average, so a single dark speck among the samples is enough
    // to fail.
    EXPECT_LT(hi - lo, 0.03f);
    // The box's own sunlit top is not darkened by the map either.
    const auto [tx, ty] = Project({-0.3f, 2, -0.3f});
    // The point is on the box's top face at y = 2. The slab's shadow falls beside it, at z between
    // -3 and -1, so nothing should darken this spot.
    EXPECT_NEAR(Luma(shadowed.At(tx, ty)), Luma(flat.At(tx, ty)), 0.02f);
}

TEST_F(WindowTest, TheSkyIsAGradientThatTheFoggedGroundMeetsWithoutASeam) {
    SceneInput scene;
    CameraItem cam;
    cam.position = {0, 2, 0};  // looking at the horizon
    cam.farClipPlane = 500;
    cam.backgroundColor = {1, 0, 1, 1};  // never seen behind a sky
    cam.targetWidth = kWidth;
    cam.targetHeight = kHeight;
    scene.cameras.push_back(cam);
    const Color horizon{0.7f, 0.8f, 0.9f, 1}, zenith{0.2f, 0.4f, 0.85f, 1};
    scene.sky = {true, horizon, zenith};
    // The fog's grey is deliberately unlike the horizon colour. That way the far ground shows
    // which of the two the renderer fades to when a sky is on.
    scene.fog = {true, {0.5f, 0.5f, 0.5f, 1}, 15, 60};
    scene.sun = {Math::Normalized(Vector3(0.3f, -1, 0.4f)), {1, 1, 1, 1}};
    DrawItem ground;
    ground.mesh = PrimitiveType::Plane;
    ground.model = glm::scale(glm::mat4(1), Vector3(100, 1, 100));
    ground.color = {0.3f, 0.6f, 0.2f, 1};
    scene.items.push_back(ground);
    const Image img = RenderToPng(scene, {}, "sky.png");

    // From the top row down to the horizon (the middle row) the sky turns steadily from the zenith's
    // deep blue to the pale horizon colour.
    float previous = -1;
    // Samples rows 0 to 220 in steps of 20 and stops short of the horizon at row 240.
    for (int y = 0; y < kHeight / 2 - 4; y += 20) {
        const Color c = img.At(kWidth / 2, y);
        EXPECT_FALSE(c.r > 0.9f && c.g < 0.1f) << "row " << y << " shows the background colour";
        const float paleness = c.r;
        // Red rises from 0.2 at the zenith to 0.7 at the horizon, so it can stand for paleness.
        // The slack of 0.005 is a little over one step of an 8-bit channel (1/255) and absorbs
        // rounding.
        EXPECT_GE(paleness, previous - 0.005f) << "row " << y;
        previous = paleness;
    }
    // The limit is 0.55, well above the zenith's 0.2, because a level camera's top row looks at a
    // slant and not straight up.
    EXPECT_LT(img.At(kWidth / 2, 0).r, horizon.r - 0.15f);
    ExpectNear(img.At(kWidth / 2, kHeight / 2 - 6), horizon, 0.04f, "just above the horizon");
    // Far ground dissolves into the horizon colour, not into the grey fog colour.
    ExpectNear(img.At(kWidth / 2, kHeight / 2 + 6), horizon, 0.04f, "far ground below the horizon");
    const Color near = img.At(kWidth / 2, kHeight - 5);
    EXPECT_GT(near.g, near.r + 0.1f);  // the green ground close by
}

TEST_F(WindowTest, TheSkyShowsTheSunsDiscWhereItsLightComesFromAndSoftClouds) {
    // Looking up towards the sun, 30 degrees over the horizon.
    const Vector3 toSun = Math::Normalized(Vector3(0.3f, 0.6f, 1));
    SceneInput scene;
    CameraItem cam;
    // The camera is tilted up about as far as the sun but has no sideways turn, so the sun appears
    // right of the middle and the view is symmetric about x = 0.
    cam.rotation = Math::LookRotation(Math::Normalized(Vector3(0, 0.6f, 1)), Math::Up());
    cam.farClipPlane = 500;
    cam.targetWidth = kWidth;
    cam.targetHeight = kHeight;
    scene.cameras.push_back(cam);
    const Color horizon{0.7f, 0.8f, 0.9f, 1}, zenith{0.2f, 0.4f, 0.85f, 1};
    // The final 0 turns the clouds off, so the first picture shows only the gradient and the sun
    // and can serve as the baseline for the cloudy one.
    scene.sky = {true, horizon, zenith, 0};
    // The scene stores the direction in which the light travels, so the direction towards the sun
    // is negated.
    scene.sun = {-toSun, {1.1f, 1.0f, 0.8f, 1}};
    // Does what Project does, but for this test's own camera. A sky direction has no position, so
    // a point 100 m out along it is projected instead.
    auto pixel = [&](Vector3 direction) {
        const glm::mat4 vp = ProjectionMatrix(cam, static_cast<float>(kWidth) / kHeight) * ViewMatrix(cam.position, cam.rotation);
        const glm::vec4 clip = vp * glm::vec4(direction * 100.0f, 1);
        return std::pair{static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * kWidth),
                         static_cast<int>((0.5f - clip.y / clip.w * 0.5f) * kHeight)};
    };
    const Image clear = RenderToPng(scene, {}, "sun.png");
    const auto [sx, sy] = pixel(toSun);
    const Color disc = clear.At(sx, sy);
    EXPECT_GT(std::min({disc.r, disc.g, disc.b}), 0.9f) << "the sun's disc";
    EXPECT_GT(disc.r, disc.b) << "tinted by the light's colour";
    // Away from the sun the gradient, a little brighter on the sun's side than on the other.
    const Vector3 up = Math::Normalized(Vector3(0, 1, 0.8f));
    // Both points are equally high and equally far to either side, so the gradient gives them the
    // same colour. Any difference in brightness comes from the sun, which lies towards +x.
    const auto [ax, ay] = pixel(Math::Normalized(up + Vector3(0.35f, 0, 0)));
    const auto [bx, by] = pixel(Math::Normalized(up - Vector3(0.35f, 0, 0)));
    EXPECT_LT(clear.At(ax, ay).r, 0.8f);
    EXPECT_GT(Luma(clear.At(ax, ay)), Luma(clear.At(bx, by)));

    scene.sky.clouds = 0.7f;
    const Image cloudy = RenderToPng(scene, {}, "clouds.png");
    // Clouds pale parts of the sky, with soft edges: between clear sky and full cloud lie many shades.
    int cloudPixels = 0, softPixels = 0;
    for (int y = 0; y < kHeight; y += 4) {
        for (int x = 0; x < kWidth; x += 4) {
            // Both pictures have the same camera, sun and gradient, so the rise in red at a pixel
            // is the clouds' doing alone.
            const float paler = cloudy.At(x, y).r - clear.At(x, y).r;
            cloudPixels += paler > 0.15f;
            softPixels += paler > 0.03f && paler < 0.12f;
        }
    }
    // 160 * 120 = 19200 samples. Clouds must therefore cover between 1920 and 17280 of them, with
    // more than 384 in the soft range, which a hard-edged mask would not reach.
    const int samples = (kWidth / 4) * (kHeight / 4);
    EXPECT_GT(cloudPixels, samples / 10);
    EXPECT_LT(cloudPixels, samples * 9 / 10);
    EXPECT_GT(softPixels, samples / 50);
}

TEST_F(WindowTest, FacesOfABoxAndACapsuleDifferInShadeEvenOutOfTheSun) {
    SceneInput scene;
    scene.cameras.push_back(MainCamera());
    scene.cameras[0].backgroundColor = {0, 0, 0, 1};
    scene.ambient = {0.5f, 0.5f, 0.5f, 1};  // sky light only, no sun
    // With a side of 1.5 centred at y = 0.5, the top is at y = 1.25 and the near face at z =
    // -0.75, which are the two points compared below.
    scene.items.push_back(Item(PrimitiveType::Box, {-2.5f, 0.5f, 0}, {1.5f, 1.5f, 1.5f}, {0.8f, 0.8f, 0.8f, 1}));
    // The two points compared on it mirror each other about its centre at y = 1: 1 + 1.28 and 1 -
    // 1.28, at the same z. The lower one is below y = 0, which works because this scene has no
    // ground to hide it.
    scene.items.push_back(Item(PrimitiveType::Capsule, {2.5f, 1, 0}, {1.5f, 1.5f, 1.5f}, {0.8f, 0.8f, 0.8f, 1}));
    const Image img = RenderToPng(scene, {}, "shading.png");
    auto luma = [&](Vector3 world) {
        const auto [x, y] = Project(world);
        return Luma(img.At(x, y));
    };
    // Lit from the sky: the box's top is brighter than its front.
    EXPECT_GT(luma({-2.5f, 1.25f, 0}), luma({-2.5f, 0.5f, -0.75f}) + 0.05f);
    // The capsule's upper cap is brighter than its lower one, so it reads as round.
    EXPECT_GT(luma({2.5f, 2.28f, -0.53f}), luma({2.5f, -0.28f, -0.53f}) + 0.05f);
}

TEST_F(WindowTest, ReportsDisplayFactsAndWindowEvents) {
    EXPECT_GT(window->RefreshRate(), 0);
    EXPECT_EQ(window->Orientation(), ScreenOrientation::Landscape);
    const UiRect safe = window->SafeArea();
    EXPECT_EQ(safe, (UiRect{0, 0, kWidth, kHeight}));

    std::vector<std::string> seen;
    WindowCallbacks cb;
    cb.onPause = [&](bool paused) { seen.push_back(paused ? "pause" : "resume"); };
    cb.onQuit = [&] { seen.push_back("quit"); };
    // Puts an event in SDL's queue as if the display had sent it. It carries this window's id, as
    // a real window event would.
    auto push = [&](Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window->Native());
        e.window.event = event;
        SDL_PushEvent(&e);
    };
    window->PollEvents(cb);  // drain what the display sent on its own
    seen.clear();
    push(SDL_WINDOWEVENT_FOCUS_LOST);
    push(SDL_WINDOWEVENT_MINIMIZED);
    push(SDL_WINDOWEVENT_RESTORED);
    EXPECT_TRUE(window->PollEvents(cb));
    // Three events give two callbacks: losing focus pauses, minimising while paused adds nothing,
    // and restoring resumes without a separate focus event.
    EXPECT_EQ(seen, (std::vector<std::string>{"pause", "resume"}));
    push(SDL_WINDOWEVENT_CLOSE);
    // A false return tells the caller to stop its loop. seen was not cleared after the pause
    // checks, so only its last entry is looked at.
    EXPECT_FALSE(window->PollEvents(cb));
    EXPECT_EQ(seen.back(), "quit");
}

TEST_F(WindowTest, SceneComponentsDrawThroughTheRenderSystem) {
    Runtime rt;
    GameObject* camObject = rt.CreateGameObject("cam");
    Camera* cam = camObject->AddComponent<Camera>();
    cam->backgroundColor = {0, 0, 0, 1};
    camObject->transform()->SetPosition({0, 0, -5});
    rt.CreateGameObject("sun")->AddComponent<Light>()->transform()->SetEulerAngles({30, 20, 0});
    // Black but glowing red: the emission alone decides its colour.
    MeshRenderer* glow = rt.CreateGameObject("glow")->AddComponent<MeshRenderer>();
    glow->color = {0, 0, 0, 1};
    glow->emissionColor = {1, 0, 0, 1};
    glow->transform()->SetPosition({-1.5f, 0, 0});
    Material blue;
    blue.color = {0, 0, 1, 1};
    MeshRenderer* ball = rt.CreateGameObject("ball")->AddComponent<MeshRenderer>();
    // The glowing object sets no mesh and is checked as a box, the default shape, so the two
    // objects cover both the default and a named mesh.
    ball->mesh = "sphere";
    ball->SetSharedMaterial(&blue);
    ball->transform()->SetPosition({1.5f, 0, 0});
    // RenderSettings is global and not owned by the Runtime. It is reset here against leftovers
    // from earlier tests, and again at the end for the sake of later ones.
    RenderSettings::Reset();
    RenderSettings::ambientLight = {0.5f, 0.5f, 0.5f, 1};
    rt.Step(0.02f);

    // Follows the same order as RenderToPng, but takes its scene from the runtime's RenderSystem
    // instead of a hand-built SceneInput.
    auto frame = [&](const char* name) {
        window->PollEvents({});
        renderer->Render(RenderSystem::Ensure(rt), {});
        const std::string path = out + "/" + name;
        EXPECT_TRUE(renderer->Screenshot(path));
        renderer->Present();
        return LoadPng(path);
    };
    auto pixelOf = [&](const Image& img, Vector3 world) {
        const Vector3 s = cam->WorldToScreenPoint(world);
        // WorldToScreenPoint counts y upwards from the bottom and the image counts rows down from
        // the top, so screen y = 0 becomes row 479.
        return img.At(static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y));
    };
    const Image plain = frame("components.png");
    ExpectNear(pixelOf(plain, {-1.5f, 0, -0.5f}), {1, 0, 0, 1}, 0.02f, "emissive box");
    const Color ball0 = pixelOf(plain, {1.5f, 0, -0.5f});
    EXPECT_GT(ball0.b, 0.4f);
    EXPECT_LT(ball0.r, 0.05f);
    ExpectNear(pixelOf(plain, {0, 3, 10}), {0, 0, 0, 1}, 0.01f, "background");

    // No Step runs between adding this volume and drawing, so the next frame has to pick it up
    // without one.
    PostProcessVolume* night = rt.CreateGameObject("night")->AddComponent<PostProcessVolume>();
    night->nightVision = true;
    night->weight = 1;
    const Color graded = pixelOf(frame("components_night.png"), {-1.5f, 0, -0.5f});
    EXPECT_GT(graded.g, graded.r);
    RenderSettings::Reset();
}

TEST_F(WindowTest, LaterCamerasThatClearOnlyDepthDrawOverEarlierOnes) {
    SceneInput scene = FixtureScene();
    // The two masks complement each other: this camera sees everything but layer 8 and the overlay
    // sees layer 8 alone. The marker can therefore only come from the overlay camera.
    scene.cameras[0].cullingMask = ~(1u << 8);
    CameraItem overlay = MainCamera();
    overlay.depth = 1;
    overlay.clear = ClearMode::Depth;
    overlay.cullingMask = 1u << 8;
    scene.cameras.push_back(overlay);
    // Black with a yellow glow, so its colour does not depend on the sun or the ambient light. Its
    // near face is at z = -0.4, the point checked below.
    DrawItem marker = Item(PrimitiveType::Box, {0, 2.5f, 0}, {0.8f, 0.8f, 0.8f}, {0, 0, 0, 1}, {1, 1, 0, 1});
    marker.layer = 8;
    scene.items.push_back(marker);
    // Above zero, so the post pass runs, yet so weak that the colours stay within the tolerances
    // below.
    scene.post.nightVision = 0.001f;  // stacking also holds through the post pass
    const Image img = RenderToPng(scene, {}, "stacked.png");
    const auto [mx, my] = Project({0, 2.5f, -0.4f});
    ExpectNear(img.At(mx, my), {1, 1, 0, 1}, 0.03f, "overlay camera's marker");
    const auto [rx, ry] = Project({-2.5f, 0.5f, -0.5f});
    EXPECT_GT(img.At(rx, ry).r, 0.3f);  // the main camera's picture is still there
    ExpectNear(img.At(kWidth / 2, 2), kFog, 0.03f, "main camera's background");
}

TEST_F(WindowTest, InterfacesBeyondSixtyFourThousandVerticesDrawCompletely) {
    // 16-bit indices: past 65,536 vertices the lists continue with vertex offsets.
    UiDrawList list;
    // The canvas has the window's size, so one canvas unit is one pixel and the rects below can be
    // checked by their own coordinates.
    list.canvasSize = {kWidth, kHeight};
    // At four corners each, 20,000 rects need 80,000 vertices, well past the 65,536 that 16-bit
    // indices can address.
    for (int i = 0; i < 20000; ++i) {
        UiDrawCommand cmd;
        cmd.kind = UiDrawKind::Rect;
        // A grid of 160 columns, 4 pixels apart across and 3 down. The last rect, 19999, is in
        // column 159 and row 124, at (636, 372). Being yellow, it shows that the end of the list
        // was drawn and not wrapped round to the first vertices.
        cmd.rect = {static_cast<float>(i % 160) * 4, static_cast<float>(i / 160) * 3, 3, 2};
        cmd.color = i == 19999 ? Color{1, 1, 0, 1} : Color{0.2f, 0.2f, 0.2f, 1};
        list.commands.push_back(cmd);
    }
    const Image img = RenderToPng(FixtureScene(), {list}, "many.png");
    ExpectNear(img.At(159 * 4 + 1, 124 * 3 + 1), {1, 1, 0, 1}, 0.02f, "last rect");
    ExpectNear(img.At(1, 1), {0.2f, 0.2f, 0.2f, 1}, 0.02f, "first rect");
}

TEST_F(WindowTest, ScreenshotToAnUnwritablePathFailsWithALogLine) {
    LogCapture log;
    renderer->Render(FixtureScene(), {});
    // The kernel's /proc does not let directories be created in it, so this path fails even for a
    // user with full rights.
    EXPECT_FALSE(renderer->Screenshot("/proc/no/such/dir/shot.png"));
    EXPECT_TRUE(log.Contains("could not be written"));
    // Ends the frame begun above although the screenshot failed, so the next test to use the
    // shared renderer starts with a new one.
    renderer->Present();
}

TEST_F(WindowTest, AntiAliasingBlendsEdgesAndFallsBackWithALogLineToWhatTheDriverTakes) {
    // A white diamond glowing on black, unlit: without multisampling every pixel is one or the other.
    SceneInput scene;
    scene.cameras.push_back(MainCamera());
    scene.cameras[0].backgroundColor = {0, 0, 0, 1};
    scene.ambient = {0, 0, 0, 1};
    DrawItem diamond = Item(PrimitiveType::Box, {0, 2, 0}, {2, 2, 2}, {0, 0, 0, 1}, {1, 1, 1, 1});
    // Turning the box by 30 degrees makes its edges cross the pixel grid at a slant. Upright edges
    // could fall between pixels and leave nothing to blend.
    diamond.model = glm::rotate(diamond.model, glm::radians(30.0f), Vector3(0, 0, 1));
    scene.items.push_back(diamond);
    struct Shot {
        int samples = 0;
        int blended = 0;        // pixels between black and white, drawn straight to the window
        int blendedGraded = 0;  // the same through the post pass
        bool refusedLine = false;
    };
    // Switches the shared renderer to the wanted sample count, then takes one picture without the
    // post pass and one with it. The log capture spans both, so the refusal line is found whenever
    // in the shot it is written.
    auto shoot = [&](int asked) {
        Shot shot;
        LogCapture log;
        renderer->SetAntiAliasing(asked);
        // Walks over the two counters by address, and the address also decides the setting: 0 for
        // the plain picture, 0.001 for the graded one, just enough to bring in the post pass.
        for (int* count : {&shot.blended, &shot.blendedGraded}) {
            scene.post.nightVision = count == &shot.blended ? 0.0f : 0.001f;
            const Image img = RenderToPng(scene, {}, (std::to_string(asked) + (count == &shot.blended ? "x.png" : "x_graded.png")).c_str());
            // A pixel counts as blended when its red is between 0.1 and 0.9. Only the partly
            // covered pixels along the diamond's outline can be, as everything else is black or
            // white.
            for (int y = 0; y < img.height; ++y)
                for (int x = 0; x < img.width; ++x) *count += std::abs(img.At(x, y).r - 0.5f) < 0.4f;
        }
        shot.samples = renderer->Samples();
        // The expected line is built from the count asked for and the count Samples reports, so
        // the log has to agree with what the renderer really uses.
        shot.refusedLine = log.Contains("Anti-aliasing: the driver refused " + std::to_string(asked) +
                                        "x multisampling; using " + std::to_string(shot.samples) + "x");
        return shot;
    };
    const Shot none = shoot(0);
    EXPECT_EQ(none.blended, 0);
    EXPECT_EQ(none.blendedGraded, 0);
    const Shot four = shoot(4);
    EXPECT_EQ(four.samples, 4);
    EXPECT_GT(four.blended, 100);  // along the diamond's four edges
    EXPECT_GT(four.blendedGraded, 100);
    // More samples than a driver offers: fewer, and a line that says so.
    const Shot many = shoot(4096);
    EXPECT_GT(many.samples, 0);
    // The driver's limit differs between machines, so the test only asks for some multisampling
    // below the 4096 wanted, not for a fixed number.
    EXPECT_LT(many.samples, 4096);
    EXPECT_TRUE(many.refusedLine);
    EXPECT_GT(many.blended, 100);
    // The renderer is shared by the whole suite, so multisampling is turned off again and later
    // tests do not inherit it.
    renderer->SetAntiAliasing(0);
}

}  // namespace
}  // namespace engine
