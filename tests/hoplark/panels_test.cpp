#include "SdkFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTestDriver.h"
#include "hoplark/services/HLServicePanels.h"

namespace hoplark::test {
namespace {

// Window mode: the stand-ins ask the player through their panels.
class PanelsTest : public SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        HLServicesConfig::SetHeadless(false);
    }
    HLCore* Start() {
        rt.reset();
        rt = std::make_unique<engine::Runtime>();
        ui = rt->AddSystem(std::make_unique<engine::UiSystem>(*rt));
        ui->SetScreenSize({1080, 1920});
        driver = std::make_unique<engine::UiTestDriver>(*rt, *ui);
        HLCore* core = HLSdkPrefab::Instantiate(*rt);
        Step();
        return core;
    }
    // The widget lies wholly inside the window: its centre and its size at its canvas's scale.
    ::testing::AssertionResult OnScreen(const std::string& path) {
        ui->RunLayout();
        engine::Vector2 centre;
        if (!driver->ScreenCenterOf(path, centre)) return ::testing::AssertionFailure() << path << " is not shown";
        const auto* canvas = driver->Get<engine::Canvas>(path.substr(0, path.find('/')));
        const engine::Rect r = driver->Get<engine::RectTransform>(path)->rect();
        const engine::Vector2 half = engine::Vector2(r.width, r.height) * canvas->EffectiveScale() * 0.5f;
        const engine::Vector2 screen = ui->screenSize();
        if (centre.x - half.x < 0 || centre.y - half.y < 0 || centre.x + half.x > screen.x || centre.y + half.y > screen.y)
            return ::testing::AssertionFailure() << path << " spans x " << centre.x - half.x << ".." << centre.x + half.x
                                                 << ", y " << centre.y - half.y << ".." << centre.y + half.y;
        return ::testing::AssertionSuccess();
    }
    bool Click(const std::string& path) {
        ui->RunLayout();
        const bool hit = driver->Click(path);
        Step();
        return hit;
    }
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
    Step();
    EXPECT_EQ(driver->TextOf("HLRewardedAdPanel/Panel/Placement"), "SpeedBoost");
    EXPECT_EQ(driver->TextOf("HLRewardedAdPanel/Panel/Countdown"), "Reward in 3");
    EXPECT_TRUE(Click("HLRewardedAdPanel/Panel/Close"));  // skipped
    EXPECT_EQ(heard, std::vector<bool>{false});

    HLMediation::ShowRewarded([&](bool e) { heard.push_back(e); }, "SpeedBoost");
    RunSeconds(3.1f);
    EXPECT_EQ(driver->TextOf("HLRewardedAdPanel/Panel/Close"), "Close");
    EXPECT_TRUE(Click("HLRewardedAdPanel/Panel/Close"));
    Step(3);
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
    Step(2);
    EXPECT_EQ(failed, std::vector<std::string>{"UserCancelled"});
    HLIAP::BuyProduct("com.scrapbot.crystalpack100");
    Step();
    EXPECT_TRUE(Click("HLPurchaseDialog/Panel/Yes"));
    Step(2);
    EXPECT_EQ(granted, std::vector<std::string>{"com.scrapbot.crystalpack100"});
}

TEST_F(PanelsTest, PanelsFitPortraitAndLandscapeWindows) {
    Start();
    HLServicePanels::ShowRewardedAd(*rt, "SpeedBoost", 3, [](bool) {});
    HLServicePanels::ShowPurchaseDialog(*rt, "100 Crystals", "0.99 USD", [](bool) {});
    const char* widgets[] = {"HLConsentScreen/Panel",     "HLConsentScreen/Panel/Yes", "HLConsentScreen/Panel/No",
                             "HLPurchaseDialog/Panel",    "HLPurchaseDialog/Panel/No", "HLRewardedAdPanel/Panel",
                             "HLRewardedAdPanel/Panel/Close"};
    for (const engine::Vector2 size : {engine::Vector2(540, 960), engine::Vector2(1280, 720), engine::Vector2(1920, 1080)}) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        ui->SetScreenSize(size);
        Step();
        for (const char* w : widgets) EXPECT_TRUE(OnScreen(w));
    }
    // Back to portrait after landscape: the card is as large as the narrow side allows again.
    ui->SetScreenSize({540, 960});
    Step();
    EXPECT_FLOAT_EQ(driver->Get<engine::Canvas>("HLConsentScreen")->EffectiveScale(), 0.54f);
}

TEST_F(PanelsTest, ConsentTextsFollowTheGamesLanguage) {
    std::string language = "fr";
    HLPanelTexts::SetSource({[&](const std::string& key) { return language + ":" + key; }, [&] { return language; }});
    Start();
    EXPECT_EQ(driver->TextOf("HLConsentScreen/Panel/Title"), "fr:HL_CONSENT_TITLE");
    EXPECT_EQ(driver->TextOf("HLConsentScreen/Panel/Yes/Label"), "fr:HL_CONSENT_ACCEPT");
    language = "ja";  // the game picked its language after the panel came up
    Step();
    EXPECT_EQ(driver->TextOf("HLConsentScreen/Panel/Body"), "ja:HL_CONSENT_BODY");
    EXPECT_EQ(driver->TextOf("HLConsentScreen/Panel/No/Label"), "ja:HL_CONSENT_REFUSE");
    HLPanelTexts::SetSource({});
    // Without the game's tables the panel reads in English and offers no settings that do not exist.
    EXPECT_EQ(HLPanelTexts::Get("HL_CONSENT_TITLE"), "Your privacy");
    EXPECT_EQ(HLPanelTexts::Get("HL_CONSENT_BODY").find("setting"), std::string::npos);
}

}  // namespace
}  // namespace hoplark::test
