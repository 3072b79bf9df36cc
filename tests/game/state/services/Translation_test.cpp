/*
 * Tests the key and region text table and the component that swaps fonts on labels. The manager
 * takes its entries from an assigned asset; if that is empty it parses the sheet in the content
 * folder into the asset, then groups the entries by key and region for lookup. One test builds the
 * manager from the real content prefab to show that asset, sheet and component fit together. The
 * font tests put labels in a scene and call the replacer directly.
 */
#include "ServicesFixture.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/SceneBuilder.h"
#include "engine/ui/Graphic.h"
#include "engine/scene/media/RegisterMedia.h"
#include "engine/scene/render/RegisterRender.h"
#include "game/world/WorldRegistration.h"
#include "game/state/StateRegistration.h"
#include "game/state/services/TMPFontReplacer.h"
#include "game/state/services/TranslationManager.h"

namespace services_test {
namespace {

class LegacyTranslations : public ServicesTest {
protected:
    // A manager created with `data` (may be null) and the content folder pointing at `sheet` when given.
    TranslationManager* Spawn(TranslationData* data, const char* sheet = nullptr) {
        if (sheet) {
            std::filesystem::create_directories(dir / "content" / "resources");
            // Binary mode keeps the line ends exactly as the test wrote them, which the test with
            // Windows line ends depends on.
            std::ofstream(dir / "content" / "resources" / "TranslationSheet.txt", std::ios::binary) << sheet;
            engine::Paths::Current().content = dir / "content";
        }
        engine::GameObject* go = nullptr;
        TranslationManager* m = Build<TranslationManager>("TranslationManager", &go);
        // The table is ready as soon as the build ends, so both the asset and the sheet must be in
        // place before EndBuild.
        m->translationData = engine::Handle<TranslationData>(data);
        go->EndBuild();
        return m;
    }
    // Joins an entry into one string, so whole lists can be compared and a failure prints readable
    // rows.
    static std::string Row(const TranslationEntry& e) { return e.Key + "|" + e.Region + "|" + e.Translation; }
};

TEST_F(LegacyTranslations, FilledDataIsGroupedByKeyAndTheSheetIsNotRead) {
    TranslationData data;
    // Three entries give two keys, as HELLO holds two regions. The sheet offers another text for
    // HELLO, so getting "Hello" back shows that a filled asset wins.
    data.Entries = {{"HELLO", "US", "Hello"}, {"HELLO", "FR", "Bonjour"}, {"BYE", "US", "Bye"}};
    TranslationManager* m = Spawn(&data, "Key;US\nHELLO;From the sheet\n");
    EXPECT_EQ(m->translations.size(), 2u);
    EXPECT_EQ(m->translations.at("HELLO").at("FR"), "Bonjour");
    EXPECT_EQ(m->GetText("HELLO"), "Hello");
    EXPECT_EQ(data.Entries.size(), 3u);
}

TEST_F(LegacyTranslations, AnEmptyAssetIsFilledFromTheSheet) {
    TranslationData data;
    // Windows line ends, a blank line and a line short of one region.
    TranslationManager* m = Spawn(&data, "Key;US;FR\r\nHELLO;Hello;Bonjour\r\n\r\nBYE;Bye\r\n");
    std::vector<std::string> rows;
    for (const TranslationEntry& e : data.Entries) rows.push_back(Row(e));
    EXPECT_EQ(rows, (std::vector<std::string>{"HELLO|US|Hello", "HELLO|FR|Bonjour", "BYE|US|Bye"}));
    EXPECT_EQ(m->GetText("HELLO"), "Hello");
    EXPECT_EQ(m->translations.at("HELLO").at("FR"), "Bonjour");
    // A missing column leaves the region out of the map; it is not stored as an empty text.
    EXPECT_EQ(m->translations.at("BYE").count("FR"), 0u);
}

TEST_F(LegacyTranslations, LookupsOfMissingTextsLogAndGiveNothing) {
    TranslationData data;
    // The key exists, but only in French: the lookup does not fall back to another region.
    data.Entries = {{"HELLO", "FR", "Bonjour"}};
    TranslationManager* m = Spawn(&data);
    engine::LogCapture log;
    EXPECT_EQ(m->GetText(""), "");
    EXPECT_TRUE(log.Contains("GetText called with null or empty key."));
    EXPECT_EQ(m->GetText("HELLO"), "") << "only the US region is asked for";
    EXPECT_TRUE(log.Contains("Translation not found for key: HELLO, region: US"));
    EXPECT_EQ(m->GetText("NOPE"), "");
    EXPECT_TRUE(log.Contains("Translation not found for key: NOPE, region: US"));
}

TEST_F(LegacyTranslations, AMissingSheetLeavesTheTableEmptyWithALogLine) {
    // Neither an asset nor a sheet is there, so nothing can fill the table; the manager must get
    // through its start with a null asset.
    engine::Paths::Current().content = dir / "no-content";
    engine::LogCapture log;
    TranslationManager* m = Spawn(nullptr);
    EXPECT_TRUE(m->translations.empty());
    EXPECT_TRUE(log.Contains("TranslationSheet"));
}

TEST_F(LegacyTranslations, TheGameServicesBuildTheTableFromTheContentSheet) {
    // Asset types are registered before Load, so that the database knows every kind it meets in
    // the content.
    RegisterStateAssets();
    RegisterWorldAssets();
    // The content holds engine assets too (materials, clips) and the world's (mission chains).
    engine::RegisterRenderComponents();
    engine::RegisterMediaComponents();
    engine::AssetDatabase assets;
    ASSERT_TRUE(assets.Load(SCRAPBOT_CONTENT)) << "content assets load";
    engine::PrefabLibrary prefabs;
    ASSERT_TRUE(prefabs.Load(SCRAPBOT_CONTENT));
    // Instantiate works on the main library and database. Both are locals of this test, so the
    // globals are cleared right after the call, ahead of the assertions that could leave the test
    // early and keep pointers to destroyed objects.
    engine::PrefabLibrary::SetMain(&prefabs);
    engine::AssetDatabase::SetMain(&assets);
    engine::GameObject* go = engine::Instantiate("gameServices");
    engine::AssetDatabase::SetMain(nullptr);
    engine::PrefabLibrary::SetMain(nullptr);
    ASSERT_NE(go, nullptr);
    const TranslationManager* m = go->GetComponent<TranslationManager>();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->translationData);
    EXPECT_FALSE(m->translationData->Entries.empty());
    EXPECT_EQ(m->GetText("LEVEL"), "LEVEL");
    EXPECT_EQ(m->translations.at("LEVEL").at("JP"), "レベル");
    EXPECT_NE(go->GetComponent<TMPFontReplacer>(), nullptr);
}

using FontReplacer = ServicesTest;

// Labels are matched by exact font name. The inactive one must change too, since it may be shown
// later; the one with another font and the one with none must stay as they are.
TEST_F(FontReplacer, ReplacesTheTargetFontOnEveryLabelActiveOrNot) {
    auto label = [&](const char* name, const char* font, bool active) {
        engine::GameObject* go = rt->CreateGameObject(name);
        engine::Text* t = go->AddComponent<engine::Text>();
        t->SetFont(font);
        go->SetActive(active);
        return t;
    };
    engine::Text* shown = label("Shown", "font:latin", true);
    engine::Text* hidden = label("Hidden", "font:latin", false);
    engine::Text* other = label("Other", "font:title", true);
    engine::Text* plain = label("Plain", "", true);
    TMPFontReplacer* r = rt->CreateGameObject("Replacer")->AddComponent<TMPFontReplacer>();
    r->targetFont = "font:latin";
    r->replacementFont = "font:nonlatin";
    engine::LogCapture log;
    r->ReplaceFontsInScene();
    EXPECT_EQ(shown->font(), "font:nonlatin");
    EXPECT_EQ(hidden->font(), "font:nonlatin");
    EXPECT_EQ(other->font(), "font:title");
    EXPECT_EQ(plain->font(), "");
    // The list holds the objects that were really changed, here two of four, and the log line
    // gives the same number.
    ASSERT_EQ(r->changedObjects.size(), 2u);
    EXPECT_TRUE(log.Contains("Replaced fonts on 2 objects in the scene."));
}

TEST_F(FontReplacer, AnUnassignedFontChangesNothing) {
    // Either name missing stops the replacement. Without that check an empty replacement would
    // wipe the font from the matching label in the second round.
    for (const auto& [target, replacement] : {std::pair{"", "font:nonlatin"}, std::pair{"font:latin", ""}}) {
        engine::Text* t = rt->CreateGameObject("Label")->AddComponent<engine::Text>();
        t->SetFont("font:latin");
        TMPFontReplacer* r = rt->CreateGameObject("Replacer")->AddComponent<TMPFontReplacer>();
        r->targetFont = target;
        r->replacementFont = replacement;
        // A fresh capture in each round makes the message come from this call and not from the one
        // before.
        engine::LogCapture log;
        r->ReplaceFontsInScene();
        EXPECT_TRUE(log.Contains("Target or replacement font is not assigned!"));
        EXPECT_EQ(t->font(), "font:latin");
        EXPECT_TRUE(r->changedObjects.empty());
    }
}

}  // namespace
}  // namespace services_test
