/*
 * Checks the black market, mini robot market and farm menus by opening them through the hub,
 * pressing their buttons and reading back texts, levels, balances and sent events. The fixture
 * copies the design data into its own members, gives them to a GameManager and builds the market
 * and farm objects before the scene. A test sets a balance, opens the menu so that it reads that
 * balance, then presses. A boost is paid for only after the button's bounce, so game time must run
 * before the result is read. Market level and sub-level go through static calls and are set
 * separately from the fixture's data.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Transform.h"
#include "game/state/GameManager.h"
#include "game/state/Prefs.h"
#include "game/ui/BMManager.h"
#include "game/ui/BMUpgradeManager.h"
#include "game/ui/FarmUpgradeManager.h"
#include "game/ui/MRManager.h"
#include "game/ui/MRUpgradeManager.h"
#include "game/ui/UIManager.h"
#include "game/world/FarmManager.h"
#include "UpgradeMenuFixture.h"

namespace upgrades_test {
namespace {

using BT = BlackMarketMenu::UpgradeType;

// The hub's real market and farm menus over the content's design data, a market object and a farm in the
// world, on a fresh preference store.
class Markets : public InterfaceTest {
protected:
    // The data is filled in before the GameManager gets it, and the GameManager is finished before
    // the market and farm objects are built. The hub is looked up after BuildScene, and a missing
    // hub stops the test here instead of at the first menu call.
    void SetUp() override {
        InterfaceTest::SetUp();
        const auto* bmDesign = db.GetDefault<BMData>("bmData");
        const auto* mrDesign = db.GetDefault<MRData>("mrData");
        const auto* farmDesign = db.GetDefault<FarmData>("farmMeat");
        // A fatal failure in SetUp keeps gtest from running the test body, so a missing design
        // entry is reported here and not as a null dereference below.
        ASSERT_TRUE(bmDesign && mrDesign && farmDesign);
        bm.bmUpgradeData = bmDesign->bmUpgradeData;
        bm.bmLevelData = bmDesign->bmLevelData;
        bm.maxLvl = bmDesign->maxLvl;
        mr.mrUpgradeData = mrDesign->mrUpgradeData;
        mr.mrLevelData = mrDesign->mrLevelData;
        mr.maxLvl = mrDesign->maxLvl;
        farm.FarmName = farmDesign->FarmName;
        farm.Key = farmDesign->Key;
        farm.resourceToFarm = farmDesign->resourceToFarm;
        farm.farmUpgradeData = farmDesign->farmUpgradeData;
        farm.farmLevelData = farmDesign->farmLevelData;
        farm.cost = farmDesign->cost;
        engine::GameObject* go = nullptr;
        GameManager* gm = Build<GameManager>("GameManager", &go);
        // The manager is given the addresses of the fixture's members, so a level that a test sets
        // in bm or farm is the one the menus show.
        gm->bmData = &bm;
        gm->mrData = &mr;
        gm->farmData = &farm;
        go->EndBuild();
        bmManager = Build<BMManager>("BlackMarket", &go);
        go->EndBuild();
        mrManager = Build<MRManager>("MiniRobotsMarket", &go);
        go->EndBuild();
        farmManager = Build<FarmManager>("Farm", &go);
        go->EndBuild();
        BuildScene();
        hub = UIManager::Instance();
        ASSERT_NE(hub, nullptr);
    }

    static std::string Bm(const std::string& part) { return "UIHub/BMMenuCanvas/BMMenu/Panel/" + part; }
    // An empty part gives the row itself without a trailing slash: Speed alone ends in Rows/Speed,
    // Speed with Level ends in Rows/Speed/Level.
    static std::string BmRow(const std::string& row, const std::string& part = "") {
        return Bm("Viewport/Rows/" + row + (part.empty() ? "" : "/" + part));
    }
    static std::string Mr(const std::string& part) { return "UIHub/MRMenuCanvas/MRMenu/Panel/" + part; }
    static std::string Farm(const std::string& part) { return "UIHub/FarmMenuCanvas/FarmMenu/Panel/" + part; }
    engine::Button* ButtonAt(const std::string& path) const { return driver->Get<engine::Button>(path); }
    // With its colour tags, which the driver's reading leaves out.
    std::string Rich(const std::string& path) const {
        // A missing text gives a marker string, so the comparison fails with a readable message.
        const auto* text = driver->Get<engine::Text>(path);
        return text ? text->text() : "<missing>";
    }
    // Counts direct children with the lit sprite whether or not they are active, which is why
    // tests pair it with Shown. Every child needs an Image, since its sprite is read directly.
    static int Lit(const engine::GameObject* row) {
        int n = 0;
        for (int i = 0; i < row->transform()->childCount(); ++i) {
            const auto* star = row->transform()->GetChild(i)->gameObject();
            n += star->GetComponent<engine::Image>()->sprite == "sprite:market_star_lit" ? 1 : 0;
        }
        return n;
    }
    // Reads each star's own active flag, so the count does not depend on whether the parents are
    // visible.
    static int Shown(const engine::GameObject* row) {
        int n = 0;
        for (int i = 0; i < row->transform()->childCount(); ++i)
            n += row->transform()->GetChild(i)->gameObject()->activeSelf() ? 1 : 0;
        return n;
    }
    // Calling this on a menu that is already open makes it read the balances again, which the
    // tests rely on after SetBalance. The step gives the menu a frame before anything is read.
    void OpenBm() {
        hub->ActivateBMMenu(true, bmManager);
        Step();
    }
    void OpenFarm() {
        hub->ActivateFarmMenu(true, farmManager);
        Step();
    }

    BMData bm;
    MRData mr;
    FarmData farm;
    BMManager* bmManager = nullptr;
    MRManager* mrManager = nullptr;
    FarmManager* farmManager = nullptr;
    UIManager* hub = nullptr;
};

TEST_F(Markets, TheBlackMarketShowsItsLevelRowsAndWhatIsNotYetOnSale) {
    // One claw is exactly the first price of the speed boost, so the button has to be enabled at
    // equality and not only above it.
    SetBalance(RT::claws, 1);
    OpenBm();
    EXPECT_EQ(driver->TextOf(Bm("Title")), "BLACK MARKET");
    EXPECT_EQ(driver->TextOf(Bm("LevelBox/SubLevel/Text")), "0/50");
    // The sub-level stands at 0 of the 50 needed, which alone keeps the level-up button hidden.
    EXPECT_FALSE(driver->IsVisible(Bm("LevelBox/UpgradeButton")));
    EXPECT_EQ(Shown(driver->Find(Bm("LevelBox/Stars"))), 5);
    EXPECT_EQ(driver->TextOf(BmRow("Speed", "Level")), "LEVEL 0/10");
    EXPECT_EQ(driver->TextOf(BmRow("Speed", "Button/Cost")), "1");
    // The three rows cover three number formats: a plain value, a percentage and a factor with two
    // decimals. The tags around the next value are part of the expected text.
    EXPECT_EQ(Rich(BmRow("Speed", "Desc")), "Speed Now 0 \u2192 <color=#00FF00>0.1</color>");
    EXPECT_EQ(Rich(BmRow("Damage", "Desc")), "Damage Now 0% \u2192 <color=#00FF00>1%</color>");
    EXPECT_EQ(Rich(BmRow("CriticDamage", "Desc")), "Critical damage Now 1.50 \u2192 <color=#00FF00>1.52</color>");
    EXPECT_TRUE(ButtonAt(BmRow("Speed", "Button"))->interactable);
    // The experience boost opens at market level 2: its lock shows two lit stars of five and no button.
    EXPECT_FALSE(driver->IsVisible(BmRow("Xp", "Button")));
    ASSERT_TRUE(driver->IsVisible(BmRow("Xp", "LockPanel")));
    const engine::GameObject* stars = driver->Find(BmRow("Xp", "LockPanel/Stars"));
    EXPECT_EQ(Shown(stars), 5);
    EXPECT_EQ(Lit(stars), 2);
    EXPECT_EQ(bmManager->progressText, nullptr);  // a market object without displays is refreshed all the same
}

TEST_F(Markets, ABoostPressPaysTheWholePriceOrNothing) {
    struct Case {
        const char* name;
        int level;
        float claws;
        float clawsDuringBounce;  // < 0: unchanged
        int levelAfter;
        float clawsAfter;
    };
    const Case cases[] = {
        {"first level", 0, 3, -1, 1, 2},
        {"level 9: 6.31 charged as 6", 9, 6, -1, 10, 0},
        {"stock spent during the bounce", 0, 3, 0, 0, 0},
        {"at the maximum", 10, 50, -1, 10, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so level, sub-level and balance are set anew here and the
        // events are cleared at the end of the loop.
        bm.bmUpgradeData.speed.SetCurrentLevel(c.level);
        BMData::Levels::SetSubLevel(0);
        SetBalance(RT::claws, c.claws);
        OpenBm();
        // At market level 1 a boost stops at level 10, so the last case finds its button disabled.
        const bool open = c.level < 10;
        EXPECT_EQ(ButtonAt(BmRow("Speed", "Button"))->interactable, open);
        if (open) {
            ASSERT_TRUE(driver->Click(BmRow("Speed", "Button")));
            // The press was accepted with 3 claws in stock. Emptying the stock before the bounce
            // ends shows that the balance is checked again at the moment of payment.
            if (c.clawsDuringBounce >= 0) SetBalance(RT::claws, c.clawsDuringBounce);
        } else {
            // A disabled button cannot be pressed, so the purchase handler is called directly to
            // show that it refuses at the maximum by itself.
            driver->Find(BmRow("Speed"))->GetComponent<BMUpgradePropertyPanel>()->Bought();
        }
        RunFor(0.2f);
        EXPECT_EQ(bm.bmUpgradeData.speed.CurrentLevel(), c.levelAfter);
        // The sub-level started at 0, so it equals the boosts bought: 10 - 9 = 1 for the level 9
        // case, and 0 where the purchase was refused.
        EXPECT_EQ(BMData::Levels::SubLevel(), c.levelAfter - c.level) << "one sub-level per paid boost";
        EXPECT_FLOAT_EQ(Balance(RT::claws), c.clawsAfter);
        EXPECT_EQ(EventCount("Upgrade BM"), 1) << "sent also when nothing was bought";
        // The event that names the boost is sent only for a completed purchase, unlike the general
        // one above.
        EXPECT_EQ(EventCount("Upgrade BM - speed"), c.levelAfter > c.level ? 1 : 0);
        events.clear();
    }
}

TEST_F(Markets, RaisingTheMarketLevelIsPaidAllOrNothingAndResetsEveryBoost) {
    const int price = 500;  // gems, from the design data
    bm.bmUpgradeData.speed.SetCurrentLevel(10);
    BMData::Levels::SetSubLevel(50);
    // The sub-level requirement is met but one gem is missing. This keeps the two conditions
    // apart: the sub-level decides whether the button is shown, the price whether it can be
    // pressed.
    SetBalance(RT::gems, price - 1);
    OpenBm();
    ASSERT_TRUE(driver->IsVisible(Bm("LevelBox/UpgradeButton")));
    EXPECT_FALSE(ButtonAt(Bm("LevelBox/UpgradeButton"))->interactable) << "shown, but not before the price is stored";
    EXPECT_EQ(driver->TextOf(Bm("LevelBox/UpgradeButton/Cost")), "500");

    // The price seen when the menu opened is gone by the press: nothing is taken and the level stays.
    SetBalance(RT::gems, price);
    OpenBm();
    ASSERT_TRUE(ButtonAt(Bm("LevelBox/UpgradeButton"))->interactable);
    SetBalance(RT::gems, price - 1);
    // Calling the handler directly bypasses the button, which was enabled while 500 gems were
    // stored, so the handler's own look at the balance is what refuses the 499.
    driver->Find("UIHub/BMMenuCanvas/BMMenu")->GetComponent<BMUpgradeManager>()->UpgradeBM();
    EXPECT_EQ(BMData::Levels::MarketLevel(), 1);
    EXPECT_FLOAT_EQ(Balance(RT::gems), price - 1);

    // Seven gems more than the price show that exactly 500 are taken: 507 - 500 = 7.
    SetBalance(RT::gems, price + 7);
    OpenBm();
    ASSERT_TRUE(driver->Click(Bm("LevelBox/UpgradeButton")));
    Step();
    EXPECT_EQ(BMData::Levels::MarketLevel(), 2);
    EXPECT_FLOAT_EQ(Balance(RT::gems), 7);
    // The boost stood at its maximum of 10. The new market level puts it back to 0 and raises the
    // maximum to 20, so a higher market level means buying the boosts again.
    EXPECT_EQ(bm.bmUpgradeData.speed.CurrentLevel(), 0);
    EXPECT_EQ(bm.bmUpgradeData.speed.MaxLevel(), 20);
    EXPECT_EQ(driver->TextOf(BmRow("Speed", "Level")), "LEVEL 0/20");
    EXPECT_EQ(Lit(driver->Find(Bm("LevelBox/Stars"))), 2);
    EXPECT_TRUE(driver->IsVisible(BmRow("Xp", "Button"))) << "level 2 puts the experience boost on sale";
    EXPECT_FALSE(driver->IsVisible(Bm("LevelBox/UpgradeButton"))) << "the next requirement is not met yet";

    // At the last market level the level-up stays hidden even with every requirement met.
    BMData::Levels::SetMarketLevel(5);
    // Sub-level and gems are far above any need, so only the market level can be what hides the
    // button and refuses the direct call below.
    BMData::Levels::SetSubLevel(100000);
    SetBalance(RT::gems, 1e7f);
    OpenBm();
    EXPECT_FALSE(driver->IsVisible(Bm("LevelBox/UpgradeButton")));
    driver->Find("UIHub/BMMenuCanvas/BMMenu")->GetComponent<BMUpgradeManager>()->UpgradeBM();
    EXPECT_EQ(BMData::Levels::MarketLevel(), 5);
}

TEST_F(Markets, TheMiniRobotMarketReadsItsOwnTitleAndLightsEveryLockStar) {
    // The money matches the first price exactly, which the menu shortens to 1.00K, so the purchase
    // below leaves 0.
    SetBalance(RT::money, 1000);
    hub->ActivateMRMenu(true, mrManager);
    Step();
    EXPECT_EQ(driver->TextOf(Mr("Title")), "MINI ROBOT MARKET");
    EXPECT_EQ(driver->TextOf(Mr("Desc")), "Boosts for every mini robot");
    EXPECT_EQ(driver->TextOf(Mr("Viewport/Rows/Speed/Button/Cost")), "1.00K");
    // This lock has three stars and all are lit, while the black market's lock above lights two of
    // five.
    const engine::GameObject* stars = driver->Find(Mr("Viewport/Rows/Firerateboost/LockPanel/Stars"));
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(Shown(stars), 3);
    EXPECT_EQ(Lit(stars), 3);
    ASSERT_TRUE(driver->Click(Mr("Viewport/Rows/Speed/Button")));
    RunFor(0.2f);
    EXPECT_EQ(mr.mrUpgradeData.speed.CurrentLevel(), 1);
    EXPECT_FLOAT_EQ(Balance(RT::money), 0);
    EXPECT_EQ(EventCount("Upgrade MR - speed"), 1);
    // The row shows the price of the next level right after the purchase, without the menu being
    // opened again.
    EXPECT_EQ(driver->TextOf(Mr("Viewport/Rows/Speed/Button/Cost")), "1.74K");
}

TEST_F(Markets, TheFarmMenuClaimsTheStockAndSellsItsUpgradesAllOrNothing) {
    prefs().SetFloat("farmMeat", 12.5f);
    // The farm was already set up in SetUp, before this stock was stored, so it has to read its
    // data again.
    farmManager->SetUpData();
    OpenFarm();
    EXPECT_EQ(driver->TextOf(Farm("Title")), "FARM");
    EXPECT_EQ(driver->TextOf(Farm("MainTitle")), "MEAT FARM");
    EXPECT_EQ(driver->TextOf(Farm("Stock/Bar/Text")), "12.50/300") << "two decimals while it produces";
    EXPECT_FALSE(ButtonAt(Farm("Stock/ClaimButton"))->interactable) << "level 1 claims once the income was bought";
    EXPECT_EQ(Rich(Farm("Viewport/Rows/Income/Desc")),
              "Income per minute Now 10.0 \u2192 <color=#00FF00>13.0</color>");

    // The first income level costs 100. The press is made with the full price in hand, and the one
    // coin removed afterwards makes the payment fail as a whole, leaving 99.
    SetBalance(RT::money, 100);
    OpenFarm();
    ASSERT_TRUE(driver->Click(Farm("Viewport/Rows/Income/Button")));
    SetBalance(RT::money, 99);  // spent during the bounce: nothing is bought
    RunFor(0.2f);
    EXPECT_EQ(farm.farmUpgradeData.income.currentlvl, 0);
    EXPECT_FLOAT_EQ(Balance(RT::money), 99);

    SetBalance(RT::money, 100);
    OpenFarm();
    ASSERT_TRUE(driver->Click(Farm("Viewport/Rows/Income/Button")));
    RunFor(0.2f);
    EXPECT_EQ(farm.farmUpgradeData.income.currentlvl, 1);
    EXPECT_FLOAT_EQ(Balance(RT::money), 0);
    EXPECT_FLOAT_EQ(farmManager->income, 13) << "the new income counts at once";
    EXPECT_EQ(driver->TextOf(Farm("LevelBox/SubLevel/Text")), "1/15");
    ASSERT_TRUE(ButtonAt(Farm("Stock/ClaimButton"))->interactable);

    // The stock is noted before the press because the farm goes on producing. At 13 per minute the
    // 0.2 seconds add about 0.043, which the tolerance of 0.05 covers.
    const float stock = farmManager->currentMeat;
    ASSERT_TRUE(driver->Click(Farm("Stock/ClaimButton")));
    RunFor(0.2f);
    EXPECT_NEAR(Balance(RT::meat), stock, 0.05f);
    // The farm may already have produced a little since the claim, so the rest is compared with a
    // small bound and not with zero.
    EXPECT_LT(farmManager->currentMeat, 0.1f);
}

TEST_F(Markets, EveryMenuWorksByPressOnAPortraitPhoneAndALandscapeWindow) {
    for (const engine::Vector2 screen : {engine::Vector2(540, 960), engine::Vector2(1280, 720)}) {
        SCOPED_TRACE(std::to_string(screen.x));
        // The size is set before any menu opens, so the presses land on the layout made for that
        // screen.
        ui->SetScreenSize(screen);
        // The first pass buys a level, so the boost goes back to 0 to make the single claw the
        // full price again in the second.
        bm.bmUpgradeData.speed.SetCurrentLevel(0);
        SetBalance(RT::claws, 1);
        OpenBm();
        EXPECT_TRUE(driver->Click(BmRow("Speed", "Button")));
        RunFor(0.2f);
        EXPECT_FLOAT_EQ(Balance(RT::claws), 0) << "the first row's button takes the press";
        EXPECT_TRUE(driver->Click(Bm("CloseButton")));
        Step();
        EXPECT_FALSE(driver->IsVisible("UIHub/BMMenuCanvas/BMMenu"));
        hub->ActivateMRMenu(true, mrManager);
        Step();
        EXPECT_TRUE(driver->Click(Mr("CloseButton")));
        Step();
        EXPECT_FALSE(driver->IsVisible("UIHub/MRMenuCanvas/MRMenu"));
        OpenFarm();
        EXPECT_TRUE(driver->Click(Farm("CloseButton")));
        Step();
        EXPECT_FALSE(driver->IsVisible("UIHub/FarmMenuCanvas/FarmMenu"));
    }
}

}  // namespace
}  // namespace upgrades_test
