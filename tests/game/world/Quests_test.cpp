/*
 * Checks how quests are drawn, advanced, saved, restored and claimed, and how skill rewards are
 * counted. The fixture holds a runtime with a hub and, after Spawn, one quest manager. Tests
 * either add quests by hand with fixed targets or let the manager draw them, then report progress
 * or let time run. State passes between runs only through the preference store, so Restart saves
 * it, rebuilds the runtime and spawns a new manager with the same templates. Flags and levels read
 * at start-up must therefore be written before Spawn or Restart.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/PreferenceStore.h"
#include "game/state/GameManager.h"
#include "game/state/Prefs.h"
#include "game/state/ResourcesManager.h"
#include "game/state/RessourcesData.h"
#include "game/world/QuestManager.h"

namespace world_test {
namespace {

using QT = Quest::QuestType;
using Reward = QuestManager::eSkillsReward;

// A quest manager with one template per kind (the rat one first) on a fresh engine and save.
class Quests : public ::testing::Test {
protected:
    // Some tests call TearDown and SetUp themselves to get a clean save and runtime for each case,
    // so both must work more than once per test.
    void SetUp() override {
        engine::Log::SetQuiet(true);
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
        rt = std::make_unique<engine::Runtime>();
        engine::GameObject* go = rt->CreateGameObjectForBuild("managers");
        GameManager* hub = go->AddComponent<GameManager>();
        hub->gameData = &game;
        go->EndBuild();
    }

    void TearDown() override {
        rt.reset();
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
    }

    // The template at index i has kind i, and ConfiguringGivesTheKindsTargetRangeRewardAndImage
    // relies on that. Each image name carries its index, so a kept template image can be
    // recognised.
    static std::vector<Quest> Templates() {
        std::vector<Quest> all;
        for (int i = 0; i < Quest::QuestTypeCount; ++i) {
            Quest q;
            q.Type = static_cast<QT>(i);
            q.QuestImage = "sprite:kind" + std::to_string(i);
            all.push_back(q);
        }
        return all;
    }

    QuestManager* Spawn(std::vector<Quest> templates = Templates(), std::vector<Reward> track = {}) {
        engine::GameObject* go = rt->CreateGameObjectForBuild("QuestManager");
        quests = go->AddComponent<QuestManager>();
        quests->AllQuests = std::move(templates);
        quests->rewardsPerLevels = std::move(track);
        go->EndBuild();
        // One step lets the manager start, and load any saved quests, before the test uses it.
        Step();
        return quests;
    }

    // Leaves the scene and builds it again from the save, as a restart does.
    QuestManager* Restart() {
        // Copied before the runtime is replaced, because the manager that owns these lists goes
        // away with it.
        std::vector<Quest> templates = quests->AllQuests;
        std::vector<Reward> track = quests->rewardsPerLevels;
        prefs().Save();
        // Pointers and quest references taken from the old scene must not be used after this line.
        rt = std::make_unique<engine::Runtime>();
        engine::GameObject* go = rt->CreateGameObjectForBuild("managers");
        go->AddComponent<GameManager>()->gameData = &game;
        go->EndBuild();
        return Spawn(std::move(templates), std::move(track));
    }

    // Writes the flag that lets quests be drawn and the quest timer run. Tests set it before Spawn
    // or Restart, so that it is present at start-up.
    static void OwnSkill() { Prefs().SetInt("Skillunlocked", 1); }

    // An active quest of `type` with `target`, as configured, bypassing the random draw.
    Quest& Add(QT type, int target, eRat rat = eRat::Base_Normal) {
        // The list holds shared pointers, so the returned reference stays valid when later calls
        // make the list grow. The saved quest count is not updated here: a test that restarts has
        // to write it itself.
        auto q = std::make_shared<Quest>();
        q->Type = type;
        q->AssociatedRatType = rat;
        q->TargetAmount = target;
        q->IsActive = true;
        quests->ActiveQuests.push_back(q);
        return *q;
    }

    void Step(int frames = 1, float dt = 0.02f) {
        for (int i = 0; i < frames; ++i) rt->Step(dt);
    }
    void RunFor(float seconds) {
        // Steps of 0.1 s keep long waits short: 150 s take about 1500 steps instead of 7500 at the
        // default step.
        const float end = engine::Time::time() + seconds;
        while (engine::Time::time() < end - 1e-4f) rt->Step(0.1f);
    }

    engine::PreferenceStore& prefs() { return engine::PreferenceStore::Instance(); }

    GameData game;
    std::unique_ptr<engine::Runtime> rt;
    QuestManager* quests = nullptr;
};

// Runs one quest with a target of 10 through one report per row and compares progress and
// completion.
TEST_F(Quests, AReportAddsItsWholeAmountToEveryMatchingUnfinishedQuestOnly) {
    struct Case {
        const char* what;
        QT questKind;
        eRat questRat;
        bool active;
        int progress;  // before
        QT reported;
        eRat reportedRat;
        float amount;
        int expected;
        bool completed;
    };
    // Fractions are cut off, so 2.9 adds 2 and 0.9 adds nothing. Progress is not capped at the
    // target: 8 + 50 gives 58. The species matters for kill quests but not for meat. Negative and
    // NaN amounts leave the progress as it was.
    const Case cases[] = {
        {"gems truncate", QT::CollectGems, eRat::Base_Normal, true, 0, QT::CollectGems, eRat::Base_Normal, 2.9f, 2, false},
        {"other kind", QT::CollectGems, eRat::Base_Normal, true, 0, QT::CollectMeat, eRat::Base_Normal, 5, 0, false},
        {"same species", QT::KillRats, eRat::Bomber_Normal, true, 3, QT::KillRats, eRat::Bomber_Normal, 1, 4, false},
        {"other species", QT::KillRats, eRat::Bomber_Normal, true, 3, QT::KillRats, eRat::Base_Normal, 1, 3, false},
        {"species ignored", QT::CollectMeat, eRat::Bomber_Normal, true, 0, QT::CollectMeat, eRat::Base_Normal, 7, 7, false},
        {"reaches target", QT::ExplodeMines, eRat::Base_Normal, true, 9, QT::ExplodeMines, eRat::Base_Normal, 1, 10, true},
        {"passes target", QT::CollectDollar, eRat::Base_Normal, true, 8, QT::CollectDollar, eRat::Base_Normal, 50, 58, true},
        {"not active", QT::CollectGems, eRat::Base_Normal, false, 0, QT::CollectGems, eRat::Base_Normal, 5, 0, false},
        {"under one", QT::CollectGems, eRat::Base_Normal, true, 1, QT::CollectGems, eRat::Base_Normal, 0.9f, 1, false},
        {"negative", QT::CollectGems, eRat::Base_Normal, true, 4, QT::CollectGems, eRat::Base_Normal, -3, 4, false},
        {"not a number", QT::CollectGems, eRat::Base_Normal, true, 4, QT::CollectGems, eRat::Base_Normal, NAN, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets a new save and runtime, so no quest from the row before can receive the
        // report.
        TearDown();
        SetUp();
        Spawn();
        Quest& q = Add(c.questKind, 10, c.questRat);
        // Add makes the quest active with no progress; the row's own values replace that before
        // the report.
        q.IsActive = c.active;
        q.CurrentProgress = c.progress;
        quests->UpdateQuestProgress(c.reported, c.reportedRat, c.amount);
        EXPECT_EQ(q.CurrentProgress, c.expected);
        EXPECT_EQ(q.IsCompleted, c.completed);
    }
}

TEST_F(Quests, ACompletedQuestTakesNoMoreProgressAndIsSavedAtOnce) {
    Spawn();
    Quest& q = Add(QT::CollectScrew, 3);
    Quest& other = Add(QT::CollectMeat, 100);
    // The count tells the next manager how many saved entries to read. Add bypasses it, so without
    // this line the restart below would not find both quests.
    prefs().SetInt(QuestManager::activeCountKey, 2);
    quests->UpdateQuestProgress(QT::CollectScrew, eRat::Base_Normal, 5);
    ASSERT_TRUE(q.IsCompleted);
    EXPECT_FALSE(prefs().HasPendingChanges());  // committed with the completion
    quests->UpdateQuestProgress(QT::CollectScrew, eRat::Base_Normal, 5);
    // The first report took the quest to 5 of 3 and completed it; had the second counted too, this
    // would be 10.
    EXPECT_EQ(q.CurrentProgress, 5);
    quests->UpdateQuestProgress(QT::CollectMeat, eRat::Base_Normal, 40);
    EXPECT_EQ(other.CurrentProgress, 40);
    // Both saved as they progressed; a restart reads them back.
    Restart();
    ASSERT_EQ(quests->ActiveQuests.size(), 2u);
    EXPECT_TRUE(quests->ActiveQuests[0]->IsCompleted);
    EXPECT_EQ(quests->ActiveQuests[0]->CurrentProgress, 5);
    EXPECT_EQ(quests->ActiveQuests[1]->CurrentProgress, 40);
}

// A kill counts for its exact species: of the two shooter variants reported, only one matches the
// quest, so it advances by 1. The gem amount of 12.7 is cut to 12.
TEST_F(Quests, RatKillsAndGemGainsReportThroughTheirShortcuts) {
    Spawn();
    Quest& rats = Add(QT::KillRats, 5, eRat::Shooter_Normal);
    Quest& gems = Add(QT::CollectGems, 50);
    quests->OnRatKilled(eRat::Shooter_Normal);
    quests->OnRatKilled(eRat::Shooter_Improve);
    quests->OnGemsCollected(12.7f);
    EXPECT_EQ(rats.CurrentProgress, 1);
    EXPECT_EQ(gems.CurrentProgress, 12);
}

TEST_F(Quests, TheWalletReportsEachCollectedKindToItsQuest) {
    RessourcesData resources;
    for (int i = 0; i < ResourceTypeCount; ++i) resources.Slot(static_cast<ResourceType>(i))->type = static_cast<ResourceType>(i);
    engine::GameObject* go = rt->CreateGameObjectForBuild("Wallet");
    ResourcesManager* wallet = go->AddComponent<ResourcesManager>();
    wallet->data = &resources;
    go->EndBuild();
    Spawn();
    const std::pair<ResourceType, QT> kinds[] = {
        {ResourceType::money, QT::CollectDollar}, {ResourceType::screws, QT::CollectScrew},
        {ResourceType::gems, QT::CollectGems},    {ResourceType::meat, QT::CollectMeat},
        {ResourceType::crystal, QT::CollectCrystals}, {ResourceType::claws, QT::CollectClaws},
    };
    // A target of 1000 keeps these quests unfinished, so completion cannot hide a report that went
    // to the wrong quest.
    for (const auto& [resource, kind] : kinds) Add(kind, 1000);
    for (size_t i = 0; i < std::size(kinds); ++i) {
        SCOPED_TRACE(ToString(kinds[i].first));
        // The kinds are collected in turn, and all quests are checked each time. After the third,
        // the first three stand at 2 (2.7 cut off) and the rest at 0, so a report sent to a wrong
        // kind shows at once.
        wallet->AddRessources(kinds[i].first, 2.7f);
        for (size_t j = 0; j < std::size(kinds); ++j)
            EXPECT_EQ(quests->ActiveQuests[j]->CurrentProgress, j <= i ? 2 : 0) << Quest::ToString(kinds[j].second);
    }
    // Kinds without a quest report nothing.
    wallet->AddRessources(ResourceType::wheels, 50);
    wallet->AddRessources(ResourceType::xp, 50);
    for (const auto& q : quests->ActiveQuests) EXPECT_EQ(q->CurrentProgress, 2);
}

TEST_F(Quests, QuestsArriveFortySecondsAfterStartThenEveryHundredOnlyWithTheSkillItem) {
    Spawn();
    // Long enough for arrivals at 40 s and 140 s if the timer were running, so an empty list shows
    // that it is not.
    RunFor(150);
    EXPECT_TRUE(quests->ActiveQuests.empty());  // no Skill item: no timer
    // A direct request is refused as well without the skill item, not just the timed one.
    quests->ActivateRandomQuest();
    EXPECT_TRUE(quests->ActiveQuests.empty());

    OwnSkill();
    // The new manager starts with the flag already in the save, and the clock for the first quest
    // starts again here.
    Restart();
    // Checks fall half a second or so on either side of each arrival: none at 39.5 s, one at 40.5
    // s, still one at 139.5 s, two at 140.5 s. The margin absorbs the 0.1 s steps.
    RunFor(39.5f);
    EXPECT_EQ(quests->ActiveQuests.size(), 0u);
    RunFor(1);
    EXPECT_EQ(quests->ActiveQuests.size(), 1u);
    RunFor(99);
    EXPECT_EQ(quests->ActiveQuests.size(), 1u);
    RunFor(1);
    EXPECT_EQ(quests->ActiveQuests.size(), 2u);
    // A second start of the timer (the item taken again) does not double the pace.
    quests->InvokeRepeatingQuest();
    RunFor(100);
    EXPECT_EQ(quests->ActiveQuests.size(), 3u);
    EXPECT_EQ(prefs().GetInt(QuestManager::activeCountKey, 0), 3);
}

TEST_F(Quests, TwelveActiveQuestsTakeNoMoreUntilOneIsClaimed) {
    OwnSkill();
    Spawn();
    for (int i = 0; i < QuestManager::MAX_ACTIVE_QUESTS; ++i) quests->ActivateRandomQuest();
    ASSERT_EQ(quests->ActiveQuests.size(), 12u);
    // The thirteenth request is dropped, leaving the list at its limit.
    quests->ActivateRandomQuest();
    EXPECT_EQ(quests->ActiveQuests.size(), 12u);

    // Holding a shared pointer keeps the quest alive after it leaves the list, so its flag can be
    // read and it can be passed to RemoveQuest a second time.
    const std::shared_ptr<Quest> claimed = quests->ActiveQuests[4];
    quests->RemoveQuest(*claimed);
    EXPECT_EQ(quests->ActiveQuests.size(), 11u);
    EXPECT_FALSE(claimed->IsActive);
    EXPECT_EQ(prefs().GetInt(QuestManager::activeCountKey, 0), 11);

    // The capture starts after the successful removal, so the message found below comes from the
    // second one.
    engine::LogCapture log;
    quests->RemoveQuest(*claimed);  // already gone
    EXPECT_TRUE(log.Contains("La quête à supprimer n'est pas dans la liste des quêtes actives."));
    EXPECT_EQ(quests->ActiveQuests.size(), 11u);

    // The place freed by the claim can be filled again.
    quests->ActivateRandomQuest();
    EXPECT_EQ(quests->ActiveQuests.size(), 12u);
}

// Kill quests may be active side by side if their species differ; any other kind may be active
// once.
TEST_F(Quests, ActiveQuestsNeverShareANonKillKindOrASpeciesAcrossRestarts) {
    OwnSkill();
    game.SetCurrentLevel(5);  // the widest species pool
    // Fixed seeds cover different draw orders and still repeat exactly; the trace names the seed
    // that failed.
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        TearDown();
        SetUp();
        // SetUp has just replaced the save, so the skill flag and the level are set again before
        // the manager starts.
        OwnSkill();
        game.SetCurrentLevel(5);
        Spawn();
        engine::Random::Shared().Seed(seed);
        for (int i = 0; i < 12; ++i) {
            quests->ActivateRandomQuest();
            // Six quests are drawn before the restart and six requested after it, so the later
            // draws must also avoid kinds and species that came back from the save.
            if (i == 5) Restart();  // what is already active comes from the save
        }
        std::set<int> kinds;
        std::set<int> rats;
        for (const auto& q : quests->ActiveQuests) {
            EXPECT_TRUE(q->IsActive);
            EXPECT_GE(q->RewardAmount, 25);
            EXPECT_LE(q->RewardAmount, 75);
            if (q->Type == QT::KillRats) {
                // insert reports false when the value is already in the set, which is how a
                // duplicate is caught.
                EXPECT_TRUE(rats.insert(static_cast<int>(q->AssociatedRatType)).second);
            } else {
                EXPECT_TRUE(kinds.insert(static_cast<int>(q->Type)).second) << Quest::ToString(q->Type);
            }
        }
    }
}

// Targets are drawn at random, so each kind is configured 20 times and checked against the range
// that Info gives for it.
TEST_F(Quests, ConfiguringGivesTheKindsTargetRangeRewardAndImage) {
    Spawn();
    for (int kind = 0; kind < Quest::QuestTypeCount; ++kind) {
        SCOPED_TRACE(Quest::ToString(static_cast<QT>(kind)));
        const Quest::KindInfo info = Quest::Info(static_cast<QT>(kind));
        for (int draw = 0; draw < 20; ++draw) {
            // Works on a clone, so the template's own values stay as they were for the next draw.
            Quest q = quests->AllQuests[static_cast<size_t>(kind)].Clone();
            // Non-zero progress beforehand shows that configuring resets it.
            q.CurrentProgress = 7;
            q.ConfigureQuest();
            EXPECT_TRUE(q.IsActive);
            EXPECT_EQ(q.CurrentProgress, 0);
            EXPECT_GE(q.TargetAmount, info.minTarget);
            EXPECT_LE(q.TargetAmount, info.maxTarget);
            // The reward is stored as a floating-point value but must be a whole number.
            EXPECT_EQ(q.RewardAmount, std::floor(q.RewardAmount));
            EXPECT_FALSE(q.Description.empty());
            // Kinds without an icon of their own keep their template's image.
            if (!QuestManager::KindImage(q.Type, q.AssociatedRatType)) {
                EXPECT_EQ(q.QuestImage, "sprite:kind" + std::to_string(kind));
            }
        }
    }
    Quest unknown;
    // 40 lies outside the defined kinds. Configuring such a quest still activates it, with a
    // target of 0 and no description.
    unknown.Type = static_cast<QT>(40);
    unknown.ConfigureQuest();
    EXPECT_TRUE(unknown.IsActive);
    EXPECT_EQ(unknown.TargetAmount, 0);
    EXPECT_TRUE(unknown.Description.empty());
}

TEST_F(Quests, RatQuestsDrawFromThePoolOfThePlayersLevel) {
    using enum eRat;
    // Indexed by level from 0 to 3. A higher pool does not always contain the lower one:
    // Flying_Normal is in the pool for level 2 but not in the one for level 3.
    const std::vector<std::set<eRat>> pools = {
        {Base_Normal},
        {Base_Normal, Base_Rare, BasicAttack_Normal, BasicAttack_Improve},
        {Base_Normal, Base_Rare, BasicAttack_Normal, BasicAttack_Improve, Base_SuperRare, BasicAttack_Rare,
         MeeleeZ1_Normal, MeeleeZ1_Improve, Flying_Normal},
        {Base_Normal, Base_Rare, BasicAttack_Normal, BasicAttack_Improve, Base_SuperRare, BasicAttack_Rare,
         MeeleeZ1_Normal, MeeleeZ1_Improve, MeeleeZ1_Rare, MeeleeZ2_Normal, MeeleeZ2_Improve},
    };
    for (int level = -1; level <= 6; ++level) {
        SCOPED_TRACE(level);
        // Levels outside the table use its nearest end: -1 draws from pool 0, and 6 from pool 3
        // plus both additions below.
        std::set<eRat> expected = pools[static_cast<size_t>(std::clamp(level, 0, 3))];
        if (level >= 4) expected.insert({Bomber_Normal, Bomber_Improve});
        if (level >= 5) expected.insert({Shooter_Normal, Shooter_Improve});
        std::set<eRat> seen;
        // The largest pool has 15 species (11 + 2 + 2), so 400 draws are plenty to meet each one.
        // Comparing whole sets catches both a missing species and one that should not appear.
        for (int i = 0; i < 400; ++i) seen.insert(Quest::GetRandomRatbylevel(level));
        EXPECT_EQ(seen, expected);
    }
    std::vector<eRat> all;
    for (int i = 0; i < eRatCount; ++i) all.push_back(static_cast<eRat>(i));
    // The argument lists the species to exclude. With all but the last excluded the draw has a
    // single possible result; with the last one excluded too, it returns no value and logs the
    // reason.
    const eRat last = all.back();
    all.pop_back();
    EXPECT_EQ(Quest::GetRandomRat(all), last);
    all.push_back(last);
    engine::LogCapture log;
    EXPECT_FALSE(Quest::GetRandomRat(all).has_value());
    EXPECT_TRUE(log.Contains("No available rats to select from."));
}

TEST_F(Quests, SavedQuestsComeBackWithTheirImagesAndAnUnreadableOneIsSkipped) {
    OwnSkill();
    Spawn();
    for (int i = 0; i < 3; ++i) quests->ActivateRandomQuest();
    std::vector<Quest> before;
    // Copies the quests by value, because the manager's own are lost in the restart.
    for (const auto& q : quests->ActiveQuests) before.push_back(*q);
    // Cut-off JSON in the middle entry: loading must log its key and go on to the next entry
    // instead of stopping there.
    prefs().SetString("ActiveQuest_1", "{\"Type\": \"broken\"");
    prefs().SetString("ActiveQuest_3", "left over from a longer list");  // past the count: ignored
    engine::LogCapture log;
    Restart();
    // Of entries 0, 1 and 2, the second is dropped and the list closes up, so saved quest 2 is now
    // at index 1. The pairs below match them that way.
    ASSERT_EQ(quests->ActiveQuests.size(), 2u);
    EXPECT_TRUE(log.Contains("ActiveQuest_1"));
    for (const auto& [saved, loaded] : {std::pair{before[0], *quests->ActiveQuests[0]},
                                        std::pair{before[2], *quests->ActiveQuests[1]}}) {
        EXPECT_EQ(loaded.Type, saved.Type);
        EXPECT_EQ(loaded.AssociatedRatType, saved.AssociatedRatType);
        EXPECT_EQ(loaded.TargetAmount, saved.TargetAmount);
        EXPECT_EQ(loaded.RewardAmount, saved.RewardAmount);
        EXPECT_EQ(loaded.Description, saved.Description);
        // The image is compared with what the new manager finds for the saved quest, not with the
        // image string held before the restart.
        EXPECT_EQ(loaded.QuestImage, quests->GetQuestImage(saved));
    }
}

// The reward track is a list with one entry per skill level, and the counts are the sum of the
// entries up to the current level.
TEST_F(Quests, RewardCountsAreRebuiltFromTheSkillLevel) {
    struct Case {
        std::vector<Reward> track;
        int level;
        int damage, health, weapon3;
        bool weapon9Key;
    };
    // With the track damage, damage, weapon3, level 3 gives two damage boosts and one weapon3, and
    // its key is saved; level 2 stops before the weapon, so neither appears. Level 9 on a track of
    // two counts both entries, and zero or negative levels count none.
    const Case cases[] = {
        {{Reward::damageBoost, Reward::damageBoost, Reward::weapon3}, 3, 2, 0, 1, true},
        {{Reward::damageBoost, Reward::damageBoost, Reward::weapon3}, 2, 2, 0, 0, false},
        {{Reward::healthBonus, Reward::damageBoost}, 9, 1, 1, 0, false},  // past the track: all of it
        {{Reward::healthBonus}, 0, 0, 0, 0, false},
        {{Reward::healthBonus}, -4, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        TearDown();
        SetUp();
        // Written before Spawn, so the level is in the save when the manager starts.
        prefs().SetInt(QuestManager::skillsLevelKey, c.level);
        Spawn(Templates(), c.track);
        // Set after start-up but before the timed rebuild. If the rebuild added to the old value,
        // the first row would give 9 instead of 2.
        quests->damageBoost.rewardUnlocked = 7;  // stale counts are dropped
        RunFor(0.6f);                            // rebuilt half a second after start
        EXPECT_EQ(quests->damageBoost.rewardUnlocked, c.damage);
        EXPECT_EQ(quests->healthBonus.rewardUnlocked, c.health);
        EXPECT_EQ(quests->weapon3.rewardUnlocked, c.weapon3);
        EXPECT_EQ(prefs().HasKey("WeaponUnlocked9"), c.weapon9Key);
        EXPECT_EQ(QuestManager::SkillCount(Reward::damageBoost), c.damage);
        // Rebuilding again gives the same counts, not twice as many.
        quests->UpdateSkillRewardsUnlocked();
        EXPECT_EQ(quests->damageBoost.rewardUnlocked, c.damage);
    }
}

TEST_F(Quests, SkillPercentagesApplyOnlyWhenTheCountIsNotZero) {
    // Must come before Spawn: with no manager in the scene the value is returned unchanged.
    EXPECT_FLOAT_EQ(QuestManager::WithSkillPercent(120, Reward::healthBonus), 120);  // no manager
    Spawn();
    struct Case {
        int count;
        float value, expected;
    };
    // Each count is worth one percent: 120 with 1 gives 121.2 and 200 with 5 gives 210. A negative
    // count lowers the value, so 100 with -10 gives 90.
    const Case cases[] = {{0, 120, 120}, {1, 120, 121.2f}, {5, 200, 210}, {-10, 100, 90}};
    for (const Case& c : cases) {
        quests->healthBonus.rewardUnlocked = c.count;
        EXPECT_FLOAT_EQ(QuestManager::WithSkillPercent(c.value, Reward::healthBonus), c.expected) << c.count;
    }
    // A reward outside the enum falls back to the damage boost icon.
    EXPECT_EQ(quests->GetRewardIcon(static_cast<Reward>(99)), quests->damageBoost.Icon);
}

}  // namespace
}  // namespace world_test
