/*
 * Runs the SDK with its on-screen panels and plays the user: it finds widgets by path, clicks them
 * and checks what the callbacks and SDK state say afterwards. Start builds a runtime, a UI system
 * and a test driver around the SDK root, and calling it again in a test stands for the next launch
 * of the game. SdkPanelsTest adds the panel templates read from content, which the debug console,
 * the no-internet notice and the update notice need. Consent comes first in most tests, because
 * the start of the SDK waits for its answer.
 */
#include <chrono>
#include <thread>

#include "SdkFixture.h"
#include "engine/content/JsonFiles.h"
#include "engine/content/SceneBuilder.h"
#include "engine/platform/HttpClient.h"
#include "engine/servers/input/InputServer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTestDriver.h"
#include "hoplark/services/HLServicePanels.h"
#include "tests/support/ClosedPort.h"

namespace hoplark::test {
namespace {

// Window mode: the stand-ins ask the player through their panels.
class PanelsTest : public SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        HLServicesConfig::SetHeadless(false);
    }
    // Can be called repeatedly. The old runtime is destroyed before the new one is made, while
    // stored answers survive, as they would between two launches. Pointers taken from the earlier
    // runtime, ui among them, are no longer valid after that, and ui and driver are set again
    // here.
    HLCore* Start(const HLSdkPrefab::Templates& templates = {}) {
        rt.reset();
        rt = std::make_unique<engine::Runtime>();
        ui = rt->AddSystem(std::make_unique<engine::UiSystem>(*rt));
        ui->SetScreenSize({1080, 1920});
        driver = std::make_unique<engine::UiTestDriver>(*rt, *ui);
        HLCore* core = HLSdkPrefab::Instantiate(*rt, templates);
        Step();
        return core;
    }
    // The widget lies wholly inside the window: its centre and its size at its canvas's scale.
    ::testing::AssertionResult OnScreen(const std::string& path) {
        // Layout has to run first, or the rects would still be those of the previous window size.
        ui->RunLayout();
        engine::Vector2 centre;
        if (!driver->ScreenCenterOf(path, centre)) return ::testing::AssertionFailure() << path << " is not shown";
        // The first part of the path names the canvas: HLConsentScreen/Panel/Yes belongs to
        // HLConsentScreen.
        const auto* canvas = driver->Get<engine::Canvas>(path.substr(0, path.find('/')));
        const engine::Rect r = driver->Get<engine::RectTransform>(path)->rect();
        // The rect is in canvas units and the centre in pixels, so the size is scaled before they
        // are combined. At a scale of 0.54 a widget 1000 units wide covers 540 pixels, which makes
        // half.x 270.
        const engine::Vector2 half = engine::Vector2(r.width, r.height) * canvas->EffectiveScale() * 0.5f;
        const engine::Vector2 screen = ui->screenSize();
        // Touching the edge still counts as inside.
        if (centre.x - half.x < 0 || centre.y - half.y < 0 || centre.x + half.x > screen.x || centre.y + half.y > screen.y)
            return ::testing::AssertionFailure() << path << " spans x " << centre.x - half.x << ".." << centre.x + half.x
                                                 << ", y " << centre.y - half.y << ".." << centre.y + half.y;
        return ::testing::AssertionSuccess();
    }
    // Returns whether the click hit the widget. The step afterwards lets its effects happen, such
    // as a panel closing, so callers can check them at once.
    bool Click(const std::string& path) {
        ui->RunLayout();
        const bool hit = driver->Click(path);
        Step();
        return hit;
    }
    // Owned by the runtime and null until Start has run.
    engine::UiSystem* ui = nullptr;
    std::unique_ptr<engine::UiTestDriver> driver;
};

