#include "engine/render/UiFonts.h"

#include <filesystem>

#include <imgui.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

bool Readable(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

UiFonts::UiFonts() : atlas(std::make_unique<ImFontAtlas>()) {}
UiFonts::~UiFonts() = default;

void UiFonts::Load(const FontOptions& options) {
    atlas->Clear();
    font = nullptr;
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
    if (font == nullptr) {
        Log::Error("Interface font '" + options.latinFont + "' could not be read; using the built-in font");
        ImFontConfig config;
        config.SizePixels = options.bakeSize;
        font = atlas->AddFontDefault(&config);
        fallback = true;
    }

    if (Readable(options.cjkFont)) {
        // The ranges must outlive the atlas build; the builder keeps them in this static storage.
        static ImVector<ImWchar> ranges;
        ranges.clear();
        ImFontGlyphRangesBuilder builder;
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
        ImFontConfig config;
        config.MergeMode = true;
        config.OversampleH = 1;
        atlas->AddFontFromFileTTF(options.cjkFont.c_str(), options.bakeSize, &config, ranges.Data);
    } else {
        Log::Warning("Interface font '" + options.cjkFont + "' could not be read; Japanese and Korean texts "
                     "will show placeholder glyphs");
    }

    if (!atlas->Build()) {
        Log::Error("Interface font atlas could not be built; using the built-in font");
        atlas->Clear();
        ImFontConfig config;
        config.SizePixels = options.bakeSize;
        font = atlas->AddFontDefault(&config);
        fallback = true;
        atlas->Build();
    }
    atlas->GetTexDataAsAlpha8(&pixels, &width, &height);
}

}  // namespace engine
