/*
 * Checks the helpers beneath the SDK: date text, platform detection, value formatting, the
 * rotating event log, and the loading of settings and data files. The plain tests need no SDK; the
 * file tests use the fixture for its working folder. Loaded settings are kept in memory, so a test
 * that changes a file must call Reset before the change can be seen, and again at the end so that
 * later tests do not inherit its values.
 */
#include <fstream>

#include "SdkFixture.h"
#include "engine/platform/DeviceClock.h"
#include "hoplark/DeviceInfo.h"
#include "hoplark/services/HLEventLog.h"

namespace hoplark::test {
namespace {

using engine::LogCapture;

TEST(DateUtilsTest, InvariantFormRoundTrips) {
    const HLDateTime t = DateUtils::Make(2026, 12, 27, 9, 5, 7);
    // Output is month first, zero-padded and on a 24-hour clock. Reading is wider: it also takes
    // AM/PM, the ISO form, and a bare date, which means midnight.
    EXPECT_EQ(DateUtils::ToInvariantString(t), "12/27/2026 09:05:07");
    EXPECT_EQ(DateUtils::ConvertInvariant("12/27/2026 09:05:07"), t);
    EXPECT_EQ(DateUtils::ConvertInvariant("12/27/2026 9:05:07 AM"), t);
    EXPECT_EQ(DateUtils::ConvertInvariant("2026-12-27T09:05:07"), t);
    EXPECT_EQ(DateUtils::ConvertInvariant("12/27/2026"), DateUtils::Make(2026, 12, 27));
}

TEST(DateUtilsTest, FallbackParseWarnsAndUnreadableThrows) {
    LogCapture log;
    EXPECT_EQ(DateUtils::ConvertInvariant("27/12/2026 09:05:07"), DateUtils::Make(2026, 12, 27, 9, 5, 7));
    // Counted before the next fallback parse, which could add a warning of its own.
    EXPECT_EQ(log.Count("Current date is not stored with InvariantCulture format!"), 1);
    EXPECT_EQ(DateUtils::ConvertInvariant("27.12.2026 09:05"), DateUtils::Make(2026, 12, 27, 9, 5, 0));
    // 13/13 fits neither day order, and 30 February exists in no year. Such dates must throw
    // rather than roll over into March.
    for (const char* bad : {"", "garbage", "13/13/2026 10:00:00", "02/30/2026", "2026-02-30"})
        EXPECT_THROW(DateUtils::ConvertInvariant(bad), std::invalid_argument) << bad;
}

TEST(DateUtilsTest, NowFollowsTheEngineClock) {
    const auto at = engine::DeviceClock::FromLocal({2026, 5, 4, 3, 2, 1});
    ASSERT_TRUE(at.has_value());
    engine::DeviceClock::SetOverride(*at);
    EXPECT_EQ(DateUtils::Now(), DateUtils::Make(2026, 5, 4, 3, 2, 1));
    // The override is static state, so leaving it set would freeze the clock for tests that run
    // later.
    engine::DeviceClock::SetOverride(std::nullopt);
}

TEST(PlatformTest, AndroidPathAndFireModels) {
    EXPECT_TRUE(CurrentPlatform::Is(Platform::Android));
    EXPECT_FALSE(CurrentPlatform::Is(Platform::IOS));
    EXPECT_FALSE(CurrentPlatform::Is(Platform::Editor));
    EXPECT_TRUE(CurrentPlatform::IsFireOSModel("Amazon KFTRWI"));
    EXPECT_TRUE(CurrentPlatform::IsFireOSModel("Fire HD 10"));
    // The lower-case "fire" inside another word must not count, so a simple search that ignores
    // case would be wrong.
    EXPECT_FALSE(CurrentPlatform::IsFireOSModel("campfire tablet"));
    const DeviceInfo info;
    EXPECT_FALSE(info.DeviceModel().empty());
    EXPECT_EQ(info.DeviceType(), "Desktop");
    EXPECT_GT(info.ProcessorCount(), 0);
    EXPECT_GT(info.SystemMemorySize(), 0);
}

TEST(HLObjectTest, TextForms) {
    EXPECT_EQ(ToText(HLObject{}), "");
    EXPECT_EQ(ToText(true), "True");
    EXPECT_EQ(ToText(int32_t{-3}), "-3");
    // A float needs its own shortest form: widened to double first, 0.1f would print as
    // 0.10000000149011612. The JSON form follows the same rule.
    EXPECT_EQ(ToText(0.1f), "0.1");
    EXPECT_EQ(ToText(2.5), "2.5");
    EXPECT_EQ(ToJson(HLObject(0.1f)).dump(), "0.1");
    // Channels are rounded, not cut off: 0.5 times 255 is 127.5, which becomes 128, or 80 in hex.
    // Truncation would give 7F.
    EXPECT_EQ(ToHex({1, 0, 0.5f, 1}), "FF0080FF");
}

class FilesTest : public SdkTest {};

TEST_F(FilesTest, EventLogRotatesAtItsLimit) {
    // The limit is in bytes. As compact JSON each record takes at least 44 characters, so ten
    // exceed 200 and force a rotation. The log must also create the missing folder.
    HLEventLog log(dir / "ev" / "events.jsonl", 200);
    for (int i = 0; i < 10; ++i) log.Append({{"id", "event" + std::to_string(i)}, {"pad", std::string(20, 'x')}});
    const auto lines = [](const std::filesystem::path& p) {
        std::ifstream in(p);
        int n = 0;
        std::string l;
        while (std::getline(in, l)) ++n;
        return n;
    };
    EXPECT_TRUE(std::filesystem::exists(dir / "ev" / "events.1.jsonl"));
    EXPECT_LE(std::filesystem::file_size(dir / "ev" / "events.jsonl"), 200u);
    // The active file is not left empty by a rotation, so the newest record is always in it.
    EXPECT_GT(lines(dir / "ev" / "events.jsonl"), 0);
    EXPECT_GT(lines(dir / "ev" / "events.1.jsonl"), 0);
}

TEST_F(FilesTest, SettingsReportBadFieldsAndTakeUserOverrides) {
    std::filesystem::create_directories(dir / "content" / "Hoplark");
    std::ofstream(dir / "content" / "Hoplark" / "HLLocalMediationSettings.json")
        << R"({"moduleInfo":{"Id":"x","Version":"2"},"rewardedAnswer":7,"answerDelay":1.5})";
    std::filesystem::create_directories(dir / "config" / "Hoplark");
    // The config folder holds the player's overrides, applied on top of the shipped content field
    // by field: answerDelay changes while Version stays.
    std::ofstream(dir / "config" / "Hoplark" / "HLLocalMediationSettings.json") << R"({"answerDelay":0.25})";
    HLResources::SetContentRoot(dir / "content");
    LogCapture log;
    const HLLocalMediationSettings* s = HLLocalMediationSettings::settings();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->rewardedAnswer, "earned");  // wrong type: the design default stays
    EXPECT_FLOAT_EQ(s->answerDelay, 0.25f);
    EXPECT_EQ(s->moduleInfo.Version, "2");
    EXPECT_TRUE(log.Contains("Hoplark/HLLocalMediationSettings field Hoplark/HLLocalMediationSettings.rewardedAnswer: expected a text"));

