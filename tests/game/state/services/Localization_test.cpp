/*
 * Checks how the game picks its language, from the device or from a looked-up country, and how
 * labels and text tables follow that choice. A LocalizationManager chooses the locale when its
 * build ends and hands it to LocalizationService, which the labels read from. The service, the
 * device language and the location lookup are shared by the whole process and outlast Restart, so
 * a test sets them before it spawns a manager. The lookup is replaced by a function that stores
 * the manager's callback, which lets the test decide when the answer arrives, or whether it does.
 */
#include "ServicesFixture.h"
#include "engine/ui/Graphic.h"
#include "hoplark/services/HLServicePanels.h"

namespace services_test {
namespace {

class Languages : public ServicesTest {
protected:
    LocalizationManager* Spawn(bool byCountry) {
        engine::GameObject* go = nullptr;
        LocalizationManager* m = Build<LocalizationManager>("LocalizationManager", &go);
        // The flag has to be set before EndBuild, because the locale is chosen there; no frame is
        // stepped before the tests read the result.
        m->setLanguageBasedOnLocation = byCountry;
        go->EndBuild();
        return m;
    }

    // A label object with its text and translation component.
    TranslationObject* Label(const std::string& key, engine::Text** textOut = nullptr) {
        engine::GameObject* go = rt->CreateGameObjectForBuild("Label_" + key);
        engine::Text* text = go->AddComponent<engine::Text>();
        TranslationObject* t = go->AddComponent<TranslationObject>();
        // The key goes in before EndBuild, so the label can show its text as soon as it is built.
        t->key = key;
        go->EndBuild();
        if (textOut) *textOut = text;
        return t;
    }

