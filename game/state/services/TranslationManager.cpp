/*
 * Fills a key-to-region-to-text map once in Init and answers look-ups from it. Entries in the data
 * asset take precedence; without them the text sheet is read whole and split line by line, its
 * first line naming the regions. Sheet rows are also copied into the asset object when one is
 * linked. Look-ups use the US text alone.
 */
#include "game/state/services/TranslationManager.h"

#include <fstream>
#include <sstream>
#include <string_view>

#include "engine/content/Paths.h"
#include "engine/core/Log.h"

namespace {

// Empty fields are kept so that columns stay aligned with the header: "a;;b" gives "a", "" and
// "b". Even an empty line gives one field, so fields[0] exists for every caller.
std::vector<std::string> Fields(std::string_view line) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t end = line.find(';', start);
        out.emplace_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return out;
        start = end + 1;
    }
}

}  // namespace

void TranslationManager::Init() {
    if (translationData && !translationData->Entries.empty()) {
        // emplace keeps the first text when a key and region occur twice; the sheet reader below
        // keeps the last.
        for (const TranslationEntry& e : translationData->Entries) translations[e.Key].emplace(e.Region, e.Translation);
        return;
    }
    const auto path = engine::Paths::Current().content / "resources" / "TranslationSheet.txt";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::Log::Warning("Text resource \"TranslationSheet\" not found at " + path.string() +
                             "; the translation table stays empty");
        return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    ReadSheet(text.str());
}

// The header's first column stands over the keys and is skipped. With the header "Key;US;FR", the
// row "PLAY;Play" stores a US text for PLAY and nothing for FR.
void TranslationManager::ReadSheet(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    std::vector<std::string> regions;
    bool header = true;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();  // sheets saved with Windows line ends
        if (header) {
            regions = Fields(line);
            header = false;
            continue;
        }
        if (line.empty()) continue;
        const std::vector<std::string> fields = Fields(line);
        const std::string& key = fields[0];
        // A short line has no text for the regions it leaves out.
        for (size_t j = 1; j < regions.size() && j < fields.size(); ++j) {
            translations[key][regions[j]] = fields[j];
            if (translationData) translationData->Entries.push_back({key, regions[j], fields[j]});
        }
    }
}

std::string TranslationManager::GetText(const std::string& key) const {
    if (key.empty()) {
        engine::Log::Warning("GetText called with null or empty key.");
        return {};
    }
    // find is used instead of the index operator, which would insert missing keys and cannot be
    // called on a const map. A key with no US text gives an empty string, even if it has other
    // regions.
    if (const auto k = translations.find(key); k != translations.end())
        if (const auto r = k->second.find("US"); r != k->second.end()) return r->second;
    engine::Log::Info("Translation not found for key: " + key + ", region: " + "US");
    return {};
}
