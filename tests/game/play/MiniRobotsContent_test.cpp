#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/content/AssetDatabase.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/media/Animator.h"
#include "engine/scene/navigation/NavMeshAgent.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/physics/PhysicsSystem.h"
#include "engine/scene/physics/Rigidbody.h"
#include "game/RegisterGame.h"
#include "game/play/MiniBot.h"
#include "game/play/MiniRobotsManager.h"
#include "game/play/Projectile.h"
#include "game/world/Collectables.h"
#include "tests/game/play/RobotScene.h"

namespace {

// The content's mini robots in a scene with a stand-in for the robot they follow, before anything starts.
class MiniRobotsContentTest : public ::testing::Test {
protected:
    // Runs once, ahead of the first SetUp, so the game's types are registered before any content
    // that names them is loaded or built.
    static void SetUpTestSuite() { RegisterGameTypes(); }

    // A failed ASSERT here ends SetUp and keeps gtest from running the test body, which is why the
    // tests use the manager without checking it again.
    void SetUp() override {
        engine::Log::SetQuiet(true);
        ASSERT_TRUE(assets.Load(SCRAPBOT_CONTENT)) << assets.Errors().front();
        ASSERT_TRUE(prefabs.Load(SCRAPBOT_CONTENT));
        // The main databases are plain pointers to this fixture's members, set before the build
        // and taken back in TearDown.
        engine::AssetDatabase::SetMain(&assets);
        engine::PrefabLibrary::SetMain(&prefabs);
        // The returned system is dropped: the call is made for its effect on the runtime, ahead of
        // the build that adds colliders and bodies.
        engine::PhysicsSystem::Of(rt);
        engine::SceneBuilder builder(rt, &assets, &prefabs);
        // Build errors are not logged because the assertion on builder.Ok() below reports the
        // first of them.
        builder.SetLogErrors(false);
        // The player entry has an id and a name but no components; it exists so that the
        // companions have something to follow.
        const auto roots = builder.Build(engine::Json::parse(R"([
            {"id": "player", "name": "Robot"},
            {"prefab": "miniRobots", "id": "miniRobots"}])"),
                                         nullptr, "mini robots");
        ASSERT_TRUE(builder.Ok()) << builder.Errors().front();
        // The player is recognised by its content id and the manager by its component, so the
        // order of the roots does not matter. The manager has to sit on a root itself, as children
        // are not searched.
        for (engine::GameObject* root : roots) {
            if (root->ContentId() == "player") player = root;
            if (auto* m = root->GetComponent<MiniRobotsManager>()) manager = m;
        }
        ASSERT_NE(manager, nullptr);
    }

    // The globals must be cleared here, since the databases they point to are destroyed with the
    // fixture right afterwards.
    void TearDown() override {
        engine::AssetDatabase::SetMain(nullptr);
        engine::PrefabLibrary::SetMain(nullptr);
    }

    // Declared before the runtime on purpose of lifetime: members are destroyed in reverse order,
    // so the scene goes first, while the assets it refers to still exist.
    engine::AssetDatabase assets;
    engine::PrefabLibrary prefabs;
    engine::Runtime rt;
    engine::GameObject* player = nullptr;
    MiniRobotsManager* manager = nullptr;
};

// Every mini-robot asset has one companion in its kind's list, in step with the asset list, of the
// matching kind; each can meet bodiless pickups and zones, and waits switched off for its unlock.
TEST_F(MiniRobotsContentTest, EveryAssetHasOneCompanionOfItsKind) {
    // Counts how often an asset turns up across both kinds, so an asset listed twice, or under
    // both kinds, is noticed.
    std::map<const MiniRobot*, int> seen;
    // An ASSERT inside the lambda returns from the lambda alone, so the collectors are still
    // checked after a shooter has failed.
    const auto check = [&](const auto& objects, const auto& list, MiniRobotType kind, MiniBot::Type type) {
        // The loop below indexes both lists with the same i, so equal sizes are a precondition and
        // not just an expectation.
        ASSERT_EQ(objects.size(), list.size());
        for (size_t i = 0; i < objects.size(); ++i) {
            const engine::GameObject* go = objects[i].Get();
            const MiniRobot* asset = list[i].Get();
            ASSERT_NE(go, nullptr);
            ASSERT_NE(asset, nullptr);
            SCOPED_TRACE(asset->miniRobotData.miniRobotName);
            ++seen[asset];
            EXPECT_EQ(asset->miniRobotData.miniRobotType, kind);
            const auto* bot = go->GetComponent<MiniBot>();
            ASSERT_NE(bot, nullptr);
            EXPECT_EQ(bot->miniRobot.Get(), asset);
            EXPECT_EQ(bot->botType, type);
            EXPECT_FALSE(go->activeSelf()) << "shown only once unlocked";
            EXPECT_TRUE(go->CompareTag("Range"));
            const auto* trigger = go->GetComponent<engine::SphereCollider>();
            ASSERT_NE(trigger, nullptr);
            EXPECT_TRUE(trigger->isTrigger);
            const auto* body = go->GetComponent<engine::Rigidbody>();
            ASSERT_NE(body, nullptr) << "a trigger without a body meets no pickup";
            EXPECT_TRUE(body->isKinematic);
            const auto* agent = go->GetComponent<engine::NavMeshAgent>();
            ASSERT_NE(agent, nullptr);
            EXPECT_FALSE(agent->enabled()) << "switched on once it stands at the respawn point";
            EXPECT_TRUE(bot->mrData);
        }
    };
    check(manager->miniRobotsAttack, manager->miniRobotsAttackScriptable, MiniRobotType::Attack, MiniBot::Type::Shooter);
    check(manager->miniRobotsCollect, manager->miniRobotsCollectScriptable, MiniRobotType::Collect,
          MiniBot::Type::Collector);
    // Goes the other way, from all loaded assets to the lists. operator[] inserts 0 for an asset
    // that no list mentioned, so a forgotten one fails as 0 against 1.
    for (const MiniRobot* asset : assets.All<MiniRobot>()) EXPECT_EQ(seen[asset], 1) << asset->id();
    EXPECT_GE(manager->miniRobotsAttack.size(), 2u);
    EXPECT_GE(manager->miniRobotsCollect.size(), 2u);
}

