#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Event.h"

struct Locale {
    std::string code;  // "en", "fr", ...
    std::string name;  // "English", ...
};

// String tables by name, one locale selected at a time, and the selected-locale-changed event.
// Tables come from content/localization/<table>.json and load on first use.
class LocalizationService {
public:
    static LocalizationService& Instance();

    // Where tables are read from; by default the content folder's localization/.
    void SetFolder(std::filesystem::path folder);
    // Drops every table and the selection (tests, content reload).
    void Reset();

    // Loads one table from its JSON text; false with a log line when it is broken.
    bool LoadTable(const std::string& table, const std::string& jsonText, const std::string& where);

    const std::vector<Locale>& AvailableLocales();
    const Locale& SelectedLocale();
    void SelectLocale(const Locale& locale);
    engine::Event<const Locale&> SelectedLocaleChanged;

    // The entry's text in the selected locale; the English text when that locale lacks it; the key
    // itself (logged once) when the table has no such entry, so a gap shows instead of a blank.
    std::string GetText(const std::string& key, const std::string& table);
    bool HasKey(const std::string& key, const std::string& table);

    // Problems found in a table: entries missing a locale of the table.
    std::vector<std::string> Check(const std::string& table);

private:
    struct Table {
        std::vector<Locale> locales;
        std::map<std::string, std::map<std::string, std::string>, std::less<>> entries;
    };
    Table* Find(const std::string& table);

    std::filesystem::path folder;
    std::map<std::string, Table, std::less<>> tables;
    std::set<std::string, std::less<>> failedTables;
    std::set<std::string, std::less<>> reported;
    std::optional<Locale> selected;
};

// The one text lookup of the game.
class Localization {
public:
    static constexpr const char* defaultTable = "LocalizationTable";
    static std::string GetText(const std::string& key, const std::string& table = defaultTable);
};
