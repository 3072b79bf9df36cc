/*
 * Boots the whole module tree through the fixture and checks the result from several sides: module
 * statuses, the events written, the stored preferences and the captured log. A test sets up
 * settings or preferences first, calls StartSdk, then advances frames, because modules complete
 * during frames and not inside StartSdk. The callback passed to StartSdk is where remote defaults
 * and early subscriptions go. Several tests start the SDK more than once; preferences and recorded
 * events survive from one start to the next, so later expectations build on earlier starts.
 */
#include <algorithm>

#include "SdkFixture.h"

namespace hoplark::test {
namespace {

using engine::LogCapture;
using engine::PreferenceStore;

class SdkStartTest : public SdkTest {};

TEST_F(SdkStartTest, WholeTreeCompletesOnTheFirstFrameWithEveryStandInAnswering) {
    HLCore* core = StartSdk();
    int completions = 0;
    bool result = false;
    // Subscribed between StartSdk and Step, so the count of one covers the completion which that
    // single frame brings.
    core->Callbacks().OnInitialized.Subscribe([&](bool ok) {
        ++completions;
        result = ok;
    });
    Step();
    EXPECT_EQ(core->InitializationStatus(), InitializationStatus::COMPLETED);
    EXPECT_TRUE(HoplarkSDK::IsInitialized());
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(result);
    // Equal totals mean that all counted modules have reported, with success or with failure. The
    // 17 below is only a lower bound, so adding a module does not break the test.
    EXPECT_FLOAT_EQ(core->TotalSubModules(), core->TotalSubModulesCompleted());
    EXPECT_GE(core->TotalSubModules(), 17.f);
    const auto load = EventsWithId("SDKLoadComplete");
    ASSERT_EQ(load.size(), 1u);
    // The fields of this event list the failed modules by id, so an empty object means that none
    // failed.
    EXPECT_TRUE(load[0]["fields"].empty());
    EXPECT_EQ(EventsWithId("HardwareInfo:Desktop").size(), 1u);
    EXPECT_TRUE(HLUserConsent::IsAttCompliant());
    EXPECT_TRUE(HLUserConsent::HasFullConsent());
}

// Index of the first log line holding the text.
size_t LineOf(const LogCapture& log, const std::string& text) {
    const auto& lines = log.Lines();
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].text.find(text) != std::string::npos) return i;
    // A missing text yields one past the last index. On the left of EXPECT_LT it therefore fails
    // the check, but on the right it still passes when the left text exists.
    return lines.size();
}

// The closing bracket right after the name keeps "ATT" from matching "ATTPrePopup", and the
// version is part of the searched text.
std::string Started(const char* eventName) { return std::string("[HL ") + eventName + "] [1.0.0] Initialization started..."; }
std::string Succeeded(const char* eventName) { return std::string("[HL ") + eventName + "] ...initialization succeeded"; }

TEST_F(SdkStartTest, StartOrderFollowsGdprBeforeAtt) {
    for (const int gdprBeforeAtt : {1, 0}) {
        SCOPED_TRACE(gdprBeforeAtt);
        // Each pass gets an empty preference store, so nothing saved under the first order can
        // influence the second.
        PreferenceStore::SetInstance(std::make_unique<PreferenceStore>());
        LogCapture log;
        StartSdk([&] { HLRemoteConfig::OverrideDefaultValue("GdprBeforeAtt", int32_t{gdprBeforeAtt}); });
        Step();
        ASSERT_TRUE(HoplarkSDK::IsInitialized());
        const auto at = [&](const std::string& t) { return LineOf(log, t); };
        EXPECT_LT(at(Started("SDK")), at(Started("RemoteConfig")));
        EXPECT_LT(at(Started("SDK")), at(Started("Mediation")));
        // Consent has to wait for the remote values because GdprBeforeAtt, which decides its inner
        // order, is one of them.
        EXPECT_LT(at(Succeeded("RemoteConfig")), at(Started("UserConsent")));
        if (gdprBeforeAtt == 1) {
            EXPECT_LT(at(Started("UserConsent")), at(Started("GDPR")));
            EXPECT_LT(at(Succeeded("GDPR")), at(Started("ATTPrePopup")));
            EXPECT_LT(at(Succeeded("ATTPrePopup")), at(Started("ATT")));
        } else {
            EXPECT_LT(at(Started("UserConsent")), at(Started("ATTPrePopup")));
            EXPECT_LT(at(Succeeded("ATTPrePopup")), at(Started("ATT")));
            EXPECT_LT(at(Succeeded("ATT")), at(Started("GDPR")));
        }
        // These two show the nesting: a provider starts before its manager reports success, so the
        // manager's success line closes over its child.
        EXPECT_LT(at(Started("WQ CUSTOM GDPR")), at(Succeeded("GDPR")));
        EXPECT_LT(at(Started("PlatformATT")), at(Succeeded("ATT")));
        for (const char* late : {"IAP", "Analytics", "MMP"}) {
            EXPECT_LT(at(Succeeded("UserConsent")), at(Started(late))) << late;
            // Guards the check above, which would also pass if the late module had never started,
            // since LineOf then returns the line count.
            EXPECT_LT(at(Started(late)), log.Lines().size()) << late;
        }
        EXPECT_LT(at(Started("IAP")), at(Started("Analytics")));
        EXPECT_LT(at(Started("Analytics")), at(Started("MMP")));
        EXPECT_LT(at(Succeeded("MMP")), at(Started("AttributionIAPTracker")));
    }
}

