#include "SdkFixture.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTestDriver.h"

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

}  // namespace
}  // namespace hoplark::test
