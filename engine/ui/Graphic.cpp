/*
 * Turns image and text widgets into draw commands and works out how large a text wants to be. Both
 * Emit methods copy the caller's base command and then overwrite the fields that belong to the
 * widget. Text goes through parsed(), which caches the tag-free string and its colour runs for
 * drawing and measuring alike. Measuring uses one hook shared by the whole program, and once a
 * text has been measured, later changes to its content or font mark the layout dirty.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A number outside the enum matches no case and ends up as None.
UiFillMethod ToDraw(ImageFillMethod m) {
    switch (m) {
        case ImageFillMethod::Horizontal: return UiFillMethod::Horizontal;
        case ImageFillMethod::Vertical: return UiFillMethod::Vertical;
        case ImageFillMethod::Radial90: return UiFillMethod::Radial90;
        case ImageFillMethod::Radial180: return UiFillMethod::Radial180;
        case ImageFillMethod::Radial360: return UiFillMethod::Radial360;
    }
    return UiFillMethod::None;
}

Color Scaled(const Color& c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

}  // namespace

void Image::Emit(std::vector<UiDrawCommand>& out, const UiDrawCommand& base, float alpha) {
    const Color c = DrawColor(alpha);
    if (c.a <= 0) return;
    const bool filled = type == ImageType::Filled;
    const float fill = std::isfinite(fillAmount) ? Math::Clamp01(fillAmount) : 0;  // a broken value shows empty
    if (filled && fill <= 0) return;
    UiDrawCommand& cmd = out.emplace_back(base);
    cmd.color = c;
    // An empty sprite becomes a plain Rect only when no fill is asked for; a filled image stays an
    // Image so that its fill settings still apply.
    cmd.kind = sprite.empty() && !filled ? UiDrawKind::Rect : UiDrawKind::Image;
    cmd.sprite = sprite;
    cmd.fillMethod = filled ? ToDraw(fillMethod) : UiFillMethod::None;
    cmd.imageType = type == ImageType::Sliced ? UiImageType::Sliced
                    : type == ImageType::Tiled ? UiImageType::Tiled
                                               : UiImageType::Simple;
    cmd.fillAmount = fill;
    cmd.fillOrigin = fillOrigin;
    cmd.fillClockwise = fillClockwise;
    cmd.preserveAspect = preserveAspect;
}

const RichText& Text::parsed() {
    // The cache is keyed on content, tag mode and base colour. parsedOnce forces the first parse,
    // because an untouched text could already match the default key fields.
    if (!parsedOnce || parsedSource != content || parsedRich != rich || !(parsedBase == color)) {
        // The base goes in with alpha 1 because Emit multiplies run alpha by color.a itself. With
        // color.a at 0.5, a run in the base colour would otherwise fade to 0.25.
        cache = rich ? ParseColorTags(content, Color{color.r, color.g, color.b, 1}) : RichText{content, {}};
        parsedSource = content;
        parsedRich = rich;
        parsedBase = color;
        parsedOnce = true;
    }
    return cache;
}

const std::string& Text::shownText() { return parsed().plain; }

namespace {
Text::Measure& MeasureHook() {
    static Text::Measure measure;
    return measure;
}
uint64_t& MeasureStamp() {
    static uint64_t stamp = 0;
    return stamp;
}
}  // namespace

void Text::SetMeasure(Measure measure) {
    MeasureHook() = std::move(measure);
    // Lets holders of older sizes notice that they were measured with another hook.
    ++MeasureStamp();
}
uint64_t Text::measureStamp() { return MeasureStamp(); }

void Text::SetText(std::string_view value) {
    if (content == value) return;
    content.assign(value);
    // A text that no layout has measured can change without a new layout pass.
    if (measured) SetLayoutDirty();
}

void Text::SetFont(std::string_view value) {
    if (fontName == value) return;
    fontName.assign(value);
    if (measured) SetLayoutDirty();
}

Vector2 Text::PreferredSize() {
    measured = true;
    const std::string& s = shownText();
    if (const Measure& measure = MeasureHook()) return measure(s, std::max(0.0f, size), fontName);
    int lines = 1, longest = 0, current = 0;
    for (const unsigned char ch : s) {
        if (ch == '\n') {
            ++lines;
            longest = std::max(longest, current);
            current = 0;
        } else if ((ch & 0xC0) != 0x80) {
            ++current;  // one per code point
        }
    }
    longest = std::max(longest, current);
    const float em = std::max(0.0f, size);
    // For "AB\ncde" at size 20 the longest line has 3 characters and there are 2 lines, giving 33
    // by 48. An empty text is 0 wide but still one line high.
    return {static_cast<float>(longest) * em * 0.55f, static_cast<float>(lines) * em * 1.2f};
}

void Text::Emit(std::vector<UiDrawCommand>& out, const UiDrawCommand& base, float alpha) {
    const RichText& rich = parsed();
    if (rich.plain.empty()) return;
    const Color c = DrawColor(alpha);
    const float runAlpha = tint.a * alpha;
    if (c.a <= 0 && rich.runs.empty()) return;
    if (shadowColor.a > 0) {
        UiDrawCommand& shadow = out.emplace_back(base);
        FillText(shadow, rich.plain);
        // The shadow fades with the text: a shadow alpha of 0.8 under a text alpha of 0.5 is drawn
        // at 0.4.
        shadow.color = Scaled(shadowColor, color.a * tint.a * alpha);
        shadow.rect.x += shadowDistance.x;
        shadow.rect.y += shadowDistance.y;
    }
    UiDrawCommand& cmd = out.emplace_back(base);
    FillText(cmd, rich.plain);
    cmd.color = c;
    for (const UiColorRun& run : rich.runs) {
        // Tag colours keep their own alpha, faded with the text and its groups.
        const Color rc{run.color.r * tint.r, run.color.g * tint.g, run.color.b * tint.b, run.color.a * color.a};
        cmd.colorRuns.push_back({run.start, Scaled(rc, runAlpha)});
    }
    if (enableVertexGradient) {
        cmd.gradient = true;
        cmd.gradientCorners = {colorGradient.topLeft, colorGradient.topRight, colorGradient.bottomLeft,
                               colorGradient.bottomRight};
    }
}

void Text::FillText(UiDrawCommand& cmd, const std::string& plain) const {
    cmd.kind = UiDrawKind::Text;
    cmd.text = plain;
    cmd.colorRuns.clear();
    cmd.fontSize = size;
    const int a = static_cast<int>(alignment);
    // Anchors count row by row, three to a row: MiddleRight is 5, so 5 % 3 = 2 is the column and 5
    // / 3 = 1 the row. The clamps hold stray numbers inside both enums.
    cmd.hAlign = static_cast<UiHAlign>(std::clamp(a % 3, 0, 2));
    cmd.vAlign = static_cast<UiVAlign>(std::clamp(a / 3, 0, 2));
    cmd.wrap = wrap;
    cmd.font = fontName;
    cmd.gradient = false;
}

}  // namespace engine
