#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/core/Object.h"
#include "library/core/MonoSingleton.h"

struct TranslationEntry {
    std::string Key;
    std::string Region;
    std::string Translation;

    template <class V>
    void Reflect(V& v) {
        v("Key", Key);
        v("Region", Region);
        v("Translation", Translation);
    }
};

class TranslationData : public engine::Asset {
public:
    std::vector<TranslationEntry> Entries;

    template <class V>
    void Reflect(V& v) {
        v("Entries", Entries);
    }
};

// The legacy translation table: key -> region -> text, from its data asset or, when that is empty,
// from the semicolon-separated text resource "TranslationSheet". Built at start-up; nothing reads it.
class TranslationManager : public TolvaneLibrary::Core::MonoSingleton<TranslationManager> {
public:
    engine::Handle<TranslationData> translationData;
    std::map<std::string, std::map<std::string, std::string>> translations;

    template <class V>
    void Reflect(V& v) {
        v("translationData", translationData);
    }

    std::string GetText(const std::string& key) const;

    // The sheet's lines read into the table (and appended to the data asset when there is one).
    void ReadSheet(const std::string& text);

protected:
    void Init() override;
};
