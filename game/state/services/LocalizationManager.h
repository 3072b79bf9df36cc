#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/ui/Graphic.h"
#include "hoplark/LocalisationUtils.h"
#include "library/core/MonoSingleton.h"

struct Locale;

// Picks the locale at start-up from the device language or, when asked, from the player's country.
class LocalizationManager : public TolvaneLibrary::Core::MonoSingleton<LocalizationManager> {
public:
    std::string TMP_Material = "font:nonlatin";  // the font asset for Japanese and Korean labels
    bool setLanguageBasedOnLocation = false;

    static inline std::string LocalizationLanguage = "en";
    static inline bool NonLatin = false;

    template <class V>
    void Reflect(V& v) {
        v("TMP_Material", TMP_Material);
        v("setLanguageBasedOnLocation", setLanguageBasedOnLocation);
    }

    void SetLanguage();
    void SetLanguage(const std::string& languageCode);

    void OnEnable() override;
    void OnDisable() override;

    // The language of a country, or nothing for countries without one of ours (the device decides).
    static std::optional<std::string> LanguageForCountry(const std::string& countryCode);
    // The language for a device language code ("pt" -> "en").
    static std::string LanguageForDevice(const std::string& deviceLanguage);
    static bool IsNonLatin(const std::string& code) { return code == "ja" || code == "ko"; }

    // Where the device language and the country come from; tests replace them.
    using LocationLookup = std::function<void(std::function<void(const hoplark::Location&)>)>;
    static void SetLocationLookup(LocationLookup lookup);
    static void SetDeviceLanguage(std::optional<std::string> code);

protected:
    void Init() override;

private:
    void UseDeviceLanguage();
    void Choose(const std::string& code);
    void OnLocaleChanged(const Locale& locale);
    engine::SubscriptionId localeSub = 0;
};

// A label showing one key's text, following locale changes.
class TranslationObject : public engine::MonoBehaviour {
public:
    std::string key;
    engine::Handle<engine::Text> _text;

    template <class V>
    void Reflect(V& v) {
        v("key", key);
    }

    std::string GetText() const;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLocaleChanged(const Locale& locale);
    void Show();
    engine::SubscriptionId localeSub = 0;
};
