/*
 * Runs the shop against the SDK's local store and checks balances, preference keys, reward
 * pop-ups, the store's ledger and what the menus show. A test queues the store's answer, buys by
 * product type or by pressing a card, and steps a few frames so that the answer comes back and the
 * grant runs. Launch() starts a new engine on the same preference file and store data, which is
 * how restarts are tested. Contents that scale with progress are worked out by CheckMeatFloor()
 * and at each opening of the menu, so tests that compare them do one or the other first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/play/ClickDetector.h"
#include "game/state/ItemAssets.h"
#include "game/state/LevelManager.h"
#include "game/ui/ExchangeCard.h"
#include "game/ui/IAPCard.h"
#include "game/ui/IAPPanelManager.h"
#include "game/ui/PopUpIAP.h"
#include "game/world/Breakables.h"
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
        // The outcome has to be queued before the purchase that uses it, and the frames afterwards
        // carry the answer back to the shop. Besides "success" the tests use "cancel", "fail:"
        // with a reason, and "restart", which holds the purchase back until the next start.
        Answer(outcome);
        shop->BuyProduct(type);
        Step(3);
    }
    // The preference file as the next start reads it.
    std::unique_ptr<engine::PreferenceStore> Saved() {
        // Opens the file a second time beside the game's own store, so it sees what has been saved
        // and not what is merely set in memory. EXPECT is used because ASSERT cannot stand in a
        // function that returns a value.
        auto s = std::make_unique<engine::PreferenceStore>();
        EXPECT_TRUE(s->Open(dir / "prefs.db"));
        return s;
    }
    // Contents scaled by progress can be fractions while the wallet is credited in whole units, so
    // the expected amount is rounded too.
    float Credited(const IAPManager::IAP_INFO& r, RT kind) {
        return static_cast<float>(engine::Math::RoundToInt(r.GetAmountByCategory(kind)));
    }
    // The widget's path from its root, as a player's press finds it.
    static std::string PathOf(const engine::GameObject* go) {
        std::string path = go->name();
        // Walks up the parents and puts each name in front: a Button in a Frame in a Card gives
        // "Card/Frame/Button".
        for (const engine::Transform* t = go->transform()->parent(); t; t = t->parent())
            path = t->gameObject()->name() + "/" + path;
        return path;
    }
    bool Shown(const std::string& id) const {
        const engine::GameObject* go = Find(id);
        // A missing id gives the same false as a hidden widget, so ids in negative checks must be
        // spelt exactly as in the content.
        return go && driver->IsVisible(PathOf(go));
    }
    // The id must exist, since PathOf() reads the object that Find() returns.
    bool PressId(const std::string& id) { return Press(PathOf(Find(id))); }
    IAPPanelManager* Menu() const { return Get<IAPPanelManager>("iapMenu"); }
    // Collects every reward pop-up that shows.
    int CollectAll() {
        // Returns how many pop-ups were waiting, which tests use to count a grant's parts. The
        // limit of 10 ends the loop should a pop-up not close.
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
        // The values 10 and 11 lie inside the enum's range but have neither name nor record.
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
    // The spelling is part of the saved data: the name ends keys such as IAP_BOUGHTlargeBunlde, so
    // correcting it would lose track of what a player has bought.
    EXPECT_EQ(IAPManager::ToString(T::mediumBunlde), "mediumBunlde");
    EXPECT_EQ(IAPManager::ToString(T::keepXP), "keepXP");

    engine::LogCapture log;
    // Comparing addresses shows that the fallback is the smallBundle record itself and not a copy
    // of it.
    EXPECT_EQ(&shop->GetIAPInfo(static_cast<T>(10)), &shop->smallBundle);
    EXPECT_TRUE(log.Contains("IAP PRODUCT NOT FOUND"));
}

TEST_F(Shop, MeatAndClawsFollowTheProgressAndTheTripleTotalsFollowTheTriples) {
    shop->CheckMeatFloor();
    // The meat base is 60 times the farm's income value plus the price of the player's properties.
    // With an income of 10 and properties of 400 it would be 1000, and a smallBundle would hold
    // 2860 meat.
    const float farm = game->farmData->GetValue(game->farmData->farmUpgradeData.income);
    const float M = 60.f * farm + game->playerData->GetTotalPropertyPrice();
    EXPECT_FLOAT_EQ(shop->meatGivenProgress, M);
    EXPECT_FLOAT_EQ(shop->clawsGivenProgress, 20) << "level 1: the black market does not count";
    ASSERT_GT(M, 0);

    // A level-2 player with black-market upgrades.
    prefs().SetInt("CurrentLevel", 2);
    shop->CheckMeatFloor();
    const float C = 20.f + game->bmData->GetTotalPropertyPrice();
    // Without black-market upgrades C would stay at 20 and the checks below could not tell level 2
    // from level 1.
    ASSERT_GT(C, 20);
    EXPECT_FLOAT_EQ(shop->clawsGivenProgress, C);

    struct Case {
        T type;
        float meat, claws;  // 0: the record gives none
    };
    // The combined triple offers hold the sum of the three single ones: 0.5 + 1 + 1.5 = 3 times M
    // and 0 + 1 + 1.4 = 2.4 times C. With M = 1000 and C = 30 that is 3000 meat and 72 claws.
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
    // Crystals do not scale with progress here, so the expected total is read from the three
    // records.
    const float crystals = shop->tripleOfferSmall.GetAmountByCategory(RT::crystal) +
                           shop->tripleOfferMedium.GetAmountByCategory(RT::crystal) +
                           shop->tripleOfferBig.GetAmountByCategory(RT::crystal);
    EXPECT_FLOAT_EQ(shop->tripleOfferTrophy.GetAmountByCategory(RT::crystal), crystals);
}

// The grant is credited, marked bought and saved before the first pop-up shows: a game closed
// during the pop-ups keeps all of it, and collecting adds nothing more.
TEST_F(Shop, AGrantIsCreditedMarkedAndSavedBeforeItsPopUps) {
    // The bases must be worked out before the purchase, because the expected credits are taken
    // from the same record that is granted.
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
    // The listener collects repeats as well, so a list of one proves a single announcement.
    EXPECT_EQ(heard, std::vector<T>{T::largeBunlde});
    EXPECT_EQ(TextOf(rewardAmount), "+700") << "the contents one pop-up at a time, in the record's order";
    // One pop-up for each of the five kinds checked in the file above.
    EXPECT_EQ(CollectAll(), 5);
    EXPECT_FALSE(narrative->gameIsPaused) << "bought with no menu open, play goes on";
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
    // Weapon keys come in pairs six apart: Weapon1unlocked goes with WeaponUnlocked7, 2 with 8 and
    // 3 with 9. A pack has to set both.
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
            // The default of 1 stands for locked, so a lock that was never written fails here.
            EXPECT_EQ(saved->GetInt(ItemLockKey(c.unlocked), 1), 0) << c.unlocked;
        }
        EXPECT_EQ(Visible(rewardPopUp), c.popUps);
        // Clears the pop-ups of this item, or the next one that should show none would find them
        // still open.
        CollectAll();
    }
    EXPECT_EQ(prefs().GetInt(ItemLockKey("Goliath"), 1), 0) << "the premium offer's robot";
    // All items were bought in one run, so the balances add up to 1150: 300 from crystalPack300
    // and 850 from the items before it.
    EXPECT_FLOAT_EQ(Balance(RT::crystal), 300 + 100 + 250 + 500);
}

// The store keeps a paid purchase until the game takes it; one delivered at the next start is
// granted then, and a transaction handed over again (the game closed before the store heard it was
// taken) grants nothing the second time.
TEST_F(Shop, APurchaseDeliveredAfterARestartIsGrantedOnce) {
    // The purchase is paid but held back: it sits in the ledger, and nothing is granted in this
    // run.
    Buy(T::crystalPack700, "restart");
    EXPECT_FALSE(prefs().HasKey("IAP_BOUGHTcrystalPack700"));
    EXPECT_EQ(Ledger(), 1u);
    const std::filesystem::path ledger = dir / "data" / "local_store.json";
    const std::filesystem::path kept = dir / "ledger.copy";
    // The copy is taken while the transaction is still pending, before the next start takes it out
    // of the ledger.
    std::filesystem::copy_file(ledger, kept);

    Launch();
    // Launch() has already stepped the boot scene; these frames make sure the shop has had time to
    // grant what was waiting.
    Step(3);
    EXPECT_FLOAT_EQ(Balance(RT::crystal), 700);
    EXPECT_EQ(Ledger(), 0u);
    // The saved record pairs each product with how often it was granted, and it outlives the
    // restart below.
    EXPECT_EQ(IAPManager::SavedGrants(), (std::vector<std::pair<T, int>>{{T::crystalPack700, 1}}));
    CollectAll();

    // As if the game had closed before the store heard: its ledger still holds the transaction.
    std::filesystem::copy_file(kept, ledger, std::filesystem::copy_options::overwrite_existing);
    Launch();
    Step(3);
    EXPECT_FLOAT_EQ(Balance(RT::crystal), 700) << "the same transaction grants once";
    EXPECT_FALSE(Visible(rewardPopUp));
    EXPECT_EQ(Ledger(), 0u) << "and the store is told it was taken";
    // No grant was made in this run at all, which an unchanged balance alone would not show.
    EXPECT_TRUE(shop->RunGrants().empty());

    // A second purchase of the same consumable is a new transaction.
    Buy(T::crystalPack700);
    // 700 from the first transaction and 700 from the new one: repeats are told apart by
    // transaction, not by product.
    EXPECT_FLOAT_EQ(Balance(RT::crystal), 1400);
    EXPECT_EQ(IAPManager::SavedGrants(), (std::vector<std::pair<T, int>>{{T::crystalPack700, 2}}));
}

TEST_F(Shop, FailedOrCancelledPurchasesGrantNothing) {
    for (const char* outcome : {"cancel", "fail:PaymentDeclined"}) {
        Buy(T::smallBundle, outcome);
        // Asks whether the key exists, so even a stored 0 would count as a trace of the failed
        // purchase.
        EXPECT_FALSE(prefs().HasKey("IAP_BOUGHTsmallBundle")) << outcome;
        EXPECT_FALSE(Visible(rewardPopUp)) << outcome;
    }
    EXPECT_FLOAT_EQ(Balance(RT::crystal), 0);
}

// Once per install day, credited and saved with its day before its two pop-ups.
TEST_F(Shop, TheDailyRewardComesOncePerInstallDay) {
    shop->DailyMembershipReward();
    EXPECT_FALSE(Visible(rewardPopUp)) << "day 0: nothing";
    // Day 3 with the last reward on day 1: two days have passed, but a single reward of 50
    // crystals and 15 skipit is paid, and the stored day jumps to 3.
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
    // One pop-up is left after the crystals, so the reward consists of exactly two.
    EXPECT_EQ(CollectAll(), 1);
    // The stored day now equals the install day, so nothing more is due.
    shop->DailyMembershipReward();
    EXPECT_FALSE(Visible(rewardPopUp)) << "the same day again";
    EXPECT_FLOAT_EQ(Balance(RT::crystal), 50);
}

TEST_F(Shop, TimeTextsOfTheOffers) {
    // From one day up the text has days and hours and drops the rest: 90061 s is 1 day, 1 hour, 1
    // minute and 1 second, written 1D.01H. Below a day it is hours, minutes and seconds, so 3725 s
    // gives 01:02:05. A time already past reads as zero.
    const std::pair<float, const char*> cases[] = {
        {86400 + 3600 + 61, "1D.01H."}, {3600 + 120 + 5, "01:02:05"}, {59, "00:00:59"}, {-10, "00:00:00"},
        {3 * 86400 + 23 * 3600, "3D.23H."}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(IAPManager::FormatTime(seconds), text) << seconds;
    // A product that is not on a timer has no time left to format.
    EXPECT_EQ(shop->GetFormattedTimeLeft(T::crystalPack100), "N/A");
}

// The menu opens on its offers: stocks, the store's prices, the fragment tab locked until a fragment
// is found; the XP section goes once both XP perks are bought.
TEST_F(Shop, TheMenuShowsStocksPricesAndItsTabs) {
    resources.Slot(RT::crystal)->SetCurrentAmount(1234);
    hub->ActivateIAPMenu(true);
    Step();
    ASSERT_TRUE(Shown("shopMenu"));
    EXPECT_TRUE(narrative->gameIsPaused);
    EXPECT_EQ(TextOf(PathOf(Find("shop_stockCrystal"))), "1.23K");
    EXPECT_EQ(TextOf(PathOf(Find("shopCard_crystalPack700_price"))), "5.99 USD");
    EXPECT_EQ(TextOf(PathOf(Find("shopCard_crystalPack700_amount"))), "700");
    // Cards write large amounts with one decimal where the stock above has two: 10000 is 10.0K,
    // 1234 is 1.23K.
    EXPECT_EQ(TextOf(PathOf(Find("shopCard_crystalPack10000_amount"))), "10.0K");
    EXPECT_TRUE(Shown("shopMainPanel"));
    auto* fragmentTab = Get<engine::Button>("shopTabFragments");
    EXPECT_FALSE(fragmentTab->interactable) << "no fragment found yet";
    EXPECT_EQ(fragmentTab->GetComponent<engine::Image>()->color, Menu()->lockColor);
    // Holds whether the press finds no target or lands without effect; what counts is that the
    // panel stays closed.
    EXPECT_FALSE(PressId("shopTabFragments") && Shown("shopFragmentPanel"));

    const std::string claws = PathOf(Find("shopCard_smallBundle_r2_amount"));
    // At level 1 the claws base is 20, so this card offers 20 * 5.75 = 115.
    EXPECT_EQ(TextOf(claws), UIManager::ConvertValue(20 * 5.75f, "F1", "F0"));

    prefs().SetInt("resourceUnlockedpurpleFragment", 1);
    prefs().SetInt("CurrentLevel", 2);  // the black market's upgrades count from now on
    // The menu has to be closed and opened again, because tabs and cards take up the new progress
    // when it opens.
    hub->ActivateIAPMenu(false);
    EXPECT_FALSE(narrative->gameIsPaused);
    hub->ActivateIAPMenu(true);
    Step();
    EXPECT_EQ(TextOf(claws), UIManager::ConvertValue(shop->clawsGivenProgress * 5.75f, "F1", "F0"))
        << "the cards follow the progress at each opening";
    EXPECT_GT(shop->clawsGivenProgress, 20);
    ASSERT_TRUE(fragmentTab->interactable);
    PressId("shopTabFragments");
    EXPECT_TRUE(Shown("shopFragmentPanel"));
    EXPECT_FALSE(Shown("shopMainPanel"));
    // The open tab still lists fragments one by one: the found colour is offered, red is not.
    EXPECT_TRUE(Shown("shopFx_purpleFragment10")) << "purple is found";
    EXPECT_FALSE(Shown("shopFx_redFragment10"));
    EXPECT_EQ(fragmentTab->GetComponent<engine::Image>()->color, Menu()->selectedColor);

    // Back to the main tab first: the fragment panel has taken its place, and Shown() counts only
    // what can be seen.
    PressId("shopTabMain");
    Buy(T::doubleXP);
    EXPECT_FALSE(Shown("shopCard_doubleXP")) << "a bought XP perk's card goes";
    // The section stays as long as one of its two perks is still for sale.
    EXPECT_TRUE(Shown("shopXpSection"));
    Buy(T::keepXP);
    EXPECT_FALSE(Shown("shopXpSection"));
    hub->ActivateIAPMenu(false);
    // Launch() replaces the engine, so pointers taken before it, such as fragmentTab, must not be
    // used from here on. Ids are looked up afresh.
    Launch();
    hub->ActivateIAPMenu(true);
    Step();
    EXPECT_FALSE(Shown("shopXpSection")) << "and stays gone in a later run";
}

// A card's buy button goes to the store; the grant refreshes the stocks of the open menu.
TEST_F(Shop, ACardBuysItsItemAndTheOpenMenuFollows) {
    hub->ActivateIAPMenu(true);
    Step();
    // Queued by hand, because this purchase starts from the card's button and not from Buy().
    Answer("success");
    ASSERT_TRUE(PressId("shopCard_crystalPack300_buy"));
    Step(3);
    EXPECT_FLOAT_EQ(Balance(RT::crystal), 300);
    // The label changed without the menu being opened again.
    EXPECT_EQ(TextOf(PathOf(Find("shop_stockCrystal"))), "300");
    CollectAll();
    EXPECT_TRUE(Shown("shopMenu")) << "the pop-ups close over the menu, which stays";
    EXPECT_TRUE(narrative->gameIsPaused) << "and keeps play paused";
}

// The exchange cards sell progress-scaled meat and claws; a card the player cannot pay sends them to
// the crystals section of the resource purchase pop-up, which opens over the menu without a pause change.
TEST_F(Shop, ExchangeCardsFollowTheShopsBasesAndSendAShortPlayerToTheCrystals) {
    hub->ActivateIAPMenu(true);
    Step();
    // Read after the opening, which has just worked out the bases that the cards use.
    const float M = shop->meatGivenProgress;
    ASSERT_GT(M, 0);
    // Meat and claws cards multiply the shop's bases, by 5 and 15 here, while the gems card gives
    // a fixed 150.
    EXPECT_FLOAT_EQ(Get<ExchangeCard>("shopEx_meat100")->_ressourceToReceive, M * 5);
    EXPECT_FLOAT_EQ(Get<ExchangeCard>("shopEx_claws250")->_ressourceToReceive, shop->clawsGivenProgress * 15);
    EXPECT_FLOAT_EQ(Get<ExchangeCard>("shopEx_gems25")->_ressourceToReceive, 150);

    // The exchanges sit below the fold of the menu's scroll view.
    Get<ExchangeCard>("shopEx_meat25")->Exchange();
    // Gives the pop-up time to open before its sections are checked.
    RunFor(0.5f);
    EXPECT_TRUE(Shown("popUpIAP_Crystals")) << "no crystals to pay with";
    EXPECT_FALSE(Shown("popUpIAP_MeatExchange"));
    EXPECT_TRUE(narrative->gameIsPaused) << "the shop's pause goes on";
    PressId("popUpIAP_NoThanks");
    EXPECT_FALSE(Shown("popUpIAP_Crystals"));
    EXPECT_TRUE(Shown("shopMenu"));

    // Exactly the price of the meat100 card, so the balance ends at 0 and a full purse to the last
    // crystal is enough.
    resources.Slot(RT::crystal)->SetCurrentAmount(100);
    Get<ExchangeCard>("shopEx_meat100")->Exchange();
    ASSERT_TRUE(Visible(rewardPopUp));
    CollectAll();
    // The card holds the unrounded M * 5; the wallet gets it in whole units.
    EXPECT_FLOAT_EQ(Balance(RT::meat), static_cast<float>(engine::Math::RoundToInt(M * 5)));
    EXPECT_TRUE(narrative->gameIsPaused) << "the shop is still open";
    EXPECT_FLOAT_EQ(Balance(RT::crystal), 0);
}

// Each section of the resource purchase pop-up, as a disabled upgrade button asks for it.
TEST_F(Shop, ThePurchasePopUpShowsTheSectionOfTheMissingResource) {
    const std::pair<RT, const char*> cases[] = {
        {RT::meat, "MeatExchange"},  {RT::claws, "ClawsExchange"}, {RT::gems, "GemsExchange"},
        {RT::skipit, "SkipIt"},      {RT::crystal, "Crystals"},    {RT::purpleFragment, "purpleFragmentExchange"},
        {RT::redFragment, "redFragmentExchange"}};
    for (const auto& [kind, section] : cases) {
        SCOPED_TRACE(section);
        // The section is dereferenced without a check, so each kind in the table must be one that
        // PopUpSection() knows.
        const auto type = static_cast<PopUpIAP::PopUpIAPType>(*ClickDetector::PopUpSection(kind));
        hub->ActivatePopUpIAP(true, type);
        RunFor(0.5f);
        // Counts over all nine sections, so one left open by the previous case would make 2.
        int shown = 0;
        for (const char* s2 : {"MeatExchange", "ClawsExchange", "GemsExchange", "purpleFragmentExchange",
                               "greenFragmentExchange", "blueFragmentExchange", "redFragmentExchange", "SkipIt",
                               "Crystals"})
            shown += Shown(std::string("popUpIAP_") + s2) ? 1 : 0;
        EXPECT_EQ(shown, 1);
        EXPECT_TRUE(Shown(std::string("popUpIAP_") + section));
        // The opening animation changes the section's scale; after half a second it must be back
        // at 1.
        EXPECT_NEAR(Find(std::string("popUpIAP_") + section)->transform()->localScale().x, 1, 1e-4) << "bounced back";
        EXPECT_FALSE(narrative->gameIsPaused);
        // Closed before the next case, so that each one opens the pop-up from the same state.
        PressId("popUpIAP_NoThanks");
    }
    // The label keeps its price after the pop-up has closed, so it can still be read here.
    EXPECT_EQ(TextOf(PathOf(Find("popUpIAP_SkipIt_skipit300_price"))), "19.99 USD");
}

// A meat chest pays a fifth of the shop's meat base; the level-up closes an open shop, and only an open one.
TEST_F(Shop, AMeatChestAndALevelUpUseTheShop) {
    // The chest gets its trigger, its look and its type before EndBuild().
    engine::GameObject* go = rt->CreateGameObjectForBuild("Chest");
    go->AddComponent<engine::BoxCollider>()->isTrigger = true;
    rt->CreateGameObject("Look", go->transform())->AddComponent<engine::MeshRenderer>();
    Chest* chest = go->AddComponent<Chest>();
    chest->type = AdsManager::AdsType::chestMeat;
    go->EndBuild();
    Step();
    // The chest pays from the shop's meat base, so that has to be worked out first. A base of 1000
    // pays 200.
    shop->CheckMeatFloor();
    chest->GainChest(true);
    ASSERT_TRUE(Visible(rewardPopUp));
    CollectAll();
    EXPECT_FLOAT_EQ(Balance(RT::meat), static_cast<float>(engine::Math::RoundToInt(shop->meatGivenProgress / 5)));

    // With another menu open and the shop closed, CloseShop() has to do nothing; ending the pause
    // here would let play run behind the open menu.
    hub->ActivateSkillsQuestMenu(true);
    LevelManager::CloseShop();
    EXPECT_TRUE(narrative->gameIsPaused) << "another menu keeps its pause";
    hub->ActivateSkillsQuestMenu(false);
    // Now the shop itself is open, and the same call closes it and ends its pause.
    hub->ActivateIAPMenu(true);
    LevelManager::CloseShop();
    EXPECT_FALSE(Shown("shopMenu"));
    EXPECT_FALSE(narrative->gameIsPaused);
}

}  // namespace
}  // namespace popups_test
