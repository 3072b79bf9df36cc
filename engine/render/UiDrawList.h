#pragma once
// The boundary between the interface toolkit and the renderer: each canvas hands over, every frame,
// a flat list of 2D draw commands in drawing order. Plain data only; no GL, usable headless.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/Math.h"

namespace engine {

// Canvas units: origin at the canvas's top-left corner, x to the right, y downwards.
struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const UiRect&, const UiRect&) = default;
};

// Affine map from a widget's local units to canvas units (rotation, scale, translation):
// x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct UiTransform2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    bool IsAxisAligned() const { return b == 0 && c == 0; }
    friend bool operator==(const UiTransform2D&, const UiTransform2D&) = default;
};

enum class UiDrawKind : uint8_t {
    Rect,      // filled rectangle in `color`
    Image,     // `sprite` (uv sub-rect), tinted by `color`, optionally filled
    Text,      // `text` in `fontSize`, aligned inside `rect`
    PushClip,  // intersect the clip with `rect` (canvas units, axis-aligned, transform ignored)
    PopClip,   // restore the clip of the matching PushClip
};

enum class UiFillMethod : uint8_t { None, Horizontal, Vertical, Radial90, Radial180, Radial360 };
// Sliced keeps the sprite's border at its size and stretches the rest; tiled repeats the sprite (its
// middle, when it has a border) at its size.
enum class UiImageType : uint8_t { Simple, Sliced, Tiled };

enum class UiHAlign : uint8_t { Left, Center, Right };
enum class UiVAlign : uint8_t { Top, Middle, Bottom };

// A colour change inside a text: bytes from `start` on use `color` (until the next run). Runs are sorted
// by `start`; their alpha is multiplied by the command's alpha, so canvas fades still apply.
struct UiColorRun {
    uint32_t start = 0;
    Color color;
};

struct UiDrawCommand {
    UiDrawKind kind = UiDrawKind::Rect;
    UiRect rect;                // widget rectangle in its local units
    UiTransform2D transform;    // local units -> canvas units
    Color color;                // final colour, canvas-group alpha already multiplied in

    // Image
    std::string sprite;         // sprite id in the atlas; unknown ids draw a placeholder, "" a plain rect,
                                // "rt:<id>" the picture of the render texture with that content id
    UiRect uv{0, 0, 1, 1};      // sub-rectangle of the sprite, 0..1 (y down)
    UiImageType imageType = UiImageType::Simple;  // for an unfilled sprite
    UiFillMethod fillMethod = UiFillMethod::None;
    float fillAmount = 1;       // 0..1
    int fillOrigin = 0;         // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top;
                                // radial: 0 bottom, 1 right, 2 top, 3 left
    bool fillClockwise = true;
    bool preserveAspect = false;

    // Text (colour tags already parsed: `text` holds no tags)
    std::string text;
    std::vector<UiColorRun> colorRuns;  // empty: the whole text in `color`
    float fontSize = 14;
    UiHAlign hAlign = UiHAlign::Left;
    UiVAlign vAlign = UiVAlign::Top;
    bool wrap = false;
    std::string font;                    // font asset id; "" or unknown ids use the default font
    bool gradient = false;               // multiply each character's corners by `gradientCorners`
    std::array<Color, 4> gradientCorners;  // top-left, top-right, bottom-left, bottom-right
};

enum class UiCanvasMode : uint8_t { ScreenOverlay, WorldSpace };

// One canvas's commands for one frame.
struct UiDrawList {
    UiCanvasMode mode = UiCanvasMode::ScreenOverlay;
    int sortingOrder = 0;           // lists are drawn by ascending order, then in given order
    Vector2 canvasSize{0, 0};       // overlay: stretched over the whole window (0: window size)
    glm::mat4 worldFromCanvas{1};   // world space: canvas units -> world units
    uint32_t layer = 0;             // world space: the canvas object's layer, for cameras' culling masks
    std::vector<UiDrawCommand> commands;
};

}  // namespace engine
