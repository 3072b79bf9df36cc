#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Time.h"

#include "game/play/OffScreenOptimizer.h"
#include "game/play/PlayerStates.h"
#include "tests/game/play/WeaponRig.h"

namespace play_test {
namespace {

using engine::Vector3;

class Targeting : public WeaponRig {
protected:
    // Targeting only: the weapon holds its fire, so no enemy dies under the test.
    void Arm() {
        WeaponRig::Arm();
        weapons->canAttack = false;
    }

    // Five enemies at 5, 3, 9, 1 and 7 m along x.
    void Five() {
        for (float x : {5.0f, 3.0f, 9.0f, 1.0f, 7.0f}) Enemy({x, 0, 0});
        Step();  // contacts of the first physics step
    }

    bool HasIcon(int enemy) const { return static_cast<bool>(enemies[static_cast<size_t>(enemy)]->target); }
};

TEST_F(Targeting, TheNearestMaxTargetsAreTargetedNearestFirstAndOnlyTheyCarryAnIcon) {
    struct Case {
        int maxTargets;
        std::vector<int> targets;
    };
    const Case cases[] = {{0, {}}, {1, {3}}, {3, {3, 1, 0}}, {7, {3, 1, 0, 4, 2}}};
    Arm();
    Five();
    for (const Case& c : cases) {
        range->maxTargets = c.maxTargets;
        range->SetClosestEnemyAsTarget();
        EXPECT_EQ(Targets(), c.targets) << "maxTargets " << c.maxTargets;
        for (int e = 0; e < 5; ++e) {
            const bool targeted = std::find(c.targets.begin(), c.targets.end(), e) != c.targets.end();
            EXPECT_EQ(HasIcon(e), targeted) << "maxTargets " << c.maxTargets << " enemy " << e;
        }
        // Even with nothing to target the weapon is in its shooting state while enemies are near.
        EXPECT_TRUE(weapons->isShooting);
        EXPECT_EQ(controller->enemyTargetedTransforms, range->enemyTargetedTransforms) << "one shared list";
    }
    ASSERT_EQ(range->enemyTransforms.size(), 5u);
    EXPECT_EQ(range->enemyTransforms.front().transform, enemies[3]->transform()) << "kept sorted";
}

TEST_F(Targeting, TheChoiceFollowsTheEnemiesEveryFifthOfASecondNotEveryFrame) {
    Arm();
    range->maxTargets = 1;
    Enemy({2, 0, 0});
    Enemy({6, 0, 0});
    Step(12);  // past the refresh at 0.2 s
    ASSERT_EQ(Targets(), std::vector<int>{0});
    const float moved = engine::Time::time();
    enemies[0]->transform()->SetPosition({8, 0, 0});
    // Frames before the next refresh keep the old choice, the refresh takes the new one.
    int framesBefore = 0;
    while (Targets() == std::vector<int>{0} && framesBefore < 30) {
        Step();
        ++framesBefore;
    }
    EXPECT_EQ(Targets(), std::vector<int>{1});
    const float waited = engine::Time::time() - moved;
    EXPECT_GT(framesBefore, 1);
    EXPECT_LE(waited, AttackRange::refreshInterval + 0.021f);
}

TEST_F(Targeting, EnemiesThatLeaveAreGoneOrInactiveLoseTargetAndIconAndTheLastStopsTheWeapon) {
    Arm();
    range->maxTargets = 3;
    Five();
    range->SetClosestEnemyAsTarget();
    ASSERT_TRUE(HasIcon(3));
    engine::Transform* icon = enemies[3]->target.Get();

    // Walks out of the volume: removed at once, icon detached and put away 2 s later.
    enemies[3]->transform()->SetPosition({200, 0, 0});
    Step(2);
    EXPECT_EQ(Targets(), (std::vector<int>{1, 0, 4}));
    EXPECT_FALSE(HasIcon(3));
    EXPECT_EQ(icon->parent(), nullptr);
    Step(110);
    EXPECT_FALSE(icon->gameObject()->activeInHierarchy());

    // Removed by its death, deactivated, destroyed.
    range->RemoveEnemy(enemies[1]->transform());
    EXPECT_EQ(Targets(), (std::vector<int>{0, 4, 2}));
    enemies[0]->gameObject()->SetActive(false);
    engine::Destroy(enemies[4]->gameObject());
    Step(15);
    EXPECT_EQ(Targets(), std::vector<int>{2});
    EXPECT_TRUE(weapons->isShooting);

    enemies[2]->transform()->SetPosition({200, 0, 0});
    Step(2);
    EXPECT_TRUE(range->enemyTransforms.empty());
    EXPECT_TRUE(range->enemyTargetedTransforms->empty());
    EXPECT_FALSE(weapons->isShooting);
}

TEST_F(Targeting, InASafeZoneTargetsGetNoNewIconAndKeepTheOldOnesUntilUntargeted) {
    Arm();
    engine::GameObject* robot = controller->gameObject();
    PlayerStates* vitals = robot->AddComponent<PlayerStates>();
    range->maxTargets = 1;
    Enemy({2, 0, 0});
    Enemy({4, 0, 0});
    Step(11);
    ASSERT_TRUE(enemies[0]->target);
    vitals->isInSafeZone = true;
    range->SetClosestEnemyAsTarget();
    EXPECT_TRUE(enemies[0]->target) << "kept while still targeted";
    enemies[0]->transform()->SetPosition({6, 0, 0});
    range->SetClosestEnemyAsTarget();
    EXPECT_EQ(Targets(), std::vector<int>{1});
    EXPECT_FALSE(enemies[0]->target);
    EXPECT_FALSE(enemies[1]->target) << "no new icon in a safe zone";
}

// A respawn in place (boss zone, arena) sends no fresh enter for enemies that never left the volume.
TEST_F(Targeting, AtRespawnEveryIconGoesAndTheEnemiesStillInsideAreTakenInAgain) {
    Arm();
    range->maxTargets = 2;
    Five();
    range->SetClosestEnemyAsTarget();
    enemies[2]->transform()->SetPosition({200, 0, 0});  // leaves while the robot is dead
    enemies[0]->gameObject()->SetActive(false);
    Step();
    range->OnPlayerDie();
    EXPECT_TRUE(range->enemyTargetedTransforms->empty());
    for (const RatAi* e : enemies) EXPECT_FALSE(e->target);
    std::vector<const engine::Transform*> inside;
    for (const AttackRange::Enemy& e : range->enemyTransforms) inside.push_back(e.transform.Get());
    std::sort(inside.begin(), inside.end());
    std::vector<const engine::Transform*> expected = {enemies[1]->transform(), enemies[3]->transform(),
                                                      enemies[4]->transform()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(inside, expected);
    range->SetClosestEnemyAsTarget();
    EXPECT_EQ(Targets(), (std::vector<int>{3, 1}));
    Step(3);
    EXPECT_EQ(range->enemyTransforms.size(), 3u) << "no enemy listed twice by the next contacts";
}

TEST_F(Targeting, TheVolumeTakesTheRadiusAndTheWeaponsRangeAndTheTargetCountTruncated) {
    player.playerData.multipleTarget = Stat("Targets", 2.9f);
    Arm();
    EXPECT_EQ(range->maxTargets, 2);
    range->ChangeRange(3);
    const Vector3 s = range->transform()->localScale();
    EXPECT_FLOAT_EQ(s.x, 43);
    EXPECT_FLOAT_EQ(s.z, 43);
    EXPECT_FLOAT_EQ(s.y, 1);
    // The skill reward widens the radius by its percentage, not the weapon's range.
    SkillCount(QuestManager::eSkillsReward::attackRadius, 5);
    range->ChangeRange(3);
    EXPECT_FLOAT_EQ(range->transform()->localScale().x, 40 * 1.05f + 3);
    // It follows the weapon.
    weapons->transform()->SetPosition({3, 1, 4});
    Step();
    EXPECT_EQ(range->transform()->position(), Vector3(3, 1, 4));
}

TEST_F(Targeting, AnEnemyOffScreenLosesItsTargetAtTheNextRefresh) {
    Arm();
    range->maxTargets = 1;
    RatAi* near = Enemy({2, 0, 0});
    near->gameObject()->AddComponent<OffScreenOptimizer>();  // no camera here: it keeps what it is told
    Enemy({4, 0, 0});
    Step(12);
    ASSERT_EQ(Targets(), std::vector<int>{0});
    near->GetComponent<OffScreenOptimizer>()->IsOn = false;
    range->SetClosestEnemyAsTarget();
    EXPECT_EQ(Targets(), std::vector<int>{1});
    EXPECT_FALSE(near->target);
    EXPECT_EQ(range->enemyTransforms.size(), 1u);
}

}  // namespace
}  // namespace play_test
