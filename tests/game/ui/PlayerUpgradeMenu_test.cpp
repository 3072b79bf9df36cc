/*
 * Tests the player's upgrade menu from the shown price to the paid level. The fixture replaces the
 * player's properties with simple formulas, builds the scene and gives the menu and the hub the
 * same player data, so a level set by a test is seen by rows, payment and alert badge alike. Most
 * tests set a level and balances, call Open to refresh the rows, then press a button and let its
 * bounce finish, as payment happens only after it. The later tests follow what a paid upgrade
 * touches elsewhere: quests, carrying limit, tutorial hands and badge.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/play/ClickDetector.h"
#include "game/state/GameManager.h"
#include "game/state/Prefs.h"
#include "game/ui/PlayerUpgradeManager.h"
#include "game/ui/UIManager.h"
#include "game/world/QuestManager.h"
#include "game/world/TutorialManager.h"
#include "tests/game/state/RemoteValues.h"
#include "UpgradeMenuFixture.h"

namespace upgrades_test {
namespace {

using Row = PlayerUpgradePropertyPanel;
using UT = PlayerUpgradePropertyPanel::UpgradeType;

// A property whose value grows by `step` a level and whose price is initial + (level - 1) x costStep.
UpgradeProperty Stat(const std::string& title, float value, float step, float cost, float costStep, int maxlvl = 10) {
    // For example, capacity is made with 4, 2, 6 and 1: at level 3 its value is 4 + 2 x 2 = 8 and
    // its price 6 + 2 x 1 = 8. Level 1 gives the initial numbers unchanged.
    UpgradeProperty p;
    p.Title = title;
    p.Key = "PLAYER_UPGRADE_" + title;
    p.maxlvl = maxlvl;
    p.valueFormulaType = FormulaType::ValueAdditioner;
    p.initialValue = value;
    p.valueAdditioner = step;
    p.costFormulaType = FormulaType::ValueAdditioner;
    p.initialCost = cost;
    p.costAdditioner = costStep;
    p.resourceTypeNeeded = RT::meat;
    return p;
}

// The menu prefab over a player of simple formulas: damage's level 3 asks 2 blue fragments and 5 gems too.
class UpgradeMenuTest : public InterfaceTest {
protected:
    void SetUp() override {
        InterfaceTest::SetUp();
        auto& d = playerData.playerData;
        // The halves in these numbers are deliberate: they let the tests tell rounded from exact
        // values. Capacity at 6 is the lowest price and speed and health at 8 come next, which the
        // badge tests rely on.
        d.damage = Stat("DAMAGE", 10, 2, 12.5f, 1);
        d.speed = Stat("SPEED", 16, 1, 8, 2);
        d.multipleTarget = Stat("TARGETS", 1, 1, 150, 100, 5);
        d.attackRadius = Stat("RADIUS", 15, 0.5f, 10, 2);
        d.capacity = Stat("CAPACITY", 4, 2, 6, 1);
        d.maxHealth = Stat("HEALTH", 22, 3.5f, 8, 2);
        d.healthRegeneration = Stat("HEALTH_REGEN", 1, 0.25f, 12, 2);
        d.shield = Stat("SHIELD", 20, 5, 12, 3);
        d.shieldRegeneration = Stat("SHIELD_REGEN", 0.5f, 0.125f, 18, 2);
        // The extras are asked while the current level is 3, so they are part of the step from 3
        // to 4 and of no other.
        SpecialLevelRequirement special;
        special.RequirementType = RequirementType::SpecificLevel;
        special.SpecificLevels = {3};
        special.resourcesNeeded = {{RT::blueFragment, 2}, {RT::gems, 5}};
        d.damage.specialLevels = {special};
        BuildScene();
        menu = Get<PlayerUpgradeManager>("upgradeShop");
        ASSERT_NE(menu, nullptr);
        // Both point at the fixture's own data. If they differed, the rows and the alert badge
        // would judge by different levels and prices.
        menu->playerData = &playerData;
        UIManager::Instance()->playerData = &playerData;
    }

    void TearDown() override {
        // The menu belongs to the scene, so the pointer is dropped before the base fixture tears
        // that down.
        menu = nullptr;
        InterfaceTest::TearDown();
    }

    // An empty part gives the path of the row itself, without a trailing slash.
    static std::string RowPath(const std::string& row, const std::string& part = "") {
        return "UIHub/UpgradeShopCanvas/UpgradeShop/Panel/Viewport/Rows/" + row + (part.empty() ? "" : "/" + part);
    }
    // A reference into the fixture's data, so changes made through it reach the menu at its next
    // refresh.
    UpgradeProperty& Property(UT t) { return Row::PropertyOf(playerData.playerData, t); }
    engine::Button* ButtonOf(const std::string& row) const { return driver->Get<engine::Button>(RowPath(row, "Button")); }

    // Opened as the hub opens it (or refreshed when already open), and shown for a frame.
    void Open() {
        UIManager::Instance()->ActivatePlayerUpgrade(true);
        Step();
    }
    // A real press on the row's button, then the 0.1 s bounce after which it pays.
    bool Press(const std::string& row) {
        // The result says only that the click landed. Whether anything was bought has to be read
        // from the level or the balance.
        const bool hit = driver->Click(RowPath(row, "Button"));
        RunFor(0.2f);
        return hit;
    }
    static void SetFragments(bool on) {
        state_test::RemoteValues().useFragments = on;
    }

    PlayerUpgradeManager* menu = nullptr;
};

TEST_F(UpgradeMenuTest, EachRowShowsItsLevelValuesAndWholePrice) {
    struct Case {
        UT type;
        const char* row;
        int level;
        const char* levelText;
        const char* cost;  // whole, half to even
        const char* desc;  // colour tags removed
    };
    // The rounding goes to the even neighbour on a half: 12.5 becomes 12 but 13.5 becomes 14, and
    // health 22 + 3.5 = 25.5 shows as 26. Other rows keep their fractions, such as shield
    // regeneration at level 3 with 0.5 + 2 x 0.125 = 0.75. The price there is 18 + 2 x 2 = 22.
    const Case cases[] = {
        {UT::damage, "Damage", 1, "LEVEL 1/10", "12", "Damage 10 → 12"},          // 12.5 rounds to 12
        {UT::damage, "Damage", 2, "LEVEL 2/10", "14", "Damage 12 → 14"},          // 13.5 rounds to 14
        {UT::speed, "Speed", 4, "LEVEL 4/10", "14", "Speed 19 → 20"},
        {UT::multipleTarget, "MultipleTarget", 2, "LEVEL 2/5", "250", "Targets 2 → 3 at once"},
        {UT::attackRadius, "AttackRadius", 2, "LEVEL 2/10", "12", "Radius 15.5 → 16"},
        {UT::capacity, "Capacity", 1, "LEVEL 1/10", "6", "Capacity 4 → 6"},
        {UT::maxHealth, "MaxHealth", 2, "LEVEL 2/10", "10", "Health 26 → 29"},  // 25.5 even, 29 from 29.0
        {UT::healthRegeneration, "HealthRegeneration", 2, "LEVEL 2/10", "14",
         "Regeneration 1.25 → 1.5   per second"},
        {UT::shield, "Shield", 1, "LEVEL 1/10", "12", "Shield 20 → 25"},
        {UT::shieldRegeneration, "ShieldRegeneration", 3, "LEVEL 3/10", "22",
         "Shield regen. 0.75 → 0.875 per second"},
    };
    // Enough for every price in the table, so each button must be open, and large enough to show
    // the shortened form of the stock.
    SetBalance(RT::meat, 1500);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row + std::string(" level ") + std::to_string(c.level));
        Property(c.type).SetCurrentLevel(c.level);
        Open();
        EXPECT_EQ(driver->TextOf(RowPath(c.row, "Level")), c.levelText);
        EXPECT_EQ(driver->TextOf(RowPath(c.row, "Button/Cost")), c.cost);
        EXPECT_EQ(driver->TextOf(RowPath(c.row, "Desc")), c.desc);
        EXPECT_EQ(driver->TextOf(RowPath(c.row, "Title")),
                  Localization::GetText(Property(c.type).Key, Localization::defaultTable));
        EXPECT_TRUE(ButtonOf(c.row)->interactable);
    }
    EXPECT_EQ(driver->TextOf("UIHub/UpgradeShopCanvas/UpgradeShop/Panel/Stock/Amount"), "1.50K");
}

TEST_F(UpgradeMenuTest, TheButtonFollowsWhatTheStockCoversAndTheMaximumLocksIt) {
    const Row* row = Get<Row>("upgradeRow_capacity");
    struct Case {
        int level;
        float meat;
        bool interactable;
        const char* cost;
        bool costLocked;
    };
    // In the last case the meat would cover far more than a price, so only the maximum level can
    // be what locks the button.
    const Case cases[] = {
        {1, 6, true, "6", false},     // exactly the price
        {1, 5, false, "6", true},     // one short
        {10, 1000, false, "MAX", true},  // at the maximum level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Property(UT::capacity).SetCurrentLevel(c.level);
        SetBalance(RT::meat, c.meat);
        Open();
        EXPECT_EQ(ButtonOf("Capacity")->interactable, c.interactable);
        EXPECT_EQ(driver->TextOf(RowPath("Capacity", "Button/Cost")), c.cost);
        // The lock colour marks a price that cannot be paid, and the maximum is drawn in it too.
        const engine::Color colour = driver->Get<engine::Text>(RowPath("Capacity", "Button/Cost"))->color;
        EXPECT_EQ(colour == row->lockColor, c.costLocked);
    }
}

TEST_F(UpgradeMenuTest, ASpecialLevelShowsItsExtraResourcesAndNeedsThemAll) {
    struct Case {
        float blue, gems;
        bool interactable;
    };
    const Case cases[] = {{2, 5, true}, {1, 5, false}, {2, 4, false}};
    // The main price here is 12.5 + 2 = 14.5 meat, well covered by 100, so the extras alone decide
    // whether the button is open.
    Property(UT::damage).SetCurrentLevel(3);
    SetBalance(RT::meat, 100);
    // Collects the currency events that opening the menu raises, in the order they come.
    std::vector<RT> raised;
    wallet->OnCurrencyChange.Subscribe([&](RT t) { raised.push_back(t); });
    const Row* row = Get<Row>("upgradeRow_damage");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.blue) + " blue, " + std::to_string(c.gems) + " gems");
        SetBalance(RT::blueFragment, c.blue);
        SetBalance(RT::gems, c.gems);
        // Cleared after the balances are set, so only events raised by opening the menu are
        // compared.
        raised.clear();
        Open();
        EXPECT_TRUE(driver->IsVisible(RowPath("Damage", "SpecialCost0")));
        EXPECT_TRUE(driver->IsVisible(RowPath("Damage", "SpecialCost1")));
        EXPECT_EQ(driver->TextOf(RowPath("Damage", "SpecialCost0/Amount")), "2");
        EXPECT_EQ(driver->TextOf(RowPath("Damage", "SpecialCost1/Amount")), "5");
        EXPECT_EQ(driver->Get<engine::Image>(RowPath("Damage", "SpecialCost0/Icon"))->sprite,
                  resources.GetIcon(RT::blueFragment));
        EXPECT_EQ(ButtonOf("Damage")->interactable, c.interactable);
        // Each amount is coloured by its own stock: with 2 blue and 4 gems the button is locked,
        // yet the blue amount keeps its normal colour.
        EXPECT_EQ(driver->Get<engine::Text>(RowPath("Damage", "SpecialCost0/Amount"))->color == row->lockColor,
                  c.blue < 2);
        // Opening raises one event per extra resource, in the order the level lists them, whether
        // or not the stock covers it.
        EXPECT_EQ(raised, (std::vector<RT>{RT::blueFragment, RT::gems}));
    }
    // The fragment counters of the HUD read these marks.
    EXPECT_TRUE(prefs().HasKey("resourceNeededblueFragment"));
    EXPECT_TRUE(prefs().HasKey("resourceNeededgems"));
    // An ordinary level hides the holders again.
    Property(UT::damage).SetCurrentLevel(4);
    Open();
    EXPECT_FALSE(driver->IsVisible(RowPath("Damage", "SpecialCost0")));
}

// Pressed while locked, the button's detector offers what is missing: a fragment never obtained is not on
// sale, so meat is offered in its place.
TEST_F(UpgradeMenuTest, TheLockedButtonOffersTheMissingResource) {
    struct Case {
        const char* name;
        int level;
        float blue, gems;
        bool blueObtained;
        RT offered;
    };
    // The extras are looked at before the main price: whichever is short is offered, and with both
    // present the detector points at the main resource, which is money in this test.
    const Case cases[] = {
        {"gems missing", 3, 2, 0, false, RT::gems},
        {"a fragment never obtained", 3, 0, 5, false, RT::meat},
        {"a fragment obtained before", 3, 0, 5, true, RT::blueFragment},
        {"all extras present: the main price", 3, 2, 5, false, RT::money},
    };
    SetBalance(RT::meat, 100);
    const ClickDetector* detector = ButtonOf("Damage")->GetComponent<ClickDetector>();
    ASSERT_NE(detector, nullptr);
    Property(UT::damage).resourceTypeNeeded = RT::money;  // tells the main price apart from meat
    SetBalance(RT::money, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed for every case, so that a fragment marked as obtained by one case does not count
        // in another.
        prefs().DeleteKey("resourceUnlockedblueFragment");
        if (c.blueObtained) prefs().SetInt("resourceUnlockedblueFragment", 1);
        SetBalance(RT::blueFragment, c.blue);
        SetBalance(RT::gems, c.gems);
        Property(UT::damage).SetCurrentLevel(c.level);
        Open();
        EXPECT_EQ(detector->ressourceNeeded, c.offered);
    }
    // An ordinary level keeps what the detector pointed at last.
    SetBalance(RT::gems, 0);
    // The level is still 3 and the blue fragments suffice, so the missing gems are what the
    // detector now points at.
    Open();
    ASSERT_EQ(detector->ressourceNeeded, RT::gems);
    Property(UT::damage).SetCurrentLevel(4);
    Open();
    EXPECT_EQ(detector->ressourceNeeded, RT::gems);
}

// Pressing the button pays every cost shown at once or nothing, and the level rises only when paid;
// with fragment costs switched off only the main price is shown and charged.
TEST_F(UpgradeMenuTest, APressPaysAllShownCostsOrNothing) {
    struct Case {
        const char* name;
        int level;
        bool fragments;
        float meat, blue, gems;
        float meatDuringBounce;  // < 0: unchanged
        int levelAfter;
        float meatAfter, blueAfter, gemsAfter;
    };
    // The amount taken is the rounded price that was shown: 20 - 12 = 8 for the ordinary level and
    // 20 - 14 = 6 for the special one. In the third case the 5 meat left when the bounce ends do
    // not cover 12, so neither stock nor level changes.
    const Case cases[] = {
        {"ordinary level", 1, true, 20, 0, 0, -1, 2, 8, 0, 0},              // 12.5 charged as 12
        {"special level, all present", 3, true, 20, 2, 5, -1, 4, 6, 0, 0},  // 14.5 charged as 14
        {"stock spent during the bounce", 1, true, 20, 0, 0, 5, 1, 5, 0, 0},
        {"fragments off: main price only", 3, false, 20, 2, 5, -1, 4, 6, 2, 5},
        {"fragments off: missing fragments do not block", 3, false, 20, 0, 0, -1, 4, 6, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetFragments(c.fragments);
        Property(UT::damage).SetCurrentLevel(c.level);
        SetBalance(RT::meat, c.meat);
        SetBalance(RT::blueFragment, c.blue);
        SetBalance(RT::gems, c.gems);
        Open();
        EXPECT_EQ(driver->IsVisible(RowPath("Damage", "SpecialCost0")), c.fragments && c.level == 3);
        ASSERT_TRUE(ButtonOf("Damage")->interactable);
        // Clicked directly and not through Press, which would run the whole bounce and leave no
        // moment to look at the locked button or change the stock.
        ASSERT_TRUE(driver->Click(RowPath("Damage", "Button")));
        EXPECT_FALSE(ButtonOf("Damage")->interactable) << "locked while it bounces";
        // The stock is checked again when the bounce ends, so what is spent in between counts.
        if (c.meatDuringBounce >= 0) SetBalance(RT::meat, c.meatDuringBounce);
        RunFor(0.2f);
        EXPECT_EQ(Property(UT::damage).CurrentLevel(), c.levelAfter);
        EXPECT_FLOAT_EQ(Balance(RT::meat), c.meatAfter);
        EXPECT_FLOAT_EQ(Balance(RT::blueFragment), c.blueAfter);
        EXPECT_FLOAT_EQ(Balance(RT::gems), c.gemsAfter);
        EXPECT_EQ(EventCount("Upgrade Player"), 1) << "sent also when nothing was bought";
        // Emptied so that the next case counts only its own event.
        events.clear();
    }
}

TEST_F(UpgradeMenuTest, ThePressGivesFeedbackReportsThePaidLevelAndRefreshesEveryRow) {
    SetBalance(RT::meat, 30);
    Open();
    ASSERT_TRUE(Press("Damage"));
    ASSERT_EQ(EventCount("Upgrade Player"), 1);
    const hoplark::HLFields& fields = events.back().fields;
    EXPECT_EQ(hoplark::ToText(fields.at("UpgradeType")), "damage");
    EXPECT_EQ(hoplark::ToText(fields.at("Level")), "1") << "the level paid for, not the new one";
    EXPECT_EQ(hoplark::ToText(fields.at("Value")), "10");
    // The report carries the exact price of 12.5, although 12 meat were taken.
    EXPECT_EQ(hoplark::ToText(fields.at("Cost")), "12.5");
    ASSERT_FALSE(HapticManager::Recorded().empty());
    EXPECT_EQ(HapticManager::Recorded().back().type, HapticTypes::MediumImpact);
    EXPECT_EQ(driver->TextOf(RowPath("Damage", "Level")), "LEVEL 2/10");
    EXPECT_EQ(driver->TextOf("UIHub/UpgradeShopCanvas/UpgradeShop/Panel/Stock/Amount"), "18");
    // 18 meat left: the 150-meat targets row stays locked, the 8-meat speed row is open.
    EXPECT_FALSE(ButtonOf("MultipleTarget")->interactable);
    EXPECT_TRUE(ButtonOf("Speed")->interactable);
    // The next damage level costs 13.5, which the 18 meat still cover.
    EXPECT_TRUE(ButtonOf("Damage")->interactable);
}

TEST_F(UpgradeMenuTest, EachPaidUpgradeCountsForItsOwnQuestKindOnly) {
    using QT = Quest::QuestType;
    engine::GameObject* go = rt->CreateGameObjectForBuild("Quests");
    QuestManager* quests = go->AddComponent<QuestManager>();
    go->EndBuild();
    // Lets the manager start before the test puts its own quests in the list.
    Step();
    const std::pair<const char*, QT> rows[] = {
        {"Damage", QT::UpgradePlayerDamage},
        {"Speed", QT::UpgradePlayerMaxSpeed},
        {"MultipleTarget", QT::UpgradePlayerGroupAttack},
        {"AttackRadius", QT::UpgradePlayerAttackRadius},
        {"Capacity", QT::UpgradePlayerCapacity},
        {"MaxHealth", QT::UpgradePlayerMaxHealth},
        {"HealthRegeneration", QT::UpgradePlayerHealthRegeneration},
        {"Shield", QT::UpgradePlayerMaxShield},
        {"ShieldRegeneration", QT::UpgradePlayerShieldRegeneration},
    };
    for (const auto& [row, kind] : rows) {
        // One active quest per row, in the order of the table, so that both share an index. The
        // target of 100 is far above the single press each gets, so none is completed during the
        // test.
        auto q = std::make_shared<Quest>();
        q->Type = kind;
        q->TargetAmount = 100;
        q->IsActive = true;
        quests->ActiveQuests.push_back(q);
    }
    SetBalance(RT::meat, 100000);
    Open();
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].first);
        ASSERT_TRUE(Press(rows[i].first));
        // After press i the quests up to i stand at 1 and the later ones at 0. This catches an
        // upgrade that counts for a foreign quest as well as one that counts twice.
        for (size_t j = 0; j < std::size(rows); ++j)
            EXPECT_EQ(quests->ActiveQuests[j]->CurrentProgress, j <= i ? 1 : 0) << rows[j].first;
    }
    // A press the stock does not cover counts for nothing.
    SetBalance(RT::meat, 0);
    Press("Damage");
    EXPECT_EQ(quests->ActiveQuests[0]->CurrentProgress, 1);
}

TEST_F(UpgradeMenuTest, ACapacityUpgradeRaisesTheCarriedStackLimitAtOnce) {
    engine::GameObject* go = nullptr;
    GameManager* gm = Build<GameManager>("GameManager", &go);
    // Set before the build ends, so the manager has the player data from its start.
    gm->playerData = &playerData;
    go->EndBuild();
    wallet->LoadMaxStockData();
    // Capacity at level 1 is 4. One upgrade adds 2, and the limit must follow without another call
    // to LoadMaxStockData.
    ASSERT_EQ(wallet->maxStock, 4);
    // Exactly the price of the first level, so the purchase empties the stock.
    SetBalance(RT::meat, 6);
    Open();
    ASSERT_TRUE(Press("Capacity"));
    EXPECT_EQ(wallet->maxStock, 6);
    EXPECT_FALSE(ButtonOf("Capacity")->interactable) << "nothing left for the next level";
}

TEST_F(UpgradeMenuTest, OnlyTheFirstDamageUpgradeWritesTheTutorialMark) {
    SetBalance(RT::meat, 1000);
    Open();
    ASSERT_TRUE(Press("Speed"));
    EXPECT_FALSE(prefs().HasKey("TutoUpgrade"));
    ASSERT_TRUE(Press("Damage"));
    EXPECT_EQ(prefs().GetInt("TutoUpgrade", 0), 1);
    // A value the menu would not write by itself. It survives the second damage upgrade, which
    // shows that the mark is written once and then left alone.
    prefs().SetInt("TutoUpgrade", 7);
    ASSERT_TRUE(Press("Damage"));
    EXPECT_EQ(prefs().GetInt("TutoUpgrade", 0), 7);
}

// Before the first damage upgrade the tutorial's hands point at the HUD button and at the damage row.
TEST_F(UpgradeMenuTest, TheTutorialHandsLeadToTheFirstDamageUpgradeAndThenStayAway) {
    engine::GameObject* go = rt->CreateGameObjectForBuild("Tutorial");
    TutorialManager* tuto = go->AddComponent<TutorialManager>();
    engine::GameObject* onButton = rt->CreateGameObject("HandOnButton");
    engine::GameObject* inMenu = rt->CreateGameObject("HandInMenu");
    onButton->SetActive(false);
    inMenu->SetActive(false);
    tuto->TutoUpgradeButton = onButton;
    tuto->TutoUpgradeButtonMenu = inMenu;
    // The tutorial step is stored before the build ends, so it is already in place when the
    // manager starts.
    prefs().SetInt(TutorialManager::stepKey, 99);
    go->EndBuild();
    UIManager* hub = UIManager::Instance();

    // One less than the lowest price, capacity's 6.
    SetBalance(RT::meat, 5);
    hub->CheckIfUpgradesAvailable();
    EXPECT_FALSE(onButton->activeSelf()) << "nothing affordable";
    // Exactly the unrounded damage price, which is enough for both hands.
    SetBalance(RT::meat, 12.5f);
    hub->CheckIfUpgradesAvailable();
    EXPECT_TRUE(onButton->activeSelf());
    Open();
    EXPECT_FALSE(onButton->activeSelf()) << "opening the menu hides the hand on its button";
    EXPECT_TRUE(inMenu->activeSelf()) << "the damage row's 12.5 is covered";
    // Gives the menu time to finish its opening bounce before the button is pressed.
    RunFor(1);
    ASSERT_TRUE(Press("Damage"));
    EXPECT_FALSE(inMenu->activeSelf());
    // With plenty of meat, the finished first damage upgrade is the only thing that can keep the
    // hands away.
    SetBalance(RT::meat, 1000);
    Open();
    hub->CheckIfUpgradesAvailable();
    EXPECT_FALSE(inMenu->activeSelf() || onButton->activeSelf()) << "after the first damage upgrade";
}

TEST_F(UpgradeMenuTest, TheHudButtonOpensTheMenuFilledAndItsCloseButtonClosesIt) {
    SetBalance(RT::meat, 40);
    const std::string menuPath = "UIHub/UpgradeShopCanvas/UpgradeShop";
    EXPECT_FALSE(driver->IsVisible(menuPath));
    ASSERT_TRUE(driver->Click("HudResources/SafeArea/UpgradeButton"));
    EXPECT_TRUE(driver->IsVisible(menuPath));
    EXPECT_EQ(driver->TextOf(RowPath("Shield", "Level")), "LEVEL 1/10");
    EXPECT_EQ(driver->TextOf(menuPath + "/Panel/Stock/Amount"), "40");
    RunFor(1);  // the bounce-in
    // Leaves 40 - 6 = 34 meat, and capacity's next price becomes 7.
    ASSERT_TRUE(Press("Capacity"));
    // Down to 4, below every price. The badge must go out on closing, because removing meat does
    // not refresh it.
    wallet->RemoveRessources(RT::meat, 30);  // the badge is refreshed when the menu closes
    ASSERT_TRUE(driver->Click(menuPath + "/Panel/CloseButton"));
    EXPECT_FALSE(driver->IsVisible(menuPath));
    EXPECT_FALSE(Find("upgradeShopCanvas")->activeSelf()) << "the canvas closes with its menu";
    EXPECT_FALSE(Find("alertButton")->activeSelf()) << "4 meat left covers no price";
}

// The badge compares the stored meat with each price as floats, whatever the upgrade is paid in.
TEST_F(UpgradeMenuTest, TheAlertBadgeLightsWhileMeatCoversAPrice) {
    struct Case {
        const char* name;
        float meat;
        RT capacityPaidIn;
        int capacityLevel;
        bool on;
    };
    // At level 1 capacity costs 6 and is the lowest price. At level 3 it costs 6 + 2 = 8, the same
    // as speed and health, so 7.5 covers nothing and 8 lights the badge. The 5.99 case shows that
    // the stock is not rounded up to a price.
    const Case cases[] = {
        {"meat equal to the lowest price", 6, RT::meat, 1, true},
        {"a little less", 5.99f, RT::meat, 1, false},
        {"a price in gems still compares meat", 6, RT::gems, 1, true},
        {"the lowest price has risen", 7.5f, RT::meat, 3, false},
        {"the next lowest is met", 8, RT::meat, 3, true},
    };
    UIManager* hub = UIManager::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetBalance(RT::meat, c.meat);
        Property(UT::capacity).resourceTypeNeeded = c.capacityPaidIn;
        Property(UT::capacity).SetCurrentLevel(c.capacityLevel);
        // Called by hand in each case, since the level and the resource are changed directly in
        // the data.
        hub->CheckIfUpgradesAvailable();
        EXPECT_EQ(Find("alertButton")->activeSelf(), c.on);
        EXPECT_EQ(driver->IsVisible("HudResources/SafeArea/UpgradeButton/Alert"), c.on);
    }
    // Adding meat refreshes it; spending elsewhere does not.
    SetBalance(RT::meat, 0);
    // Capacity is still at level 3 from the last case, so 8 is the lowest price and is met
    // exactly.
    wallet->AddRessources(RT::meat, 8);
    EXPECT_TRUE(Find("alertButton")->activeSelf());
    // The stock is back at 0, yet the badge stays lit, since spending does not refresh it.
    wallet->RemoveRessources(RT::meat, 8);
    EXPECT_TRUE(Find("alertButton")->activeSelf());
    // The next addition compares again, and 1 meat covers nothing, so the badge goes out.
    wallet->AddRessources(RT::meat, 1);
    EXPECT_FALSE(Find("alertButton")->activeSelf());
}

}  // namespace
}  // namespace upgrades_test