TEST_F(SdkStartTest, ConsentWaitsForTheRemoteValuesBeforeStarting) {
    // With values due after 1.0 s, one frame leaves consent not even begun. The later 1.1 s run
    // passes the delay, and the whole tree then completes.
    EditSettings<HLWQRemoteConfigSettings>().fetchDelay = 1.0f;
    StartSdk();
    Step();
    EXPECT_EQ(HLUserConsentManager::Instance()->InitializationStatus(), InitializationStatus::NOT_INITIALIZED);
    RunSeconds(1.1f);
    EXPECT_EQ(HLUserConsentManager::Instance()->InitializationStatus(), InitializationStatus::COMPLETED);
    EXPECT_TRUE(HoplarkSDK::IsInitialized());
}

TEST_F(SdkStartTest, FailedModulesAreReportedOncePerModule) {
    EditSettings<HLLocalStoreSettings>().initResult = "fail";
    LogCapture log;
    HLCore* core = StartSdk();
    // Starts as true so that the false expected below can only come from the callback having run.
    bool result = true;
    core->Callbacks().OnInitialized.Subscribe([&](bool ok) { result = ok; });
    Step();
    // COMPLETED means that all modules have reported, not that they succeeded; the callback's
    // argument and IsInitialized carry the failure.
    EXPECT_EQ(core->InitializationStatus(), InitializationStatus::COMPLETED);
    EXPECT_FALSE(result);
    EXPECT_FALSE(HoplarkSDK::IsInitialized());
    const auto load = EventsWithId("SDKLoadComplete");
    ASSERT_EQ(load.size(), 1u);
    // The failure starts at the store leaf and climbs through its manager to the core, so all
    // three appear, each id mapped to its version.
    const nlohmann::json expected{{"com.hoplark.core", "1.0.0"}, {"com.hoplark.iap", "1.0.0"}, {"com.hoplark.store.iap", "1.0.0"}};
    EXPECT_EQ(load[0]["fields"], expected);
    for (const char* id : {"com.hoplark.core", "com.hoplark.iap", "com.hoplark.store.iap"})
        EXPECT_EQ(log.Count(std::string("FailedModule : ") + id + " - 1.0.0"), 1) << id;
    EXPECT_TRUE(log.Contains("[HL Store IAP] PurchasingUnavailable : the local store is switched off"));
}

