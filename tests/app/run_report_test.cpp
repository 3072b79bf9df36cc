/*
 * Checks the JSON run report that BuildReport makes from a runtime and an exit code. The tests
 * prepare state in up to three places: objects in the fixture's world, the preference store, and
 * the counters behind CombatStats::Current and ArenaStats::Current. They then build a report and
 * compare single fields. The fixture installs a new store for each test, but the counters outlive
 * a test, so the tests that raise them reset them before and after. Null stands for a value that
 * is absent or not a finite number, while zero is a real count.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "app/RunReport.h"
#include "engine/core/Transform.h"
#include "engine/platform/PreferenceStore.h"
#include "game/play/CombatStats.h"
#include "game/play/MiniRobotsManager.h"
#include "game/play/PlayerStates.h"
#include "game/play/RatAi.h"
#include "game/state/DataManager.h"
#include "game/state/FarmData.h"
#include "game/state/GameData.h"
#include "game/state/MarketData.h"
#include "game/state/RessourcesData.h"
#include "game/world/ArenaStats.h"

namespace {

// The stored state in a fresh in-memory store and a world with the player in it.
class RunReportTest : public ::testing::Test {
protected:
    // The report receives only the runtime, so the player is marked by its tag instead of being
    // passed in. The new store is installed first, so creating the player cannot touch values left
    // by an earlier test.
    RunReportTest() {
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
        player = rt.CreateGameObject("Robot");
        player->SetTag("Player");
    }
    // This body runs before the members are destroyed, so the store is already gone when rt takes
    // its objects down.
    ~RunReportTest() override { engine::PreferenceStore::SetInstance(nullptr); }

    // The local object is gone at return, so the report can see the amount only through what
    // SetCurrentAmount keeps outside it.
    static void SetBalance(ResourceType type, float amount) {
        RessourcesType kind;
        kind.type = type;
        kind.SetCurrentAmount(amount);
    }

    engine::Runtime rt;
    engine::GameObject* player = nullptr;
};

TEST_F(RunReportTest, StoredValuesByKindNameAndNonFiniteNumbersAsNull) {
    SetBalance(ResourceType::gems, 12.5f);
    SetBalance(ResourceType::key2, 3);
    GameData stored;
    stored.SetCurrentLevel(4);
    stored.SetCurrentXPAmount(77);
    // JSON has no NaN, so z must come out as null while the array keeps its three places.
    player->transform()->SetPosition({1.5f, 5, NAN});
    PlayerStates* vitals = player->AddComponent<PlayerStates>();
    rt.Step(0.02f);
    // Set after the step, so nothing the component does in that frame can overwrite the values.
    // That single step is also why the report shows one frame.
    vitals->currentHealth = 42;
    vitals->currentShield = INFINITY;

    const auto dir = std::filesystem::temp_directory_path() / ("scrapbot-report-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string error;
    ASSERT_TRUE(scrapbot::WriteReport(dir / "report.json", scrapbot::BuildReport(&rt, 3), error)) << error;
    EXPECT_FALSE(std::filesystem::exists(dir / "report.json.part"));
    std::ifstream in(dir / "report.json");
    const nlohmann::json r = nlohmann::json::parse(in);
    EXPECT_EQ(r["exitCode"], 3);
    EXPECT_EQ(r["frames"], 1);
    EXPECT_EQ(r["balances"]["gems"], 12.5);
    EXPECT_EQ(r["balances"]["key2"], 3.0);
    // This balance was never set; it is reported as zero and not left out.
    EXPECT_EQ(r["balances"]["money"], 0.0);
    EXPECT_EQ(r["level"], 4);
    EXPECT_EQ(r["xp"], 77);
    EXPECT_EQ(r["robot"]["position"], nlohmann::json::parse("[1.5, 5.0, null]")) << r.dump();
    EXPECT_EQ(r["robot"]["health"], 42.0);
    EXPECT_TRUE(r["robot"]["shield"].is_null()) << r.dump();
    EXPECT_EQ(r["robot"]["deaths"], 0);
    EXPECT_TRUE(r["areasUnlocked"].is_null()) << "no progression in this world";
    std::filesystem::remove_all(dir);
}

// The fights of the run: kills by the species' names (only those killed), shots and damage.
TEST_F(RunReportTest, FightsByTheSpeciesNamesShotsAndDamage) {
    CombatStats& combat = CombatStats::Current();
    combat.Reset();
    EXPECT_EQ(scrapbot::BuildReport(&rt, 0)["kills"], nlohmann::json::object()) << "nothing killed yet";
    // Four kills over three species: Base_Normal comes twice, so its count must be 2 and the other
    // two 1 each.
    for (eRat rat : {eRat::Base_Normal, eRat::MeeleeZ1_Improve, eRat::Base_Normal, eRat::Shark_Type1})
        combat.AddKill(rat);
    combat.AddShots(30);
    combat.AddDamage(12.5f);
    const nlohmann::json r = scrapbot::BuildReport(&rt, 0);
    EXPECT_EQ(r["kills"], nlohmann::json::parse(R"({"Base_Normal": 2, "MeeleeZ1_Improve": 1, "Shark_Type1": 1})"));
    EXPECT_EQ(r["shotsFired"], 30);
    EXPECT_EQ(r["damageDealt"], 12.5);
    // The counters still hold 30 shots and 12.5 damage here, so the nulls come from the absent
    // runtime and not from empty counters.
    const nlohmann::json none = scrapbot::BuildReport(nullptr, 1);
    for (const char* field : {"kills", "shotsFired", "damageDealt", "pickupsCollected", "moneyBanked", "payPointsCompleted"})
        EXPECT_TRUE(none[field].is_null()) << field;
    combat.Reset();
}

// The mini robots following the robot: the companions shown, whatever their kind.
TEST_F(RunReportTest, MiniRobotsCountsTheCompanionsShown) {
    EXPECT_EQ(scrapbot::BuildReport(&rt, 0)["miniRobots"], 0) << "no manager in this world";
    EXPECT_TRUE(scrapbot::BuildReport(nullptr, 1)["miniRobots"].is_null());
    MiniRobot assets[3];
    auto* manager = rt.CreateGameObject("MiniRobots")->AddComponent<MiniRobotsManager>();
    // Companion 0 is a shown attacker, 1 a shown collector and 2 a hidden attacker. The expected 2
    // therefore needs both lists to be counted and the inactive object to be skipped.
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* go = rt.CreateGameObject("Companion" + std::to_string(i));
        go->SetActive(i < 2);  // the third one is hidden
        const bool collector = i == 1;
        (collector ? manager->miniRobotsCollect : manager->miniRobotsAttack).emplace_back(go);
        (collector ? manager->miniRobotsCollectScriptable : manager->miniRobotsAttackScriptable).emplace_back(&assets[i]);
    }
    EXPECT_EQ(scrapbot::BuildReport(&rt, 0)["miniRobots"], 2);
}

// Farm levels are read from the data objects the DataManager points to, while the farm's stock and
// the market levels come from the preference store.
TEST_F(RunReportTest, FarmAndMarketLevelsComeFromTheSaveStoresCurrentCopies) {
    EXPECT_TRUE(scrapbot::BuildReport(&rt, 0)["farmLevels"].is_null()) << "no save store in this world";
    FarmData meat, purple;
    meat.FarmName = "farmMeat";
    meat.farmLevelData.currentlvl = 2;
    meat.farmUpgradeData.income.currentlvl = 3;
    purple.FarmName = "purpleFragmentFarm";
    BMData bm;
    bm.bmUpgradeData.speed.Title = "BMSpeed";
    MRData mr;
    auto* save = rt.CreateGameObject("Save")->AddComponent<DataManager>();
    save->farmDataCurrent = &meat;
    save->otherFarmDataCurrent = {&purple};
    save->bmDataCurrent = &bm;
    save->mrDataCurrent = &mr;
    engine::PreferenceStore::Instance().SetFloat("farmMeat", 12.5f);
    engine::PreferenceStore::Instance().SetInt("BMMarketCurrentLevel", 2);
    engine::PreferenceStore::Instance().SetInt("BMUpgradePropertyCurrentLevelBMSpeed", 4);
    const nlohmann::json r = scrapbot::BuildReport(&rt, 0);
    // Level 2 and income 3 come from the object, capacity 0 is its untouched default, and 12.5 is
    // the float stored under the farm's own name.
    EXPECT_EQ(r["farmLevels"]["farmMeat"],
              nlohmann::json({{"level", 2}, {"income", 3}, {"capacity", 0}, {"stock", 12.5}}));
    EXPECT_EQ(r["farmLevels"]["purpleFragmentFarm"]["level"], 1);
    EXPECT_EQ(r["marketLevels"]["blackMarket"]["level"], 2);
    // The stored key is the fixed prefix followed by the boost's Title, here BMSpeed.
    EXPECT_EQ(r["marketLevels"]["blackMarket"]["boosts"]["BMSpeed"], 4);
    EXPECT_EQ(r["marketLevels"]["miniRobotMarket"]["level"], 1);
}

// The arena's counts of this run, and the tickets as stored (2 on a fresh save).
TEST_F(RunReportTest, ArenaFieldsCountThisRunAndReadTheStoredTickets) {
    ArenaStats& arena = ArenaStats::Current();
    arena.Reset();
    EXPECT_EQ(scrapbot::BuildReport(&rt, 0)["arenaTickets"], 2);
    arena.AddRun();
    arena.AddWaveWon();
    arena.AddWaveWon();
    arena.AddChestClaim();
    // Tickets are written straight to the store because the report reads them there; the other
    // three fields come from the counters raised above.
    engine::PreferenceStore::Instance().SetInt("arenaTickets", 5);
    const nlohmann::json r = scrapbot::BuildReport(&rt, 0);
    EXPECT_EQ(r["arenaRuns"], 1);
    EXPECT_EQ(r["wavesWon"], 2);
    EXPECT_EQ(r["arenaTickets"], 5);
    EXPECT_EQ(r["ratsChestClaims"], 1);
    const nlohmann::json none = scrapbot::BuildReport(nullptr, 1);
    for (const char* field : {"arenaRuns", "wavesWon", "arenaTickets", "ratsChestClaims"})
        EXPECT_TRUE(none[field].is_null()) << field;
    arena.Reset();
}

}  // namespace
