/*
 * Serves texts by key from JSON string tables that are parsed on first use and then kept in
 * memory. Lookups reach a table through Find, which returns the cached one or reads the file and
 * hands its text to LoadTable. A name that failed is remembered and not read again until LoadTable
 * succeeds for it or SetFolder or Reset forgets it. One selected locale applies to all tables.
 */
#include "game/state/services/LocalizationService.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/content/Paths.h"
#include "engine/core/Log.h"
#include "engine/serialization/JsonReader.h"

namespace {
const Locale kEnglish{"en", "English"};
}

LocalizationService& LocalizationService::Instance() {
    static LocalizationService service;
    return service;
}

// Failed names are forgotten too, so a table missing from the old folder is looked for in the new
// one. The selected locale stays.
void LocalizationService::SetFolder(std::filesystem::path f) {
    folder = std::move(f);
    tables.clear();
    failedTables.clear();
}

void LocalizationService::Reset() {
    folder.clear();
    tables.clear();
    failedTables.clear();
    reported.clear();
    selected.reset();
    SelectedLocaleChanged.Clear();
}

bool LocalizationService::LoadTable(const std::string& name, const std::string& jsonText, const std::string& where) {
    // Filled aside and stored only once complete: a document that throws halfway leaves an earlier
    // table of the same name in use, since Find checks tables before failedTables.
    Table table;
    try {
        const auto doc = engine::ParseJsonOrThrow<nlohmann::json>(jsonText);
        for (const auto& l : doc.at("locales")) table.locales.push_back({l.at("code").get<std::string>(), l.at("name").get<std::string>()});
        for (const auto& [key, texts] : doc.at("entries").items())
            for (const auto& [code, text] : texts.items()) table.entries[key][code] = text.get<std::string>();
    } catch (const std::exception& e) {
        engine::Log::Error("Localization: " + where + ": " + e.what());
        failedTables.insert(name);
        return false;
    }
    tables[name] = std::move(table);
    failedTables.erase(name);
    return true;
}

LocalizationService::Table* LocalizationService::Find(const std::string& name) {
    if (auto it = tables.find(name); it != tables.end()) return &it->second;
    // Without this a missing file would be opened and logged again at every lookup.
    if (failedTables.count(name)) return nullptr;
    // Loading on first use holds up this frame once, as waiting for the table would.
    const auto dir = folder.empty() ? engine::Paths::Current().content / "localization" : folder;
    const auto file = dir / (name + ".json");
    std::ifstream in(file);
    if (!in) {
        engine::Log::Error("Localization: no string table \"" + name + "\" at " + file.string());
        failedTables.insert(name);
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (!LoadTable(name, text.str(), file.string())) return nullptr;
    // Map nodes stay in place when other tables load, so the pointer holds until SetFolder or
    // Reset clears the map.
    return &tables[name];
}

const std::vector<Locale>& LocalizationService::AvailableLocales() {
    static const std::vector<Locale> none;
    const Table* t = Find(Localization::defaultTable);
    return t ? t->locales : none;
}

const Locale& LocalizationService::SelectedLocale() { return selected ? *selected : kEnglish; }

void LocalizationService::SelectLocale(const Locale& locale) {
    // Only the code is compared. The first selection counts as a change even for "en", although
    // SelectedLocale already answered English before it.
    const bool changed = !selected || selected->code != locale.code;
    selected = locale;
    if (changed) SelectedLocaleChanged.Invoke(*selected);
}

std::string LocalizationService::GetText(const std::string& key, const std::string& table) {
    const Table* t = Find(table);
    const auto entry = t ? t->entries.find(key) : decltype(t->entries)::const_iterator{};
    if (!t || entry == t->entries.end()) {
        // insert reports true only the first time, so each gap is logged once. The locale warning
        // below adds the code to its mark, so "fr" and "ja" gaps of one key are logged separately.
        if (reported.insert(table + "\n" + key).second)
            engine::Log::Warning("Localization: no entry \"" + key + "\" in table \"" + table + "\"");
        return key;
    }
    const std::string& code = SelectedLocale().code;
    if (auto text = entry->second.find(code); text != entry->second.end()) return text->second;
    if (reported.insert(table + "\n" + key + "\n" + code).second)
        engine::Log::Warning("Localization: entry \"" + key + "\" has no \"" + code + "\" text");
    if (auto en = entry->second.find("en"); en != entry->second.end()) return en->second;
    return key;
}

bool LocalizationService::HasKey(const std::string& key, const std::string& table) {
    const Table* t = Find(table);
    return t && t->entries.count(key) > 0;
}

std::vector<std::string> LocalizationService::Check(const std::string& name) {
    std::vector<std::string> problems;
    const Table* t = Find(name);
    if (!t) return {"table \"" + name + "\" could not be read"};
    // Stricter than GetText: an empty text is a problem here, while GetText returns it as it
    // stands.
    for (const auto& [key, texts] : t->entries)
        for (const auto& l : t->locales)
            if (auto it = texts.find(l.code); it == texts.end() || it->second.empty())
                problems.push_back("entry \"" + key + "\" lacks \"" + l.code + "\"");
    return problems;
}

std::string Localization::GetText(const std::string& key, const std::string& table) {
    return LocalizationService::Instance().GetText(key, table);
}