TEST_F(PanelsTest, ConsentScreenHoldsTheStartUntilAnsweredAndIsNotAskedAgain) {
    HLCore* core = Start();
    EXPECT_TRUE(driver->IsVisible("HLConsentScreen/Panel"));
    Step(10);
    EXPECT_EQ(core->InitializationStatus(), InitializationStatus::IN_PROGRESS);  // no time-out on consent
    EXPECT_TRUE(Click("HLConsentScreen/Panel/Yes"));
    EXPECT_EQ(driver->Find("HLConsentScreen"), nullptr);
    EXPECT_TRUE(HoplarkSDK::IsInitialized());
    EXPECT_TRUE(HLUserConsent::GdprStatus().TargetedAdvertisingAccepted);
    EXPECT_TRUE(HLUserConsent::HasFullConsent());

    Start();  // next start: the answer is remembered
    EXPECT_EQ(driver->Find("HLConsentScreen"), nullptr);
    EXPECT_TRUE(HoplarkSDK::IsInitialized());
}

TEST_F(PanelsTest, RefusedConsentIsKept) {
    Start();
    EXPECT_TRUE(Click("HLConsentScreen/Panel/No"));
    EXPECT_TRUE(HoplarkSDK::IsInitialized());
    EXPECT_FALSE(HLUserConsent::GdprStatus().AnalyticsAccepted);
    EXPECT_FALSE(HLUserConsent::HasFullConsent());
}

TEST_F(PanelsTest, RewardedAdPaysOnlyAfterItsCountdown) {
    Start();
    ASSERT_TRUE(Click("HLConsentScreen/Panel/Yes"));
    std::vector<bool> heard;
    HLMediation::ShowRewarded([&](bool e) { heard.push_back(e); }, "SpeedBoost");
    // The panel is looked at one frame after the request.
    Step();
    EXPECT_EQ(driver->TextOf("HLRewardedAdPanel/Panel/Placement"), "SpeedBoost");
    EXPECT_EQ(driver->TextOf("HLRewardedAdPanel/Panel/Countdown"), "Reward in 3");
    EXPECT_TRUE(Click("HLRewardedAdPanel/Panel/Close"));  // skipped
    // Closing early still answers, with false, so the game is not left waiting for a callback.
    EXPECT_EQ(heard, std::vector<bool>{false});

    HLMediation::ShowRewarded([&](bool e) { heard.push_back(e); }, "SpeedBoost");
    // 3.1 s is just past the countdown of 3, after which the same button reads Close and pays the
    // reward.
    RunSeconds(3.1f);
    EXPECT_EQ(driver->TextOf("HLRewardedAdPanel/Panel/Close"), "Close");
    EXPECT_TRUE(Click("HLRewardedAdPanel/Panel/Close"));
    Step(3);
    // The vector keeps the skipped ad's answer too, so this also shows that neither request
    // answered twice.
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    EXPECT_EQ(driver->Find("HLRewardedAdPanel"), nullptr);
}

TEST_F(PanelsTest, PurchaseDialogConfirmsOrCancels) {
    Start();
    ASSERT_TRUE(Click("HLConsentScreen/Panel/Yes"));
    std::vector<std::string> granted, failed;
    HLIAP::Callbacks().OnPurchaseSucceeded.Subscribe(
        [&](const HLIAPProduct& p, const HLIAPPurchaseInfo&, const HLReceipts&) { granted.push_back(p.GooglePlayId); });
    HLIAP::Callbacks().OnPurchaseFailed.Subscribe([&](const HLIAPProduct&, const std::string& r) { failed.push_back(r); });
    HLIAP::BuyProduct("com.scrapbot.crystalpack100");
    Step();
    EXPECT_EQ(driver->TextOf("HLPurchaseDialog/Panel/Body"), "100 Crystals\n0.99 USD");
    EXPECT_TRUE(Click("HLPurchaseDialog/Panel/No"));
    // The result is looked for two frames after the one that Click has already run.
    Step(2);
    // A cancelled purchase arrives as a failure with a reason text, not as a separate event.
    EXPECT_EQ(failed, std::vector<std::string>{"UserCancelled"});
    HLIAP::BuyProduct("com.scrapbot.crystalpack100");
    Step();
    EXPECT_TRUE(Click("HLPurchaseDialog/Panel/Yes"));
    Step(2);
    EXPECT_EQ(granted, std::vector<std::string>{"com.scrapbot.crystalpack100"});
}

