/*
 * Exercises the mission chains end to end: reports and wallet additions raise a chain's progress,
 * and a claim or an earned skip pays the reward and moves the chain to its next mission. Wallet
 * amounts, chain data and the preference store live outside the runtime, so a second Start acts as
 * a restart on kept state. Tests write their keys first, then call Start, then drive the manager
 * and read back stored numbers, HUD lines, recorded events and haptics. The id list and the
 * content check are tested without a scene.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Graphic.h"
#include "game/RegisterGame.h"
#include "game/play/RatAi.h"
#include "game/state/GameData.h"
#include "game/state/GameManager.h"
#include "game/state/ResourcesManager.h"
#include "game/state/RessourcesData.h"
#include "game/state/services/DesignEvents.h"
#include "game/state/services/HapticManager.h"
#include "game/world/MissionIds.h"
#include "game/world/MissionManager.h"

namespace world_test {
namespace {

using RT = ResourceType;

// Key and text are filled in, so a validation case fails just for the field it spoils. The default
// reward of 10 gems is the "+ 10" that the claim and skip tests expect.
Mission Goal(std::string id, int goal, int reward = 10, RT kind = RT::gems) {
    Mission m;
    m.id = std::move(id);
    m.key = "MISSION_KEY";
    m.missionText = "do it";
    m.amountMissionRequired = goal;
    m.amountReward = reward;
    m.rewardType = kind;
    return m;
}

// A manager with one HUD line per chain, the giver's menu box on its own canvas, and a wallet.
class Missions : public ::testing::Test {
protected:
    // Runs once, before the first fixture of the suite is set up, so the tests can rely on the
    // game types being registered.
    static void SetUpTestSuite() {
        engine::Log::SetQuiet(true);
        RegisterGameTypes();
    }

    void SetUp() override {
        // A new store per test keeps keys from leaking between tests. Start leaves it alone, which
        // is what lets a test prepare keys beforehand and restart on them.
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
        // The prefix also matches the "MissionFinishedByIndex" ids, so one completion leaves three
        // entries. The lambda captures this fixture, so TearDown has to replace it before the
        // fixture goes.
        DesignEvents::SetSink([this](const std::string& id, const hoplark::HLFields*, float value) {
            if (id.starts_with("MissionFinished")) events.push_back(id + "=" + std::to_string(static_cast<int>(value)));
        });
        HapticManager::SetOutput({});
        // Successes counts the whole recording, so what an earlier test played must be dropped
        // here.
        HapticManager::ClearRecorded();
        for (int i = 0; i < ResourceTypeCount; ++i) resources.Slot(static_cast<RT>(i))->type = static_cast<RT>(i);
        // Positions matter to the tests: "nextzone1" must stay at index 2 with "15mines" and its
        // goal of 3 right after it, and "level3" must stay the last mission of chain 1.
        chains.Missions = {{{Goal("ratbase15", 2), Goal("collect50gems", 50, 5, RT::money), Goal("nextzone1", 1),
                             Goal("15mines", 3)}},
                           {{Goal("rat15melee2", 1), Goal("level3", 1)}}};
    }
    void TearDown() override {
        // The runtime goes first, while the wallet data, game data and chains that its components
        // point to still exist.
        rt.reset();
        DesignEvents::SetSink({});
        HapticManager::UseGamepadRumble();
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
    }

    engine::PreferenceStore& prefs() { return engine::PreferenceStore::Instance(); }

    // The object is still being built when it is returned: the caller adds components, fills their
    // fields and then calls EndBuild.
    engine::GameObject* Make(const std::string& name, engine::Transform* parent = nullptr) {
        return rt->CreateGameObjectForBuild(name, parent);
    }
    engine::Text* MakeText(const std::string& name, engine::Transform* parent) {
        engine::GameObject* go = Make(name, parent);
        auto* text = go->AddComponent<engine::Text>();
        go->EndBuild();
        return text;
    }

    // Builds the scene and runs its starts: a fresh game on the kept preference store.
    void Start() {
        // From here the old wallet, manager and line pointers dangle until they are reassigned
        // below, so a test must not keep its own copies across a second Start.
        rt.reset();
        rt = std::make_unique<engine::Runtime>();
        engine::GameObject* walletGo = Make("Wallet");
        wallet = walletGo->AddComponent<ResourcesManager>();
        // The wallet works on the fixture's data, so amounts carry over a restart; nothing in
        // Start resets them.
        wallet->data = &resources;
        walletGo->EndBuild();
        engine::GameObject* hubGo = Make("GameManager");
        hubGo->AddComponent<GameManager>()->gameData = &gameData;
        hubGo->EndBuild();

        engine::GameObject* go = Make("Missions");
        manager = go->AddComponent<MissionManager>();
        manager->Missions = &chains;
        engine::GameObject* button = Make("MissionButton");
        button->EndBuild();
        manager->MissionButton = button;
        lines.clear();
        for (int i = 0; i < 2; ++i) {
            engine::GameObject* lineGo = Make("Line" + std::to_string(i), button->transform());
            auto* line = lineGo->AddComponent<MissionObject>();
            // The line's index is its chain's index. The manager's list is filled in the same
            // order, so line i, chain i and the stored keys ending in i belong together.
            line->missionIndex = i;
            line->missionGoal = MakeText("Goal", lineGo->transform());
            line->missionText = MakeText("Text", lineGo->transform());
            engine::GameObject* done = Make("Done", lineGo->transform());
            done->EndBuild();
            line->MissionDone = done;
            lineGo->SetActive(false);
            lineGo->EndBuild();
            lines.push_back(line);
            manager->MissionObject.emplace_back(line);
        }
        engine::GameObject* canvas = Make("MissionMenuCanvas");
        engine::GameObject* box = Make("Box", canvas->transform());
        manager->missionCompletedBoxText = MakeText("BoxText", box->transform());
        // The loop runs over pointers to the manager's fields, so both parts are built alike. The
        // first entry spells out std::pair because bare braces give the compiler no type to
        // deduce.
        for (auto [field, name] : {std::pair{&manager->MissionClaim, "Claim"}, {&manager->MissionNext, "Next"}}) {
            engine::GameObject* part = Make(name, box->transform());
            part->EndBuild();
            *field = part;
        }
        // Box and canvas start switched off, so an active box later in a test was opened by the
        // manager.
        box->SetActive(false);
        box->EndBuild();
        canvas->SetActive(false);
        canvas->EndBuild();
        manager->BoxMissionCompleted = box;
        // The manager's build ends last, once its lines, texts and box are assigned, so the first
        // step finds them in place.
        go->EndBuild();
        rt->Step(0.02f);
    }
    void Run(float seconds) {
        // The time is a sum of floats, so rounding can add one step to the expected number; don't
        // use this for exact frame counts.
        for (float t = 0; t < seconds; t += 0.02f) rt->Step(0.02f);
    }
    // Belongs before Start, as in the tests here, so that the chain is already open when the
    // manager starts.
    void Open(int chain) { prefs().SetInt(MissionObject::UnlockKey(chain), 1); }
    // The fallback of -1 separates a key that was not written from a stored 0: refused reports
    // leave -1, while a claim writes 0.
    int Stored(const std::string& prefix, int chain) { return prefs().GetInt(prefix + std::to_string(chain), -1); }
    std::string GoalText(int chain) const { return std::string(lines[static_cast<size_t>(chain)]->missionGoal->text()); }
    int Successes() const {
        int n = 0;
        for (const auto& played : HapticManager::Recorded()) n += played.type == HapticTypes::Success ? 1 : 0;
        return n;
    }

    RessourcesData resources;
    GameData gameData;
    MissionsData chains;
    std::unique_ptr<engine::Runtime> rt;
    ResourcesManager* wallet = nullptr;
    MissionManager* manager = nullptr;
    std::vector<MissionObject*> lines;
    std::vector<std::string> events;
};

TEST(MissionIdList, NamesEveryIdTheGameSendsAndNothingElse) {
    struct Case {
        const char* id;
        bool sent;
    };
    // Level ids are accepted at 1 and 13 and refused just outside, at 0 and 14. A leading zero, a
    // missing number or trailing text is refused too, and "Shotgun" and "meat10K" show that case
    // counts.
    const Case cases[] = {
        {"ratbase15", true},    {"rat15melee2", true}, {"15mines", true},   {"20barrils", true},
        {"shotgun", true},      {"level1", true},      {"level13", true},   {"level14", false},
        {"level0", false},      {"level07", false},    {"level", false},    {"level3x", false},
        {"ratbase16", false},   {"", false},           {"Shotgun", false},  {"meat10K", false},
    };
    for (const Case& c : cases) EXPECT_EQ(MissionIds::IsSent(c.id), c.sent) << c.id;
    // Every species id the enemies send is in the list.
    for (int s = 0; s < 74; ++s)
        for (std::string_view id : RatAi::MissionIds(static_cast<eRat>(s)))
            EXPECT_TRUE(MissionIds::IsSent(id)) << id;
}

TEST(MissionIdList, ContentCheckRefusesAChainThatCouldNeverAdvance) {
    struct Case {
        const char* name;
        Mission mission;
        const char* error;  // nullptr: accepted
    };
    // Goal fills the key in, so the case without one needs a copy with the key cleared.
    Mission noKey = Goal("20barrils", 1);
    noKey.key.clear();
    const Case cases[] = {
        {"a sent id", Goal("meat500", 500), nullptr},
        {"a level id", Goal("level5", 1), nullptr},
        {"an id nobody sends", Goal("kill15rats", 15), "missions[0].id"},
        {"a level past the table", Goal("level20", 1), "missions[0].id"},
        {"a goal of 0", Goal("20barrils", 0), "amountMissionRequired"},
        {"no text key", noKey, "key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MissionsData data;
        // Data and context are new in each pass, so the error count belongs to this one mission.
        data.Missions = {{{c.mission}}};
        engine::ValidationContext ctx("missions.json");
        data.Validate(ctx);
        if (!c.error) {
            // The text after << is evaluated just when the check fails, so front() is not called
            // on an empty list.
            EXPECT_TRUE(ctx.Errors().empty()) << ctx.Errors().front();
        } else {
            // One spoiled field must give exactly one error; the assertion also stops the test
            // before front() could read an empty list.
            ASSERT_EQ(ctx.Errors().size(), 1u);
            EXPECT_NE(ctx.Errors().front().find(c.error), std::string::npos) << ctx.Errors().front();
        }
    }
    MissionsData empty;
    empty.Missions = {{}};
    engine::ValidationContext ctx("missions.json");
    empty.Validate(ctx);
    EXPECT_EQ(ctx.Errors().size(), 1u) << "a chain without missions";
}

TEST_F(Missions, ReportsCountOnlyForOpenChainsWaitingForThatId) {
    Open(0);
    Start();
    manager->MissionStep("rat15melee2", 1);  // chain 1 waits for it but is closed
    manager->MissionStep("collect50gems", 40);  // chain 0's next mission, not its current one
    // Both reads give -1, not 0: a report that does not apply leaves the store untouched.
    EXPECT_EQ(Stored("MissionCurrGoal", 0), -1);
    EXPECT_EQ(Stored("MissionCurrGoal", 1), -1);
    manager->MissionStep("ratbase15", 1);
    EXPECT_EQ(Stored("MissionCurrGoal", 0), 1);
    EXPECT_EQ(GoalText(0), "1/2");
    EXPECT_FALSE(lines[0]->missionCompleted);

    // An amount past the goal completes it: the store keeps the sum, the line shows the goal.
    manager->MissionStep("ratbase15", 3);
    EXPECT_EQ(Stored("MissionCurrGoal", 0), 4);
    EXPECT_EQ(GoalText(0), "2/2");
    EXPECT_TRUE(lines[0]->missionCompleted);
    EXPECT_TRUE(manager->CheckIfMissionComplet());
    // One completion sends three events in this order: by mission id, by chain index, and by chain
    // and mission index.
    EXPECT_EQ(events, (std::vector<std::string>{"MissionFinished:ratbase15=0", "MissionFinishedByIndex - Index 0=0",
                                                "MissionFinishedByIndex - Index 0 - Mission0=0"}));
}

TEST_F(Missions, TheWalletReportsTheWholeAmountItAdds) {
    struct Case {
        RT kind;
        float amount;
        const char* id;
        int counted;
    };
    // Fractions are cut, not rounded: 12.9 gems count as 12 and 2.7 claws as 2. The same 40 meat
    // serves either meat id, while money adds nothing to a gem goal.
    const Case cases[] = {{RT::gems, 12.9f, "collect50gems", 12}, {RT::meat, 40, "meat500", 40},
                          {RT::meat, 40, "meat10k", 40},        {RT::claws, 2.7f, "claws5", 2},
                          {RT::claws, 2.7f, "claws50", 2},      {RT::money, 9, "collect50gems", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // A goal of 1000 is out of reach for these amounts, so no case completes its mission.
        chains.Missions = {{{Goal(c.id, 1000)}}};
        // Clears the previous case's progress together with the unlock key, so Open has to follow
        // it.
        prefs().DeleteAll();
        Open(0);
        Start();
        wallet->AddRessources(c.kind, c.amount);
        EXPECT_EQ(prefs().GetInt("MissionCurrGoal0", 0), c.counted);
    }
}

TEST_F(Missions, AKillOfAMeleeImproveSpeciesCountsOnceForAChainWaitingForOneOfItsIds) {
    Open(1);
    Start();
    // One kill reports several ids in a row. A stored 1 shows that just the id the chain waits for
    // was counted.
    for (std::string_view id : RatAi::MissionIds(eRat::MeeleeZ1_Improve)) manager->MissionStep(id, 1);
    EXPECT_EQ(Stored("MissionCurrGoal", 1), 1);
    EXPECT_TRUE(lines[1]->missionCompleted);
}

TEST_F(Missions, ACompletionIsReportedOnceUntilItsClaimAlsoAcrossARestart) {
    Open(0);
    Start();
    // This report alone reaches the goal of 2; the next two arrive while the mission waits for its
    // claim.
    manager->MissionStep("ratbase15", 2);
    manager->MissionStep("ratbase15", 1);
    manager->MissionStep("ratbase15", 1);
    EXPECT_EQ(events.size(), 3u) << "later reports of a completed mission send nothing";
    EXPECT_EQ(Successes(), 1);

    Start();  // restart with the mission completed and not claimed
    // Gives a completion that is sent with a delay after the restart time to show up in the counts
    // below.
    Run(0.2f);
    EXPECT_TRUE(lines[0]->missionCompleted) << "shown done again";
    EXPECT_TRUE(lines[0]->MissionDone->activeSelf());
    EXPECT_EQ(events.size(), 3u);
    EXPECT_EQ(Successes(), 1) << "its completion is not sent again";

    manager->EnterSafeZone(0);
    EXPECT_TRUE(manager->BoxMissionCompleted->activeSelf());
    EXPECT_TRUE(manager->MissionClaim->activeSelf()) << "the completed menu";
    // Read right before the claim, because the check is on the difference and not on a fixed
    // total.
    const float gems = resources.AvailableAmount(RT::gems);
    manager->ClaimReward();
    EXPECT_EQ(resources.AvailableAmount(RT::gems), gems + 10);
    EXPECT_EQ(Stored("CurrentMission", 0), 1);
    EXPECT_EQ(Stored("MissionCurrGoal", 0), 0);
    EXPECT_FALSE(lines[0]->missionCompleted);
    EXPECT_TRUE(manager->MissionNext->activeSelf()) << "the next mission is shown";
    EXPECT_FALSE(manager->MissionClaim->activeSelf());
    manager->ClaimReward();
    EXPECT_EQ(Stored("CurrentMission", 0), 1) << "a mission not completed is not claimed twice by the button";
}

TEST_F(Missions, AnEarnedSkipPaysTheMissionAndAFailedOneChangesNothing) {
    Open(0);
    Start();
    // The skip and the claim take no chain argument, so the test enters chain 0's zone before
    // using them.
    manager->EnterSafeZone(0);
    manager->OnSkipMission(false);
    EXPECT_FALSE(manager->MissionClaim->activeSelf());
    manager->ClaimReward();
    EXPECT_EQ(Stored("CurrentMission", 0), -1) << "nothing to claim";
    manager->OnSkipMission(true);
    EXPECT_TRUE(manager->MissionClaim->activeSelf()) << "the completed menu, without the goal";
    const float gems = resources.AvailableAmount(RT::gems);
    manager->ClaimReward();
    EXPECT_EQ(resources.AvailableAmount(RT::gems), gems + 10);
    EXPECT_EQ(Stored("CurrentMission", 0), 1);
}

TEST_F(Missions, ClaimingTheLastMissionStartsTheChainOver) {
    Open(1);
    // Index 1 is the last of chain 1's two missions, so the claim would lead to index 2, past the
    // end, and must wrap to 0.
    prefs().SetInt("CurrentMission1", 1);
    Start();
    manager->MissionStep("level3", 1);
    ASSERT_TRUE(lines[1]->missionCompleted);
    manager->EnterSafeZone(1);
    manager->ClaimReward();
    EXPECT_EQ(Stored("CurrentMission", 1), 0);
    EXPECT_EQ(lines[1]->missionNumber, 0);
    EXPECT_EQ(GoalText(1), "0/1");
}

TEST_F(Missions, TheFirstChainMovesPastTheSubAreaGoalWithoutCarryingItsProgress) {
    gameData.subareas.resize(3);
    gameData.subareas[2].locked = false;
    Open(0);
    prefs().SetInt("CurrentMission0", 2);
    // Progress of 5 is more than the 3 that "15mines" asks for, so carrying it over would complete
    // that mission at once.
    prefs().SetInt("MissionCurrGoal0", 5);
    Start();
    EXPECT_EQ(Stored("CurrentMission", 0), 3);
    EXPECT_EQ(Stored("MissionCurrGoal", 0), 0) << "the next goal starts from nothing";
    EXPECT_FALSE(lines[0]->missionCompleted) << "5 would have completed the next goal of 3";
}

TEST_F(Missions, TheSecondChainCatchesUpOnALevelAlreadyReached) {
    // The four fillers put "level3" at index 4, the position stored below.
    chains.Missions[1].missions = {Goal("level1", 1), Goal("level1", 1), Goal("level1", 1), Goal("level1", 1),
                                   Goal("level3", 1)};
    // Levels are counted from 0 here, so a current level of 2 already satisfies "level3". The
    // completion comes out of Start alone, without a MissionStep.
    gameData.SetCurrentLevel(2);
    Open(1);
    prefs().SetInt("CurrentMission1", 4);
    Start();
    EXPECT_TRUE(lines[1]->missionCompleted);
    EXPECT_EQ(events.front(), "MissionFinished:level3=0");
}

}  // namespace
}  // namespace world_test