TEST_F(SdkStartTest, ConnectionStatisticsAcrossStarts) {
    // Matches the clock the fixture starts with: SetNow is not called before the first start, yet
    // the stored dates below must equal this moment.
    const HLDateTime t0 = DateUtils::Make(2026, 3, 1, 12, 0, 0);
    StartSdk();
    Step();
    EXPECT_TRUE(HoplarkSDK::IsFirstConnection());
    EXPECT_EQ(HoplarkSDK::CurrentSessionNumber(), 1);
    EXPECT_EQ(HoplarkSDK::DaysSinceFirstCo(), 0);
    EXPECT_EQ(HoplarkSDK::DaysSinceLastCo(), 0);
    auto& prefs = PreferenceStore::Instance();
    EXPECT_EQ(prefs.GetString("dateFirstCo"), "03/01/2026 12:00:00");
    EXPECT_EQ(prefs.GetString("dateLastCo"), "03/01/2026 12:00:00");

    SetNow(t0 + std::chrono::hours(36));
    StartSdk();
    Step();
    EXPECT_FALSE(HoplarkSDK::IsFirstConnection());
    EXPECT_EQ(HoplarkSDK::CurrentSessionNumber(), 2);
    EXPECT_EQ(HoplarkSDK::DaysSinceLastCo(), 1);  // 36 h is one whole day, not two
    EXPECT_EQ(HoplarkSDK::DaysSinceFirstCo(), 1);
    EXPECT_EQ(prefs.GetString("dateFirstCo"), "03/01/2026 12:00:00");
    // The stored date is already that of this start, while DaysSinceLastCo still reads 1. The
    // difference has to be taken before the date is overwritten.
    EXPECT_EQ(prefs.GetString("dateLastCo"), "03/03/2026 00:00:00");

    // 59 h after the first start is two whole days. The last start was only 23 h earlier, which
    // counts as zero.
    SetNow(t0 + std::chrono::hours(36 + 23));
    StartSdk();
    Step();
    EXPECT_EQ(HoplarkSDK::CurrentSessionNumber(), 3);
    EXPECT_EQ(HoplarkSDK::DaysSinceLastCo(), 0);
    EXPECT_EQ(HoplarkSDK::DaysSinceFirstCo(), 2);
}

TEST_F(SdkStartTest, UnreadableStoredDateIsForgottenAndRewritten) {
    auto& prefs = PreferenceStore::Instance();
    // Text that cannot be parsed is treated as if no date were stored: start-up still succeeds,
    // the session counts as a first connection, and both keys receive the current time.
    prefs.SetString("dateFirstCo", "not a date");
    prefs.SetString("dateLastCo", "still not a date");
    StartSdk();
    Step();
    EXPECT_TRUE(HoplarkSDK::IsInitialized());
    EXPECT_TRUE(HoplarkSDK::IsFirstConnection());
    EXPECT_EQ(prefs.GetString("dateFirstCo"), "03/01/2026 12:00:00");
    EXPECT_EQ(prefs.GetString("dateLastCo"), "03/01/2026 12:00:00");
}

TEST_F(SdkStartTest, AFailingTrackingPromptIsReportedByItsManagerAndTheOthersStillRun) {
    StartSdk();
    Step();
    HLATTManager* att = HLATTManager::Instance();
    std::vector<std::string> ran;
    att->Callbacks().Show.Subscribe([&] {
        ran.push_back("prompt");
        throw std::runtime_error("no prompt on this device");
    });
    att->Callbacks().Show.Subscribe([&] { ran.push_back("after"); });
    // Capturing begins only now, so the log holds what ShowATT causes and nothing from the start.
    LogCapture log;
    att->ShowATT();
    EXPECT_EQ(ran, (std::vector<std::string>{"prompt", "after"}));
    EXPECT_TRUE(log.Contains("[HL ATT] An exception was raised while Displaying ATT:no prompt on this device\n"));
    // The manager has to catch the exception around each subscriber itself; the generic event
    // message would lose the context of which action failed.
    EXPECT_FALSE(log.Contains("Exception in event subscriber"));
}

TEST_F(SdkStartTest, DayFirstDateOfAnOlderVersionIsReadWithAWarning) {
    auto& prefs = PreferenceStore::Instance();
    // 20 and 28 cannot be months, so the month-first reading fails and the day-first fallback
    // applies. From 20 February noon to 1 March noon is 9 days in 2026; from 28 February 11:00 it
    // is 25 h, hence 1.
    prefs.SetString("dateFirstCo", "20/02/2026 12:00:00");
    prefs.SetString("dateLastCo", "28/02/2026 11:00:00");
    LogCapture log;
    StartSdk();
    Step();
    EXPECT_TRUE(log.Contains("Current date is not stored with InvariantCulture format!"));
    EXPECT_EQ(HoplarkSDK::DaysSinceFirstCo(), 9);
    EXPECT_EQ(HoplarkSDK::DaysSinceLastCo(), 1);
    EXPECT_EQ(prefs.GetString("dateLastCo"), "03/01/2026 12:00:00");
}

TEST_F(SdkStartTest, DisabledLeafCompletesWithSuccess) {
    // A switched-off leaf counts as a success, unlike a switched-off manager, which the next test
    // expects to be reported as failed.
    StartSdk([] { HLRemoteConfig::OverrideDefaultValue("HLPlatformATT", int32_t{0}); });
    Step();
    EXPECT_TRUE(HoplarkSDK::IsInitialized());
    EXPECT_TRUE(HLUserConsent::IsAttCompliant());
}

