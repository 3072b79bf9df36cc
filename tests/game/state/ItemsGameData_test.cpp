/*
 * Checks how item stats, locks, level progress, areas, colours and player upgrades are stored and
 * read back. Many tests write through a setter and read the preference store, or the other way
 * round, so the exact key text is pinned as well as the value. The GameData tests start from a
 * small world built in SetUp, with two areas, three subareas and two colours, which keeps the
 * out-of-range indices close at hand.
 */
#include <gtest/gtest.h>

#include "game/state/GameData.h"
#include "game/state/ItemAssets.h"
#include "game/state/PlayerData.h"
#include "StateTestSupport.h"

namespace {

class ItemTest : public PrefsTest {};

TEST_F(ItemTest, StatValueAndPriceFollowTheLevel) {
    StateUpgradeProperty stat;
    stat.Title = "Speed";
    stat.PropertyName = "Scout";
    stat.initialValue = 100;
    stat.valueMultiplier = 10;
    stat.initialCost = 50;
    stat.costMultiplier = 2;
    stat.maxlvl = 10;
    EXPECT_EQ(stat.CurrentLevel(), 1);  // never written
    EXPECT_FLOAT_EQ(stat.CurrentValue(), 100);
    EXPECT_FLOAT_EQ(stat.upgradeCost(), 50);
    // Level 4 is three steps above the first level: the value is 100 + 10 x 3 = 130 and the cost
    // 50 x 2^3 = 400. The key joins the prefix, Title and PropertyName with no separator.
    stat.SetCurrentLevel(4);
    EXPECT_EQ(prefs().GetInt("RobotUpgradePropertyCurrentLevelSpeedScout"), 4);
    EXPECT_FLOAT_EQ(stat.CurrentValue(), 130);
    EXPECT_FLOAT_EQ(stat.upgradeCost(), 400);
    prefs().SetInt("RobotUpgradePropertyCurrentLevelSpeedScout", -1);  // negative reads as level 0
    // Level 0 lies one step below the first level, so the value drops under the initial one: 100 -
    // 10 = 90.
    EXPECT_FLOAT_EQ(stat.CurrentValue(), 90);
}

TEST_F(ItemTest, EachStatFamilyHasItsOwnKeyPrefix) {
    WeaponUpgradeProperty w;
    w.Title = "Damage";
    w.PropertyName = "Blaster";
    MiniRobotStateUpgradeProperty m;
    m.Title = "Damage";
    m.PropertyName = "Blaster";
    // Title and PropertyName are equal on purpose: the prefix alone must keep the two levels, 3
    // and 5, from overwriting each other.
    w.SetCurrentLevel(3);
    m.SetCurrentLevel(5);
    EXPECT_EQ(prefs().GetInt("WeaponUpgradePropertyCurrentLevelDamageBlaster"), 3);
    EXPECT_EQ(prefs().GetInt("MiniRobotUpgradePropertyCurrentLevelDamageBlaster"), 5);
}

// A missing key reads as locked and, of the stored values tried, 1 alone means locked; 0 and 7
// both read as unlocked. Robots and weapons at index 0 are open even with a stored 1, while a mini
// robot gets no such exception.
TEST_F(ItemTest, LockKeysAndIndexZero) {
    struct Case {
        const char* name;
        int index;
        int stored;  // -1: key absent
        bool robot, weapon, mini;
    } cases[] = {
        {"index 0 locked key", 0, 1, false, false, true},
        {"index 0 no key", 0, -1, false, false, true},
        {"index 2 no key", 2, -1, true, true, true},
        {"index 2 locked", 2, 1, true, true, true},
        {"index 2 unlocked", 2, 0, false, false, false},
        {"index 2 odd value", 2, 7, false, false, false},
    };
    for (const auto& c : cases) {
        // The three items share one key, so a value left by the previous case would spoil the "no
        // key" cases.
        prefs().DeleteAll();
        if (c.stored >= 0) prefs().SetInt("IsLockedShared", c.stored);
        RobotData robot;
        robot.robotIndex = c.index;
        robot.robotName = "Shared";
        WeaponData weapon;
        weapon.weaponIndex = c.index;
        weapon.weaponName = "Shared";
        MiniRobotData mini;
        mini.miniRobotIndex = c.index;
        mini.miniRobotName = "Shared";
        EXPECT_EQ(robot.IsLocked(), c.robot) << c.name;
        EXPECT_EQ(weapon.IsLocked(), c.weapon) << c.name;
        EXPECT_EQ(mini.IsLocked(), c.mini) << c.name;
    }
    // A weapon and a robot of one name share a key.
    RobotData robot;
    robot.robotIndex = 3;
    robot.robotName = "Twin";
    WeaponData weapon;
    weapon.weaponIndex = 3;
    weapon.weaponName = "Twin";
    weapon.SetIsLocked(false);
    EXPECT_EQ(prefs().GetInt("IsLockedTwin"), 0);
    EXPECT_FALSE(robot.IsLocked());
    robot.SetIsLocked(true);
    EXPECT_TRUE(weapon.IsLocked());
}

class GameDataTest : public PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        // The first field of an area or subarea is its lock. A colour holds its value, its price
        // and whether it is unlocked, so colour 0 starts owned and colour 1 does not.
        gd.areas = {{true, 0, false, false}, {true, 2, true, false}};
        gd.subareas = {{true}, {true}, {true}};
        gd.colors = {{{1, 0, 0, 1}, 100, true}, {{0, 1, 0, 1}, 250, false}};
        gd.respawnZone = {1, 2, 3};
    }
    GameData gd;
};

