/*
 * Loads the interface fonts into one ImGui atlas and hands out fonts by id. LoadFontFaces reads
 * the list of extra faces from JSON; Load bakes the default font, the merged CJK glyphs and those
 * faces, then fetches the texture; Font looks up an id and falls back to the default font. Each
 * Load clears the atlas, so ImFont pointers and texture data obtained earlier must not be used
 * after it.
 */
#include "engine/render/UiFonts.h"

#include <algorithm>
#include <filesystem>

#include <imgui.h>

#include "engine/core/Log.h"
#include "engine/content/JsonFiles.h"

namespace engine {
namespace {

bool Readable(const std::string& path) {
    // The error_code overload reports a missing or inaccessible path as false instead of throwing.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

UiFonts::UiFonts() : atlas(std::make_unique<ImFontAtlas>()) {}
// Defined here because destroying the atlas needs the complete ImFontAtlas type from imgui.h.
UiFonts::~UiFonts() = default;

std::vector<FontFace> LoadFontFaces(const std::string& path) {
    std::vector<FontFace> out;
    Json doc;
    std::string error;
    if (!ReadJsonFile(path, doc, error)) {
        Log::Error("Font list '" + path + "' could not be read: " + error);
        return out;
    }
    // A missing "fonts" key gives a null value, which fails the array check just like a wrong
    // type.
    const Json* list = doc.is_object() ? &doc["fonts"] : nullptr;
    if (!list || !list->is_array()) {
        Log::Error("Font list '" + path + "': \"fonts\" is not a list");
        return out;
    }
    for (const Json& f : *list) {
        // The null default lets one test catch both absent and mistyped fields.
        if (!f.is_object() || !f.value("id", Json()).is_string() || !f.value("file", Json()).is_string()) {
            Log::Error("Font list '" + path + "': a font without a string \"id\" and \"file\" is skipped");
            continue;
        }
        out.push_back({f["id"].get<std::string>(), f["file"].get<std::string>()});
    }
    return out;
}

ImFont* UiFonts::Font(std::string_view id) {
    if (id.empty()) return font;
    if (const auto it = faces.find(std::string(id)); it != faces.end()) return it->second;
    // Remembers unknown ids so that a text drawn every frame logs only once until the next Load.
    if (std::find(unknown.begin(), unknown.end(), id) == unknown.end()) {
        unknown.emplace_back(id);
        Log::Warning("Interface font '" + std::string(id) + "' is not known; texts using it show the default font");
    }
    return font;
}

void UiFonts::Load(const FontOptions& options) {
    atlas->Clear();
    font = nullptr;
    faces.clear();
    unknown.clear();
    fallback = false;
    // Big CJK atlases exceed the default width quickly; wide rows keep the texture near square.
    atlas->TexDesiredWidth = 4096;
    atlas->Flags |= ImFontAtlasFlags_NoMouseCursors;

    if (Readable(options.latinFont)) {
        ImFontConfig config;
        config.OversampleH = 1;
        font = atlas->AddFontFromFileTTF(options.latinFont.c_str(), options.bakeSize, &config,
                                         atlas->GetGlyphRangesDefault());
    }
    // Reached both when the file is absent and when ImGui returns no font for it.
    if (font == nullptr) {
        Log::Error("Interface font '" + options.latinFont + "' could not be read; using the built-in font");
        ImFontConfig config;
        config.SizePixels = options.bakeSize;
        font = atlas->AddFontDefault(&config);
        fallback = true;
    }

    // The ranges must outlive the atlas build; the builder keeps them in this static storage.
    static ImVector<ImWchar> ranges;
    // BuildRanges appends, and a range list ends at its first 0, so leftovers from an earlier Load
    // would hide the new ranges.
    ranges.clear();
    {
        ImFontGlyphRangesBuilder builder;
        // Without a sample text the full Japanese and Korean sets are baked. Both branches include
        // basic Latin, which the extra faces need because they use only these ranges.
        if (options.glyphText.empty()) {
            builder.AddRanges(atlas->GetGlyphRangesJapanese());
            builder.AddRanges(atlas->GetGlyphRangesKorean());
        } else {
            builder.AddRanges(atlas->GetGlyphRangesDefault());
            builder.AddText(options.glyphText.c_str());
            // Kana and CJK punctuation are small; keep them so short texts never miss a glyph.
            static const ImWchar kana[] = {0x3000, 0x30FF, 0x31F0, 0x31FF, 0xFF00, 0xFFEF, 0};
            builder.AddRanges(kana);
        }
        builder.BuildRanges(&ranges);
    }
    if (Readable(options.cjkFont)) {
        ImFontConfig config;
        // Merging adds glyphs to the font added last, so this must come after the default font and
        // before the extra faces.
        config.MergeMode = true;
        config.OversampleH = 1;
        atlas->AddFontFromFileTTF(options.cjkFont.c_str(), options.bakeSize, &config, ranges.Data);
    } else {
        Log::Warning("Interface font '" + options.cjkFont + "' could not be read; Japanese and Korean texts "
                     "will show placeholder glyphs");
    }

    for (const FontFace& face : options.faces) {
        if (!Readable(face.file)) {
            Log::Error("Interface font '" + face.file + "' of '" + face.id + "' could not be read; its texts show the default font");
            // Registering the id with the default font keeps Font from also reporting it as
            // unknown.
            faces[face.id] = font;
            continue;
        }
        ImFontConfig config;
        config.OversampleH = 1;
        faces[face.id] = atlas->AddFontFromFileTTF(face.file.c_str(), options.bakeSize, &config, ranges.Data);
    }

    if (!atlas->Build()) {
        Log::Error("Interface font atlas could not be built; using the built-in font");
        atlas->Clear();
        ImFontConfig config;
        config.SizePixels = options.bakeSize;
        font = atlas->AddFontDefault(&config);
        fallback = true;
        // Clear destroyed the fonts these entries pointed to, so each is redirected to the new
        // default.
        for (auto& [id, f] : faces) f = font;
        atlas->Build();
    }
    // The atlas owns this buffer of one byte per texel; `pixels` only points to it.
    atlas->GetTexDataAsAlpha8(&pixels, &width, &height);
}

}  // namespace engine
