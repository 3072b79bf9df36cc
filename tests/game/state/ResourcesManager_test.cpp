/*
 * Tests the wallet: adding, removing and spending balances, the counters that show them, the
 * carried stock and meat, and the drop sound. Balances are read from storage, apart from the
 * wallet's own fields, while a subscriber records which kinds raised the change event. Experience
 * takes another path and ends up in LevelManager. Carried meat is a separate count that becomes a
 * balance only when it is banked, after an animation, and is lost on death.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/scene/media/Animator.h"
#include "engine/scene/media/AudioSystem.h"
#include "game/state/GameManager.h"
#include "game/state/LevelManager.h"
#include "game/state/ResourcesManager.h"
#include "game/state/services/AudioManager.h"
#include "HubFixture.h"

namespace hub_test {
namespace {

using RT = ResourceType;

class WalletTest : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        engine::GameObject* go = nullptr;
        wallet = Build<ResourcesManager>("Managers", &go);
        wallet->data = &resources;
        for (auto [kind, label] :
             {std::pair{RT::gems, &wallet->curentGemsText}, std::pair{RT::meat, &wallet->curentMeatText},
              std::pair{RT::crystal, &wallet->curentCrystalText}, std::pair{RT::claws, &wallet->curentClawsText}}) {
            engine::GameObject* holder = rt->CreateGameObject(std::string(ToString(kind)) + "Counter");
            // The holders start hidden, so a visible counter proves that the wallet has shown it.
            holder->SetActive(false);
            engine::GameObject* text = rt->CreateGameObject("Text", holder->transform());
            *label = text->AddComponent<engine::Text>();
            counters[kind] = label->Get();
        }
        wallet->OnCurrencyChange.Subscribe([this](ResourceType t) { changed.push_back(t); });
        go->EndBuild();
    }

    // The wallet shows or hides the holder, not the text itself, so the check looks at the parent.
    bool CounterShown(RT kind) const { return counters.at(kind)->transform()->parent()->gameObject()->activeSelf(); }

    ResourcesManager* wallet = nullptr;
    std::map<RT, engine::Text*> counters;
    std::vector<RT> changed;
};

TEST_F(WalletTest, AddingMarksTheKindMetRefreshesItsCounterAndRaisesTheEvent) {
    struct Case {
        RT kind;
        float stored, amount, expected;
        const char* counter;  // "" when the kind has no counter
    };
    // The balance keeps its fraction while the counter rounds: 2.7 claws show as "3". Large sums
    // are shortened, so 999 + 1234567 = 1235566 shows as "1.24M".
    const Case cases[] = {
        {RT::money, 3, -5, -2, ""},               // no floor outside meat
        {RT::gems, 0, 1500, 1500, "1.50K"},
        {RT::meat, 20, -50, 0, "0"},              // the meat guard
        {RT::claws, 0, 2.7f, 2.7f, "3"},
        {RT::crystal, 999, 1234567, 1235566, "1.24M"},
    };
    for (const Case& c : cases) {
        SetBalance(c.kind, c.stored);
        changed.clear();
        const std::string met = "resourceUnlocked" + std::string(ToString(c.kind));
        // Each kind appears once in the table, so its mark must still be missing here. The money
        // case shows that even a negative amount sets it.
        ASSERT_FALSE(prefs().HasKey(met));
        wallet->AddRessources(c.kind, c.amount);
        EXPECT_FLOAT_EQ(Balance(c.kind), c.expected) << ToString(c.kind);
        EXPECT_EQ(prefs().GetInt(met, 0), 1) << ToString(c.kind);
        EXPECT_EQ(changed, std::vector<RT>{c.kind});
        if (*c.counter) {
            EXPECT_EQ(counters[c.kind]->text(), c.counter);
            EXPECT_TRUE(CounterShown(c.kind));
        }
    }
}

// The limit is below zero, not at zero: the meat case above ends at 0 with its counter shown.
TEST_F(WalletTest, ACounterWithANegativeBalanceStaysHidden) {
    SetBalance(RT::gems, -3);
    wallet->UpdateText(RT::gems);
    EXPECT_FALSE(CounterShown(RT::gems));
    EXPECT_TRUE(CounterShown(RT::meat));
}

TEST_F(WalletTest, ExperienceGoesToTheLevelAndIsNeverABalance) {
    // Both thresholds are far above the gain, so no level-up can spend part of the 15.
    gameData.levels = {{1000}, {1000}};
    engine::GameObject* go = nullptr;
    LevelManager* level = Build<LevelManager>("Level", &go);
    level->gameData = &gameData;
    go->EndBuild();
    Step();
    wallet->AddRessources(RT::xp, 15.9f);
    EXPECT_EQ(level->currentXP, 15) << "truncated";
    EXPECT_EQ(gameData.CurrentXPAmount(), 15);
    EXPECT_FALSE(prefs().HasKey(resources.xp.BalanceKey()));
    EXPECT_EQ(Balance(RT::xp), 0);
}

TEST_F(WalletTest, RemovingOnlyWhenCoveredLogsAndRefreshesEitherWay) {
    SetBalance(RT::gems, 9);
    engine::LogCapture log;
    // Ten is more than the nine held, so nothing is taken, yet the call is still logged and still
    // raises the event. A caller cannot tell success from the event alone.
    wallet->RemoveRessources(RT::gems, 10);
    EXPECT_FLOAT_EQ(Balance(RT::gems), 9);
    wallet->RemoveRessources(RT::gems, 4);
    EXPECT_FLOAT_EQ(Balance(RT::gems), 5);
    EXPECT_TRUE(log.Contains("Remove Ressourcesgems10"));
    EXPECT_TRUE(log.Contains("Remove Ressourcesgems4"));
    EXPECT_EQ(changed, (std::vector<RT>{RT::gems, RT::gems}));
    EXPECT_EQ(counters[RT::gems]->text(), "5");
}

TEST_F(WalletTest, SpendingSeveralCostsTakesAllOrNothing) {
    struct Case {
        const char* what;
        std::vector<ResourceCost> costs;
        bool ok;
        float money, screws, gems;  // balances after, from 100 money, 8 screws, 5 gems
    };
    // Lines are summed per kind before anything is taken: two lines of 60 money need 120 and fail
    // against 100, though each would fit alone, while 2 + 3 gems use up exactly 5. Any refused
    // line also blocks the ones before it. In the last case the sum is 4000000000, which would
    // turn negative in an int and look affordable.
    const Case cases[] = {
        {"every line covered", {{RT::money, 50}, {RT::screws, 8}}, true, 50, 0, 5},
        {"one line short takes nothing", {{RT::money, 50}, {RT::screws, 9}}, false, 100, 8, 5},
        {"lines of one kind are summed", {{RT::money, 60}, {RT::money, 60}}, false, 100, 8, 5},
        {"summed lines that fit", {{RT::gems, 2}, {RT::money, 1}, {RT::gems, 3}}, true, 99, 8, 0},
        {"a negative amount refuses all", {{RT::money, 10}, {RT::gems, -5}}, false, 100, 8, 5},
        {"experience is not a balance", {{RT::money, 10}, {RT::xp, 1}}, false, 100, 8, 5},
        {"a kind outside the enumeration", {{RT::money, 10}, {static_cast<RT>(27), 1}}, false, 100, 8, 5},
        {"nothing to pay", {}, true, 100, 8, 5},
        {"a zero line", {{RT::screws, 0}}, true, 100, 8, 5},
        {"sums past the int range", {{RT::money, 2000000000}, {RT::money, 2000000000}}, false, 100, 8, 5},
    };
    for (const Case& c : cases) {
        SetBalance(RT::money, 100);
        SetBalance(RT::screws, 8);
        SetBalance(RT::gems, 5);
        changed.clear();
        EXPECT_EQ(wallet->SpendRessources(c.costs), c.ok) << c.what;
        EXPECT_FLOAT_EQ(Balance(RT::money), c.money) << c.what;
        EXPECT_FLOAT_EQ(Balance(RT::screws), c.screws) << c.what;
        EXPECT_FLOAT_EQ(Balance(RT::gems), c.gems) << c.what;
        // Listeners must not hear about a refused spend, unlike RemoveRessources, which raises the
        // event either way.
        if (!c.ok) {
            EXPECT_TRUE(changed.empty()) << c.what << ": a refused spend changes nothing";
        }
    }
}

TEST_F(WalletTest, CapacityRoundsEachTermAndTheStackIsFullFromTheCapacityOn) {
    playerData.playerData.capacity.initialValue = 2.5f;  // rounds to 2
    Robot robot;
    robot.robotData.stock.initialValue = 3.5f;  // rounds to 4
    engine::GameObject* go = nullptr;
    GameManager* hub = Build<GameManager>("Hub", &go);
    hub->playerData = &playerData;
    gameData.currentRobot = &robot;
    hub->gameData = &gameData;
    go->EndBuild();
    wallet->LoadMaxStockData();
    // Halves go to the even neighbour, so 2.5 and 3.5 give 2 + 4 = 6; rounding halves up would
    // give 7.
    EXPECT_EQ(wallet->maxStock, 6);

    struct Case {
        int carried, capacity;
        bool full;
    };
    // Being over the capacity counts as full, and so does a capacity of 0 with nothing carried, so
    // the test is "at least" and not "equal".
    for (const Case c : {Case{5, 6, false}, Case{6, 6, true}, Case{6, 4, true}, Case{0, 0, true}}) {
        wallet->currentTargetIndex = c.carried;
        wallet->maxStock = c.capacity;
        EXPECT_EQ(wallet->IsStockMax(), c.full) << c.carried << " of " << c.capacity;
    }
}

// Adds the carried-meat display to the wallet. The canvas and the full-stock sign start hidden so
// the tests can see the wallet turn them on.
class CarriedMeatTest : public WalletTest {
protected:
    void SetUp() override {
        WalletTest::SetUp();
        meatCanvas = rt->CreateGameObject("StockMeatCanvas");
        meatCanvas->SetActive(false);
        stockFull = rt->CreateGameObject("StockFull");
        stockFull->SetActive(false);
        wallet->stockMeatCanvas = meatCanvas;
        wallet->StockFull = stockFull;
        meatText = rt->CreateGameObject("Meat", meatCanvas->transform())->AddComponent<engine::Text>();
        wallet->currentStockMeatText = meatText;
    }
    engine::GameObject* meatCanvas = nullptr;
    engine::GameObject* stockFull = nullptr;
    engine::Text* meatText = nullptr;
};

TEST_F(CarriedMeatTest, TheCounterShowsTheCapAndTurnsRedAtIt) {
    wallet->maxStockMeat = 100;
    wallet->AddMeatStock(30);
    EXPECT_TRUE(meatCanvas->activeSelf());
    EXPECT_EQ(meatText->text(), "30/100");
    EXPECT_EQ(meatText->color, wallet->green);
    // 30 + 70 lands exactly on the cap of 100, which already counts as full.
    wallet->AddMeatStock(70);
    EXPECT_EQ(meatText->text(), "MAX");
    EXPECT_EQ(meatText->color, wallet->red);
    EXPECT_TRUE(stockFull->activeSelf());

    // A cap of 0 means no limit: the text drops the "/cap" part, and the count goes on from 100 to
    // 105.
    wallet->maxStockMeat = 0;
    wallet->AddMeatStock(5);
    EXPECT_EQ(meatText->text(), "105") << "no cap: the count alone";
    wallet->AddMeatStock(2147483647);
    EXPECT_EQ(wallet->stockMeat, 2147483647) << "saturates instead of wrapping negative";
}

TEST_F(CarriedMeatTest, BankingAddsTheMeatCarriedWhenTheAnimationEnds) {
    engine::AnimatorController controller;
    // The clip lasts half a second, and the waits below are placed on either side of that moment.
    controller.animationClips.push_back({"MeatAnim", 0.5f, false, {}, {}});
    engine::AnimatorControllerLayer layer;
    layer.states = {{"MeatAnim", "MeatAnim", 1}};
    controller.layers.push_back(layer);
    engine::GameObject* floating = rt->CreateGameObject("FloatingMeat");
    floating->AddComponent<engine::Animator>()->SetController(&controller);
    floating->SetActive(false);
    wallet->floatingTextMeatPrefab = floating;
    Step();
    SetBalance(RT::meat, 10);

    wallet->AddMeatStock(30);
    wallet->DropMeatToCollect();
    EXPECT_FALSE(meatCanvas->activeSelf()) << "hidden at once";
    EXPECT_TRUE(floating->activeSelf());
    wallet->AddMeatStock(4);  // a kill while the animation plays still counts
    // At 0.46 s the clip is still running, so the balance has not moved. The next 0.1 s passes its
    // end, and the meat carried at that moment is banked: 10 + 30 + 4 = 44. Taking the amount when
    // the drop began would give 40.
    RunFor(0.46f);
    EXPECT_FLOAT_EQ(Balance(RT::meat), 10);
    RunFor(0.1f);
    EXPECT_FLOAT_EQ(Balance(RT::meat), 44);
    EXPECT_EQ(wallet->stockMeat, 0);

    wallet->DropMeatToCollect();  // nothing carried: nothing banked
    RunFor(1);
    EXPECT_FLOAT_EQ(Balance(RT::meat), 44);
}

TEST_F(CarriedMeatTest, DyingLosesTheCarriedMeat) {
    wallet->AddMeatStock(30);
    SetBalance(RT::meat, 7);
    wallet->Die(nullptr);
    // One second leaves time for a delayed credit to show up, if dying started one.
    RunFor(1);
    EXPECT_EQ(wallet->stockMeat, 0);
    EXPECT_EQ(meatText->text(), "0");
    EXPECT_FALSE(meatCanvas->activeSelf());
    EXPECT_FLOAT_EQ(Balance(RT::meat), 7) << "nothing credited";
    EXPECT_EQ(wallet->GetPosIndex(), 0);
}

TEST_F(WalletTest, TheDropSoundPlaysAtMostFiftyTimesThreeHundredthsApart) {
    engine::AudioSystem& audio = engine::AudioSystem::Of(*rt);
    engine::GameObject* go = nullptr;
    AudioManager* sounds = Build<AudioManager>("Audio", &go);
    sounds->audioS = go->AddComponent<engine::AudioSource>();
    go->EndBuild();
    engine::AudioClip drop;
    drop.SetContentId("sfx_drop");
    wallet->dropResourcesclip = &drop;
    wallet->PlayDropSound(3);
    EXPECT_EQ(audio.recorder()->CountOf("sfx_drop"), 1) << "the first at once";
    // Steps of 0.01 s are finer than the gap between two plays, so the frame length does not hold
    // the sounds back.
    RunFor(0.2f, 0.01f);
    EXPECT_EQ(audio.recorder()->CountOf("sfx_drop"), 3);

    wallet->PlayDropSound(80);
    RunFor(3, 0.01f);
    // A request for 80 is cut to 50, which makes 3 + 50 = 53. At 0.03 s apart, fifty plays take
    // about 1.5 s, so three seconds would also reveal extra ones.
    EXPECT_EQ(audio.recorder()->CountOf("sfx_drop"), 53);
}

}  // namespace
}  // namespace hub_test