TEST_F(GameDataTest, PreferenceBackedProgress) {
    EXPECT_EQ(gd.CurrentLevel(), 1);
    EXPECT_EQ(gd.CurrentXPAmount(), 0);
    gd.SetCurrentLevel(4);
    gd.SetCurrentXPAmount(77);
    EXPECT_EQ(prefs().GetInt("CurrentLevel"), 4);
    EXPECT_EQ(prefs().GetInt("CurrentXPAmount"), 77);

    // A lone coordinate must not move the respawn point. Until respawnPosSet is stored, the getter
    // falls back to the design value in respawnZone.
    prefs().SetFloat("respawnPosX", 9);  // ignored without the set mark
    EXPECT_EQ(gd.respawnZoneGet(), engine::Vector3(1, 2, 3));
    gd.SetRespawnZone({-4, 5, 6.5f});
    EXPECT_EQ(prefs().GetInt("respawnPosSet"), 1);
    EXPECT_EQ(gd.respawnZoneGet(), engine::Vector3(-4, 5, 6.5f));
}

TEST_F(GameDataTest, AreasAndColours) {
    gd.UnlockArea(1, UnlockType::MainArea);
    gd.UnlockArea(2, UnlockType::SubArea);
    // An unlock type outside the tested kinds must change nothing, which is why area 0 and subarea
    // 0 are still locked below.
    gd.UnlockArea(0, static_cast<UnlockType>(5));
    gd.UnlockArea(9, UnlockType::MainArea);  // out of range: logged, nothing changes
    EXPECT_TRUE(gd.areas[0].locked);
    EXPECT_FALSE(gd.areas[1].locked);
    EXPECT_FALSE(gd.subareas[2].locked);
    EXPECT_TRUE(gd.subareas[0].locked);

    const engine::Color white{1, 1, 1, 1};
    // The indices just below and just past the two colours give neutral answers: white, price 0,
    // not unlocked, and a refused unlock.
    for (int i : {-1, 2}) {
        EXPECT_EQ(gd.GetColor(i), white) << i;
        EXPECT_EQ(gd.GetColorPrice(i), 0) << i;
        EXPECT_FALSE(gd.IsColorUnlocked(i)) << i;
        EXPECT_FALSE(gd.UnlockColor(i)) << i;
    }
    EXPECT_EQ(gd.GetColorPrice(1), 250);
    EXPECT_FALSE(gd.UnlockColor(0));  // already unlocked
    EXPECT_TRUE(gd.IsColorUnlocked(0));
    EXPECT_TRUE(gd.UnlockColor(1));
    EXPECT_TRUE(gd.IsColorUnlocked(1));
}

TEST_F(GameDataTest, PlayerUpgradesAndTotalPrice) {
    PlayerData pd;
    int i = 0;
    // The title uses the counter before the increment and the cost uses it after, so p0 costs 1
    // and p7 costs 8. The total of 45 is 1 + 2 + ... + 9, which also fixes the number of
    // properties at nine.
    pd.playerData.ForEach([&i](UpgradeProperty& p) {
        p.Title = "p" + std::to_string(i);
        p.initialCost = static_cast<float>(++i);
        p.costMultiplier = 2;
    });
    EXPECT_FLOAT_EQ(pd.GetTotalPropertyPrice(), 45);
    pd.UpgradeProperty(pd.playerData.shield);
    EXPECT_EQ(prefs().GetInt("UpgradePropertyCurrentLevelp7"), 2);
    // The shield is p7: at level 2 its next price is 8 x 2 = 16 instead of 8, so the total grows
    // by 8.
    EXPECT_FLOAT_EQ(pd.GetTotalPropertyPrice(), 45 + 8);
}

}  // namespace
