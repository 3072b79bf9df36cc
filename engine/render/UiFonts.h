#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace engine {

// A font asset texts name by id (their `font`): one TrueType file, baked with the same glyphs as the
// default font.
struct FontFace {
    std::string id;
    std::string file;
};
// The faces of a font list file ({"fonts": [{"id", "file"}]}); a broken file is logged and gives none.
std::vector<FontFace> LoadFontFaces(const std::string& path);

struct FontOptions {
    std::string latinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string cjkFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    float bakeSize = 32;  // pixel height the glyphs are rasterised at; other sizes are scaled
    // When set, CJK glyphs are limited to the characters of this text (e.g. every localized string),
    // which keeps the atlas small; when empty the full Japanese and Korean ranges are baked.
    std::string glyphText;
    std::vector<FontFace> faces;
};

// The interface fonts, baked once into one alpha atlas: the default font (a Latin face with a CJK face
// merged in) and the named faces. A font file that cannot be read is logged once and replaced by the
// default font (the built-in one when the Latin face is missing).
class UiFonts {
public:
    UiFonts();
    ~UiFonts();
    UiFonts(const UiFonts&) = delete;
    UiFonts& operator=(const UiFonts&) = delete;

    void Load(const FontOptions& options);

    ImFontAtlas& Atlas() { return *atlas; }
    ImFont* Font() const { return font; }
    // The face with that id; the default font for "" and, with one log line per id, for unknown ids.
    ImFont* Font(std::string_view id);
    bool UsingFallback() const { return fallback; }

    // One byte of coverage per pixel.
    const unsigned char* Pixels() const { return pixels; }
    int Width() const { return width; }
    int Height() const { return height; }

private:
    std::unique_ptr<ImFontAtlas> atlas;
    ImFont* font = nullptr;
    std::unordered_map<std::string, ImFont*> faces;
    std::vector<std::string> unknown;
    bool fallback = false;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
};

}  // namespace engine
