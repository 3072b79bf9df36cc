/*
 * Checks the game's design content and the loader that reads it. Two tests load the real content
 * and walk through counts, links, values and prices; the other three feed small hand-written
 * documents to fresh databases and look for errors that name the faulty field. The walks work by
 * writing levels into the loaded assets and the preference store and then asking for values. Each
 * test has its own fixture and database, so those writes do not reach the next one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "engine/content/AssetDatabase.h"
#include "engine/core/Math.h"
#include "game/state/DataFunctions.h"
#include "game/state/FarmData.h"
#include "game/state/GameData.h"
#include "game/state/ItemAssets.h"
#include "game/state/MarketData.h"
#include "game/state/PlayerData.h"
#include "game/state/RessourcesData.h"
#include "game/state/StateRegistration.h"
#include "StateTestSupport.h"

namespace {

// Keeps the result of loading in ok and leaves the assertion to the tests, so that a test can
// first print the loader's errors.
class StateContentTest : public PrefsTest {
protected:
    // Documents name their asset types by string, such as "Weapon", so the types have to be
    // registered before the first load.
    static void SetUpTestSuite() { RegisterContentTypes(); }
    void SetUp() override {
        PrefsTest::SetUp();
        ok = db.Load(SCRAPBOT_CONTENT);
    }
    engine::AssetDatabase db;
    bool ok = false;
};

TEST_F(StateContentTest, DesignDataLoadsAndIsComplete) {
    // Comes before the assertion on ok, which ends the test; a failed load therefore still lists
    // each error.
    for (const auto& e : db.Errors()) ADD_FAILURE() << e;
    ASSERT_TRUE(ok);
    EXPECT_TRUE(CheckItemCatalogue(db).empty());

    const auto* gd = db.Get<GameData>("gameData");
    ASSERT_NE(gd, nullptr);
    EXPECT_TRUE(db.IsState("gameData"));
    // Areas, levels and mini robots have a lower bound only, so content can be added without
    // touching the test. Weapons, robots, farms and icons are counted exactly.
    EXPECT_GE(gd->areas.size(), 10u);
    EXPECT_GE(gd->levels.size(), 13u);
    EXPECT_FALSE(gd->areas[0].locked);
    ASSERT_NE(gd->currentWeapon.Get(), nullptr);
    // Looks the weapon up again by its own id and compares addresses, so a link to another object
    // with that id would fail.
    EXPECT_EQ(gd->currentWeapon.Get(), db.Get<Weapon>(gd->currentWeapon->id()));  // the Current copy
    EXPECT_EQ(gd->currentWeapon->weaponData.weaponIndex, 0);
    EXPECT_EQ(gd->currentRobot->robotData.robotIndex, 0);
    // Starts at 1 because each area is compared with the one before. Equal levels are allowed: 2,
    // 2, 5 passes and 5, 4 fails.
    for (size_t i = 1; i < gd->areas.size(); ++i) EXPECT_GE(gd->areas[i].lvlRequired, gd->areas[i - 1].lvlRequired);

    EXPECT_EQ(db.All<Weapon>().size(), 10u);
    EXPECT_EQ(db.All<Robot>().size(), 5u);
    EXPECT_GE(db.All<MiniRobot>().size(), 4u);
    EXPECT_EQ(db.All<FarmData>().size(), 3u);
    const auto* res = db.Get<RessourcesData>("ressourcesData");
    ASSERT_NE(res, nullptr);
    // A set keeps one copy of each icon, so two resource types sharing an icon would make the
    // count too small.
    std::set<std::string> icons;
    for (int i = 0; i < ResourceTypeCount; ++i) icons.insert(res->GetIcon(static_cast<ResourceType>(i)));
    EXPECT_EQ(icons.size(), 27u);
}

// Every value and price the game can ask for is a finite number and prices grow with the level.
TEST_F(StateContentTest, UpgradesPricesAndTablesCoverEveryLevel) {
    ASSERT_TRUE(ok);
    auto* pd = db.Get<PlayerData>("playerData");
    ASSERT_NE(pd, nullptr);
    // The price and the promised text start afresh for each upgrade. The text is stored at the end
    // of one level and checked at the next: if level 3 announces "14", the value at level 4 must
    // round to 14. Level 1 has no promise to check.
    pd->playerData.ForEach([](UpgradeProperty& p) {
        float previous = 0;
        std::string nextText;  // what the menu showed one level down as the coming value
        for (int level = 1; level <= p.maxlvl; ++level) {
            // The value and cost calls below take no level, so the level has to be set on the
            // property first.
            p.SetCurrentLevel(level);
            EXPECT_TRUE(std::isfinite(p.currentValue())) << p.Title << " L" << level;
            if (level > 1) {
                EXPECT_EQ(nextText, std::to_string(std::lrint(p.currentValue()))) << p.Title << " L" << level;
            }
            // The checks use the rounded price. A cost of 0.3 rounds to 0 and fails, while 10.2
            // followed by 10.4 gives 10 twice, which is why equal neighbours are accepted.
            const int price = engine::Math::RoundToInt(p.upgradeCost());
            EXPECT_GT(price, 0) << p.Title << " L" << level;
            EXPECT_GE(static_cast<float>(price), previous) << p.Title << " L" << level;
            previous = static_cast<float>(price);
            nextText = DataFunctions::NextPropertyLevel(p, "F0");
        }
    });

    // Farm values are checked for each pair of farm level and upgrade level. Upgrade levels run
    // from 0 to maxlvl inclusive, so a maxlvl of 3 means four rounds, and even at the top one the
    // next value must exist and be larger.
    for (FarmData* farm : db.All<FarmData>()) {
        for (int level = 1; level <= farm->farmLevelData.maxlvl; ++level) {
            farm->farmLevelData.currentlvl = level;
            for (auto* prop : {&farm->farmUpgradeData.income, &farm->farmUpgradeData.capacity}) {
                for (int k = 0; k <= prop->maxlvl; ++k) {
                    prop->currentlvl = k;
                    EXPECT_GT(farm->GetValue(*prop), 0) << farm->id();
                    EXPECT_GT(farm->NextPropertyLevelFloat(*prop), farm->GetValue(*prop)) << farm->id();
                    EXPECT_GT(farm->GetCost(*prop), 0) << farm->id();
                }
            }
        }
    }
    auto* bm = db.Get<BMData>("bmData");
    auto* mr = db.Get<MRData>("mrData");
    ASSERT_TRUE(bm && mr);
    EXPECT_EQ(bm->bmUpgradeData.All().size(), 10u);
    EXPECT_EQ(mr->mrUpgradeData.All().size(), 8u);
    for (int m = 1; m <= bm->bmLevelData.maxlvl; ++m) {
        // CurrentValue() takes no argument, so the market level is supplied through the preference
        // store.
        prefs().SetInt("BMMarketCurrentLevel", m);
        for (const auto* b : bm->bmUpgradeData.All()) EXPECT_TRUE(std::isfinite(b->CurrentValue())) << b->Title;
    }
}

// One document carries three faulty assets, and errors from all three are expected after a single
// load, so the loader must not stop at the first. The farm has maxlvl 2 but gives one row of
// income values and no cost table.
TEST_F(StateContentTest, LoaderRejectsShortTablesByFileAndField) {
    ASSERT_TRUE(ok);
    const auto doc = engine::Json::parse(R"({"assets": [
        {"type": "PlayerData", "id": "shortHp", "fields": {"playerData": {"maxHealth": {
            "Title": "MaxHealth", "maxlvl": 150, "valueFormulaType": 2, "valueFormulaTypeCustom": 4,
            "resourceTypeNeeded": 12}}}},
        {"type": "FarmData", "id": "shortFarm", "fields": {"FarmName": "f", "farmLevelData": {"maxlvl": 2},
            "farmUpgradeData": {"income": {"maxlvl": 3, "values": [{"Value": [1, 2, 3, 4, 5]}]}}}},
        {"type": "BMData", "id": "longSteps", "fields": {"bmLevelData": {"maxlvl": 6}}}
    ]})");
    engine::AssetDatabase fresh;
    EXPECT_FALSE(fresh.LoadDocument(doc, "fixture.json"));
    // Matches part of a message, which leaves the wording around the field path free to change.
    auto has = [&fresh](const std::string& fragment) {
        for (const auto& e : fresh.Errors()) {
            if (e.find(fragment) != std::string::npos) return true;
        }
        return false;
    };
    EXPECT_TRUE(has("playerData.maxHealth.valueFormulaTypeCustom"));
    EXPECT_TRUE(has("playerData.maxHealth.resourceTypeNeeded"));  // experience is no currency
    EXPECT_TRUE(has("farmUpgradeData.income.values"));
    EXPECT_TRUE(has("cost"));
    EXPECT_TRUE(has("bmLevelData.maxlvl"));
    for (const auto& e : fresh.Errors()) EXPECT_NE(e.find("fixture.json"), std::string::npos) << e;
}

// JSON has no literal for NaN or infinity, so the documents write them as strings. Each message
// must match in full, including the index within a list: in cost[0].Cost[1] the first entry, 1, is
// valid and the second is the one reported.
TEST_F(StateContentTest, NonFinitePricesAmountsAndMultipliersAreRejected) {
    struct Case {
        const char* asset;
        const char* error;
    };
    const Case cases[] = {
        {R"({"type": "PlayerData", "id": "a", "fields": {"playerData": {"damage": {"costMultiplier": "NaN"}}}})",
         "fixture.json (a): playerData.damage.costMultiplier: must be a finite number"},
        {R"({"type": "PlayerData", "id": "a", "fields": {"playerData": {"speed": {"initialValue": "Infinity"}}}})",
         "fixture.json (a): playerData.speed.initialValue: must be a finite number"},
        {R"({"type": "Weapon", "id": "a", "fields": {"weaponData": {"range": {"initialCost": "NaN"}}}})",
         "fixture.json (a): weaponData.range.initialCost: must be a finite number"},
        {R"({"type": "Weapon", "id": "a", "fields": {"weaponData": {"push": {"valueMultiplier": "-Infinity"}}}})",
         "fixture.json (a): weaponData.push.valueMultiplier: must be a finite number"},
        {R"({"type": "RessourcesData", "id": "a", "fields": {"gems": {"amount": "NaN"}}})",
         "fixture.json (a): gems.amount: must be a finite number"},
        {R"({"type": "RatRewardData", "id": "a", "fields": {"stages": [{"passReward": {"amount": "Infinity"}}]}})",
         "fixture.json (a): stages[0].passReward.amount: must be a finite number"},
        {R"({"type": "FarmData", "id": "a", "fields": {"farmLevelData": {"upgradeCost": "NaN"}}})",
         "fixture.json (a): farmLevelData.upgradeCost: must be a finite number"},
        {R"({"type": "FarmData", "id": "a", "fields": {"cost": [{"Cost": [1, "Infinity"]}]}})",
         "fixture.json (a): cost[0].Cost[1]: must be a finite number"},
        {R"({"type": "FarmData", "id": "a", "fields": {"farmUpgradeData": {"income": {"values": [{"Value": ["NaN"]}]}}}})",
         "fixture.json (a): farmUpgradeData.income.values[0].Value[0]: must be a finite number"},
        {R"({"type": "BMData", "id": "a", "fields": {"bmLevelData": {"costMultiplier": "Infinity"}}})",
         "fixture.json (a): bmLevelData.costMultiplier: must be a finite number"},
        {R"({"type": "MRData", "id": "a", "fields": {"mrLevelData": {"upgradeCost": "-Infinity"}}})",
         "fixture.json (a): mrLevelData.upgradeCost: must be a finite number"},
    };
    for (const Case& c : cases) {
        // A new database for each case keeps errors apart and lets the cases share the id "a".
        engine::AssetDatabase fresh;
        EXPECT_FALSE(fresh.LoadDocument(engine::Json::parse(std::string(R"({"assets": [)") + c.asset + "]}"),
                                        "fixture.json"));
        const auto& errors = fresh.Errors();
        // Looks for the exact message among the errors; others may stand beside it, since these
        // assets fill in hardly any fields.
        EXPECT_NE(std::find(errors.begin(), errors.end(), c.error), errors.end()) << c.asset;
    }
}

TEST_F(StateContentTest, ACriticalHitWeakerThanANormalOneAtSomeLevelAndAWeaponWithoutTemplateAreRejected) {
    struct Case {
        const char* asset;
        // True when an error must name the critical damage or the projectile field; other errors
        // do not count.
        bool rejected;
    };
    // Market levels 1..2; level 1 takes boost levels 0..10, level 2 starts from level 1's top.
    const Case cases[] = {
        {R"({"type": "BMData", "id": "a", "fields": {"bmLevelData": {"maxlvl": 2},
            "bmUpgradeData": {"criticDamage": {"Title": "c", "currentValue": 1.5, "valueMultiplier": [0.02, 0.01]}}}})",
         false},
        {R"({"type": "BMData", "id": "a", "fields": {"bmLevelData": {"maxlvl": 2},
            "bmUpgradeData": {"criticDamage": {"Title": "c", "currentValue": 0.9, "valueMultiplier": [0.02, 0.01]}}}})",
         true},  // below 1 before any boost
        {R"({"type": "BMData", "id": "a", "fields": {"bmLevelData": {"maxlvl": 2},
            "bmUpgradeData": {"criticDamage": {"Title": "c", "currentValue": 1.2, "valueMultiplier": [-0.05, 0.01]}}}})",
         true},  // falls below 1 on the way to level 1's top boost
        {R"({"type": "BMData", "id": "a", "fields": {"bmLevelData": {"maxlvl": 2},
            "bmUpgradeData": {"criticDamage": {"Title": "c", "currentValue": 1.5, "valueMultiplier": [0.0, -0.1]}}}})",
         true},  // only at market level 2
        {R"({"type": "Weapon", "id": "a", "fields": {"weaponData": {"weaponName": "W", "projectile": ""}}})", true},
        {R"({"type": "Weapon", "id": "a", "fields": {"weaponData": {"weaponName": "W", "projectile": "shot"}}})", false},
    };
    for (const Case& c : cases) {
        engine::AssetDatabase fresh;
        // The load result is ignored on purpose: such bare assets may fail for other fields, and
        // only errors on the two fields searched for below decide the case.
        fresh.LoadDocument(engine::Json::parse(std::string(R"({"assets": [)") + c.asset + "]}"), "fixture.json");
        bool named = false;
        for (const auto& e : fresh.Errors())
            named |= e.find("bmUpgradeData.criticDamage") != std::string::npos ||
                     e.find("weaponData.projectile") != std::string::npos;
        EXPECT_EQ(named, c.rejected) << c.asset;
    }
}

}  // namespace
