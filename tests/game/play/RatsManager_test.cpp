/*
 * Covers the enemy registry's two jobs: switching registered enemies on and off by distance, and
 * serving the species catalogue with its icons, chest list and kill notices. The distance tests
 * use the fixture's own registry. The catalogue tests build a second one with Catalogue, since its
 * lists must be filled before it starts and joins them.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "SpawnFixture.h"

namespace {

class RatsManagerTest : public play_test::SpawnTest {
protected:
    // The stage data is borrowed, so the caller's RatRewardData must outlive the use of the
    // registry.
    static RatsManager::ratDefinition Def(eRat rat, const char* sprite, bool inChest = false,
                                          RatRewardData* stages = nullptr) {
        RatsManager::ratDefinition d;
        d.rat = rat;
        d.ratSprite = sprite;
        d.isInRatChest = inChest;
        d.rewardData = stages;
        return d;
    }

    // A second registry with its catalogue, started.
    RatsManager* Catalogue(std::vector<RatsManager::ratDefinition> world1,
                           std::vector<RatsManager::ratDefinition> world2) {
        RatsManager* r = Build<RatsManager>("Catalogue");
        // Filled before EndBuild, because the joined list and the chest list are derived from
        // these when the registry starts; the Step lets that happen.
        r->Creatures_World1 = std::move(world1);
        r->Creatures_World2 = std::move(world2);
        r->gameObject()->EndBuild();
        Step();
        return r;
    }
};

TEST_F(RatsManagerTest, NearnessIsMeasuredFromTheRobotPlusTheOffset) {
    engine::GameObject* robot = rt->CreateGameObject("Robot");
    registry->player = robot->transform();
    registry->offset = {0, 0, 5};
    registry->activationDistance = 10;
    engine::GameObject* enemy = rt->CreateGameObject("Enemy");
    struct Case {
        engine::Vector3 at;
        bool near;
    };
    // The measuring point is z = 0 + 5. Both 14 and -4 lie 9 away and count as near; -5 and 15 lie
    // exactly 10 away and do not, so the limit itself is outside.
    const Case cases[] = {{{0, 0, 14}, true}, {{0, 0, -4}, true}, {{0, 0, -5}, false}, {{0, 0, 15}, false}};
    for (const Case& c : cases) {
        enemy->transform()->SetPosition(c.at);
        EXPECT_EQ(registry->isNearPlayer(enemy->transform()), c.near) << c.at.z;
    }
    // Without a robot there is nothing to measure from, and the answer is false instead of a
    // crash.
    registry->player = nullptr;
    EXPECT_FALSE(registry->isNearPlayer(enemy->transform()));
}

TEST_F(RatsManagerTest, DistanceActivationSwitchesRegisteredEnemiesOnlyWhileActive) {
    engine::GameObject* robot = rt->CreateGameObject("Robot");
    registry->player = robot->transform();
    engine::GameObject* nearby = rt->CreateGameObject("Near");
    engine::GameObject* far = rt->CreateGameObject("Far");
    far->transform()->SetPosition({30, 0, 0});
    registry->AddRat(nearby);
    registry->AddRat(far);
    Step();
    EXPECT_TRUE(nearby->activeSelf());
    EXPECT_FALSE(far->activeSelf());
    // Now the first enemy is 28 away and the second 2, so one Step swaps their states.
    robot->transform()->SetPosition({28, 0, 0});
    Step();
    EXPECT_FALSE(nearby->activeSelf());
    EXPECT_TRUE(far->activeSelf());

    // With the robot back at the origin an active registry would swap them again; unchanged states
    // show that it has stopped switching.
    registry->isActive = false;
    robot->transform()->SetPosition({0, 0, 0});
    Step();
    EXPECT_TRUE(far->activeSelf());
    EXPECT_FALSE(nearby->activeSelf());

    registry->RemoveRat(far);
    // Destroyed without telling the registry, so its handle is still listed after the Step.
    engine::Destroy(nearby);
    Step();
    registry->RemoveRat(nullptr);  // drops the handles of enemies gone some other way
    EXPECT_TRUE(registry->rats.empty());
}

TEST_F(RatsManagerTest, TheCatalogueJoinsBothWorldsAndGivesIconsAndTheChestSpecies) {
    RatsManager* r = Catalogue({Def(eRat::Base_Normal, "sprite:rat_base", true), Def(eRat::Shooter_Normal, "sprite:rat_shooter"),
                                Def(eRat::Bomber_Normal, "sprite:rat_bomber", true)},
                               {Def(eRat::Crab_Base_Normal, "sprite:crab_base", true),
                                Def(eRat::Shooter_Normal, "sprite:crab_shooter")});
    ASSERT_EQ(r->Creatures_All.size(), 5u);
    // The first world has three entries, so index 3 is the first entry of the second world.
    EXPECT_EQ(r->Creatures_All[3].rat, eRat::Crab_Base_Normal);
    struct Case {
        eRat rat;
        const char* icon;
    };
    const Case icons[] = {
        {eRat::Crab_Base_Normal, "sprite:crab_base"},
        {eRat::Shooter_Normal, "sprite:rat_shooter"},  // the first definition of the species
        {eRat::Shark_Type1, "sprite:rat_base"},        // none: the first world's first
    };
    for (const Case& c : icons) EXPECT_EQ(r->GetRatIcon(c.rat), c.icon) << ToString(c.rat);

    std::vector<eRat> chest;
    for (const auto& d : r->ratsInRatChest) chest.push_back(d.rat);
    // The crab is marked for the chest too, but it belongs to the second world; the list takes
    // marked species from the first.
    EXPECT_EQ(chest, (std::vector<eRat>{eRat::Base_Normal, eRat::Bomber_Normal}));

    // With no definitions there is no first entry to fall back on, and the lookup has to cope with
    // that.
    RatsManager* empty = Catalogue({}, {});
    EXPECT_EQ(empty->GetRatIcon(eRat::Base_Normal), "");
}

TEST_F(RatsManagerTest, ACountedKillAtAStageNotifiesAndTheFirstOneAsADiscovery) {
    RatRewardData stages;
    for (int kills : {1, 10, 50}) stages.stages.push_back(StageRatsPass{kills, {}, {}});
    // One species that should notify, one with stages but outside the chest, and one in the chest
    // without stages.
    RatsManager* r = Catalogue({Def(eRat::Base_Normal, "a", true, &stages), Def(eRat::Shooter_Normal, "b", false, &stages),
                                Def(eRat::Bomber_Normal, "c", true)},
                               {});
    std::vector<std::pair<eRat, bool>> notices;
    r->OnRatNotif.Subscribe([&](eRat rat, bool discovered) { notices.emplace_back(rat, discovered); });
    // Kill counts 1 to 60 pass the stages 1, 10 and 50, which gives three notices. The one at 1 is
    // marked as a discovery, the other two are not.
    for (int n = 1; n <= 60; ++n) {
        r->CheckRatsChestQuest(eRat::Base_Normal, n);
        r->CheckRatsChestQuest(eRat::Shooter_Normal, n);  // not in the chest
        r->CheckRatsChestQuest(eRat::Bomber_Normal, n);   // no stages yet
    }
    EXPECT_EQ(notices, (std::vector<std::pair<eRat, bool>>{
                           {eRat::Base_Normal, true}, {eRat::Base_Normal, false}, {eRat::Base_Normal, false}}));
}

}  // namespace
