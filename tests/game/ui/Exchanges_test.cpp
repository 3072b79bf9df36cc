/*
 * Covers two ways of trading one resource for another: an exchanger menu whose trade settles after
 * the button's bounce, and a single card that trades within the call. Both fixtures set every
 * field before EndBuild and then run a step, so the components start with complete data. The tests
 * set wallet balances and preference keys, trigger Exchange and compare the balances. In both
 * cases the price must be covered when the trade settles, otherwise neither side of the wallet
 * moves.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/state/GameData.h"
#include "game/state/GameManager.h"
#include "game/ui/ExchangeCard.h"
#include "game/ui/ExchangerManager.h"
#include "UpgradeMenuFixture.h"

namespace upgrades_test {
namespace {

// The world exchanger with two rows over the fixture's wallet.
class ExchangerTest : public InterfaceTest {
protected:
    // Builds the exchanger around the given offers. Balances a test wants to see in the first
    // display are set before this call, because the closing step already fills the texts and
    // buttons.
    void Make(std::vector<ExchangerResource> offers) {
        engine::GameObject* go = nullptr;
        menu = Build<ExchangerManager>("Exchanger", &go);
        menu->stockMeat = MakeText("StockMeat", go);
        for (int i = 0; i < 2; ++i) {
            engine::GameObject* rowGo = rt->CreateGameObjectForBuild("Row" + std::to_string(i), go->transform());
            auto* row = rowGo->AddComponent<ExchangerPropertyPanel>();
            engine::GameObject* b = rt->CreateGameObjectForBuild("Button", rowGo->transform());
            row->exchangeButton = b->AddComponent<engine::Button>();
            b->EndBuild();
            row->ressourceToRecieveText = MakeText("Receive", rowGo);
            row->exchangerManager = menu;
            rowGo->EndBuild();
            menu->property.emplace_back(row);
        }
        // The offers have to be in place before the build is finished, as the start lays out one
        // row for each of them.
        menu->exchangerToActivate = std::move(offers);
        go->EndBuild();
        Step();
    }
    engine::Text* MakeText(const std::string& name, engine::GameObject* parent) {
        engine::GameObject* t = rt->CreateGameObjectForBuild(name, parent->transform());
        auto* text = t->AddComponent<engine::Text>();
        t->EndBuild();
        return text;
    }
    ExchangerPropertyPanel* Row(int i) const { return menu->property[static_cast<size_t>(i)].Get(); }

    ExchangerManager* menu = nullptr;
};

// One offer of 100 meat for 10 gems is traced through a wallet of 150. The first trade leaves 50,
// which is below the price, so the button locks.
TEST_F(ExchangerTest, AnOfferTradesOnlyWhatTheWalletCoversAndOnlyAfterTakingIt) {
    SetBalance(RT::meat, 150);
    SetBalance(RT::gems, 0);
    Make({{RT::meat, 100, RT::gems, 10}});
    EXPECT_TRUE(Row(0)->gameObject()->activeSelf());
    EXPECT_FALSE(Row(1)->gameObject()->activeSelf()) << "a row per offer, the rest hidden";
    EXPECT_EQ(menu->stockMeat->text(), "150");
    EXPECT_EQ(Row(0)->ressourceToRecieveText->text(), "10");
    ASSERT_TRUE(Row(0)->exchangeButton->interactable);

    Row(0)->Exchange();
    EXPECT_EQ(Balance(RT::meat), 150) << "the trade waits for the bounce";
    // 0.2 s outlasts the bounce, after which the trade is settled.
    RunFor(0.2f);
    EXPECT_EQ(Balance(RT::meat), 50);
    EXPECT_EQ(Balance(RT::gems), 10);
    EXPECT_EQ(menu->stockMeat->text(), "50");
    EXPECT_FALSE(Row(0)->exchangeButton->interactable) << "50 meat does not cover the next trade";

    // The stock spent during the bounce: nothing is taken and nothing given.
    SetBalance(RT::meat, 100);
    // The balance was changed behind the menu's back, so the row is refreshed to see that 100
    // covers the price exactly.
    Row(0)->SetUpData();
    Row(0)->Exchange();
    // Lowered between the press and the end of the bounce: the trade has to test the stock again
    // when it settles.
    SetBalance(RT::meat, 40);
    RunFor(0.2f);
    EXPECT_EQ(Balance(RT::meat), 40);
    EXPECT_EQ(Balance(RT::gems), 10);
}

class ExchangeCardTest : public InterfaceTest {
protected:
    void SetUp() override {
        InterfaceTest::SetUp();
        gameData.levels.resize(4);
        // Levels 0 to 3 require 100, 200, 300 and 400, and the experience amounts below derive
        // from these.
        for (int i = 0; i < 4; ++i) gameData.levels[static_cast<size_t>(i)].xpRequired = 100 * (i + 1);
        engine::GameObject* go = nullptr;
        // The manager has to exist before a card is built, since experience cards look up the
        // level data when they start.
        Build<GameManager>("GameManager", &go)->gameData = &gameData;
        go->EndBuild();
    }
    // The fields differ only by an underscore: without it they name the kind of resource, with it
    // the amount. The step lets the card start, which may replace the amount or hide the card.
    ExchangeCard* Card(RT paid, int price, RT kind, float amount) {
        engine::GameObject* go = nullptr;
        ExchangeCard* card = Build<ExchangeCard>("Card", &go);
        card->ressourceToExchange = paid;
        card->_ressourceToExchange = price;
        card->ressourceToRecieve = kind;
        card->_ressourceToReceive = amount;
        go->EndBuild();
        Step();
        return card;
    }
    GameData gameData;
};

TEST_F(ExchangeCardTest, GemsAndExperienceCardsFollowTheirPriceAndTheNextLevel) {
    prefs().SetInt("CurrentLevel", 1);
    struct Case {
        RT kind;
        int price;
        float design, gives;
    };
    // Gem and experience cards replace the design amount only at known prices, so gems at 30 keep
    // 7 and experience at 60 keeps 5. The experience amounts 18, 90 and 240 are 6, 30 and 80
    // percent of the 300 that levels[2] requires. A crystal card keeps its 9 even at 25, which is
    // a known price for gems.
    const Case cases[] = {
        {RT::gems, 25, 1, 150},  {RT::gems, 100, 1, 800},   {RT::gems, 250, 1, 2100}, {RT::gems, 30, 7, 7},
        {RT::xp, 50, 1, 18},     {RT::xp, 200, 1, 90},      {RT::xp, 500, 1, 240},    {RT::xp, 60, 5, 5},
        {RT::crystal, 25, 9, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.kind)) + " for " + std::to_string(c.price));
        EXPECT_FLOAT_EQ(Card(RT::crystal, c.price, c.kind, c.design)->_ressourceToReceive, c.gives);
    }
    // Index 3 is the last of the four levels, so there is no requirement to take a share of.
    prefs().SetInt("CurrentLevel", 3);
    EXPECT_FLOAT_EQ(Card(RT::crystal, 200, RT::xp, 1)->_ressourceToReceive, 1) << "no next level: the design amount";
}

TEST_F(ExchangeCardTest, ACardTakesItsPriceFirstAndCreditsTheRoundedAmount) {
    SetBalance(RT::crystal, 20);
    SetBalance(RT::meat, 0);
    ExchangeCard* card = Card(RT::crystal, 30, RT::meat, 12.5f);
    card->Exchange();
    EXPECT_EQ(Balance(RT::crystal), 20);
    EXPECT_EQ(Balance(RT::meat), 0) << "an unaffordable card gives nothing";
    SetBalance(RT::crystal, 30);
    // No time has to pass here, unlike in the exchanger: the card pays and credits before the call
    // returns. A balance equal to the price is enough and ends at 0.
    card->Exchange();
    EXPECT_EQ(Balance(RT::crystal), 0);
    // 12.5 lies midway between two whole numbers and goes to the even one, 12. Rounding half up
    // would give 13.
    EXPECT_EQ(Balance(RT::meat), 12) << "half to even";
}

TEST_F(ExchangeCardTest, AFragmentCardShowsOnceItsFragmentWasFound) {
    ExchangeCard* card = Card(RT::crystal, 25, RT::purpleFragment, 3);
    EXPECT_FALSE(card->gameObject()->activeSelf());
    prefs().SetInt("resourceUnlockedpurpleFragment", 1);
    // With the key present the card must survive being activated.
    card->gameObject()->SetActive(true);
    EXPECT_TRUE(card->gameObject()->activeSelf());
    prefs().DeleteKey("resourceUnlockedpurpleFragment");
    // The key is read afresh on each set-up, so removing it hides a card that was already showing.
    card->SetUpData();
    EXPECT_FALSE(card->gameObject()->activeSelf());
}

}  // namespace
}  // namespace upgrades_test
