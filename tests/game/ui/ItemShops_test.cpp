/*
 * Opens the real item shop over the real content and checks buying, upgrading, the carousel and
 * the layout of its tabs. SetUp builds the game data and the managers before the scene, then looks
 * up the three shops. The tests open the view and either click through the driver or call a shop
 * method directly, then read the records, managers, balances, logged events and visible widgets.
 * The item records come from the content database and outlive a single test, while unlocks are
 * kept in prefs, so a case has to reset the state it relies on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "game/play/MiniRobotsManager.h"
#include "game/play/RobotsManager.h"
#include "game/play/WeaponManager.h"
#include "game/state/GameData.h"
#include "game/state/GameManager.h"
#include "game/state/Prefs.h"
#include "game/ui/MiniRobotsShop.h"
#include "game/ui/RobotsShop.h"
#include "game/ui/WeaponShop.h"
#include "UpgradeMenuFixture.h"

namespace upgrades_test {
namespace {

struct Box {
    float x0, y0, x1, y1;
};

// The tests name items by their index in these two tables, and the same index is used for the
// carousel slot and for WeaponKind::UnlockedKey, so the order has to match the content.
const char* const kWeapons[] = {"weapon_blaster", "weapon_scattergun", "weapon_railer", "weapon_flamer",
                                "weapon_tesla",   "weapon_rocketeer",  "weapon_cryo",   "weapon_plasma",
                                "weapon_vortex",  "weapon_nova"};
const char* const kRobots[] = {"robot_scout", "robot_walker", "robot_strider", "robot_titan", "robot_goliath"};

// The real shop view in the hub, over the content's items, with the managers that equip them.
class ItemShopsTest : public InterfaceTest {
protected:
    void SetUp() override {
        InterfaceTest::SetUp();
        gameData = db.Get<GameData>("gameData");
        ASSERT_NE(gameData, nullptr);
        gameData->currentWeapon = Weapon_(0);
        gameData->currentRobot = Robot_(0);
        engine::GameObject* go = nullptr;
        GameManager* gm = Build<GameManager>("GameManager", &go);
        gm->gameData = gameData;
        go->EndBuild();
        weapons = Build<WeaponManager>("Weapons", &go);
        weapons->Gun = Weapon_(0);
        weapons->Shotgun = Weapon_(1);
        go->EndBuild();
        robots = Build<RobotsManager>("Robots", &go);
        go->EndBuild();
        minis = Build<MiniRobotsManager>("Minis", &go);
        // The two lists run in parallel: index 0 is the buzzer in both, so a purchase of that
        // record can switch on the right companion. The companions start inactive to make that
        // visible.
        for (const char* id : {"minirobot_buzzer", "minirobot_stinger"}) {
            engine::GameObject* companion = rt->CreateGameObject(id);
            companion->SetActive(false);
            minis->miniRobotsAttack.push_back(companion);
            minis->miniRobotsAttackScriptable.push_back(db.Get<MiniRobot>(id));
        }
        go->EndBuild();
        BuildScene();
        weaponShop = Get<WeaponShopManager>("itemShopsWeapon");
        robotShop = Get<RobotsShopManager>("itemShopsRobot");
        miniShop = Get<MiniRobotsShopManager>("itemShopsMiniRobot");
        ASSERT_TRUE(weaponShop && robotShop && miniShop);
    }

    // Puts the equipped items back because the game data stays in the database after this test.
    void TearDown() override {
        gameData->currentWeapon = Weapon_(0);
        gameData->currentRobot = Robot_(0);
        InterfaceTest::TearDown();
    }

    static Weapon* Weapon_(int i) { return db.Get<Weapon>(kWeapons[i]); }
    static Robot* Robot_(int i) { return db.Get<Robot>(kRobots[i]); }

    // The view as the upgrade pad shows it: its canvas, then the view, on the weapon tab.
    void Open() {
        Find("itemShopsCanvas")->SetActive(true);
        Find("itemShops")->SetActive(true);
        Step();
    }
    void Tab(int i) {
        ASSERT_TRUE(driver->Click("UIHub/ItemShopsCanvas/ItemShops/Panel/" + TabName(i)));
        Step();
    }
    static std::string TabName(int i) {
        static const char* const names[] = {"TabWeapons", "TabRobots", "TabMinis", "TabPaint"};
        return names[i];
    }
    // Uses the whole parent chain, so a row inside a closed window counts as hidden even if its
    // own flag is on. An id that isn't found counts as hidden too.
    bool Shown(const std::string& id) const {
        engine::GameObject* go = Find(id);
        return go && go->activeInHierarchy();
    }
    // Resources not listed become zero, so nothing from an earlier case can pay for the next one.
    void SetBalances(const std::vector<std::pair<RT, float>>& balances) {
        for (int i = 0; i < ResourceTypeCount; ++i) SetBalance(static_cast<RT>(i), 0);
        for (const auto& [t, v] : balances) SetBalance(t, v);
    }

    static Box ScreenBox(const engine::GameObject* go) {
        Box b{1e9f, 1e9f, -1e9f, -1e9f};
        for (const auto& c : engine::RectOf(go)->GetWorldCorners()) {
            b.x0 = std::min(b.x0, c.x), b.y0 = std::min(b.y0, c.y);
            b.x1 = std::max(b.x1, c.x), b.y1 = std::max(b.y1, c.y);
        }
        return b;
    }
    // Climbs from the object to its root and puts each parent's name in front, giving the form the
    // driver takes, such as UIHub/ItemShopsCanvas/ItemShops/Panel/TabRobots.
    static std::string Path(const engine::GameObject* go) {
        std::string path = go->name();
        for (const engine::Transform* t = go->transform()->parent(); t; t = t->parent())
            path = t->gameObject()->name() + "/" + path;
        return path;
    }

    GameData* gameData = nullptr;
    WeaponManager* weapons = nullptr;
    RobotsManager* robots = nullptr;
    MiniRobotsManager* minis = nullptr;
    WeaponShopManager* weaponShop = nullptr;
    RobotsShopManager* robotShop = nullptr;
    MiniRobotsShopManager* miniShop = nullptr;
};

TEST_F(ItemShopsTest, AnUnlockTakesTheWholePriceOrNothingAndEquipsOnlyOncePaid) {
    // Scattergun costs 10 gems (the first mission's reward); Railer 1500 money and 40 screws.
    struct Case {
        const char* name;
        int weapon;
        std::vector<std::pair<RT, float>> stock;
        bool unlocked;
        float moneyAfter, screwsAfter, gemsAfter;
    };
    // In the third case 1600 - 1500 leaves 100 money and 40 - 40 leaves no screws. In the last one
    // the money would suffice, yet it has to stay at 1600 because the screws don't.
    const Case cases[] = {
        {"exactly the price", 1, {{RT::gems, 10}}, true, 0, 0, 0},
        {"one short", 1, {{RT::gems, 9}, {RT::money, 400}}, false, 400, 0, 9},
        {"both kinds", 2, {{RT::money, 1600}, {RT::screws, 40}}, true, 100, 0, 0},
        {"the money but one screw short", 2, {{RT::money, 1600}, {RT::screws, 39}}, false, 1600, 39, 0},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Unlocks are stored in prefs, so clearing them locks the scattergun again after the first
        // case bought it. The equipped weapon is reset in both places that are compared below.
        prefs().DeleteAll();
        gameData->currentWeapon = Weapon_(0);
        weapons->currentWeapon = Weapon_(0);
        SetBalances(c.stock);
        weaponShop->SelectWeapon(Weapon_(c.weapon));
        EXPECT_TRUE(Shown("shopW_unlock"));
        EXPECT_EQ(Shown("shopW_cover"), !c.unlocked) << "the cover follows what the stock covers";
        // Pressed straight, as a stale button would: the shop checks the stock itself.
        weaponShop->Unlock();
        EXPECT_EQ(Weapon_(c.weapon)->weaponData.IsLocked(), !c.unlocked);
        EXPECT_EQ(gameData->currentWeapon.Get(), c.unlocked ? Weapon_(c.weapon) : Weapon_(0));
        EXPECT_EQ(weapons->currentWeapon.Get(), c.unlocked ? Weapon_(c.weapon) : Weapon_(0));
        EXPECT_FLOAT_EQ(Balance(RT::money), c.moneyAfter);
        EXPECT_FLOAT_EQ(Balance(RT::screws), c.screwsAfter);
        EXPECT_FLOAT_EQ(Balance(RT::gems), c.gemsAfter);
        EXPECT_EQ(Shown("shopW_edit"), c.unlocked);
        EXPECT_EQ(Shown("shopW_unlock"), !c.unlocked);
        // The event reports the press, not the purchase: one is expected even when the stock falls
        // short. The list is cleared afterwards so the next case counts from zero.
        EXPECT_EQ(EventCount("Unlock Weapon : " + Weapon_(c.weapon)->weaponData.weaponName), 1);
        events.clear();
    }
}

TEST_F(ItemShopsTest, APressOnTheUnlockButtonBuysTheRobotAndRidesIt) {
    // The walker costs 2500 money, which leaves the 100 checked below.
    SetBalances({{RT::money, 2600}});
    Open();
    Tab(1);
    robotShop->SelectRobot(Robot_(1));
    Step();
    ASSERT_FALSE(Shown("shopR_cover"));
    ASSERT_TRUE(driver->Click("UIHub/ItemShopsCanvas/ItemShops/Panel/RobotShop/UnlockWindow/UnlockButton"));
    Step();
    EXPECT_FALSE(Robot_(1)->robotData.IsLocked());
    EXPECT_EQ(gameData->currentRobot.Get(), Robot_(1));
    EXPECT_EQ(robots->currentRobotIndex, 1);
    EXPECT_FLOAT_EQ(Balance(RT::money), 100);
    EXPECT_TRUE(Shown("shopR_edit"));
    EXPECT_FALSE(Shown("shopR_unlock"));
    EXPECT_TRUE(Shown("shopR_slot1Frame"));
    EXPECT_FALSE(Shown("shopR_slot1Lock"));
}

TEST_F(ItemShopsTest, ItemsEarnedElsewhereShowWhyAndCannotBeBoughtWithResources) {
    struct Case {
        const char* name;
        int weapon;  // -1: the premium robot
        bool earnedKey;
        const char* mark;  // shown mark, or nullptr
        bool covered;
    };
    // The premium weapon stays covered even with its earned key set, while the same kind of key
    // lifts the mark from weapons 8 and 9. Weapon 3 needs no key and shows that the stock does buy
    // an ordinary item.
    const Case cases[] = {
        {"premium weapon", 6, true, "shopW_MarkPremium", true},
        {"skills weapon not earned", 7, false, "shopW_MarkSkills", true},
        {"skills weapon earned", 8, true, nullptr, false},
        {"arena weapon not earned", 9, false, "shopW_MarkArena", true},
        {"arena weapon earned", 9, true, nullptr, false},
        {"plain weapon", 3, false, nullptr, false},
        {"premium robot", -1, false, "shopR_MarkPremium", true},
    };
    const char* const marks[] = {"shopW_MarkPremium", "shopW_MarkSkills", "shopW_MarkArena", "shopR_MarkPremium"};
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs().DeleteAll();
        SetBalances({{RT::money, 1e6f}, {RT::crystal, 1000}, {RT::gears, 100}});
        const bool robot = c.weapon < 0;
        Tab(robot ? 1 : 0);
        if (robot) {
            robotShop->SelectRobot(Robot_(4));
        } else {
            if (c.earnedKey) prefs().SetInt(WeaponKind::UnlockedKey(c.weapon), 1);
            weaponShop->SelectWeapon(Weapon_(c.weapon));
        }
        // Each mark is compared, so one left over from the previous case fails too. The null test
        // comes first because a std::string can't be made from a null pointer.
        for (const char* m : marks)
            EXPECT_EQ(Shown(m), c.mark && std::string(c.mark) == m) << m;
        EXPECT_EQ(Shown(robot ? "shopR_cover" : "shopW_cover"), c.covered);
        if (robot) robotShop->Unlock();
        else weaponShop->Unlock();
        const bool locked = robot ? Robot_(4)->robotData.IsLocked() : Weapon_(c.weapon)->weaponData.IsLocked();
        EXPECT_EQ(locked, c.covered) << "a covered item stays locked even when its unlock is called";
        if (c.covered) {
            EXPECT_FLOAT_EQ(Balance(RT::crystal), 1000);
        }
    }
}

TEST_F(ItemShopsTest, TheUnlockPriceListsEachResourceWithWhatIsMissing) {
    SetBalances({{RT::money, 1000}, {RT::screws, 50}});
    Open();
    weaponShop->SelectWeapon(Weapon_(2));  // 1500 money, 40 screws
    const auto* panel = Get<ShopRessourcesPanel>("shopW_prices");
    // One slot for each resource in the price, money first. With 1000 of 1500 money the slot shows
    // (500) as missing; with 50 screws for a price of 40 it shows the check instead. One shortage
    // is enough to keep the cover on.
    ASSERT_EQ(panel->slotss.size(), 2u);
    const RessourcesSlot* money = panel->slotss[0].Get();
    const RessourcesSlot* screws = panel->slotss[1].Get();
    EXPECT_EQ(money->resourceAmount->text(), "1500");
    EXPECT_EQ(money->missingAmount->text(), "(500)");
    EXPECT_TRUE(money->missingAmount->gameObject()->activeInHierarchy());
    EXPECT_FALSE(money->check->gameObject()->activeSelf());
    EXPECT_EQ(screws->resourceAmount->text(), "40");
    EXPECT_FALSE(screws->missingAmount->gameObject()->activeSelf());
    EXPECT_TRUE(screws->check->gameObject()->activeSelf());
    EXPECT_TRUE(Shown("shopW_cover"));
    // A second pick rebuilds the list instead of adding to it.
    weaponShop->SelectWeapon(Weapon_(1));
    EXPECT_EQ(panel->slotss.size(), 1u);
}

TEST_F(ItemShopsTest, AnUpgradeIsPaidInGemsFirstAndTheRowsFollowTheStockAndTheMaximum) {
    WeaponData& blaster = Weapon_(0)->weaponData;  // damage 10 + 2 a level, 50 gems x 1.22 a level, max 30
    Open();
    auto* row = Get<WeaponPropertyUpgradePanel>("shopW_damageUpgrade");
    ASSERT_NE(row, nullptr);
    struct Case {
        const char* name;
        int level;
        float gems;
        bool paid;
        const char* costShown;  // before the press
        float gemsAfter;
    };
    // The price at level n is 50 x 1.22^(n-1), so level 3 costs 50 x 1.4884 = 74.42, shown and
    // charged as 74, and 80 gems leave 6. At level 30 there is no next level, so a million gems
    // stay untouched.
    const Case cases[] = {
        {"level 1, the price exactly", 1, 50, true, "50", 0},
        {"level 3: 74.42 rounds to 74", 3, 80, true, "74", 6},
        {"level 1, one gem short", 1, 49, false, "50", 49},
        {"at the maximum", 30, 1e6f, false, "", 1e6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        blaster.damage.SetCurrentLevel(c.level);
        SetBalances({{RT::gems, c.gems}});
        weaponShop->SelectWeapon(Weapon_(0));
        const bool atMax = c.level >= blaster.damage.maxlvl;
        EXPECT_EQ(Shown("shopW_damageUpgradeMax"), atMax);
        EXPECT_EQ(Shown("shopW_damageUpgradeButton"), !atMax);
        EXPECT_EQ(Shown("shopW_damageUpgradeNext"), !atMax);
        if (!atMax) {
            EXPECT_EQ(driver->TextOf("UIHub/ItemShopsCanvas/ItemShops/Panel/WeaponShop/EditWindow/DamageUpgrade/"
                                     "Button/Cost"),
                      c.costShown);
            // Below the maximum, paid is the same as affordable, so it also decides whether the
            // button responds and whether the cost's red channel is full or half.
            EXPECT_EQ(row->upgradeButton->interactable, c.paid);
            EXPECT_EQ(row->upgradeCost->color.r, c.paid ? 1.0f : 0.5f);
        }
        // Pressed straight, as a stale button would.
        row->Upgrade();
        EXPECT_EQ(blaster.damage.CurrentLevel(), c.paid ? c.level + 1 : c.level);
        EXPECT_FLOAT_EQ(Balance(RT::gems), c.gemsAfter);
        // Unlike the unlock event, this one is logged only for an upgrade that was paid.
        EXPECT_EQ(EventCount("Upgrade Weapon - weapon_blaster - damage"), c.paid ? 1 : 0);
        events.clear();
    }
    // Level 1 has the base damage of 10, so level 2 shows 10 + 2 = 12, and the next level adds 2
    // more.
    blaster.damage.SetCurrentLevel(2);
    weaponShop->SelectWeapon(Weapon_(0));
    EXPECT_EQ(driver->TextOf("UIHub/ItemShopsCanvas/ItemShops/Panel/WeaponShop/EditWindow/DamageUpgrade/Value"),
              "12");
    EXPECT_EQ(driver->TextOf("UIHub/ItemShopsCanvas/ItemShops/Panel/WeaponShop/EditWindow/DamageUpgrade/Next"),
              "+2");
    EXPECT_FLOAT_EQ(row->levelSlider->value(), 2);
    EXPECT_FLOAT_EQ(row->levelSlider->maxValue, 30);
}

TEST_F(ItemShopsTest, RowsShowOnlyTheStatsTheItemOffers) {
    Open();
    weaponShop->SelectWeapon(Weapon_(0));  // no damage over time on the blaster
    // The visible damage row proves the edit window is open, so the row checked next is hidden for
    // its own reason.
    EXPECT_TRUE(Shown("shopW_damageUpgrade"));
    EXPECT_FALSE(Shown("shopW_passiveDamageUpgrade"));
    // A locked weapon shows the unlock window in place of the edit window, so the flamer has to be
    // unlocked before its rows can be seen.
    prefs().SetInt("IsLockedFlamer", 0);
    weaponShop->SelectWeapon(Weapon_(3));
    EXPECT_TRUE(Shown("shopW_passiveDamageUpgrade"));
    Tab(1);
    robotShop->SelectRobot(Robot_(0));  // the scout has no shield
    EXPECT_TRUE(Shown("shopR_healthUpgrade"));
    EXPECT_FALSE(Shown("shopR_SheieldUpgrade"));
}

TEST_F(ItemShopsTest, TheCarouselCentresThePickedSlotAndASecondPickDuringASnapOnlyMovesTheFrame) {
    Open();
    auto* scroll = Get<WeaponScrollHandler>("shopW_carousel");
    const auto* strip = scroll->content.Get();
    // The distance between two neighbouring slots. Centring slot n moves the strip to -n times
    // this, so the expected positions don't depend on the slot size.
    const float pitch = engine::RectOf(Find("shopW_slot1"))->anchoredPosition().x -
                        engine::RectOf(Find("shopW_slot0"))->anchoredPosition().x;
    ASSERT_GT(pitch, 0);
    // Being unlocked, the tesla is also equipped by the pick. Weapons 7, 9 and 2 stay locked, so
    // picking them leaves it equipped, and that is what the reopened shop goes back to.
    prefs().SetInt("IsLockedTesla", 0);
    weaponShop->SelectWeapon(Weapon_(4));
    EXPECT_TRUE(scroll->isSnapping);
    Step();
    weaponShop->SelectWeapon(Weapon_(7));  // while snapping
    EXPECT_TRUE(Shown("shopW_slot7Frame"));
    EXPECT_FALSE(Shown("shopW_slot4Frame"));
    RunFor(5);
    EXPECT_FALSE(scroll->isSnapping) << "a snap ends, also where the last step rounds back to its start";
    // The strip stops at slot 4, where the running snap was heading, although the frame is already
    // on slot 7.
    EXPECT_FLOAT_EQ(strip->anchoredPosition().x, -4 * pitch);
    // The carousel moves again once the snap has ended.
    weaponShop->SelectWeapon(Weapon_(9));
    RunFor(5);
    EXPECT_FLOAT_EQ(strip->anchoredPosition().x, -9 * pitch);
    EXPECT_FALSE(scroll->isSnapping);
    // Closed in the middle of a snap, the shop snaps again when it is back.
    weaponShop->SelectWeapon(Weapon_(2));
    Step();
    // Closing the canvas interrupts the snap towards slot 2. A snapping flag left on would block
    // the pick made on reopening, and the strip wouldn't reach slot 4.
    Find("itemShopsCanvas")->SetActive(false);
    Open();  // picks the equipped weapon, the tesla
    RunFor(5);
    EXPECT_FLOAT_EQ(strip->anchoredPosition().x, -4 * pitch);
}

TEST_F(ItemShopsTest, SlotsShowTheirItemAndRefreshTheLockMarkOnAnUnlock) {
    Open();
    EXPECT_EQ(driver->TextOf("UIHub/ItemShopsCanvas/ItemShops/Panel/WeaponShop/Carousel/Strip/Slot1/Name"),
              Localization::GetText("WEAPON_SCATTERGUN", Localization::defaultTable));
    EXPECT_FALSE(Shown("shopW_slot0Lock")) << "the first weapon is always unlocked";
    EXPECT_TRUE(Shown("shopW_slot1Lock"));
    EXPECT_TRUE(Shown("shopW_slot0Frame")) << "the equipped weapon is picked when the shop opens";
    Tab(2);
    EXPECT_EQ(driver->TextOf("UIHub/ItemShopsCanvas/ItemShops/Panel/MiniRobotShop/Carousel/Strip/Slot0/Name"),
              "Buzzer");
    EXPECT_TRUE(Shown("shopM_slot0Lock")) << "a mini robot of index 0 is locked like the others";
    SetBalances({{RT::money, 300}});
    // Nothing is picked by hand here: the unlock acts on the mini robot already picked when the
    // tab opens, slot 0, and 300 money covers its price.
    miniShop->Unlock();
    EXPECT_FALSE(Shown("shopM_slot0Lock"));
    EXPECT_TRUE(minis->miniRobotsAttack[0]->activeSelf()) << "the bought companion follows the robot";
    EXPECT_FALSE(minis->miniRobotsAttack[1]->activeSelf());
}

// On a small phone in portrait and on landscape windows, every button of every tab lies on the screen,
// is big enough for a finger and is what a press at its centre hits (nothing covers it).
TEST_F(ItemShopsTest, EveryButtonOfEveryTabIsOnScreenFingerSizedAndUncovered) {
    // Too little for the 1500 money of weapon 2, so its unlock button stays under the cover and is
    // skipped below.
    SetBalances({{RT::money, 100}});
    for (const engine::Vector2 screen : {engine::Vector2(540, 960), engine::Vector2(720, 1600),
                                         engine::Vector2(1280, 720), engine::Vector2(1920, 1080)}) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        ui->SetScreenSize(screen);
        Open();
        // The geometric mean of the width and height ratios to 540 x 960: 1920 x 1080 gives
        // sqrt(3.556 x 1.125) = 2, so a button there must be at least 2 x 64 - 1 = 127 pixels
        // high. The 1 allows for rounding.
        const float scale = std::sqrt((screen.x / 540) * (screen.y / 960));
        // Taken while the weapon tab is open, and used as the visible range for the slots of the
        // robot and mini robot tabs as well.
        const Box carousel = ScreenBox(Find("shopW_carousel"));
        for (int tab = 0; tab < 4; ++tab) {
            Tab(tab);
            weaponShop->SelectWeapon(Weapon_(tab == 0 ? 2 : 0));  // the weapon tab shows a locked item
            Step();
            int checked = 0;
            for (engine::Button* b : Find("itemShopsPanel")->GetComponentsInChildren<engine::Button>()) {
                engine::GameObject* go = b->gameObject();
                if (!go->activeInHierarchy()) continue;
                // The cover is a sibling of the button. While it is on it is meant to take the
                // press, so the button would fail the hit check.
                const engine::Transform* cover = go->transform()->parent()->Find("Cover");
                if (go->name() == "UnlockButton" && cover && cover->gameObject()->activeSelf()) continue;
                const Box box = ScreenBox(go);
                const bool slot = go->GetComponent<WeaponSlot>() || go->GetComponent<RobotSlot>() ||
                                  go->GetComponent<MiniRobotSlot>();
                if (slot && (box.x0 < carousel.x0 - 1 || box.x1 > carousel.x1 + 1)) continue;  // scrolled away
                SCOPED_TRACE(go->name() + " " + go->ContentId());
                EXPECT_GE(box.x0, 0);
                EXPECT_GE(box.y0, 0);
                EXPECT_LE(box.x1, screen.x);
                EXPECT_LE(box.y1, screen.y);
                EXPECT_GE(box.y1 - box.y0, 64 * scale - 1) << "too small for a finger";
                engine::Vector2 centre;
                ASSERT_TRUE(driver->ScreenCenterOf(Path(go), centre));
                // The topmost object may be a child of the button, such as its label, and that
                // counts as hitting the button.
                const engine::GameObject* hit = ui->Raycast(centre);
                EXPECT_TRUE(hit && (hit == go || hit->transform()->IsChildOf(go->transform())))
                    << "covered by " << (hit ? hit->name() : std::string("nothing"));
                ++checked;
            }
            // Guards against a loop that skips everything and passes; the four tab buttons alone
            // don't reach this number.
            EXPECT_GE(checked, 5);
        }
        Find("itemShopsCanvas")->SetActive(false);
        Step();
    }
}

TEST_F(ItemShopsTest, AtQuitASlotPutsTheDesignRecordBack) {
    Open();
    auto* slot = Get<WeaponSlot>("shopW_slot1");
    WeaponData& record = Weapon_(1)->weaponData;
    const float speed = record.speed;
    record.speed = 1;
    // Called directly, without ending the run. The slot has kept the values from before the record
    // was changed, and the record stays in the database after the test, so a changed speed would
    // otherwise carry over.
    slot->OnApplicationQuit();
    EXPECT_FLOAT_EQ(record.speed, speed);
}

}  // namespace
}  // namespace upgrades_test