// A shooter fires from a muzzle with a flash and a sound, its shots spare the robot, it keeps to the
// robot, and it walks on legs whose animators take the pace.
TEST_F(MiniRobotsContentTest, ShootersHaveTheirGunShotsAndLegs) {
    for (const auto& handle : manager->miniRobotsAttack) {
        const auto* bot = handle->GetComponent<MiniBot>();
        SCOPED_TRACE(handle->name());
        EXPECT_TRUE(bot->SpawnPoint);
        EXPECT_TRUE(bot->muszzle);
        EXPECT_TRUE(bot->weaponSound);
        EXPECT_GT(bot->projectileSpeed, 0);
        EXPECT_GT(bot->timeBetweenAttacks, MiniBot::minFireRate);
        // The target lies outside the prefab, so this holds only if the reference was resolved to
        // the other root of the scene.
        EXPECT_EQ(bot->followTarget.Get(), player->transform());
        // The projectile is looked up by name and read as prefab JSON; no shot is spawned.
        const engine::Json* shot = prefabs.Find(bot->projectile);
        ASSERT_NE(shot, nullptr) << bot->projectile;
        // Starts as false and the field also defaults to false, so a prefab without a Projectile
        // component, or without the flag, fails.
        bool spares = false;
        for (const engine::Json& c : (*shot)["components"])
            if (c.value("type", "") == "Projectile") spares = c["fields"].value("IsPlayerprojectile", false);
        EXPECT_TRUE(spares);
        ASSERT_GE(bot->legs.size(), 4u);
        for (const auto& leg : bot->legs) {
            const auto* animator = leg->GetComponent<engine::Animator>();
            ASSERT_NE(animator, nullptr);
            EXPECT_FALSE(animator->enabled()) << "started one after another";
            ASSERT_TRUE(animator->controller);
            // The lookup yields an index, and 0 is a valid one, hence the comparison with 0
            // instead of a truth test.
            EXPECT_GE(animator->controller->FindParameter("speed"), 0);
        }
    }
}

// A collector's coins ride on slots under its first child, and it reaches a coin from where it stops
// short of it.
TEST_F(MiniRobotsContentTest, CollectorsCarryOnTheirBackAndReachWhatTheyWalkTo) {
    const auto* coin = prefabs.Find("pickup_money");
    ASSERT_NE(coin, nullptr);
    // Stays 0 if the prefab has no sphere collider or no radius; the assertion after the loop then
    // stops the test before the reach is compared with a meaningless number.
    float coinRadius = 0;
    for (const engine::Json& c : (*coin)["components"])
        if (c.value("type", "") == "SphereCollider") coinRadius = c["fields"].value("radius", 0.0f);
    ASSERT_GT(coinRadius, 0);
    for (const auto& handle : manager->miniRobotsCollect) {
        const auto* bot = handle->GetComponent<MiniBot>();
        SCOPED_TRACE(handle->name());
        ASSERT_GE(bot->targetPositions.size(), 8u);
        for (const auto& slot : bot->targetPositions) EXPECT_EQ(slot->parent(), bot->StackHolder());
        // The holder must be a separate child: if it were the companion's own transform, the slots
        // would hang directly on the root.
        EXPECT_NE(bot->StackHolder(), handle->transform());
        const float reach = handle->GetComponent<engine::SphereCollider>()->radius;
        // Two spheres touch while their centres are closer than the sum of the radii. With radii
        // of 1 and 0.5, a collector stopping 1.4 away still touches the coin, and one stopping at
        // 1.5 fails here. The radii are compared as stored, without any transform scale.
        EXPECT_LT(bot->desiredDistance, reach + coinRadius);
        EXPECT_LT(bot->offsetDistance, bot->desiredDistance);
    }
}

// Each companion has a shape of its own: no two models measure alike, and only shooters stand on legs.
TEST_F(MiniRobotsContentTest, EachCompanionHasItsOwnSilhouette) {
    std::vector<std::pair<std::string, engine::Vector3>> sizes;
    for (const auto* list : {&manager->miniRobotsAttack, &manager->miniRobotsCollect})
        for (const auto& handle : *list) {
            const engine::Transform* model = handle->transform()->Find("Model");
            ASSERT_NE(model, nullptr) << handle->name();
            // The three extents of the model; y is taken as its height in the bounds below.
            const engine::Vector3 size = ModelSize(*model->gameObject());
            EXPECT_GT(size.y, 0.3f) << handle->name();
            EXPECT_LT(size.y, 1.6f) << handle->name() << ": smaller than the robot";
            sizes.emplace_back(handle->name(), size);
        }
    // Starting j at i + 1 compares each pair once and no model with itself. The difference is the
    // length of the vector between two sizes: (1, 1, 1) and (1, 1.05, 1) are 0.05 apart and fail,
    // while (1, 1.2, 1) would pass.
    for (size_t i = 0; i < sizes.size(); ++i)
        for (size_t j = i + 1; j < sizes.size(); ++j)
            EXPECT_GT(glm::length(sizes[i].second - sizes[j].second), 0.1f) << sizes[i].first << " / " << sizes[j].first;
}

}  // namespace
