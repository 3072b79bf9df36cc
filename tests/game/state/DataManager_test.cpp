/*
 * Tests how DataManager writes play state to the preference store and brings it back. Build holds
 * a design copy and a play copy of the assets, and Session runs the game once on a store file; a
 * typical test plays one Session, lets its destructor save the store, then opens another on the
 * same file and checks what was loaded. Progress should come from the save, and icons and similar
 * tables from the design. The store is one static instance that each Session replaces, so prefs()
 * means the latest one. The last tests use the real content instead of Build.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/serialization/JsonReader.h"
#include "engine/serialization/JsonWriter.h"
#include "game/state/DataManager.h"
#include "StateTestSupport.h"

namespace {

namespace fs = std::filesystem;

// The state assets of one build: design (Default) and play (Current) copies.
struct Build {
    // Fills the design and play copies with equal values, so a difference seen later comes from
    // the test or from DataManager.
    explicit Build(int areaCount, int weaponCount = 3) {
        for (auto* gd : {&gameDefault, &gameCurrent}) {
            // Areas start locked and need level 2 * i, so area 3 needs level 6, which the test on
            // growing areas relies on.
            for (int i = 0; i < areaCount; ++i) gd->areas.push_back({true, i * 2, i == 2, false});
            gd->subareas = {{true}, {true}};
            gd->levels = {{6}, {100}, {900}};
            gd->colors = {{{1, 0, 0, 1}, 0, true}, {{0, 0, 1, 1}, 300, false}};
        }
        for (auto* rd : {&resDefault, &resCurrent}) {
            for (int i = 0; i < ResourceTypeCount; ++i) {
                const auto t = static_cast<ResourceType>(i);
                rd->Slot(t)->type = t;
                rd->Slot(t)->icon = "sprite:" + std::string(ToString(t));
            }
        }
        for (auto* pd : {&playerDefault, &playerCurrent}) {
            int i = 0;
            // The counter restarts for each copy, so the same upgrade gets the same title and icon
            // in both. The maxlvl of 20 is what a test expects back when a saved player snapshot
            // is refused.
            pd->playerData.ForEach([&i](UpgradeProperty& p) {
                p.Title = "up" + std::to_string(i++);
                p.icon = "sprite:" + p.Title;
                p.maxlvl = 20;
            });
        }
        for (auto* bm : {&bmDefault, &bmCurrent}) {
            for (auto* b : bm->bmUpgradeData.All()) b->valueMultiplier = {0.1f, 0.2f};
            bm->bmLevelData.upgradeCost = 100;
            bm->bmLevelData.icon = "sprite:bm";
        }
        for (auto* f : {&farmDefault, &farmCurrent, &otherDefault, &otherCurrent}) {
            f->FarmName = "farm";
            f->farmUpgradeData.income.icon = "sprite:income";
        }
        for (int i = 0; i < weaponCount; ++i) {
            for (auto* list : {&weaponsDefault, &weaponsCurrent}) {
                auto w = std::make_unique<Weapon>();
                // The content id, not weaponName, is what the save log prints: "named : weapon0".
                w->SetContentId("weapon" + std::to_string(i));
                w->weaponData.weaponIndex = i;
                w->weaponData.weaponName = "Gun" + std::to_string(i);
                w->weaponData.weaponIcon = "sprite:gun" + std::to_string(i);
                w->weaponData.unlock.requiredResources = {{ResourceType::gems, 10 * i, "sprite:gems"}};
                list->push_back(std::move(w));
            }
        }
        for (int i = 0; i < 2; ++i) {
            for (auto* list : {&robotsDefault, &robotsCurrent}) {
                auto r = std::make_unique<Robot>();
                r->SetContentId("robot" + std::to_string(i));
                r->robotData.robotIndex = i;
                r->robotData.robotName = "Bot" + std::to_string(i);
                list->push_back(std::move(r));
            }
            for (auto* list : {&minisDefault, &minisCurrent}) {
                auto m = std::make_unique<MiniRobot>();
                m->miniRobotData.miniRobotName = "Mini" + std::to_string(i);
                m->miniRobotData.miniRobotIcon = "sprite:mini";
                list->push_back(std::move(m));
            }
        }
        // Each side links to its own items. The play side must point at Current objects, because
        // those are what the tests compare by address after a load or a reset.
        gameDefault.currentWeapon = weaponsDefault[0].get();
        gameDefault.currentRobot = robotsDefault[0].get();
        gameCurrent.currentWeapon = weaponsCurrent[0].get();
        gameCurrent.currentRobot = robotsCurrent[0].get();
    }

    // Gives the manager links to assets that Build keeps owning. Call it once and before the first
    // frame, because the item lists are appended to and the first frame loads into these assets.
    // Default and Current lists are filled in the same order, so an index means the same item in
    // both.
    void Wire(DataManager& dm) {
        dm.gameDataDefault = &gameDefault;
        dm.gameDataCurrent = &gameCurrent;
        dm.playerDataDefault = &playerDefault;
        dm.playerDataCurrent = &playerCurrent;
        dm.farmDataDefault = &farmDefault;
        dm.farmDataCurrent = &farmCurrent;
        dm.otherFarmDataDefault = {&otherDefault};
        dm.otherFarmDataCurrent = {&otherCurrent};
        dm.bmDataDefault = &bmDefault;
        dm.bmDataCurrent = &bmCurrent;
        dm.mrDataDefault = &mrDefault;
        dm.mrDataCurrent = &mrCurrent;
        dm.RessourcesDataDefault = &resDefault;
        dm.RessourcesDataCurrent = &resCurrent;
        for (auto& w : weaponsDefault) dm.weaponDataDefault.emplace_back(w.get());
        for (auto& w : weaponsCurrent) dm.weaponDataCurrent.emplace_back(w.get());
        for (auto& r : robotsDefault) dm.robotDataDefault.emplace_back(r.get());
        for (auto& r : robotsCurrent) dm.robotDataCurrent.emplace_back(r.get());
        for (auto& m : minisDefault) dm.minitRobotDataDefault.emplace_back(m.get());
        for (auto& m : minisCurrent) dm.minitRobotDataCurrent.emplace_back(m.get());
    }

    GameData gameDefault, gameCurrent;
    PlayerData playerDefault, playerCurrent;
    FarmData farmDefault, farmCurrent, otherDefault, otherCurrent;
    BMData bmDefault, bmCurrent;
    MRData mrDefault, mrCurrent;
    RessourcesData resDefault, resCurrent;
    std::vector<std::unique_ptr<Weapon>> weaponsDefault, weaponsCurrent;
    std::vector<std::unique_ptr<Robot>> robotsDefault, robotsCurrent;
    std::vector<std::unique_ptr<MiniRobot>> minisDefault, minisCurrent;
};

// A run of the game: a runtime, one build's assets and the save store object, on a real store file.
struct Session {
    // Installs the store before the manager exists and wires the assets before a frame runs, but
    // does not load. That gap lets a test change the design or the stored keys between
    // construction and Start().
    explicit Session(const fs::path& file, int areaCount = 5, int weaponCount = 3) : build(areaCount, weaponCount) {
        auto store = std::make_unique<engine::PreferenceStore>();
        store->Open(file);
        engine::PreferenceStore::SetInstance(std::move(store));
        dm = runtime.CreateGameObject("DataManager")->AddComponent<DataManager>();
        build.Wire(*dm);
    }
    // Commits whatever the store holds, so keys a test sets directly reach the next Session even
    // without SaveData. It acts on the instance current at that moment, so a Session should end
    // before the next one begins.
    ~Session() { engine::PreferenceStore::Instance().Save(); }
    void Start() { runtime.Step(0.02f); }  // the first frame runs Start, which loads

    engine::Runtime runtime;
    Build build;
    // Created on an object inside runtime, which owns it.
    DataManager* dm = nullptr;
};

class SaveStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep parallel runs apart. Leftovers under the same name
        // are removed before the test starts.
        dir = fs::temp_directory_path() /
              ("scrapbot-gamestate-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        file = dir / "prefs.db";
    }
    void TearDown() override {
        // Swaps in an empty store first, so the one opened on the file is let go before its
        // directory is deleted.
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
        fs::remove_all(dir);
    }
    // Looks up the instance on each call; a reference kept from before a new Session would point
    // at the replaced store.
    engine::PreferenceStore& prefs() { return engine::PreferenceStore::Instance(); }
    fs::path dir, file;
};

TEST_F(SaveStoreTest, ProgressRoundTripsWhileDesignComesFromTheBuild) {
    {
        Session s(file);
        s.Start();
        auto& gd = s.build.gameCurrent;
        gd.areas[1].locked = false;
        gd.areas[2].bossDefeated = true;
        gd.UnlockColor(1);
        gd.levels = {{1}};                              // play never changes it; the design table wins
        s.build.otherCurrent.farmLevelData.currentlvl = 3;
        // Differs from the 100 that Build sets, so finding 225 in the second run proves that it
        // came from the save.
        s.build.bmCurrent.bmLevelData.upgradeCost = 225;
        // Written to the play copy and thus to the save. The second run has to replace it with the
        // design's icon, while the speed on the next line has to survive.
        s.build.weaponsCurrent[1]->weaponData.weaponIcon = "sprite:stale";
        s.build.weaponsCurrent[2]->weaponData.speed = 42;
        gd.currentWeapon = s.build.weaponsCurrent[2].get();
        gd.currentRobot = s.build.robotsCurrent[1].get();
        s.dm->SaveData();
        EXPECT_EQ(prefs().GetInt("WeaponIndex"), 2);
        EXPECT_EQ(prefs().GetInt("RobotIndex"), 1);
    }
    Session s(file);
    // Has to happen before Start, since loading is when the design's icons are taken over.
    s.build.weaponsDefault[1]->weaponData.weaponIcon = "sprite:gun1-new";  // a new build's art
    s.Start();
    const auto& gd = s.build.gameCurrent;
    EXPECT_FALSE(gd.areas[1].locked);
    EXPECT_TRUE(gd.areas[2].bossDefeated);
    EXPECT_TRUE(gd.IsColorUnlocked(1));
    ASSERT_EQ(gd.levels.size(), 3u);
    EXPECT_EQ(gd.levels[2].xpRequired, 900);
    EXPECT_EQ(s.build.otherCurrent.farmLevelData.currentlvl, 3);
    EXPECT_FLOAT_EQ(s.build.bmCurrent.bmLevelData.upgradeCost, 225);
    EXPECT_EQ(s.build.weaponsCurrent[1]->weaponData.weaponIcon, "sprite:gun1-new");
    EXPECT_FLOAT_EQ(s.build.weaponsCurrent[2]->weaponData.speed, 42);
    EXPECT_EQ(gd.currentWeapon.Get(), s.build.weaponsCurrent[2].get());
    EXPECT_EQ(gd.currentRobot.Get(), s.build.robotsCurrent[1].get());
    // Shows that the snapshot itself was read and not set aside.
    EXPECT_FALSE(prefs().HasKey("gameData.unreadable"));
}

TEST_F(SaveStoreTest, SnapshotIsPrettyJsonInDeclaredOrder) {
    Session s(file);
    s.Start();
    s.dm->SaveData();
    const std::string text = prefs().GetString("gameData");
    EXPECT_NE(text.find('\n'), std::string::npos);
    const auto json = engine::Json::parse(text);
    // Collects the names in the order in which they stand in the text. A JSON type that sorted its
    // members would put areas first and fail the comparison.
    std::vector<std::string> names;
    for (const auto& [name, value] : json.items()) names.push_back(name);
    const std::vector<std::string> expected = {"currentWeapon", "currentRobot", "respawnZone", "areas",
                                               "subareas", "selectedColorIndex", "colors", "currentXPAmount",
                                               "currentLevel", "levels", "gameQuality"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(json["respawnZone"].size(), 3u);
    EXPECT_TRUE(json["colors"][0]["color"].contains("a"));
    const auto player = engine::Json::parse(prefs().GetString("playerData"));
    // Enum values are saved as numbers, not as names.
    EXPECT_TRUE(player["playerData"]["damage"]["valueFormulaType"].is_number_integer());
    for (const char* key : {"playerData", "farmData", "bmData", "mrData", "ressourcesData", "otherFarmData0",
                            "weaponData0", "weaponData2", "robotData1", "miniRobotData1"}) {
        EXPECT_TRUE(prefs().HasKey(key)) << key;
    }
    // Three weapons use the keys 0 to 2, so a key 3 would mean one write too many.
    EXPECT_FALSE(prefs().HasKey("weaponData3"));
    EXPECT_TRUE(engine::Json::parse(prefs().GetString("weaponData1")).contains("weaponData"));
}

TEST_F(SaveStoreTest, ThreeSavedAreasGrowToTheFiveOfTheBuild) {
    {
        // The first run knows three areas and unlocks them all, unlike the design, so the unlocked
        // state found later must be the saved one.
        Session s(file, 3);
        s.Start();
        for (auto& a : s.build.gameCurrent.areas) a.locked = false;
        s.dm->SaveData();
    }
    Session s(file, 5);
    // Set only on the design copy and only for an area that the save does not have, so after the
    // load it can have come from nowhere else.
    s.build.gameDefault.areas[4].hasBoss = true;
    s.Start();
    const auto& areas = s.build.gameCurrent.areas;
    ASSERT_EQ(areas.size(), 5u);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(areas[i].locked) << i;
    EXPECT_TRUE(areas[3].locked);
    // Area 3 takes its level from the design: 3 * 2 = 6.
    EXPECT_EQ(areas[3].lvlRequired, 6);
    EXPECT_TRUE(areas[4].locked);
    EXPECT_TRUE(areas[4].hasBoss);
}

TEST_F(SaveStoreTest, EquippedItemsRelinkByStoredIndex) {
    {
        // Saves weapon 1 as equipped, an index that no case expects. Getting 2 or 0 below
        // therefore shows that the stored key decides, not a trace of the earlier choice.
        Session s(file);
        s.Start();
        s.build.gameCurrent.currentWeapon = s.build.weaponsCurrent[1].get();
        s.dm->SaveData();
    }
    struct Case {
        const char* name;
        int weaponIndex;  // -2: key deleted
        int expected;     // index of the Current weapon equipped after load
    } cases[] = {{"stored", 2, 2}, {"deleted", -2, 0}, {"past the end", 7, 0}, {"negative", -1, 0}};
    // With three weapons the valid indexes are 0 to 2. The stored 2 is used as it is; a missing
    // key, 7 and -1 fall back to weapon 0.
    for (const auto& c : cases) {
        Session s(file);
        if (c.weaponIndex == -2) prefs().DeleteKey("WeaponIndex");
        else prefs().SetInt("WeaponIndex", c.weaponIndex);
        engine::LogCapture log;
        s.Start();
        EXPECT_EQ(s.build.gameCurrent.currentWeapon.Get(), s.build.weaponsCurrent[c.expected].get()) << c.name;
        // A missing key is accepted silently; only an index outside the list is logged by its key
        // name.
        EXPECT_EQ(log.Contains("WeaponIndex"), c.weaponIndex == 7 || c.weaponIndex == -1) << c.name;
    }
}

TEST_F(SaveStoreTest, PausesAndAutosaveWriteOnFrameTime) {
    Session s(file);
    s.Start();
    engine::LogCapture log;
    // Ten frames of 0.2 s plus the 0.02 s start frame make 2.02 s, still short of the 5 s at which
    // an autosave is due.
    s.runtime.Run(10, 0.2f);
    EXPECT_EQ(log.Count("Game Saving"), 0);
    EXPECT_NEAR(s.dm->timeBetweenSaves, 2.02f, 1e-4f);
    // The second round shows that a later pause saves again and resets the timer again.
    for (int i = 0; i < 2; ++i) {
        s.runtime.SetApplicationPaused(true);
        s.runtime.Step(0.2f);
        EXPECT_EQ(log.Count("Game Saving"), i + 1);
        EXPECT_NEAR(s.dm->timeBetweenSaves, 0.2f, 1e-4f);  // reset by the pause, then this frame
        s.runtime.SetApplicationPaused(false);
        s.runtime.Step(0.2f);
        EXPECT_EQ(log.Count("Game Saving"), i + 1);  // resuming writes nothing
    }
    log.Clear();
    // The last pause and resume left 0.4 s on the timer. These 25 frames add 5 s and bring it to
    // 5.4 s, which passes the limit once and is far from a second save.
    s.runtime.Run(25, 0.2f);                 // reaches 5 s of frame time once
    EXPECT_EQ(log.Count("Game Saving"), 1);
}

TEST_F(SaveStoreTest, SavingNeverTouchesBalances) {
    {
        Session s(file);
        s.Start();
        // Adding to a balance has to update its own key, resourceAmountgems. The two additions
        // make 12 + 5 = 17, and a save that added the amount once more would show a larger number.
        s.build.resCurrent.AddRessources(ResourceType::gems, 12);
        s.dm->SaveData();
        s.build.resCurrent.AddRessources(ResourceType::gems, 5);
        s.dm->SaveData();
        EXPECT_EQ(prefs().GetFloat("resourceAmountgems"), 17);
    }
    Session s(file);
    // Without the snapshot, the 17 found after loading can only come from the balance key.
    prefs().DeleteKey("ressourcesData");
    s.Start();
    EXPECT_EQ(s.build.resCurrent.AvailableAmount(ResourceType::gems), 17);
    s.dm->SaveData();
    EXPECT_EQ(prefs().GetFloat("resourceAmountgems"), 17);
}

// A damaged snapshot is set aside once; the asset plays from the design and saves again, so
// progress made after the damage survives the next start.
TEST_F(SaveStoreTest, UnreadableSnapshotIsSetAsideAndTheAssetSavesAgain) {
    {
        Session s(file);
        s.Start();
        s.dm->SaveData();
    }
    // Text that breaks off in the middle. The 500 spaces put the marker far from the start, so the
    // check on the log below fails if the whole text is printed with the error.
    const std::string broken = "{\"areas\": [ {\"locked\": false, " + std::string(500, ' ') + "SECRET-TAIL";
    // A wrong type late in the text must not let the members before it through.
    std::string wrongType;
    {
        Session s(file);
        auto json = engine::Json::parse(prefs().GetString("playerData"));
        // A valid change placed ahead of the faulty member. Seeing 20 and not 99 after the load
        // shows that nothing of a refused snapshot was applied.
        json["playerData"]["damage"]["maxlvl"] = 99;
        json["playerData"]["shieldRegeneration"]["maxlvl"] = "lots";
        wrongType = json.dump(4);
        // No frame runs in this Session, so nothing loads or overwrites the two texts; its
        // destructor commits them for the next run.
        prefs().SetString("gameData", broken);
        prefs().SetString("playerData", wrongType);
    }
    {
        Session s(file);
        engine::LogCapture log;
        s.Start();
        EXPECT_TRUE(s.build.gameCurrent.areas[1].locked);
        EXPECT_EQ(s.build.playerCurrent.playerData.damage.maxlvl, 20);
        EXPECT_TRUE(log.Contains("\"gameData\""));
        EXPECT_TRUE(log.Contains("\"gameData.unreadable\""));
        EXPECT_TRUE(log.Contains("shieldRegeneration.maxlvl"));
        EXPECT_FALSE(log.Contains("SECRET-TAIL"));
        s.build.gameCurrent.areas[1].locked = false;  // an area opened in play
        // 260 frames of 0.02 s are 5.2 s, which passes the 5 s limit once.
        s.runtime.Run(260, 0.02f);                    // one autosave
    }
    Session s(file);
    engine::LogCapture log;
    s.Start();
    // The unlocked area proves that the autosave replaced the damaged snapshot with a readable
    // one.
    EXPECT_FALSE(s.build.gameCurrent.areas[1].locked);
    EXPECT_FALSE(log.Contains("could not be read"));
    // The texts set aside must equal the damaged ones exactly, so neither the autosave nor the
    // second start may have touched them.
    EXPECT_EQ(prefs().GetString("gameData.unreadable"), broken);
    EXPECT_EQ(prefs().GetString("playerData.unreadable"), wrongType);
}

// Past the sanity cap a list makes its snapshot unreadable; longer than the design but under the cap
// it stays as loaded. A NaN or infinity keeps the field's design value.
TEST_F(SaveStoreTest, SavedListsAreCappedAndNonFiniteValuesKeepTheDesign) {
    {
        Session s(file);
        s.Start();
        s.dm->SaveData();
    }
    struct Case {
        const char* name;
        size_t subareas;  // entries in the saved list
        bool readable;
    } cases[] = {{"under the cap", 7, true}, {"at the cap", DataManager::maxSavedListLength, true},
                 {"past the cap", DataManager::maxSavedListLength + 1, false}};
    // Each round works on the file the round before left behind. It therefore rewrites the list
    // and removes the set-aside key, so that an earlier result cannot decide this one.
    for (const Case& c : cases) {
        Session s(file);
        auto json = engine::Json::parse(prefs().GetString("gameData"));
        json["subareas"] = engine::Json::array();
        for (size_t i = 0; i < c.subareas; ++i) json["subareas"].push_back({{"locked", false}});
        // Area 0 is locked in the design, so finding it unlocked tells that the snapshot was used.
        json["areas"][0]["locked"] = false;
        prefs().SetString("gameData", json.dump());
        prefs().DeleteKey("gameData.unreadable");
        s.Start();
        const auto& gd = s.build.gameCurrent;
        // Seven saved entries stay seven although the design has two; past the cap the design's
        // two are back.
        EXPECT_EQ(gd.subareas.size(), c.readable ? c.subareas : 2u) << c.name;
        EXPECT_EQ(gd.areas[0].locked, !c.readable) << c.name;
        EXPECT_EQ(prefs().HasKey("gameData.unreadable"), !c.readable) << c.name;
    }

    Session s(file);
    auto json = engine::Json::parse(prefs().GetString("bmData"));
    auto& level = json["bmLevelData"];
    level["upgradeCost"] = "NaN";
    level["currentlvl"] = 4;
    // An infinity inside a list must not get the snapshot set aside either, as the last check of
    // this test confirms.
    json["bmUpgradeData"].begin().value()["valueMultiplier"] = {"Infinity", 0.5};
    prefs().SetString("bmData", json.dump());
    auto robot = engine::Json::parse(prefs().GetString("robotData0"));
    // A double can hold 1e39, but the largest float is about 3.4e38, so the value becomes infinite
    // only when it is narrowed.
    robot["robotData"]["robotHeight"] = 1e39;  // infinite as a float
    robot["robotData"]["sixLegs"] = true;
    prefs().SetString("robotData0", robot.dump());
    // Set on the play copy before the load. A refused value leaves the field as it was, so 3 must
    // still be there afterwards, while sixLegs from the same snapshot is taken over.
    s.build.robotsCurrent[0]->robotData.robotHeight = 3;
    engine::LogCapture log;
    s.Start();
    EXPECT_FLOAT_EQ(s.build.bmCurrent.bmLevelData.upgradeCost, 100);
    EXPECT_EQ(s.build.bmCurrent.bmLevelData.currentlvl, 4);  // the rest of the snapshot loads
    EXPECT_FLOAT_EQ(s.build.robotsCurrent[0]->robotData.robotHeight, 3);
    EXPECT_TRUE(s.build.robotsCurrent[0]->robotData.sixLegs);
    EXPECT_TRUE(log.Contains("bmLevelData.upgradeCost"));
    EXPECT_TRUE(log.Contains("robotData.robotHeight"));
    EXPECT_FALSE(prefs().HasKey("bmData.unreadable"));
}

// A process killed after an autosave keeps what that autosave wrote.
TEST_F(SaveStoreTest, KillAfterAutosaveKeepsItsProgress) {
    // The child uses the pipe to say that its autosave is done, so the parent does not have to
    // guess with a delay.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        engine::Log::SetQuiet(true);
        Session s(file);
        s.Start();
        s.build.gameCurrent.areas[3].locked = false;
        s.build.otherCurrent.farmLevelData.currentlvl = 6;
        // 255 frames of 0.02 s are 5.1 s. The byte is sent only after they have run, so the kill
        // cannot come before the save.
        s.runtime.Run(255, 0.02f);  // past the 5 s autosave
        [[maybe_unused]] const auto n = ::write(fds[1], "x", 1);
        // Waits forever so that the Session destructor, which would save the store as well, does
        // not run. What the parent finds later was written by the autosave.
        for (;;) ::pause();
    }
    ::close(fds[1]);
    char byte = 0;
    // The parent has closed its own write end. If the child died early, the read would return 0
    // and fail the test instead of blocking forever.
    ASSERT_EQ(::read(fds[0], &byte, 1), 1);
    ::close(fds[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Confirms that the child ended by a signal and not by a normal exit, which could have run
    // more code.
    ASSERT_TRUE(WIFSIGNALED(status));

    Session s(file);
    s.Start();
    EXPECT_FALSE(s.build.gameCurrent.areas[3].locked);
    EXPECT_EQ(s.build.otherCurrent.farmLevelData.currentlvl, 6);
}

// Every save reaches the disk, and writes only the snapshots that changed since the last one.
TEST_F(SaveStoreTest, SavesCommitOnlyChangedSnapshots) {
    Session s(file);
    s.Start();
    s.dm->SaveData();
    EXPECT_FALSE(prefs().HasPendingChanges());
    engine::LogCapture log;
    // Applies a change, saves, and returns the row count that the store reports through its hook;
    // it stays 0 if the hook is not called. The hook refers to the local count, so it has to be
    // removed before the lambda returns.
    auto rows = [&](auto change) {
        size_t count = 0;
        prefs().SetSaveRowHook([&count](size_t n) { count = n; });
        change();
        s.dm->SaveData();
        prefs().SetSaveRowHook({});
        EXPECT_FALSE(prefs().HasPendingChanges());
        return count;
    };
    // With no change, a save writes no rows at all. Each of the changes that follow touches one
    // snapshot and must cost exactly one row.
    EXPECT_EQ(rows([] {}), 0u);
    EXPECT_EQ(rows([&] { s.build.gameCurrent.subareas[1].locked = false; }), 1u);
    EXPECT_EQ(rows([&] { s.build.weaponsCurrent[2]->weaponData.unlock.requiredResources[0].amount = 5; }), 1u);
    EXPECT_EQ(rows([&] { prefs().DeleteKey("farmData"); }), 1u);  // a key gone from the store is written again
    // Four calls of rows give four messages, so the log line appears even when nothing had to be
    // written. The first save ran before the capture began.
    EXPECT_EQ(log.Count("Game Saving"), 4);
    EXPECT_EQ(log.Count("Saved Equipped Weapon of index : 0 named : weapon0"), 4);
    EXPECT_EQ(log.Count("Saved Equipped Robot of index : 0 named : robot0"), 4);

    // A second store opened on the same file sees only what reached the disk, not what the running
    // store holds in memory.
    engine::PreferenceStore reopened;
    ASSERT_TRUE(reopened.Open(file));
    EXPECT_FALSE(engine::Json::parse(reopened.GetString("gameData"))["subareas"][1]["locked"].get<bool>());
    EXPECT_TRUE(reopened.HasKey("farmData"));
}

TEST_F(SaveStoreTest, ASnapshotNestedPastTheCapIsUnreadableNotACrash) {
    {
        Session s(file);
        // 100000 nested arrays, far more than the 256 levels named in the message; unlimited
        // recursion over them could exhaust the stack. The Session destructor writes the text out.
        prefs().SetString("gameData", "{\"areas\": " + std::string(100000, '[') + std::string(100000, ']') + "}");
    }
    Session s(file);
    engine::LogCapture log;
    s.Start();
    // Locked as in the design, so the run goes on without the snapshot.
    EXPECT_TRUE(s.build.gameCurrent.areas[0].locked);
    EXPECT_TRUE(log.Contains("nested deeper than 256 levels"));
}

TEST_F(SaveStoreTest, ResetsCopyDesignContentAndLeaveCounters) {
    Session s(file);
    s.Start();
    auto& gd = s.build.gameCurrent;
    gd.areas[0].locked = false;
    gd.currentWeapon = s.build.weaponsCurrent[2].get();
    s.build.weaponsCurrent[1]->weaponData.speed = 9;
    s.build.resCurrent.gems.amount = 55;
    // Both markets get a table that differs from the design, because the two resets are expected
    // to treat it differently.
    s.build.bmCurrent.maxLvl = {1};
    s.build.mrCurrent.maxLvl = {2};
    // Counters kept under their own keys in the store, outside the asset snapshots. The reset must
    // change the assets and leave these alone.
    prefs().SetInt("CurrentLevel", 4);
    prefs().SetFloat("resourceAmountgems", 3);
    s.dm->ResetData();
    EXPECT_TRUE(gd.areas[0].locked);
    // The design's link points at a Default weapon. Copied as it is, it would leave the play state
    // using the design object, so it has to be mapped to the Current weapon at the same index.
    EXPECT_EQ(gd.currentWeapon.Get(), s.build.weaponsCurrent[0].get());  // the Current counterpart
    EXPECT_FLOAT_EQ(s.build.weaponsCurrent[1]->weaponData.speed, 0);
    EXPECT_EQ(s.build.resCurrent.gems.amount, 0);
    EXPECT_EQ(s.build.bmCurrent.maxLvl, s.build.bmDefault.maxLvl);
    EXPECT_EQ(s.build.mrCurrent.maxLvl, std::vector<int>{2});  // the mini-robot reset keeps its table
    EXPECT_EQ(prefs().GetInt("CurrentLevel"), 4);
    // The amount field on the asset is back to 0 while the stored balance keeps its 3; the two are
    // separate.
    EXPECT_EQ(prefs().GetFloat("resourceAmountgems"), 3);
}

TEST_F(SaveStoreTest, SingletonSurvivesSceneLoadsAndHapticsSwitch) {
    Session s(file);
    EXPECT_EQ(DataManager::Instance(), s.dm);
    auto* second = s.runtime.CreateGameObject("Other")->AddComponent<DataManager>();
    EXPECT_EQ(DataManager::Instance(), second);  // the newest wins

    // This singleton works the other way round from DataManager: the first one stays, and the
    // duplicate is gone after the next frame.
    auto* storage = s.runtime.CreateGameObject("Storage")->AddComponent<StorageManager>();
    auto* duplicate = s.runtime.CreateGameObject("Storage2")->AddComponent<StorageManager>();
    EXPECT_EQ(StorageManager::Instance(), storage);
    // A handle can be asked whether its object still exists, which a raw pointer to the destroyed
    // duplicate could not answer.
    engine::Handle<StorageManager> dupHandle(duplicate);
    s.runtime.Step(0.02f);
    EXPECT_FALSE(dupHandle);
    // Haptics count as on while nothing is stored.
    EXPECT_TRUE(storage->HapticsOn());
    storage->SetHapticsOn(false);
    EXPECT_EQ(prefs().GetInt("_HapticsOn"), 0);
    EXPECT_FALSE(storage->HapticsOn());
    // The 3 reads as off, so the stored number is not simply tested for being non-zero.
    prefs().SetInt("_HapticsOn", 3);
    EXPECT_FALSE(storage->HapticsOn());
}

}  // namespace

#include "engine/content/AssetDatabase.h"
#include "engine/core/SceneManager.h"
#include "game/state/StateRegistration.h"

namespace {

// The game's own wiring: a save store with empty slots takes its assets from the content.
TEST_F(SaveStoreTest, WiresItselfFromTheContentAndSurvivesSceneLoads) {
    RegisterContentTypes();
    engine::AssetDatabase db;
    ASSERT_TRUE(db.Load(SCRAPBOT_CONTENT));
    // The database stays owned by this test. The inner block ends the runtime before the pointer
    // is cleared and the database goes away.
    engine::AssetDatabase::SetMain(&db);
    auto store = std::make_unique<engine::PreferenceStore>();
    store->Open(file);
    engine::PreferenceStore::SetInstance(std::move(store));
    {
        engine::Runtime runtime;
        auto* dm = runtime.CreateGameObject("DataManager")->AddComponent<DataManager>();
        // The first frame fills the empty slots and then loads, so the lists can be inspected from
        // here on.
        runtime.Step(0.02f);
        ASSERT_EQ(dm->weaponDataCurrent.size(), 10u);
        for (size_t i = 0; i < dm->weaponDataCurrent.size(); ++i) {
            // The saved WeaponIndex is matched against positions in this list, so each weapon must
            // sit at its own weaponIndex.
            EXPECT_EQ(dm->weaponDataCurrent[i]->weaponData.weaponIndex, static_cast<int>(i));
            EXPECT_TRUE(dm->weaponDataDefault[i]->isDefaultCopy);
        }
        EXPECT_TRUE(dm->gameDataDefault->isDefaultCopy);
        EXPECT_FALSE(dm->gameDataCurrent->isDefaultCopy);
        // The main farm has its own slot, so the three farms of the content leave two here.
        EXPECT_EQ(dm->otherFarmDataCurrent.size(), 2u);
        dm->gameDataCurrent->areas[3].locked = false;
        dm->gameDataCurrent->currentWeapon = dm->weaponDataCurrent[4];
        dm->SaveData();
        EXPECT_TRUE(dm->gameDataDefault->areas[3].locked);  // the design copy is never written

        engine::Handle<DataManager> handle(dm);
        // Clears the scene and runs one more frame, so that a destruction put off to the frame's
        // end would also show.
        runtime.DestroySceneObjects();
        runtime.Step(0.02f);
        EXPECT_TRUE(handle);  // marked to survive scene loads
    }
    engine::AssetDatabase::SetMain(nullptr);
    EXPECT_EQ(prefs().GetInt("WeaponIndex"), 4);
    EXPECT_TRUE(prefs().HasKey("weaponData9"));
    EXPECT_TRUE(prefs().HasKey("otherFarmData1"));
}

}  // namespace

namespace {

// Sets every member called `name`, at any depth, to `value`.
void SetEverywhere(engine::Json& json, const std::string& name, const engine::Json& value) {
    // A matching member is replaced as a whole and not searched further; other objects and arrays
    // are searched in turn, and plain values end the search. With the name "icon", both icons in
    // {"a": {"icon": "x"}, "b": [{"icon": "y"}]} change. A name that does not occur changes
    // nothing and is not reported.
    if (json.is_object()) {
        for (auto& [member, child] : json.items()) {
            if (member == name) child = value;
            else SetEverywhere(child, name, value);
        }
    } else if (json.is_array()) {
        for (auto& child : json) SetEverywhere(child, name, value);
    }
}

// Compares position by position, so both lists need the same order and designs must be at least as
// long as currents. Two empty lists count as the same.
template <class A, class B>
bool SameIcons(const A& currents, const B& designs) {
    for (size_t i = 0; i < currents.size(); ++i)
        if (currents[i]->icon != designs[i]->icon) return false;
    return true;
}

// An older save holds stale design values; loading takes them from the build. Each case stales one
// kind in a real save of the real content and fails when its repair is left out.
TEST_F(SaveStoreTest, LoadRepairsDesignValuesOfARealSave) {
    // The first block plays one frame on the real content and saves, which gives each case below a
    // complete save to start from.
    RegisterContentTypes();
    {
        engine::AssetDatabase db;
        ASSERT_TRUE(db.Load(SCRAPBOT_CONTENT));
        engine::AssetDatabase::SetMain(&db);
        auto store = std::make_unique<engine::PreferenceStore>();
        ASSERT_TRUE(store->Open(file));
        engine::PreferenceStore::SetInstance(std::move(store));
        engine::Runtime runtime;
        auto* dm = runtime.CreateGameObject("DataManager")->AddComponent<DataManager>();
        runtime.Step(0.02f);
        dm->SaveData();
        engine::AssetDatabase::SetMain(nullptr);
    }
    const engine::Json stale = "sprite:stale";
    // One kind of stale value: age edits the parsed snapshot stored under key, and repaired tells
    // after a load whether the design values are back. The name appears in the failure message.
    struct Case {
        const char* name;
        std::string key;
        std::function<void(engine::Json&)> age;
        std::function<bool(const DataManager&)> repaired;
    };
    const Case cases[] = {
        {"black-market step values", "bmData",
         [](engine::Json& j) { SetEverywhere(j["bmUpgradeData"], "valueMultiplier", {9.5, 9.5}); },
         [](const DataManager& d) {
             const auto c = d.bmDataCurrent->bmUpgradeData.All(), k = d.bmDataDefault->bmUpgradeData.All();
             for (size_t i = 0; i < c.size(); ++i)
                 if (c[i]->valueMultiplier != k[i]->valueMultiplier) return false;
             return true;
         }},
        {"black-market icons", "bmData", [&](engine::Json& j) { SetEverywhere(j, "icon", stale); },
         [](const DataManager& d) {
             return SameIcons(d.bmDataCurrent->bmUpgradeData.All(), d.bmDataDefault->bmUpgradeData.All()) &&
                    d.bmDataCurrent->bmLevelData.icon == d.bmDataDefault->bmLevelData.icon;
         }},
        {"black-market level caps", "bmData", [](engine::Json& j) { j["maxLvl"] = {1}; },
         [](const DataManager& d) { return d.bmDataCurrent->maxLvl == d.bmDataDefault->maxLvl; }},
        {"mini-robot market step values", "mrData",
         [](engine::Json& j) { SetEverywhere(j["mrUpgradeData"], "valueMultiplier", {9.5, 9.5}); },
         [](const DataManager& d) {
             const auto c = d.mrDataCurrent->mrUpgradeData.All(), k = d.mrDataDefault->mrUpgradeData.All();
             for (size_t i = 0; i < c.size(); ++i)
                 if (c[i]->valueMultiplier != k[i]->valueMultiplier) return false;
             return true;
         }},
        {"mini-robot market icons", "mrData", [&](engine::Json& j) { SetEverywhere(j, "icon", stale); },
         [](const DataManager& d) {
             return SameIcons(d.mrDataCurrent->mrUpgradeData.All(), d.mrDataDefault->mrUpgradeData.All()) &&
                    d.mrDataCurrent->mrLevelData.icon == d.mrDataDefault->mrLevelData.icon;
         }},
        {"mini-robot market level caps", "mrData", [](engine::Json& j) { j["maxLvl"] = {1}; },
         [](const DataManager& d) { return d.mrDataCurrent->maxLvl == d.mrDataDefault->maxLvl; }},
        {"resource icons", "ressourcesData", [&](engine::Json& j) { SetEverywhere(j, "icon", stale); },
         [](const DataManager& d) {
             for (int i = 0; i < ResourceTypeCount; ++i) {
                 const auto t = static_cast<ResourceType>(i);
                 if (d.RessourcesDataCurrent->Slot(t)->icon != d.RessourcesDataDefault->Slot(t)->icon) return false;
             }
             return true;
         }},
        {"upgrade icons", "playerData", [&](engine::Json& j) { SetEverywhere(j, "icon", stale); },
         [](const DataManager& d) {
             std::vector<std::string> icons;
             // Collects the design's icons in ForEach order, which the second walk follows with a
             // running index.
             d.playerDataDefault->playerData.ForEach([&](const UpgradeProperty& p) { icons.push_back(p.icon); });
             size_t i = 0;
             bool same = true;
             d.playerDataCurrent->playerData.ForEach([&](const UpgradeProperty& p) { same &= p.icon == icons[i++]; });
             // The count makes sure that nine upgrades were really compared; a walk that visited
             // none would otherwise pass.
             return same && i == 9;
         }},
        {"main farm icons", "farmData", [&](engine::Json& j) { SetEverywhere(j, "icon", stale); },
         [](const DataManager& d) {
             const FarmData &c = *d.farmDataCurrent, &k = *d.farmDataDefault;
             return c.farmUpgradeData.income.icon == k.farmUpgradeData.income.icon &&
                    c.farmUpgradeData.capacity.icon == k.farmUpgradeData.capacity.icon &&
                    c.farmLevelData.icon == k.farmLevelData.icon;
         }},
        {"other farm icons", "otherFarmData1", [&](engine::Json& j) { SetEverywhere(j, "icon", stale); },
         [](const DataManager& d) {
             const FarmData &c = *d.otherFarmDataCurrent[1], &k = *d.otherFarmDataDefault[1];
             return c.farmUpgradeData.income.icon == k.farmUpgradeData.income.icon &&
                    c.farmUpgradeData.capacity.icon == k.farmUpgradeData.capacity.icon &&
                    c.farmLevelData.icon == k.farmLevelData.icon;
         }},
        {"areas and sub-areas added to the design", "gameData",
         [](engine::Json& j) {
             // Cuts the save to one sub-area, opened in play, and drops the last area, as if the
             // design had gained entries since.
             j["subareas"] = {{{"locked", false}}};
             j["areas"].erase(j["areas"].size() - 1);
         },
         [](const DataManager& d) {
             const GameData &c = *d.gameDataCurrent, &k = *d.gameDataDefault;
             // The first sub-area must keep its saved unlocked state, and the others must match
             // the design. Fewer than two would mean that there was nothing to add, so that fails
             // as well.
             if (c.subareas.size() != k.subareas.size() || c.subareas.size() < 2 || c.subareas[0].locked) return false;
             for (size_t i = 1; i < c.subareas.size(); ++i)
                 if (c.subareas[i].locked != k.subareas[i].locked) return false;
             return c.areas.size() == k.areas.size() && c.areas.back().lvlRequired == k.areas.back().lvlRequired;
         }},
        {"experience table", "gameData", [](engine::Json& j) { j["levels"] = {{{"xpRequired", 1}}}; },
         [](const DataManager& d) {
             // Comparing the serialized tables covers each saved field of each level at once.
             return engine::ToJson(d.gameDataCurrent->levels) == engine::ToJson(d.gameDataDefault->levels);
         }},
        {"weapon icons", "weaponData3",
         [&](engine::Json& j) {
             // A weapon carries its own icon and one for each unlock price, under different names,
             // so both are made stale.
             SetEverywhere(j, "weaponIcon", stale);
             SetEverywhere(j, "icon", stale);
         },
         [](const DataManager& d) {
             const WeaponData &c = d.weaponDataCurrent[3]->weaponData, &k = d.weaponDataDefault[3]->weaponData;
             // The check for an empty list has to come before the access to its first entry.
             return c.weaponIcon == k.weaponIcon && !c.unlock.requiredResources.empty() &&
                    c.unlock.requiredResources[0].icon == k.unlock.requiredResources[0].icon;
         }},
    };
    for (const Case& c : cases) {
        engine::AssetDatabase db;  // fresh Current copies, as at a start
        ASSERT_TRUE(db.Load(SCRAPBOT_CONTENT));
        engine::AssetDatabase::SetMain(&db);
        auto store = std::make_unique<engine::PreferenceStore>();
        ASSERT_TRUE(store->Open(file));
        // Each case reads the snapshot from the file, and its edit stays in this store's memory,
        // so one case's stale values do not carry over into the next.
        auto json = engine::Json::parse(store->GetString(c.key));
        c.age(json);
        store->SetString(c.key, json.dump(4));
        engine::PreferenceStore::SetInstance(std::move(store));  // the aged text is not committed
        {
            engine::Runtime runtime;
            auto* dm = runtime.CreateGameObject("DataManager")->AddComponent<DataManager>();
            // One frame is enough to load, and its 0.02 s is far below the autosave limit.
            runtime.Step(0.02f);
            EXPECT_TRUE(c.repaired(*dm)) << c.name;
        }
        engine::AssetDatabase::SetMain(nullptr);
    }
}

}  // namespace
