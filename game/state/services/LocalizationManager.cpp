/*
 * Picks the game's language and keeps labels in step with it. The choice comes from the country a
 * location lookup reports, or from the device language when that is turned off or the country is
 * not in the table. Both ways end in SetLanguage with a code, which selects a matching Locale in
 * LocalizationService. The service's change event then reaches the manager and the enabled
 * TranslationObjects, which fetch their text again.
 */
#include "game/state/services/LocalizationManager.h"

#include <array>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/SystemLocale.h"
#include "game/state/services/LocalizationService.h"

namespace {

// Empty until SetLocationLookup fills it; an empty lookup means the SDK is asked.
LocalizationManager::LocationLookup& Lookup() {
    static LocalizationManager::LocationLookup lookup;
    return lookup;
}

std::optional<std::string>& DeviceOverride() {
    static std::optional<std::string> code;
    return code;
}

// An override holding an empty string still counts as set; only nullopt goes back to the system's
// language.
std::string DeviceLanguageCode() { return DeviceOverride() ? *DeviceOverride() : engine::SystemLocale::Language(); }

std::string LanguageName(const std::string& code) {
    static const std::array<std::pair<const char*, const char*>, 10> names{{{"en", "English"},
                                                                             {"fr", "French"},
                                                                             {"de", "German"},
                                                                             {"es", "Spanish"},
                                                                             {"ja", "Japanese"},
                                                                             {"ko", "Korean"},
                                                                             {"pt", "Portuguese"},
                                                                             {"it", "Italian"},
                                                                             {"ru", "Russian"},
                                                                             {"zh", "Chinese"}}};
    for (const auto& [c, n] : names)
        if (code == c) return n;
    // An unlisted code stands for itself; the result is used for the log line alone.
    return code;
}

}  // namespace

void LocalizationManager::SetLocationLookup(LocationLookup lookup) { Lookup() = std::move(lookup); }
void LocalizationManager::SetDeviceLanguage(std::optional<std::string> code) { DeviceOverride() = std::move(code); }

void LocalizationManager::Init() { SetLanguage(); }

std::optional<std::string> LocalizationManager::LanguageForCountry(const std::string& country) {
    struct Row {
        std::initializer_list<const char*> countries;
        const char* language;
    };
    static const std::array<Row, 6> rows{{{{"US", "GB", "AU", "CA", "NZ", "IE"}, "en"},
                                          {{"FR", "BE", "CH", "LU", "MC"}, "fr"},
                                          {{"DE", "AT", "LI"}, "de"},
                                          {{"ES", "MX", "AR", "CO", "CL", "PE"}, "es"},
                                          {{"JP"}, "ja"},
                                          {{"KR"}, "ko"}}};
    // The match is exact and case-sensitive: "CA" gives "en", while "ca" or "BR" gives nullopt and
    // the caller falls back to the device language.
    for (const Row& row : rows)
        for (const char* c : row.countries)
            if (country == c) return std::string(row.language);
    return std::nullopt;
}

// Codes are compared whole, so "it" gives "en", and so would "fr-CA".
std::string LocalizationManager::LanguageForDevice(const std::string& device) {
    for (const char* code : {"fr", "de", "ja", "ko", "es"})
        if (device == code) return code;
    return "en";
}

void LocalizationManager::SetLanguage() {
    if (!setLanguageBasedOnLocation) {
        UseDeviceLanguage();
        return;
    }
    // The answer may come after this manager is destroyed, so the callback holds a handle and does
    // nothing once it is empty.
    const engine::Handle<LocalizationManager> self(this);
    auto onAnswer = [self](const hoplark::Location& location) {
        if (!self) return;
        // The code is the service's text: only a short printable part of it reaches the log.
        engine::Log::Info("Location found!" + engine::HttpClient::Excerpt(location.countryCode, 8));
        if (const auto code = LanguageForCountry(location.countryCode))
            self->Choose(*code);
        else
            self->UseDeviceLanguage();
    };
    if (Lookup())
        Lookup()(onAnswer);
    else
        hoplark::LocalisationUtils::GetLocalisationCode(onAnswer);
}

void LocalizationManager::UseDeviceLanguage() {
    const std::string device = DeviceLanguageCode();
    const std::string code = LanguageForDevice(device);
    LocalizationLanguage = code;
    NonLatin = IsNonLatin(code);
    engine::Log::Info("Device language detected: " + LanguageName(device) + ". Set to " + code);
    SetLanguage(code);
}

void LocalizationManager::Choose(const std::string& code) {
    LocalizationLanguage = code;
    // Set before the locale is selected, because TranslationObject::OnLocaleChanged reads NonLatin
    // to decide on the font.
    NonLatin = IsNonLatin(code);
    SetLanguage(code);
}

void LocalizationManager::SetLanguage(const std::string& code) {
    auto& service = LocalizationService::Instance();
    for (const Locale& l : service.AvailableLocales())
        if (l.code == code) {
            service.SelectLocale(l);
            engine::Log::Info("Locale set to: " + l.name);
            return;
        }
    // The fields the caller set still hold the requested code here; OnLocaleChanged replaces them
    // with the selected locale's when the service reports the change to an enabled manager. If no
    // "en" exists either, the selection stays as it was.
    engine::Log::Warning("Locale for " + code + " not found, defaulting to English.");
    for (const Locale& l : service.AvailableLocales())
        if (l.code == "en") {
            service.SelectLocale(l);
            return;
        }
}

void LocalizationManager::OnEnable() {
    // The subscription lasts only while enabled; OnDisable must get this same localeSub to end it.
    localeSub = LocalizationService::Instance().SelectedLocaleChanged.Subscribe(this, &LocalizationManager::OnLocaleChanged);
}

void LocalizationManager::OnDisable() { LocalizationService::Instance().SelectedLocaleChanged.Unsubscribe(localeSub); }

// Follows changes made elsewhere too, such as a direct SelectLocale call, so both fields describe
// the locale in use.
void LocalizationManager::OnLocaleChanged(const Locale& locale) {
    LocalizationLanguage = locale.code;
    NonLatin = IsNonLatin(locale.code);
}

std::string TranslationObject::GetText() const { return Localization::GetText(key, Localization::defaultTable); }

void TranslationObject::OnEnable() {
    localeSub = LocalizationService::Instance().SelectedLocaleChanged.Subscribe(this, &TranslationObject::OnLocaleChanged);
    _text = gameObject()->GetComponent<engine::Text>();
    // The locale may have changed while this label was disabled and unsubscribed, so its text is
    // fetched anew on each enable.
    Show();
}

void TranslationObject::OnDisable() { LocalizationService::Instance().SelectedLocaleChanged.Unsubscribe(localeSub); }

void TranslationObject::OnLocaleChanged(const Locale& /*locale*/) {
    // Labels never switch back: after a non-Latin locale they keep the non-Latin font.
    if (LocalizationManager::NonLatin && _text)
        if (const LocalizationManager* manager = LocalizationManager::Instance()) _text->SetFont(manager->TMP_Material);
    Show();
}

void TranslationObject::Show() {
    // An object without a Text component shows nothing.
    if (_text) _text->SetText(GetText());
}