TEST_F(PanelsTest, PanelsFitPortraitAndLandscapeWindows) {
    // Consent is left unanswered on purpose, so its screen stays up together with the two panels
    // opened below.
    Start();
    HLServicePanels::ShowRewardedAd(*rt, "SpeedBoost", 3, [](bool) {});
    HLServicePanels::ShowPurchaseDialog(*rt, "100 Crystals", "0.99 USD", [](bool) {});
    const char* widgets[] = {"HLConsentScreen/Panel",     "HLConsentScreen/Panel/Yes", "HLConsentScreen/Panel/No",
                             "HLPurchaseDialog/Panel",    "HLPurchaseDialog/Panel/No", "HLRewardedAdPanel/Panel",
                             "HLRewardedAdPanel/Panel/Close"};
    // One portrait and two landscape sizes, set on the same open panels, so they have to adapt
    // rather than be laid out once.
    for (const engine::Vector2 size : {engine::Vector2(540, 960), engine::Vector2(1280, 720), engine::Vector2(1920, 1080)}) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        ui->SetScreenSize(size);
        Step();
        for (const char* w : widgets) EXPECT_TRUE(OnScreen(w));
    }
    // Back to portrait after landscape: the card is as large as the narrow side allows again.
    ui->SetScreenSize({540, 960});
    Step();
    // 0.54 puts 1000 canvas units across the 540 pixel side. A scale kept from the landscape
    // windows would fail here.
    EXPECT_FLOAT_EQ(driver->Get<engine::Canvas>("HLConsentScreen")->EffectiveScale(), 0.54f);
}

TEST_F(PanelsTest, ConsentTextsFollowTheGamesLanguage) {
    std::string language = "fr";
    // The first function looks up a text and the second names the current language, which lets an
    // open panel notice a change. Both refer to a local variable, so the source must be cleared
    // before the test returns.
    HLPanelTexts::SetSource({[&](const std::string& key) { return language + ":" + key; }, [&] { return language; }});
    Start();
    EXPECT_EQ(driver->TextOf("HLConsentScreen/Panel/Title"), "fr:HL_CONSENT_TITLE");
    EXPECT_EQ(driver->TextOf("HLConsentScreen/Panel/Yes/Label"), "fr:HL_CONSENT_ACCEPT");
    language = "ja";  // the game picked its language after the panel came up
    // One frame is enough for the open panel to take its texts again.
    Step();
    EXPECT_EQ(driver->TextOf("HLConsentScreen/Panel/Body"), "ja:HL_CONSENT_BODY");
    EXPECT_EQ(driver->TextOf("HLConsentScreen/Panel/No/Label"), "ja:HL_CONSENT_REFUSE");
    HLPanelTexts::SetSource({});
    // Without the game's tables the panel reads in English and offers no settings that do not exist.
    EXPECT_EQ(HLPanelTexts::Get("HL_CONSENT_TITLE"), "Your privacy");
    EXPECT_EQ(HLPanelTexts::Get("HL_CONSENT_BODY").find("setting"), std::string::npos);
}

// The root with the game's panel templates from content.
class SdkPanelsTest : public PanelsTest {
protected:
    void SetUp() override {
        PanelsTest::SetUp();
        HLSdkPrefab::RegisterComponents();
        engine::Json doc;
        std::string error;
        ASSERT_TRUE(engine::ReadJsonFile(std::filesystem::path(SCRAPBOT_CONTENT) / "prefabs/hoplark/sdk_panels.json", doc, error))
            << error;
        ASSERT_TRUE(prefabs.LoadDocument(doc, "sdk_panels.json"));
        // The library is a member of this fixture and is handed over by address, so TearDown has
        // to withdraw it before the fixture is destroyed.
        engine::PrefabLibrary::SetMain(&prefabs);
        // The client is shared by the whole process and remembers how its latest transfer went. A
        // new one keeps an earlier test's failure out of this one.
        engine::HttpClient::SetInstance(std::make_unique<engine::HttpClient>());
    }
    void TearDown() override {
        PanelsTest::TearDown();
        engine::PrefabLibrary::SetMain(nullptr);
        // The override is global as well, and if left set it would decide the connection state in
        // later tests.
        engine::HttpClient::SetReachabilityOverride(std::nullopt);
        engine::HttpClient::SetInstance(std::make_unique<engine::HttpClient>());
    }
    HLCore* StartWithPanels() { return Start({"hlDebugConsole", "hlNoInternetPopup", "hlUpdatePopup"}); }

