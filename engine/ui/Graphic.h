#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/render/UiDrawList.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {

// A widget that draws: colour, hit target flag and the tint that selectables drive.
class Graphic : public UiBehaviour {
public:
    Graphic() { widgetKinds |= kGraphic; }
    Color color;

    template <class V>
    void Reflect(V& v) {
        v("color", color);
        v("raycastTarget", hitTarget);
    }

    // Whether hits find it; hit targets are gathered by the layout pass.
    bool raycastTarget() const { return hitTarget; }
    void SetRaycastTarget(bool on) { Assign(hitTarget, on); }

    // Multiplied into the colour when drawn (button state transitions).
    Color tint;

    // Appends the widget's draw commands. `alpha` is the canvas groups' product.
    virtual void Emit(std::vector<UiDrawCommand>& out, const UiDrawCommand& base, float alpha) = 0;

    Color DrawColor(float alpha) const {
        return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * alpha};
    }

private:
    bool hitTarget = true;
};

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class ImageFillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

// A sprite (by atlas id; empty draws a plain rectangle) tinted by the colour, optionally filled.
class Image : public Graphic {
public:
    std::string sprite;
    ImageType type = ImageType::Simple;
    ImageFillMethod fillMethod = ImageFillMethod::Radial360;
    float fillAmount = 1;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    template <class V>
    void Reflect(V& v) {
        Graphic::Reflect(v);
        v("sprite", sprite);
        v("type", type);
        v("fillMethod", fillMethod);
        v("fillAmount", fillAmount);
        v("fillOrigin", fillOrigin);
        v("fillClockwise", fillClockwise);
        v("preserveAspect", preserveAspect);
    }

    void Emit(std::vector<UiDrawCommand>& out, const UiDrawCommand& base, float alpha) override;
};

enum class TextAnchor {
    UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};

// Corner colours multiplied into each character of a text (top-left, top-right, bottom-left, bottom-right).
struct VertexGradient {
    Color topLeft, topRight, bottomLeft, bottomRight;

    template <class V>
    void Reflect(V& v) {
        v("topLeft", topLeft);
        v("topRight", topRight);
        v("bottomLeft", bottomLeft);
        v("bottomRight", bottomRight);
    }
};

// A string drawn in its rectangle. Colour tags are parsed when `richText` is on; the content is never
// used as a format. `font` names a font asset ("" is the interface's default font).
class Text : public Graphic {
public:
    Text() { widgetKinds |= kText; }
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    bool enableVertexGradient = false;
    VertexGradient colorGradient;
    // A copy of the glyphs drawn first, offset in local units (y up), in one colour; none while transparent.
    Color shadowColor{0, 0, 0, 0};
    Vector2 shadowDistance{1, -1};

    template <class V>
    void Reflect(V& v) {
        Graphic::Reflect(v);
        v("text", content);
        v("fontSize", size);
        v("alignment", alignment);
        v("richText", rich);
        v("wrap", wrap);
        v("font", fontName);
        v("enableVertexGradient", enableVertexGradient);
        v("colorGradient", colorGradient);
        v("shadowColor", shadowColor);
        v("shadowDistance", shadowDistance);
    }

    // What the natural size reads; a change lays the canvas out again when a layout measures this text.
    const std::string& text() const { return content; }
    float fontSize() const { return size; }
    bool richText() const { return rich; }
    const std::string& font() const { return fontName; }
    void SetText(std::string_view value);
    void SetFontSize(float value) { Measured(size, value); }
    void SetRichText(bool on) { Measured(rich, on); }
    void SetFont(std::string_view value);

    // The text without its tags, as shown.
    const std::string& shownText();
    const RichText& parsed();

    // The natural size, for layout: measured by the renderer's fonts when it installed a measure,
    // else a font-free estimate (headless).
    Vector2 PreferredSize();
    using Measure = std::function<Vector2(std::string_view text, float fontSize, std::string_view font)>;
    static void SetMeasure(Measure measure);
    // Grows with each SetMeasure: sizes measured before are stale.
    static uint64_t measureStamp();

    void Emit(std::vector<UiDrawCommand>& out, const UiDrawCommand& base, float alpha) override;

private:
    void FillText(UiDrawCommand& cmd, const std::string& plain) const;
    template <class T>
    void Measured(T& field, const T& value) {
        if (field == value) return;
        field = value;
        if (measured) SetLayoutDirty();
    }

    std::string content;
    float size = 14;
    bool rich = true;
    std::string fontName;
    bool measured = false;  // a layout read its natural size: changes of it move things
    std::string parsedSource;
    bool parsedRich = false;
    Color parsedBase;
    bool parsedOnce = false;
    RichText cache;
};

}  // namespace engine
