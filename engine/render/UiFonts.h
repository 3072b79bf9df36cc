#pragma once
#include <memory>
#include <string>

struct ImFont;
struct ImFontAtlas;

namespace engine {

struct FontOptions {
    std::string latinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string cjkFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    float bakeSize = 32;  // pixel height the glyphs are rasterised at; other sizes are scaled
    // When set, CJK glyphs are limited to the characters of this text (e.g. every localized string),
    // which keeps the atlas small; when empty the full Japanese and Korean ranges are baked.
    std::string glyphText;
};

// The interface font: a Latin face with a CJK face merged in, baked once into an alpha atlas.
// A font file that cannot be read is logged once and replaced by the built-in font.
class UiFonts {
public:
    UiFonts();
    ~UiFonts();
    UiFonts(const UiFonts&) = delete;
    UiFonts& operator=(const UiFonts&) = delete;

    void Load(const FontOptions& options);

    ImFontAtlas& Atlas() { return *atlas; }
    ImFont* Font() const { return font; }
    bool UsingFallback() const { return fallback; }

    // One byte of coverage per pixel.
    const unsigned char* Pixels() const { return pixels; }
    int Width() const { return width; }
    int Height() const { return height; }

private:
    std::unique_ptr<ImFontAtlas> atlas;
    ImFont* font = nullptr;
    bool fallback = false;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
};

}  // namespace engine