    engine::PrefabLibrary prefabs;
};

using test_support::ClosedPort;

TEST_F(SdkPanelsTest, NoInternetPopupFollowsTheWebClientsLatestTransfer) {
    StartWithPanels();
    ASSERT_TRUE(Click("HLConsentScreen/Panel/Yes"));
    EXPECT_TRUE(HoplarkSDK::IsConnectedToInternet());
    EXPECT_EQ(driver->Find("HLNoInternetNotice"), nullptr);

    bool answered = false;
    engine::HttpClient& http = engine::HttpClient::Instance();
    // Nothing listens on a closed local port, so the transfer fails without needing a network.
    // That failure is what the popup reacts to.
    http.Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", {}, 5.0, [&](const engine::HttpResponse&) {
        answered = true;
    });
    // The callback is delivered while polling. 5000 rounds of at least 1 ms cover the request's
    // own limit of 5 s, and the loop ends as soon as the answer is in.
    for (int i = 0; i < 5000 && !answered; ++i) {
        http.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(answered);
    Step();
    EXPECT_FALSE(HoplarkSDK::IsConnectedToInternet());
    EXPECT_TRUE(driver->IsVisible("HLNoInternetNotice/Panel"));
    EXPECT_EQ(driver->TextOf("HLNoInternetNotice/Panel/Title"), "No internet connection");

    engine::HttpClient::SetReachabilityOverride(true);  // the connection is back
    Step(2);
    EXPECT_TRUE(HoplarkSDK::IsConnectedToInternet());
    EXPECT_EQ(driver->Find("HLNoInternetNotice"), nullptr);

    // Dismissed by the player, it stays away until the next loss.
    engine::HttpClient::SetReachabilityOverride(false);
    Step();
    // Ok hides the notice but does not change the state: the SDK still reports no connection, and
    // three more frames do not bring the notice back.
    EXPECT_TRUE(Click("HLNoInternetNotice/Panel/Ok"));
    Step(3);
    EXPECT_EQ(driver->Find("HLNoInternetNotice"), nullptr);
    EXPECT_FALSE(HoplarkSDK::IsConnectedToInternet());
}

TEST_F(SdkPanelsTest, WithoutItsTemplatesTheRootSaysSoAndTheWebClientAnswers) {
    engine::LogCapture log;
    Start();
    EXPECT_TRUE(log.Contains("No DebugConsoleBuilder found."));
    engine::HttpClient::SetReachabilityOverride(false);
    // No popup exists here and no frame has run since the override, so the answer has to come from
    // the client directly.
    EXPECT_FALSE(HoplarkSDK::IsConnectedToInternet());
}

TEST_F(SdkPanelsTest, UpdatePopupShowsWhenTheStoreOffersANewerVersion) {
    const std::string running = HLUpdatePopup::RunningVersion();
    // An empty offer and the running version itself show nothing, and 999.0 stands for a newer
    // release.
    for (const auto& [offered, shown] : {std::pair<std::string, bool>{"", false}, {running, false}, {"999.0", true}}) {
        SCOPED_TRACE(offered);
        // Has to be set before the start, during which the notice is decided.
        EditSettings<HLLocalStoreSettings>().latestVersion = offered;
        StartWithPanels();
        ASSERT_EQ(driver->Find("HLUpdateNotice") != nullptr, shown);
        if (!shown) continue;
        EXPECT_EQ(driver->TextOf("HLUpdateNotice/Panel/Body"), "Version 999.0 of the game is available in the store.");
        // The first two rounds left consent unanswered, so this start asks for it again.
        ASSERT_TRUE(Click("HLConsentScreen/Panel/Yes"));  // asked after the notice came up, so it lies on top
        EXPECT_TRUE(Click("HLUpdateNotice/Panel/Ok"));
        Step(2);
        EXPECT_EQ(driver->Find("HLUpdateNotice"), nullptr);
    }
}