TEST_F(SdkStartTest, DisabledInnerModuleCompletesItsSubtreeAsNotInitialized) {
    // Switched off, a manager never starts its providers; the tree must complete all the same.
    struct Case {
        const char* key;
        std::vector<std::string> failedIds;
    };
    // Each list holds the switched-off module, its ancestors up to the core, and everything
    // beneath it. For HLATT that is consent and core above and the platform provider below; GDPR,
    // a sibling, stays out.
    const Case cases[] = {
        {"HLATT", {"com.hoplark.core", "com.hoplark.userconsent", "com.hoplark.att", "com.hoplark.platform.att"}},
        {"HLIAP", {"com.hoplark.core", "com.hoplark.iap", "com.hoplark.store.iap", "com.hoplark.attribution.iaptracker"}},
        {"HLUserConsent", {"com.hoplark.core", "com.hoplark.userconsent", "com.hoplark.gdpr", "com.hoplark.wq.customgdpr",
                           "com.hoplark.attprepopup", "com.hoplark.platform.attprepopup", "com.hoplark.att",
                           "com.hoplark.platform.att"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Events from earlier passes remain recorded, so the check is for one more than before,
        // and the last one belongs to this start.
        const size_t before = EventsWithId("SDKLoadComplete").size();
        HLCore* core = StartSdk([&] { HLRemoteConfig::OverrideDefaultValue(c.key, int32_t{0}); });
        Step();
        EXPECT_EQ(core->InitializationStatus(), InitializationStatus::COMPLETED);
        EXPECT_FALSE(HoplarkSDK::IsInitialized());
        const auto load = EventsWithId("SDKLoadComplete");
        ASSERT_EQ(load.size(), before + 1);
        std::vector<std::string> ids;
        const nlohmann::json fields = load.back()["fields"];
        for (const auto& item : fields.items()) ids.push_back(item.key());
        std::vector<std::string> expected = c.failedIds;
        // JSON object keys come back in sorted order, so the expected ids must be sorted too.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ids, expected);
    }
}

TEST_F(SdkStartTest, DisabledStoreDropsTheGameHandlersAndBuysNothing) {
    int granted = 0;
    StartSdk([&] {
        HLRemoteConfig::OverrideDefaultValue("HLIAP", int32_t{0});
        // Subscribed during the start, before the store module completes as disabled, so that the
        // Empty check below proves the handler was removed.
        HLIAP::Callbacks().OnPurchaseSucceeded.Subscribe(
            [&](const HLIAPProduct&, const HLIAPPurchaseInfo&, const HLReceipts&) { ++granted; });
    });
    Step();
    EXPECT_TRUE(HLIAP::Callbacks().OnPurchaseSucceeded.Empty());
    HLIAP::BuyProduct("com.scrapbot.smallbundle");
    Step(5);
    EXPECT_EQ(granted, 0);
    EXPECT_FALSE(HLIAPManager::Instance()->IsInitialized());
}

TEST_F(SdkStartTest, LogsFollowTheLevelSwitches) {
    {
        LogCapture log;
        StartSdk();
        Step();
        EXPECT_TRUE(log.Contains("[HL SDK] Session #: 1"));
        EXPECT_TRUE(log.Contains("<color=#"));
    }
    // Silences the second start, but that session is still counted in the preferences, which is
    // why the third one below logs number 3.
    EditSettings<HLMainSettings>().LogLevel = LogLevel::None;
    {
        LogCapture log;
        StartSdk();
        Step();
        EXPECT_FALSE(log.Contains("[HL SDK] Session #"));
    }
    {
        LogCapture log;
        // The remote value takes precedence over the None left in the settings, so the session
        // line returns.
        StartSdk([] { HLRemoteConfig::OverrideDefaultValue("HLLogLevel", int32_t{1}); });
        Step();
        EXPECT_TRUE(log.Contains("[HL SDK] Session #: 3"));
    }
}

TEST_F(SdkStartTest, TheApiKeyIsNeverLogged) {
    EditSettings<HLMainSettings>().ApiKey = "SECRETKEY123456";
    // Capturing starts before StartSdk, so lines written while the settings are first read are
    // searched as well.
    LogCapture log;
    StartSdk();
    Step();
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find("SECRETKEY123456"), std::string::npos) << line.text;
}

}  // namespace
}  // namespace hoplark::test
