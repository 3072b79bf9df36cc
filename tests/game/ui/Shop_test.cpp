#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "game/state/ItemAssets.h"
#include "game/state/Prefs.h"
#include "game/ui/IAPManager.h"
#include "hoplark/HLIAP.h"
#include "tests/game/ui/ShopScene.h"

namespace popups_test {
namespace {

using RT = ResourceType;
using T = IAPManager::IAP_Type;

class Shop : public ShopScene {
protected:
    // Buys through the store and lets it answer.
    void Buy(T type, const std::string& outcome = "success") {
        Answer(outcome);
        shop->BuyProduct(type);
        Step(3);
    }
    // The preference file as the next start reads it.
    std::unique_ptr<engine::PreferenceStore> Saved() {
        auto s = std::make_unique<engine::PreferenceStore>();
        EXPECT_TRUE(s->Open(dir / "prefs.db"));
        return s;
    }
    float Credited(const IAPManager::IAP_INFO& r, RT kind) {
        return static_cast<float>(engine::Math::RoundToInt(r.GetAmountByCategory(kind)));
    }
    // Collects every reward pop-up that shows.
    int CollectAll() {
        int n = 0;
        while (Visible(rewardPopUp) && n < 10) {
            EXPECT_TRUE(Press(rewardCollect));
            ++n;
        }
        return n;
    }
};

TEST_F(Shop, EveryProductHasItsNameAndAStoreProductAndTheReservedValuesFallBack) {
    int records = 0;
    for (int i = 0; i < IAPManager::IAP_TypeCount; ++i) {
        const T type = static_cast<T>(i);
        SCOPED_TRACE(i);
        if (i == 10 || i == 11) {
            EXPECT_EQ(IAPManager::ToString(type), "");
            continue;
        }
        ++records;
        const IAPManager::IAP_INFO& r = shop->GetIAPInfo(type);
        EXPECT_EQ(r.iAP_Type, type);
        EXPECT_NE(hoplark::HLIAP::GetProduct(r.ID), nullptr) << r.ID << " is not in the store's catalogue";
        EXPECT_TRUE(hoplark::HLIAP::GetProductInfo(r.ID).has_value()) << r.ID << " has no price in the store";
    }
    EXPECT_EQ(records, IAPManager::RecordCount);
    EXPECT_EQ(IAPManager::ToString(T::mediumBunlde), "mediumBunlde");
    EXPECT_EQ(IAPManager::ToString(T::keepXP), "keepXP");

    engine::LogCapture log;
    EXPECT_EQ(&shop->GetIAPInfo(static_cast<T>(10)), &shop->smallBundle);
    EXPECT_TRUE(log.Contains("IAP PRODUCT NOT FOUND"));
}

TEST_F(Shop, MeatAndClawsFollowTheProgressAndTheTripleTotalsFollowTheTriples) {
    shop->CheckMeatFloor();
    const float farm = game->farmData->GetValue(game->farmData->farmUpgradeData.income);
    const float M = 60.f * farm + game->playerData->GetTotalPropertyPrice();
    EXPECT_FLOAT_EQ(shop->meatGivenProgress, M);
    EXPECT_FLOAT_EQ(shop->clawsGivenProgress, 20) << "level 1: the black market does not count";
    ASSERT_GT(M, 0);

    // A level-2 player with black-market upgrades.
    prefs().SetInt("CurrentLevel", 2);
    shop->CheckMeatFloor();
    const float C = 20.f + game->bmData->GetTotalPropertyPrice();
    ASSERT_GT(C, 20);
    EXPECT_FLOAT_EQ(shop->clawsGivenProgress, C);

    struct Case {
        T type;
        float meat, claws;  // 0: the record gives none
    };
    const Case cases[] = {
        {T::oneTimeOffer, M / 1.6f, 0},       {T::smallBundle, M * 2.86f, C * 5.75f},
        {T::mediumBunlde, M * 5.48f, C * 11}, {T::largeBunlde, M * 12.46f, C * 25},
        {T::tripleOfferSmall, M * 0.5f, 0},   {T::tripleOfferMedium, M, C},
        {T::tripleOfferBig, M * 1.5f, C * 1.4f}, {T::halloweenEvent, M * 2, C * 5},
        {T::newYearEvent, M * 2, C * 5},      {T::tripleOfferGift, M * 0.5f + M + M * 1.5f, C + C * 1.4f},
        {T::tripleOfferAqua, M * 0.5f + M + M * 1.5f, C + C * 1.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(IAPManager::ToString(c.type)));
        const IAPManager::IAP_INFO& r = shop->GetIAPInfo(c.type);
        EXPECT_FLOAT_EQ(r.GetAmountByCategory(RT::meat), c.meat);
        EXPECT_FLOAT_EQ(r.GetAmountByCategory(RT::claws), c.claws);
    }
    const float crystals = shop->tripleOfferSmall.GetAmountByCategory(RT::crystal) +
                           shop->tripleOfferMedium.GetAmountByCategory(RT::crystal) +
                           shop->tripleOfferBig.GetAmountByCategory(RT::crystal);
    EXPECT_FLOAT_EQ(shop->tripleOfferTrophy.GetAmountByCategory(RT::crystal), crystals);
}

// The grant is credited, marked bought and saved before the first pop-up shows: a game closed
// during the pop-ups keeps all of it, and collecting adds nothing more.
TEST_F(Shop, AGrantIsCreditedMarkedAndSavedBeforeItsPopUps) {
    shop->CheckMeatFloor();
    const IAPManager::IAP_INFO& bundle = shop->largeBunlde;
    std::vector<T> heard;
    IAPManager::OnItemPurchased.Subscribe(*shop, [&heard](T t) { heard.push_back(t); });
    Buy(T::largeBunlde);
    ASSERT_TRUE(Visible(rewardPopUp));
    {
        const auto saved = Saved();
        EXPECT_EQ(saved->GetInt("IAP_BOUGHTlargeBunlde", 0), 1);
        for (RT kind : {RT::crystal, RT::meat, RT::claws, RT::gems, RT::skipit})
            EXPECT_FLOAT_EQ(saved->GetFloat("resourceAmount" + std::string(ToString(kind)), 0), Credited(bundle, kind))
                << ToString(kind);
    }
    EXPECT_EQ(heard, std::vector<T>{T::largeBunlde});
    EXPECT_EQ(TextOf(rewardAmount), "+700") << "the contents one pop-up at a time, in the record's order";
    EXPECT_EQ(CollectAll(), 5);
    EXPECT_FLOAT_EQ(Balance(RT::crystal), 700) << "collecting only shows what was credited";
    EXPECT_FLOAT_EQ(Balance(RT::skipit), 10);
    EXPECT_EQ(Ledger(), 0u) << "the store heard it was taken";
}

// What each item gives besides its contents, and the items that show no pop-up.
TEST_F(Shop, EachItemGrantsItsPerkUnlocksOrPackItems) {
    struct Case {
        T type;
        std::vector<std::string> keys;  // int keys set to 1
        const char* unlocked;           // item name whose lock clears
        bool popUps;
    };
    const Case cases[] = {
        {T::doubleXP, {"DOUBLE_XP", "IAP_BOUGHTdoubleXP"}, "", false},
        {T::keepXP, {"KEEP_XP", "IAP_BOUGHTkeepXP"}, "", false},
        {T::ratsPass, {"RatsPass", "IAP_BOUGHTratsPass"}, "", false},
        {T::starterPack, {"Weapon1unlocked", "WeaponUnlocked7", "IAP_BOUGHTstarterPack"}, "Plasma", true},
        {T::limitedPack, {"Weapon2unlocked", "WeaponUnlocked8", "IAP_BOUGHTlimitedPack"}, "Vortex", true},
        {T::premiumOffer, {"Weapon3unlocked", "WeaponUnlocked9", "IAP_BOUGHTpremiumOffer"}, "Nova", true},
        {T::crystalPack300, {"IAP_BOUGHTcrystalPack300"}, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(IAPManager::ToString(c.type)));
        Buy(c.type);
        const auto saved = Saved();
        for (const std::string& key : c.keys) EXPECT_EQ(saved->GetInt(key, 0), 1) << key;
        if (*c.unlocked) {
            EXPECT_EQ(saved->GetInt(ItemLockKey(c.unlocked), 1), 0) << c.unlocked;
        }
        EXPECT_EQ(Visible(rewardPopUp), c.popUps);
        CollectAll();
    }
    EXPECT_EQ(prefs().GetInt(ItemLockKey("Goliath"), 1), 0) << "the premium offer's robot";
    EXPECT_FLOAT_EQ(Balance(RT::crystal), 300 + 100 + 250 + 500);
}

// The store keeps a paid purchase until the game takes it; one delivered at the next start is
// granted then, and a transaction handed over again (the game closed before the store heard it was
// taken) grants nothing the second time.
TEST_F(Shop, APurchaseDeliveredAfterARestartIsGrantedOnce) {
    Buy(T::crystalPack700, "restart");
    EXPECT_FALSE(prefs().HasKey("IAP_BOUGHTcrystalPack700"));
    EXPECT_EQ(Ledger(), 1u);
    const std::filesystem::path ledger = dir / "data" / "local_store.json";
    const std::filesystem::path kept = dir / "ledger.copy";
    std::filesystem::copy_file(ledger, kept);

    Launch();
    Step(3);
    EXPECT_FLOAT_EQ(Balance(RT::crystal), 700);
    EXPECT_EQ(Ledger(), 0u);
    EXPECT_EQ(IAPManager::SavedGrants(), (std::vector<std::pair<T, int>>{{T::crystalPack700, 1}}));
    CollectAll();

    // As if the game had closed before the store heard: its ledger still holds the transaction.
    std::filesystem::copy_file(kept, ledger, std::filesystem::copy_options::overwrite_existing);
    Launch();
    Step(3);
    EXPECT_FLOAT_EQ(Balance(RT::crystal), 700) << "the same transaction grants once";
    EXPECT_FALSE(Visible(rewardPopUp));
    EXPECT_EQ(Ledger(), 0u) << "and the store is told it was taken";
    EXPECT_TRUE(shop->RunGrants().empty());

    // A second purchase of the same consumable is a new transaction.
    Buy(T::crystalPack700);
    EXPECT_FLOAT_EQ(Balance(RT::crystal), 1400);
    EXPECT_EQ(IAPManager::SavedGrants(), (std::vector<std::pair<T, int>>{{T::crystalPack700, 2}}));
}

TEST_F(Shop, FailedOrCancelledPurchasesGrantNothing) {
    for (const char* outcome : {"cancel", "fail:PaymentDeclined"}) {
        Buy(T::smallBundle, outcome);
        EXPECT_FALSE(prefs().HasKey("IAP_BOUGHTsmallBundle")) << outcome;
        EXPECT_FALSE(Visible(rewardPopUp)) << outcome;
    }
    EXPECT_FLOAT_EQ(Balance(RT::crystal), 0);
}

// Once per install day, credited and saved with its day before its two pop-ups.
TEST_F(Shop, TheDailyRewardComesOncePerInstallDay) {
    shop->DailyMembershipReward();
    EXPECT_FALSE(Visible(rewardPopUp)) << "day 0: nothing";
    prefs().SetInt("DaysSinceInstall", 3);
    prefs().SetInt("DaysOfReward", 1);
    shop->DailyMembershipReward();
    EXPECT_EQ(Saved()->GetInt("DaysOfReward", 0), 3);
    EXPECT_FLOAT_EQ(Saved()->GetFloat("resourceAmountcrystal", 0), 50);
    EXPECT_FLOAT_EQ(Saved()->GetFloat("resourceAmountskipit", 0), 15);
    ASSERT_TRUE(Visible(rewardPopUp));
    EXPECT_EQ(TextOf(rewardAmount), "+50");
    ASSERT_TRUE(Press(rewardCollect));
    EXPECT_EQ(TextOf(rewardAmount), "+15");
    EXPECT_EQ(CollectAll(), 1);
    shop->DailyMembershipReward();
    EXPECT_FALSE(Visible(rewardPopUp)) << "the same day again";
    EXPECT_FLOAT_EQ(Balance(RT::crystal), 50);
}

TEST_F(Shop, TimeTextsOfTheOffers) {
    const std::pair<float, const char*> cases[] = {
        {86400 + 3600 + 61, "1D.01H."}, {3600 + 120 + 5, "01:02:05"}, {59, "00:00:59"}, {-10, "00:00:00"},
        {3 * 86400 + 23 * 3600, "3D.23H."}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(IAPManager::FormatTime(seconds), text) << seconds;
    EXPECT_EQ(shop->GetFormattedTimeLeft(T::crystalPack100), "N/A");
}

}  // namespace
}  // namespace popups_test