TEST(UpdateVersions, NewerIsComparedPartByPart) {
    // Parts are compared as numbers, so 0.10.0 beats 0.9.9 because 10 > 9. A missing part counts
    // as zero, which makes 1.0 equal to 1.0.0 but 0.1.1 newer than 0.1. An offer that is empty or
    // malformed, such as 1..0 or 2.0-beta, is not newer than anything here.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"0.2.0", "0.1.0", true},  {"0.1.0", "0.1.0", false}, {"0.1.1", "0.1", true},   {"0.10.0", "0.9.9", true},
        {"1.0", "1.0.0", false},   {"0.0.9", "0.1.0", false}, {"abc", "0.1.0", false},  {"1..0", "0.1.0", false},
        {"", "0.1.0", false},      {"2.0-beta", "1.0", false}, {"2", "1.9.9", true},
    };
    for (const auto& [offered, running, newer] : cases)
        EXPECT_EQ(HLUpdatePopup::IsNewer(offered, running), newer) << offered << " over " << running;
}

TEST_F(SdkPanelsTest, DebugConsoleListsTheModuleTreeAndFollowsIt) {
    StartWithPanels();
    engine::InputServer input;
    // Sample has to follow the key change and come before the step, so that the frame sees the
    // press. The release is sampled too, or the next call would not count as a new press.
    const auto pressF12 = [&] {
        input.KeyDown(SDL_SCANCODE_F12);
        input.Sample();
        Step();
        input.KeyUp(SDL_SCANCODE_F12);
        input.Sample();
    };
    pressF12();
    const auto* console = driver->Get<HLDebugConsole>("HoplarkSDK/HLDebugConsole");
    ASSERT_NE(console, nullptr);
    ASSERT_TRUE(console->IsOpen());
    const auto row = [&](const std::string& module) -> std::string {
        for (const DebugElement& e : console->Elements())
            if (e.moduleName == module) return e.debugPanel->text();
        // Returned instead of an empty text, so a failed check names the module that has no row.
        return "no row for " + module;
    };
    EXPECT_EQ(console->Elements().front().debugPanel->text(), "SDK: IN_PROGRESS");
    // Two spaces are added for each level below the root: six for this module at the third level,
    // two for IAP at the first.
    EXPECT_EQ(row("WQ CUSTOM GDPR"), "      WQ CUSTOM GDPR: IN_PROGRESS");  // root > consent > GDPR > screen
    EXPECT_EQ(row("IAP"), "  IAP: NOT_INITIALIZED");
    // rfind with position 0 tests whether the row starts with this text. What follows it is left
    // unchecked.
    EXPECT_EQ(row("RemoteConfig").rfind("  RemoteConfig: COMPLETED, initialized, ", 0), 0u) << row("RemoteConfig");

    // Answering lets the waiting modules start, and the open console must show that after one
    // frame.
    HLCustomGDPR::Instance()->Answer(true, true, true);  // the console lies over the consent screen
    Step();
    EXPECT_EQ(row("IAP").rfind("  IAP: COMPLETED, initialized", 0), 0u) << row("IAP");
    EXPECT_EQ(console->Elements().front().debugPanel->text().rfind("SDK: COMPLETED, initialized", 0), 0u);
    EXPECT_TRUE(OnScreen("HLDebugConsole/Panel/Close"));
    pressF12();
    EXPECT_FALSE(console->IsOpen());
    Step();
    // The panel is an object of its own and goes away, while the HLDebugConsole component under
    // HoplarkSDK stays. That is why console can still be asked above.
    EXPECT_EQ(driver->Find("HLDebugConsole"), nullptr);
}

}  // namespace
}  // namespace hoplark::test