    // Forgets any loaded copy so that the broken file is really read; unparsable content gives a
    // null settings pointer.
    HLMediationSettings::Reset();
    std::ofstream(dir / "content" / "Hoplark" / "HLMediationSettings.json") << "{ broken";
    EXPECT_EQ(HLMediationSettings::settings(), nullptr);
    EXPECT_TRUE(log.Contains("is not valid JSON"));
    EXPECT_EQ(HLResources::LoadJson("../etc/passwd"), std::nullopt);

    // A player's override nested past the cap is refused whole; the shipped values stay.
    HLLocalMediationSettings::Reset();
    // This replaces the earlier override file, so with the deep one refused the value falls back
    // to the shipped 1.5, not to 0.25.
    std::ofstream(dir / "config" / "Hoplark" / "HLLocalMediationSettings.json")
        << R"({"answerDelay": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
    ASSERT_NE(HLLocalMediationSettings::settings(), nullptr);
    EXPECT_FLOAT_EQ(HLLocalMediationSettings::settings()->answerDelay, 1.5f);
    EXPECT_TRUE(log.Contains("nested deeper than 256 levels"));
    HLLocalMediationSettings::Reset();
    HLMediationSettings::Reset();
}

TEST_F(FilesTest, FilesNamedBySettingsStayInsideTheDataFolder) {
    namespace fs = std::filesystem;
    fs::create_directories(dir / "data" / "sub");
    fs::create_directories(dir / "outside");
    std::ofstream(dir / "outside" / "evil.json") << "{}";
    // These links make names that look harmless but lead outside, and one that stays inside, so
    // DataFile has to judge where a path ends up, not just its text.
    fs::create_directory_symlink(dir / "outside", dir / "data" / "linked");
    fs::create_symlink(dir / "outside" / "evil.json", dir / "data" / "evil.json");
    fs::create_symlink(dir / "data" / "sub", dir / "data" / "alias");
    struct Case {
        std::string name;
        bool inside;
    };
    const Case cases[] = {
        {"remote_config.json", true},
        {"sub/values.json", true},
        {"./sub/../values.json", false},  // no climbing, even back in
        {"alias/values.json", true},      // a link that stays inside
        {"../outside/evil.json", false},
        {"sub/../../outside/evil.json", false},
        {(dir / "outside" / "evil.json").string(), false},
        {(dir / "data" / "remote_config.json").string(), false},  // absolute, even inside
        {"/etc/passwd", false},
        {"linked/evil.json", false},
        {"evil.json", false},
        {"", false},
        {".", false},
    };
    for (const Case& c : cases) {
        LogCapture log;
        const auto file = HLServicesConfig::DataFile(c.name, "someFile");
        EXPECT_EQ(file.has_value(), c.inside) << c.name;
        // The refusal is logged exactly when no path is returned, and it names the setting, not
        // its value.
        EXPECT_EQ(log.Contains("Refused the someFile setting: it must name a file inside the data folder"), !c.inside)
            << c.name;
        if (file) {
            // Only the last part is compared, since the returned path has the data folder in
            // front.
            EXPECT_EQ(file->filename(), fs::path(c.name).filename()) << c.name;
        }
        // Names shorter than two characters are skipped: an empty string is found in any line, and
        // a lone dot is ordinary punctuation.
        for (const auto& line : log.Lines())
            EXPECT_TRUE(c.name.size() < 2 || line.text.find(c.name) == std::string::npos) << "the value is logged";
    }
}

TEST_F(FilesTest, EveryShippedSettingsAssetLoads) {
    LogCapture log;
    // Forces the assets to be loaded again while the log is being captured, so that the final loop
    // sees any error they raise.
    ResetAllSettings();
    EXPECT_NE(HLMainSettings::settings(), nullptr);
    EXPECT_NE(HLIAPSettings::settings(), nullptr);
    EXPECT_EQ(HLIAPSettings::settings()->Products.size(), 30u);
    EXPECT_NE(HLLocalStoreSettings::settings(), nullptr);
    EXPECT_EQ(HLLocalStoreSettings::settings()->products.size(), 30u);
    // The catalogue, the local store and the attribution bindings each list the same number of
    // products; adding one means updating all three assets and these counts.
    EXPECT_EQ(HLAttributionPurchaseTrackerSettings::settings()->ProductBindings.size(), 30u);
    EXPECT_NE(HLGeolocationSettings::settings(), nullptr);
    EXPECT_TRUE(HLGeolocationSettings::settings()->apiKey.empty());  // a key is never shipped
    for (const auto& l : log.Lines()) EXPECT_NE(l.level, engine::LogLevel::Error) << l.text;
}

}  // namespace
}  // namespace hoplark::test
