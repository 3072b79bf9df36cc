/*
 * Checks the shop as the player meets it, by pressing objects of a built scene and reading what is
 * visible. The first test follows one pack from its HUD offer through its pop-up card to a store
 * outcome, then launches again to show that the purchase is remembered. The second buys a power-up
 * level for crystals until the stock falls short. Frames are run after each press before its
 * result is read.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/state/Prefs.h"
#include "game/ui/IAPManager.h"
#include "game/ui/PowerupCard.h"
#include "tests/game/ui/ShopScene.h"

namespace popups_test {
namespace {

using RT = ResourceType;
using T = IAPManager::IAP_Type;

const std::string offers = "PackOffersCanvas/PackOffers/";
const std::string packPopUp = "UIHub/PopUpIAP_PackCanvas/PopUpIAP_Pack";

class OffersContent : public ShopScene {};

TEST_F(OffersContent, AHudOfferOpensItsPackCardAndABoughtPackIsGoneForGood) {
    for (const char* b : {"Offer_oneTimeOffer", "Offer_starterPack", "Offer_limitedPack", "Offer_premiumOffer"})
        EXPECT_TRUE(Visible(offers + b)) << b;
    EXPECT_FALSE(Visible(offers + "Offer_halloweenEvent")) << "its remote switch is off";
    EXPECT_EQ(TextOf(offers + "Offer_starterPack/Time"), "23:59:59");

    ASSERT_TRUE(Press(offers + "Offer_starterPack"));
    RunFor(0.6f);
    ASSERT_TRUE(Visible(packPopUp + "/starterPack"));
    EXPECT_FALSE(Visible(packPopUp + "/limitedPack"));
    EXPECT_EQ(TextOf(packPopUp + "/starterPack/Buy/Price"), "1.99 USD");
    // Only the start of the text is compared, since the seconds have moved on during the 0.6 s
    // above.
    EXPECT_EQ(TextOf(packPopUp + "/starterPack/Timer").rfind("Ends in 23:59:", 0), 0u);
    EXPECT_TRUE(narrative->gameIsPaused);

    // The outcome is queued before the press, so it is waiting when the purchase asks the store.
    hoplark::HLStoreIAP::Instance()->Store()->QueueOutcome("success");
    ASSERT_TRUE(Press(packPopUp + "/starterPack/Buy"));
    Step(3);
    EXPECT_TRUE(IAPManager::IsBought(T::starterPack));
    EXPECT_FALSE(Visible(packPopUp)) << "buying the pack closes its pop-up";
    EXPECT_FALSE(Visible(offers + "Offer_starterPack"));

    Launch();
    Step(2);
    EXPECT_FALSE(Visible(offers + "Offer_starterPack")) << "bought in an earlier run";
    EXPECT_TRUE(Visible(offers + "Offer_limitedPack"));
}

TEST_F(OffersContent, TheShopsPowerUpCardsSellTheirLevelsForCrystals) {
    resources.Slot(RT::crystal)->SetCurrentAmount(100);
    hub->ActivateIAPMenu(true);
    Step();
    PowerupCard* card = Get<PowerupCard>("powerUpCard_damage");
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->gameObject()->activeInHierarchy());
    EXPECT_EQ(card->LevelText->text(), "LEVEL 0/10");
    EXPECT_EQ(card->Title->text(), "Damage 0%<color=#FFB600> (5%)</color>");
    card->upgradeButton->onClick.Invoke();
    RunFor(0.3f);
    // The first level took 60 of the 100 crystals, and the 40 left do not cover the next one.
    EXPECT_FLOAT_EQ(Balance(RT::crystal), 40);
    EXPECT_EQ(prefs().GetInt("PowerUpValuedamage"), 5);
    EXPECT_EQ(card->LevelText->text(), "LEVEL 1/10");

    // Short of the price: the crystal section of the purchase pop-up, over the shop.
    card->upgradeButton->onClick.Invoke();
    RunFor(0.3f);
    EXPECT_TRUE(Visible("UIHub/PopUpIAPCanvas/PopUpIAPPanel/Crystals"));
    // The refused press left the level at 1.
    EXPECT_EQ(prefs().GetInt("PowerUpLeveldamage"), 1);
    EXPECT_FALSE(prefs().HasKey("PowerUpLevelxp")) << "each card keeps its own level";
}

}  // namespace
}  // namespace popups_test
