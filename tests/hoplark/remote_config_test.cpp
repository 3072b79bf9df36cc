/*
 * Checks how remote values are stored, converted and replaced by a fetch. The first fixture
 * creates just the manager in an empty runtime, so reads see the defaults from the settings and
 * from the test. RemoteFetchTest starts the full SDK with an override file or altered settings,
 * subscribes to OnInitialized before the first step, and compares values before and after the
 * fetch. In the failing cases the defaults must remain and the other modules must still start.
 */
#include "SdkFixture.h"

namespace hoplark::test {
namespace {

using engine::LogCapture;

class RemoteConfigTest : public SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        rt = std::make_unique<engine::Runtime>();
        // No such object exists in the new runtime, so this call creates the manager.
        manager = HLRemoteConfigManager::Instance();
    }
    HLRemoteConfigManager* manager = nullptr;
};

TEST_F(RemoteConfigTest, IntegerReadsAndTheirErrors) {
    struct Case {
        HLObject value;
        int32_t expected;
        int errors;
    };
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Text must be a whole number,
    // though spaces around it are allowed, so "1.5" fails while the number 2.5 does not. 1e12 and
    // 99999999999 do not fit 32 bits. A failed read gives -1 and logs one error.
    const Case cases[] = {
        {int32_t{12}, 12, 0},          {std::string("42"), 42, 0},  {std::string(" -7 "), -7, 0},
        {std::string("abc"), -1, 1},   {std::string("1.5"), -1, 1}, {2.5, 2, 0},
        {3.5, 4, 0},                   {1e12, -1, 1},               {std::string("99999999999"), -1, 1},
        {std::string("true"), -1, 1},  {int64_t{5}, 5, 0},
    };
    int i = 0;
    for (const Case& c : cases) {
        // A default cannot be replaced by adding it again, so each case needs a key of its own.
        const std::string key = "k" + std::to_string(i++);
        HLRemoteConfig::AddDefaultValue(key, c.value);
        // Starts after the value is added, so that only lines from the read are counted.
        LogCapture log;
        EXPECT_EQ(HLRemoteConfig::GetIntValue(key), c.expected) << ToText(c.value);
        int errors = 0;
        for (const auto& l : log.Lines()) errors += l.level == engine::LogLevel::Error;
        EXPECT_EQ(errors, c.errors) << ToText(c.value);
    }
    LogCapture log;
    EXPECT_EQ(HLRemoteConfig::GetIntValue("missing"), -1);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(RemoteConfigTest, BooleanReadsFollowTheConversionThenTheTextRules) {
    struct Case {
        HLObject value;
        bool expected;
        bool error;
    };
    // Numbers are true unless zero. Text may be 1, 0, true or false, with letter case ignored in
    // the forms tried here, and other text such as "yes" gives false with one logged line.
    const Case cases[] = {
        {std::string("1"), true, false},     {std::string("True"), true, false}, {std::string("true"), true, false},
        {std::string("0"), false, false},    {std::string("false"), false, false}, {std::string("FALSE"), false, false},
        {std::string("yes"), false, true},   {int32_t{0}, false, false},          {int32_t{2}, true, false},
        {true, true, false},                 {0.0, false, false},
    };
    int i = 0;
    for (const Case& c : cases) {
        const std::string key = "b" + std::to_string(i++);
        HLRemoteConfig::AddDefaultValue(key, c.value);
        LogCapture log;
        EXPECT_EQ(HLRemoteConfig::GetBooleanValue(key), c.expected) << ToText(c.value);
        EXPECT_EQ(log.Lines().size(), c.error ? 1u : 0u) << ToText(c.value);
    }
    // Unlike GetIntValue, which logs and returns -1, these two throw for an unknown key, so their
    // callers must be sure that it exists.
    EXPECT_THROW(HLRemoteConfig::GetBooleanValue("missing"), HLRemoteConfigKeyNotFound);
    EXPECT_THROW(HLRemoteConfig::GetStringValue("missing"), HLRemoteConfigKeyNotFound);
}

TEST_F(RemoteConfigTest, StringFormsAndDefaults) {
    HLRemoteConfig::AddDefaultValue("s", std::string("true"));
    HLRemoteConfig::AddDefaultValue("i", int32_t{1});
    HLRemoteConfig::AddDefaultValue("d", 0.1);
    EXPECT_EQ(HLRemoteConfig::GetStringValue("s"), "true");
    EXPECT_EQ(HLRemoteConfig::GetStringValue("i"), "1");
    EXPECT_EQ(HLRemoteConfig::GetStringValue("d"), "0.1");
    LogCapture log;
    HLRemoteConfig::AddDefaultValue("i", int32_t{5});
    // The first default wins: 5 is dropped with a log line and 1 stays.
    EXPECT_EQ(HLRemoteConfig::GetIntValue("i"), 1);
    EXPECT_TRUE(log.Contains("Default value already added to the dictionary: i"));
    HLRemoteConfig::AddDefaultValue("", int32_t{5});
    EXPECT_TRUE(log.Contains("ValuesDictionary or key is null"));
}

TEST_F(RemoteConfigTest, GameKeysHaveTheirDefaultsInTheSettings) {
    // Read the way the game reads them: switches as text compared with "true", numbers as integers.
    EXPECT_EQ(HLRemoteConfig::GetStringValue("onboardingShops"), "true");
    EXPECT_EQ(HLRemoteConfig::GetStringValue("Halloween"), "false");
    EXPECT_EQ(HLRemoteConfig::GetIntValue("gemsTuto"), 15);
    EXPECT_EQ(HLRemoteConfig::GetIntValue("tutoZoneUnlockAmountMoney"), 50);
    EXPECT_EQ(HLRemoteConfig::GetIntValue("xpRequired_level_12"), 1600000000);
}

TEST(EventIdTest, PartsAreJoinedWithColons) {
    EXPECT_EQ(HLAnalytics::CreateEventId({"one"}), "one");
    EXPECT_EQ(HLAnalytics::CreateEventId({"PurchaseFailed", "x"}), "PurchaseFailed:x");
    EXPECT_EQ(HLAnalytics::CreateEventId({"a", "b", "c"}), "a:b:c");
    // No parts give an empty id, without a stray colon.
    EXPECT_EQ(HLAnalytics::CreateEventId(std::vector<std::string>{}), "");
}

class RemoteFetchTest : public SdkTest {};

TEST_F(RemoteFetchTest, FetchedValuesAreFinalWhenTheModuleReports) {
    WriteRemoteOverride({{"gemsTuto", 40}, {"Halloween", "true"}, {"newKey", 2.5}});
    // Leaves time to read the default, 15, before the fetched 40 arrives.
    EditSettings<HLWQRemoteConfigSettings>().fetchDelay = 1.f;
    StartSdk();
    std::vector<std::pair<bool, int>> seen;
    HLRemoteConfig::Callbacks().OnInitialized.Subscribe(
        [&](bool ok) { seen.emplace_back(ok, HLRemoteConfig::GetIntValue("gemsTuto")); });
    Step();
    EXPECT_EQ(HLRemoteConfig::GetIntValue("gemsTuto"), 15);
    RunSeconds(1.1f);
    EXPECT_EQ(seen, (std::vector<std::pair<bool, int>>{{true, 40}}));
    EXPECT_EQ(HLRemoteConfig::GetStringValue("Halloween"), "true");
    // The fetched 2.5 is rounded by the same rule as a default, to the even 2.
    EXPECT_EQ(HLRemoteConfig::GetIntValue("newKey"), 2);
}

TEST_F(RemoteFetchTest, FailedOrBrokenFetchKeepsTheDefaults) {
    // Valid JSON, but nested 100000 arrays deep. It must end as a failed fetch, just like
    // malformed text.
    const std::string deep = R"({"gemsTuto": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
    // The empty entry picks the branch in which the service itself fails; the other two write a
    // broken file.
    for (const std::string broken : {"", "{ not json", deep.c_str()}) {
        SCOPED_TRACE(broken.substr(0, 20));
        // A new store for each round, so nothing kept by the round before can affect this one.
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
        if (!broken.empty()) {
            std::filesystem::create_directories(dir / "data");
            std::ofstream(dir / "data" / "remote_config.json") << broken;
            // The first round set fail to true. Without this reset the later rounds would fail for
            // that reason and the broken file would prove nothing.
            HLWQRemoteConfigSettings::Reset();
        } else {
            WriteRemoteOverride({{"gemsTuto", 40}});
            EditSettings<HLWQRemoteConfigSettings>().fail = true;
        }
        StartSdk();
        std::vector<bool> seen;
        HLRemoteConfig::Callbacks().OnInitialized.Subscribe([&](bool ok) { seen.push_back(ok); });
        LogCapture log;
        Step();
        EXPECT_EQ(seen, std::vector<bool>{false});
        EXPECT_EQ(HLRemoteConfig::GetIntValue("gemsTuto"), 15);
        EXPECT_TRUE(log.Contains("Defaults are kept."));
        // Consent and the rest still start: the game is never held up by the service.
        EXPECT_EQ(HLCore::Instance()->InitializationStatus(), InitializationStatus::COMPLETED);
    }
}

TEST_F(RemoteFetchTest, AnOverrideFileOutsideTheDataFolderIsNotRead) {
    std::filesystem::create_directories(dir / "outside");
    std::ofstream(dir / "outside" / "evil.json") << R"({"gemsTuto": 99})";
    // The file exists and holds 99, so reading 15 below shows that the path was refused, not that
    // the file was missing.
    EditSettings<HLWQRemoteConfigSettings>().overrideFile = "../outside/evil.json";
    LogCapture log;
    StartSdk();
    Step();
    EXPECT_EQ(HLRemoteConfig::GetIntValue("gemsTuto"), 15);
    EXPECT_TRUE(log.Contains("Refused the overrideFile setting"));
}

TEST_F(RemoteFetchTest, ServiceSlowerThanTheTimeOutReportsTwice) {
    EditSettings<HLWQRemoteConfigSettings>().fetchDelay = 7.f;
    StartSdk();
    std::vector<bool> seen;
    HLRemoteConfig::Callbacks().OnInitialized.Subscribe([&](bool ok) { seen.push_back(ok); });
    // At 6 s the module has timed out and reported false, while the fetch needs 7 s. After 2 s
    // more, 8 in all, the late success is reported as well.
    RunSeconds(6.f);
    EXPECT_EQ(seen, std::vector<bool>{false});
    // Consent does not wait for the slow service: the first report, although false, is enough to
    // let it go on.
    EXPECT_EQ(HLUserConsentManager::Instance()->InitializationStatus(), InitializationStatus::COMPLETED);
    RunSeconds(2.f);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace hoplark::test
