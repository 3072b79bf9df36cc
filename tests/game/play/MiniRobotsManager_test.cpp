#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/game/play/MiniBotField.h"

namespace play_test {
namespace {

using engine::Vector3;
using Type = MiniBot::Type;

// Two companions of each kind, built switched off as in content, with the manager holding them.
class MiniRobotsManagerTest : public MiniBotField {
protected:
    struct Slot {
        MiniRobot* asset;
        MiniBot* bot;
    };

    void Make(const std::vector<bool>& unlocked) {
        static const struct {
            const char* name;
            MiniRobotType type;
        } kinds[] = {{"Buzzer", MiniRobotType::Attack}, {"Picker", MiniRobotType::Collect},
                     {"Stinger", MiniRobotType::Attack}, {"Hauler", MiniRobotType::Collect}};
        engine::GameObject* go = nullptr;
        manager = Build<MiniRobotsManager>("MiniRobots", &go);
        for (size_t i = 0; i < 4; ++i) {
            MiniRobot& a = Asset(kinds[i].name, kinds[i].type);
            a.miniRobotData.miniRobotIndex = static_cast<int>(i);
            a.miniRobotData.SetIsLocked(!unlocked[i]);
            const Type type = kinds[i].type == MiniRobotType::Attack ? Type::Shooter : Type::Collector;
            MiniBot* bot = Companion(type, &a, Vector3(static_cast<float>(i) * 3, 0, 0));
            bot->gameObject()->SetActive(false);
            slots.push_back({&a, bot});
            auto& objects = type == Type::Shooter ? manager->miniRobotsAttack : manager->miniRobotsCollect;
            auto& list = type == Type::Shooter ? manager->miniRobotsAttackScriptable : manager->miniRobotsCollectScriptable;
            objects.emplace_back(bot->gameObject());
            list.emplace_back(&a);
        }
        go->EndBuild();
        Step();
    }

    std::vector<bool> Shown() const {
        std::vector<bool> shown;
        for (const Slot& s : slots) shown.push_back(s.bot->gameObject()->activeSelf());
        return shown;
    }

    MiniRobotsManager* manager = nullptr;
    std::vector<Slot> slots;
};

// At start each companion shows exactly when its asset is unlocked; the report counts those following.
TEST_F(MiniRobotsManagerTest, ShowsExactlyTheUnlockedCompanions) {
    const std::vector<std::vector<bool>> cases = {
        {false, false, false, false}, {true, false, false, false}, {false, true, true, false}, {true, true, true, true}};
    for (const auto& unlocked : cases) {
        Make(unlocked);
        EXPECT_EQ(Shown(), unlocked);
        int n = 0;
        for (bool u : unlocked) n += u ? 1 : 0;
        EXPECT_EQ(manager->FollowingCount(), n);
        manager->DesactivateMiniRobots();
        EXPECT_EQ(manager->FollowingCount(), 0);
        engine::Destroy(manager->gameObject());
        for (const Slot& s : slots) engine::Destroy(s.bot->gameObject());
        slots.clear();
        Step();
    }
}

// Unlocking finds the companion by its asset in its kind's list, also when the record's index (which
// numbers both kinds together) is past that list; an asset of neither kind is ignored.
TEST_F(MiniRobotsManagerTest, UnlockFindsTheCompanionOfItsAssetAndIgnoresOtherKinds) {
    Make({false, false, false, false});
    slots[2].asset->miniRobotData.damage.initialValue = 9;
    manager->UnlockMiniRobot(slots[2].asset);  // Stinger: index 2 in an attack list of two
    Step();
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true, false}));
    EXPECT_FLOAT_EQ(slots[2].bot->damage, 9);

    slots[2].asset->miniRobotData.damage.initialValue = 12;
    manager->ChangeAndSetUpRobot(slots[2].asset);
    EXPECT_FLOAT_EQ(slots[2].bot->damage, 12);

    engine::LogCapture log;
    MiniRobot& odd = Asset("Odd", static_cast<MiniRobotType>(7));
    manager->UnlockMiniRobot(&odd);
    manager->ChangeAndSetUpRobot(&odd);
    manager->UnlockMiniRobot(nullptr);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true, false}));
    EXPECT_TRUE(log.Contains("neither an attack nor a collect mini robot"));
}

// The teleport of the robot takes the unlocked companions along, and only those.
TEST_F(MiniRobotsManagerTest, TeleportTakesTheUnlockedCompanionsAlong) {
    Make({true, true, false, true});
    RunFor(0.1f);
    slots[1].asset->miniRobotData.SetIsLocked(true);  // locked again after it was shown
    const Vector3 before = slots[1].bot->transform()->position();
    engine::GameObject* pad = rt->CreateGameObject("Pad");
    pad->transform()->SetPosition({-30, 0, -30});
    GameManager::Instance()->Player = robot;
    GameManager::Instance()->TeleportTo(pad->transform());
    RunFor(GameManager::teleportMoveDelay + 0.05f);
    EXPECT_LT(glm::distance(robot->transform()->position(), pad->transform()->position()), 0.1f);
    for (const size_t i : {size_t{0}, size_t{3}})
        EXPECT_LT(glm::distance(slots[i].bot->transform()->position(), pad->transform()->position()), 1.5f) << i;
    EXPECT_GT(glm::distance(slots[1].bot->transform()->position(), pad->transform()->position()),
              glm::distance(before, pad->transform()->position()) - 2)
        << "a locked companion stays behind";
}

}  // namespace
}  // namespace play_test