    const std::string& Selected() { return LocalizationService::Instance().SelectedLocale().code; }
};

TEST_F(Languages, DeviceLanguageChoosesTheLocale) {
    struct Case {
        const char* device;
        const char* code;
        bool nonLatin;
    };
    // Portuguese has no locale of its own and ends on English. Only Japanese and Korean set
    // NonLatin.
    for (const Case& k : {Case{"fr", "fr", false}, Case{"de", "de", false}, Case{"es", "es", false},
                          Case{"ja", "ja", true}, Case{"ko", "ko", true}, Case{"pt", "en", false},
                          Case{"en", "en", false}}) {
        Restart();
        LocalizationManager::SetDeviceLanguage(k.device);
        engine::LogCapture log;
        Spawn(false);
        EXPECT_EQ(LocalizationManager::LocalizationLanguage, k.code) << k.device;
        EXPECT_EQ(LocalizationManager::NonLatin, k.nonLatin) << k.device;
        EXPECT_EQ(Selected(), k.code) << k.device;
        EXPECT_TRUE(log.Contains(std::string(". Set to ") + k.code)) << k.device;
    }
}

TEST_F(Languages, CountryChoosesTheLocaleAndOtherCountriesAskTheDevice) {
    struct Case {
        const char* country;
        const char* code;
    };
    LocalizationManager::SetDeviceLanguage("de");
    // BR has no mapping and the empty code names no country, so both end on the device's German.
    // The rows that expect another code show the country winning over the device.
    for (const Case& k : {Case{"CA", "en"}, Case{"CH", "fr"}, Case{"LU", "fr"}, Case{"MX", "es"}, Case{"AT", "de"},
                          Case{"JP", "ja"}, Case{"KR", "ko"}, Case{"BR", "de"}, Case{"", "de"}}) {
        Restart();
        // Declared anew for each case, so a lookup that never starts leaves it empty and fails the
        // assertion, instead of replaying the callback of the case before.
        std::function<void(const hoplark::Location&)> pending;
        LocalizationManager::SetLocationLookup([&](auto answer) { pending = std::move(answer); });
        engine::LogCapture log;
        Spawn(true);
        ASSERT_TRUE(pending) << "the lookup was started";
        pending(hoplark::Location{k.country, ""});
        EXPECT_EQ(Selected(), k.code) << k.country;
        EXPECT_TRUE(log.Contains(std::string("Location found!") + k.country)) << k.country;
    }
}

TEST_F(Languages, AHugeOrMultiLineCountryCodeIsLoggedShortOnOneLine) {
    LocalizationManager::SetDeviceLanguage("de");
    std::function<void(const hoplark::Location&)> pending;
    LocalizationManager::SetLocationLookup([&](auto answer) { pending = std::move(answer); });
    engine::LogCapture log;
    Spawn(true);
    ASSERT_TRUE(pending);
    // The code starts with FR but is not equal to it, so it matches no country and the device
    // language decides.
    pending(hoplark::Location{"FR\n[Error] forged line" + std::string(900000, 'x'), ""});
    EXPECT_EQ(Selected(), "de");
    // Goes through all captured lines, not only the location message, so a line split off by the
    // line break would be caught too.
    for (const auto& line : log.Lines()) {
        EXPECT_LT(line.text.size(), 100u);
        EXPECT_EQ(line.text.find('\n'), std::string::npos);
    }
    // The country is cut to 8 characters followed by three dots, and the line break among them is
    // shown as a question mark.
    EXPECT_TRUE(log.Contains("Location found!FR?[Erro..."));
}

TEST_F(Languages, FailedLookupFallsBackToTheDeviceAndLateAnswersAreHarmless) {
    LocalizationManager::SetDeviceLanguage("es");
    std::function<void(const hoplark::Location&)> pending;
    LocalizationManager::SetLocationLookup([&](auto answer) { pending = std::move(answer); });
    engine::GameObject* go = nullptr;
    LocalizationManager* m = Build<LocalizationManager>("LocalizationManager", &go);
    m->setLanguageBasedOnLocation = true;
    go->EndBuild();
    pending(hoplark::Location{});  // a failed lookup answers an empty location
    EXPECT_EQ(Selected(), "es");

    // An answer arriving after the manager is gone changes nothing and does not crash.
    Restart();
    // Emptied so that the assertion below proves the second launch started a lookup of its own.
    // The Restart after Spawn then destroys that manager while its callback lives on in this
    // variable.
    pending = {};
    Spawn(true);
    Restart();
    ASSERT_TRUE(pending);
    // JP would select Japanese if the answer were still followed. Spanish is still selected from
    // the first launch because Restart does not reset the service.
    pending(hoplark::Location{"JP", ""});
    EXPECT_EQ(Selected(), "es");
}

TEST_F(Languages, LabelsFollowLocaleChangesAndKeepTheNonLatinFont) {
    LocalizationManager* manager = Spawn(false);
    engine::Text* text = nullptr;
    TranslationObject* label = Label("SETTINGS", &text);
    EXPECT_EQ(text->text(), "SETTINGS");
    EXPECT_EQ(text->font(), "");

    // The change reaches the enabled label within this call, with no frame stepped. The label
    // takes the new text and, as the locale is non-Latin, the manager's font as well.
    manager->SetLanguage("ja");
    EXPECT_TRUE(LocalizationManager::NonLatin);
    EXPECT_EQ(text->text(), "設定");
    EXPECT_EQ(text->font(), manager->TMP_Material);

    manager->SetLanguage("fr");
    EXPECT_FALSE(LocalizationManager::NonLatin);
    EXPECT_EQ(LocalizationManager::LocalizationLanguage, "fr");
    EXPECT_EQ(text->text(), "PARAMÈTRES");
    EXPECT_EQ(text->font(), manager->TMP_Material) << "labels never switch back";

    // Disabled labels do not follow; enabled again they show the current text.
    label->SetEnabled(false);
    manager->SetLanguage("de");
    EXPECT_EQ(text->text(), "PARAMÈTRES");
    label->SetEnabled(true);
    EXPECT_EQ(text->text(), "EINSTELLUNGEN");
}

TEST_F(Languages, LabelEnabledAfterJapaneseKeepsItsOwnFontUntilTheNextChange) {
    LocalizationManager* manager = Spawn(false);
    manager->SetLanguage("ja");
    engine::Text* text = nullptr;
    // The font is swapped by a locale change that reaches an existing label, not by the locale in
    // force. This label is made after the change to Japanese, so it has Japanese text in its own
    // font until the change to Korean.
    Label("SOUND", &text);
    EXPECT_EQ(text->text(), "サウンド");
    EXPECT_EQ(text->font(), "");
    manager->SetLanguage("ko");
    EXPECT_EQ(text->font(), manager->TMP_Material);
    EXPECT_EQ(text->text(), "사운드");
}

TEST_F(Languages, UnknownLocaleFallsBackToEnglish) {
    LocalizationManager* manager = Spawn(false);
    // French is selected first, so that English at the end is a real fallback and not just the
    // starting locale left in place.
    manager->SetLanguage("fr");
    engine::LogCapture log;
    manager->SetLanguage("it");
    EXPECT_TRUE(log.Contains("Locale for it not found, defaulting to English."));
    EXPECT_EQ(Selected(), "en");
}

TEST_F(Languages, MissingKeysShowTheKeyAndLogOnce) {
    engine::LogCapture log;
    EXPECT_EQ(Localization::GetText("NO_SUCH_KEY"), "NO_SUCH_KEY");
    EXPECT_EQ(Localization::GetText("NO_SUCH_KEY"), "NO_SUCH_KEY");
    // The first miss is remembered, so a label that keeps asking for a missing key does not fill
    // the log.
    EXPECT_EQ(log.Count("NO_SUCH_KEY"), 1);
    // LEVEL exists in the default table, but an unknown table name does not fall back to that
    // table; the key itself comes back.
    EXPECT_EQ(Localization::GetText("LEVEL", "NoSuchTable"), "LEVEL");

    // A table entry without the selected locale's text shows the English one.
    auto& service = LocalizationService::Instance();
    ASSERT_TRUE(service.LoadTable("Small", R"({"locales": [{"code": "en", "name": "English"}, {"code": "fr", "name": "French"}],
        "entries": {"HELLO": {"en": "Hello"}}})", "test"));
    service.SelectLocale({"fr", "French"});
    EXPECT_EQ(service.GetText("HELLO", "Small"), "Hello");
    // The one problem is the missing French text of HELLO: the table declares French as a locale
    // but gives that entry English only.
    EXPECT_EQ(service.Check("Small").size(), 1u);

    // A broken table is reported and every lookup still answers.
    EXPECT_FALSE(service.LoadTable("Broken", "{ not json", "broken.json"));
    EXPECT_EQ(service.GetText("HELLO", "Broken"), "HELLO");
}

TEST_F(Languages, TheShippedTableHasEveryKeyInSixLocales) {
    auto& service = LocalizationService::Instance();
    std::vector<std::string> codes;
    for (const Locale& l : service.AvailableLocales()) codes.push_back(l.code);
    // Compares the order as well as the codes, so moving a locale in the table fails here too.
    EXPECT_EQ(codes, (std::vector<std::string>{"en", "fr", "de", "es", "ja", "ko"}));
    const auto problems = service.Check(Localization::defaultTable);
    // The message is evaluated only when the check fails, so front is never called on an empty
    // list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    for (const char* key : {"LEVEL", "ITEM_RATPASS", "ITEM_SKILL", "ITEM_WEAPON1", "ITEM_WEAPON2", "ITEM_WEAPON3"})
        EXPECT_TRUE(service.HasKey(key, Localization::defaultTable)) << key;
}

// The SDK shows its own English when the game gives it no tables; the table must say the same.
TEST_F(Languages, TheSdkPanelTextsAreInTheTableInSixLocales) {
    auto& service = LocalizationService::Instance();
    service.SelectLocale({"en", "English"});
    // With an empty source the SDK answers with its built-in English. Together with the English
    // locale selected above, this makes the two sides comparable.
    hoplark::HLPanelTexts::SetSource({});
    for (const std::string& key : hoplark::HLPanelTexts::Keys()) {
        // Checked first because GetText answers a missing key with the key itself, which would
        // look like a wrong text instead of a missing entry.
        ASSERT_TRUE(service.HasKey(key, Localization::defaultTable)) << key;
        EXPECT_EQ(service.GetText(key, Localization::defaultTable), hoplark::HLPanelTexts::Get(key)) << key;
    }
}

}  // namespace
}  // namespace services_test
