/*
 * Builds two prefabs from the game's content directory in a fresh runtime and checks the
 * explosives that come out of it. One test inspects the placement and wiring of what stands in the
 * scene, two more set barrels off and follow the result over time, and the last instantiates
 * templates by id. Time moves only when a test steps the runtime, in ticks of 0.02 s. The fixture
 * makes its own databases the main ones for the length of a test and withdraws them once the
 * runtime is gone.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/AssetDatabase.h"
#include "engine/content/Paths.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/media/Animator.h"
#include "engine/scene/navigation/NavMesh.h"
#include "engine/scene/navigation/NavMeshObstacle.h"
#include "engine/scene/navigation/NavigationSystem.h"
#include "engine/scene/physics/PhysicsSystem.h"
#include "engine/scene/physics/Rigidbody.h"
#include "game/RegisterGame.h"
#include "game/play/DamageArea.h"
#include "game/play/Explosive.h"

namespace {

// The Earth world with its placed mines and barrels, and the explosive templates, from content.
class ExplosivesContent : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterGameTypes(); }

    // The fatal assertions here stop the test body from running on half-loaded content; TearDown
    // still runs after such a failure.
    void SetUp() override {
        engine::Log::SetQuiet(true);
        ASSERT_TRUE(db.Load(SCRAPBOT_CONTENT));
        ASSERT_TRUE(prefabs.Load(SCRAPBOT_CONTENT));
        engine::Paths::Current().content = SCRAPBOT_CONTENT;
        engine::AssetDatabase::SetMain(&db);
        engine::PrefabLibrary::SetMain(&prefabs);
        rt = std::make_unique<engine::Runtime>();
        engine::PhysicsSystem::Of(*rt);
        engine::NavigationSystem::Ensure(*rt);
        engine::SceneBuilder b(*rt, &db, &prefabs);
        for (engine::GameObject* r : b.Build(engine::Json::parse(R"([{"prefab": "earthWorld", "id": "earth"},
                {"prefab": "earthExplosives", "id": "earthExplosives"}])"),
                                             nullptr, "test"))
            r->EndBuild();
        // The streamed message is evaluated only on failure, so front() is not called on an empty
        // error list.
        ASSERT_TRUE(b.Ok()) << b.Errors().front();
        rt->Step(0.02f);
    }
    void TearDown() override {
        // The runtime goes before the main pointers are cleared, so objects destroyed with it
        // still find the databases in place.
        rt.reset();
        engine::AssetDatabase::SetMain(nullptr);
        engine::PrefabLibrary::SetMain(nullptr);
    }

    // Searches the whole runtime at each call, so a test has to ask before it spawns explosives of
    // its own if it wants just the placed ones.
    std::vector<Explosive*> Placed() const { return rt->FindObjectsOfType<Explosive>(); }

    engine::AssetDatabase db;
    engine::PrefabLibrary prefabs;
    std::unique_ptr<engine::Runtime> rt;
};

TEST_F(ExplosivesContent, EveryAreaHasMinesAndBarrelsOnItsWalkableGround) {
    // Centres of ten squares 40 units wide: a three by three grid and one more at z = 80. The
    // height takes no part in the check.
    const engine::Vector3 areas[] = {{0, 5, 0},     {0, 5, 40},  {-40, 5, 40}, {-40, 5, 0}, {-40, 5, -40},
                                     {0, 5, -40},   {40, 5, -40}, {40, 5, 0},  {40, 5, 40}, {0, 5, 80}};
    std::map<int, int> mines, barrels;
    for (const Explosive* e : Placed()) {
        SCOPED_TRACE(e->gameObject()->ContentId());
        EXPECT_TRUE(e->gameObject()->CompareTag("Explosive"));
        // Unequal flags mean exactly one is set; both or neither fails.
        EXPECT_NE(e->isLandMine, e->isBarrel) << "placed ones are mines or barrels";
        EXPECT_EQ(e->damageArea, "damageArea");
        EXPECT_GT(e->damage, 0);
        EXPECT_GT(e->respawnDelay, 0);
        const engine::Vector3 p = e->transform()->position();
        int area = -1;
        // Neighbouring squares share an edge and the last match wins: a point at x = 20, z = 0
        // fits areas 0 and 7 and counts for 7.
        for (int k = 0; k < 10; ++k)
            if (std::abs(p.x - areas[k].x) <= 20 && std::abs(p.z - areas[k].z) <= 20) area = k;
        // Fatal, so that -1 never becomes a key in the counts below.
        ASSERT_GE(area, 0) << "inside a main area";
        ++(e->isLandMine ? mines : barrels)[area];
        if (e->isLandMine) {
            // Mines lie where the robot walks; a barrel's own obstacle cuts the surface under it.
            engine::NavMeshHit hit;
            EXPECT_TRUE(engine::NavMesh::SamplePosition(p, hit, 0.5f, engine::NavMesh::AllAreas));
            const engine::Animator* light = e->transform()->GetChild(1)->gameObject()->GetComponent<engine::Animator>();
            ASSERT_NE(light, nullptr) << "the blinking light is the second child";
            EXPECT_TRUE(light->controller);
        } else {
            ASSERT_NE(e->navMeshObstacle.Get(), nullptr) << "the obstacle is on the first child";
            EXPECT_TRUE(e->navMeshObstacle->IsCarved());
        }
        // An explosive with no persistent calls passes; what fails is a call whose target did not
        // resolve.
        for (const auto* list : {&e->OnExplode, &e->OnRespawn})
            for (const engine::PersistentCall& call : list->persistentCalls) EXPECT_TRUE(call.target);
    }
    for (int k = 0; k < 10; ++k) {
        // Indexing the map creates a zero for an area that got nothing, so an empty area shows up
        // as a failed count.
        EXPECT_GE(mines[k], 1) << "area " << k;
        EXPECT_GE(barrels[k], 2) << "area " << k;
    }
}

// A group's barrels stand close enough for one to set off the next, and the blast shows and hides the drums.
TEST_F(ExplosivesContent, TheStartAreasBarrelGroupGoesOffTogetherAndComesBack) {
    std::vector<Explosive*> group;
    // rfind with position 0 can match only at the start of the id, which makes this a prefix test.
    for (Explosive* e : Placed())
        if (e->gameObject()->ContentId().rfind("earthBarrel0_0_", 0) == 0) group.push_back(e);
    ASSERT_EQ(group.size(), 3u);
    // Only the first barrel is set off by hand; the other two must be reached by the chain within
    // the next second.
    group.front()->Explode();
    rt->RunSeconds(1, 0.02f);
    for (const Explosive* e : group) {
        EXPECT_TRUE(e->destroyed) << e->gameObject()->ContentId();
        EXPECT_FALSE(e->transform()->GetChild(1)->gameObject()->activeSelf()) << "the drum is hidden";
    }
    // This brings the time since the first blast to 2.5 s, by which point the spawned damage
    // volumes must have gone.
    rt->RunSeconds(1.5f, 0.02f);
    EXPECT_TRUE(rt->FindObjectsOfType<DamageArea>().empty());
    // The drums were never part of the walkable surface: with their obstacles gone the ground is open.
    for (const Explosive* e : group) {
        engine::NavMeshHit hit;
        EXPECT_TRUE(engine::NavMesh::SamplePosition(e->transform()->position(), hit, 0.3f, engine::NavMesh::AllAreas))
            << e->gameObject()->ContentId();
    }
    // The full delay is waited on top of the 2.5 s already run, which leaves that much slack for
    // the barrels that went off later in the chain.
    rt->RunSeconds(group.front()->respawnDelay, 0.02f);
    for (const Explosive* e : group) {
        EXPECT_FALSE(e->destroyed);
        EXPECT_TRUE(e->transform()->GetChild(1)->gameObject()->activeSelf());
    }
}

// A drum rests in the physics world with no body of its own, and a shot flying into it still sets it off.
TEST_F(ExplosivesContent, AShotSetsOffAPlacedBarrel) {
    Explosive* barrel = nullptr;
    for (Explosive* e : Placed())
        if (e->isBarrel && !barrel) barrel = e;
    ASSERT_NE(barrel, nullptr);
    // Aims 0.7 above the barrel's origin. From 4 units away at 20 units per second the shot needs
    // about 0.2 s, well inside the 0.6 s run below.
    const engine::Vector3 at = barrel->transform()->position() + engine::Vector3(0, 0.7f, 0);
    engine::GameObject* shot = engine::Instantiate("projectile_blaster", at + engine::Vector3(0, 0, -4),
                                                   engine::Math::Identity());
    ASSERT_NE(shot, nullptr);
    shot->GetComponent<engine::Rigidbody>()->velocity = {0, 0, 20};
    rt->RunSeconds(0.6f, 0.02f);
    EXPECT_TRUE(barrel->destroyed);
}

// The templates the enemies and the explosions spawn.
TEST_F(ExplosivesContent, TemplatesSpawnWithTheirKindAndDamageVolume) {
    struct Case {
        const char* id;
        bool mine, barrel, grenade;
    };
    // Each template must carry its own kind flag and neither of the other two. No step runs after
    // the spawn, so the values are those it has straight from instantiation.
    for (const Case& c : {Case{"landMine", true, false, false}, Case{"barrel", false, true, false},
                          Case{"grenade", false, false, true}}) {
        SCOPED_TRACE(c.id);
        engine::GameObject* go = engine::Instantiate(c.id, engine::Vector3(0, 50, 0), engine::Math::Identity());
        ASSERT_NE(go, nullptr);
        const Explosive* e = go->GetComponent<Explosive>();
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->isLandMine, c.mine);
        EXPECT_EQ(e->isBarrel, c.barrel);
        EXPECT_EQ(e->isGrenade, c.grenade);
        EXPECT_TRUE(go->CompareTag("Explosive"));
        // The damageArea field holds a prefab id, so spawning it proves that the name resolves and
        // leads to a real damage volume.
        engine::GameObject* volume = engine::Instantiate(e->damageArea, engine::Vector3(0, 50, 0), engine::Math::Identity());
        ASSERT_NE(volume, nullptr);
        EXPECT_NE(volume->GetComponent<DamageArea>(), nullptr);
    }
}

}  // namespace
