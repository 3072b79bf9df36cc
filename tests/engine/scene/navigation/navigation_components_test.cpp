/*
 * Builds a small level of two halls and walks agents through it, to check how surfaces, obstacles,
 * agents and the static NavMesh queries work together in a running scene. A surface collects its
 * sources when it starts, in the first step, and turns them into a mesh when an agent or a query
 * first needs one. After that, changed scenery counts only after `BuildNavMesh`, while obstacles
 * cut the existing mesh as frames pass. Path status is the usual probe: complete when the gap is
 * open, partial when it is blocked, invalid when there is no surface. The last test repeats the
 * setup from scene content.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/content/Paths.h"
#include "engine/content/Registry.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/navigation/NavMesh.h"
#include "engine/scene/navigation/NavMeshAgent.h"
#include "engine/scene/navigation/NavMeshBuildSource.h"
#include "engine/scene/navigation/NavMeshObstacle.h"
#include "engine/scene/navigation/NavMeshSurface.h"
#include "engine/scene/navigation/NavigationComponents.h"
#include "engine/scene/navigation/NavigationSystem.h"

namespace {

using namespace engine;

// 50 steps make one second.
constexpr float kDt = 0.02f;
const Vector3 kWest{-20, 0, 0};
const Vector3 kEast{20, 0, 5};

// Ignores height, because the mesh may lie up to a quarter of a metre off the floor.
float Flat(const Vector3& a, const Vector3& b) { return Math::Distance({a.x, 0, a.z}, {b.x, 0, b.z}); }

// Two halls either side of a wall at x = 0 with a 3 m gap at z = 0, the gap closed by a gate.
class NavSceneTest : public ::testing::Test {
protected:
    // The position is set in world space after parenting. Size is the full extent, not half of it:
    // a depth of 8.5 around z = -5.75 runs from -10 to -1.5.
    GameObject* Source(const char* name, NavMeshBuildSourceShape shape, const Vector3& pos, const Vector3& size,
                       Transform* parent = nullptr) {
        GameObject* go = rt.CreateGameObject(name, parent);
        go->transform()->SetPosition(pos);
        auto* s = go->AddComponent<NavMeshBuildSource>();
        s->shape = shape;
        s->size = size;
        return go;
    }
    // The floor covers z = -10 to 10, the walls leave -1.5 to 1.5 open, and the gate fills exactly
    // that. The gate is created even when it is unwanted and then deactivated, so tests can switch
    // it later. No mesh exists on return: the surface still needs a step to start.
    void BuildHalls(bool withGate) {
        level = rt.CreateGameObject("Level");
        Source("Floor", NavMeshBuildSourceShape::Plane, {0, 0, 0}, {60, 0, 20}, level->transform());
        Source("WallSouth", NavMeshBuildSourceShape::Box, {0, 1.5f, -5.75f}, {1, 3, 8.5f}, level->transform());
        Source("WallNorth", NavMeshBuildSourceShape::Box, {0, 1.5f, 5.75f}, {1, 3, 8.5f}, level->transform());
        gate = Source("Gate", NavMeshBuildSourceShape::Box, {0, 1.5f, 0}, {1, 3, 3}, level->transform());
        gate->SetActive(withGate);
        surface = level->AddComponent<NavMeshSurface>();
    }
    // The object is moved before the component is added, because an agent looks for the surface
    // where it stands as soon as it is created. An agent made before the first step joins once the
    // surface has started.
    NavMeshAgent* Agent(const Vector3& at, float stopping = 0) {
        GameObject* go = rt.CreateGameObject("Rat");
        go->transform()->SetPosition(at);
        auto* a = go->AddComponent<NavMeshAgent>();
        a->SetStoppingDistance(stopping);
        return a;
    }
    // The return value can be dropped, since a failed query leaves PathInvalid in the status.
    NavMeshPathStatus Status(const Vector3& from, const Vector3& to) {
        NavMeshPath p;
        NavMesh::CalculatePath(from, to, NavMesh::AllAreas, p);
        return p.status;
    }
    // The condition is tested before each step, so no time passes if it already holds. On a
    // timeout the result is at least `limit`, which is why callers check that it is below 30.
    template <class Pred>
    float RunUntil(Pred pred, float limit = 30.0f) {
        float t = 0;
        while (t < limit && !pred()) {
            rt.Step(kDt);
            t += kDt;
        }
        return t;
    }

    Runtime rt;
    GameObject* level = nullptr;
    GameObject* gate = nullptr;
    NavMeshSurface* surface = nullptr;
};

TEST_F(NavSceneTest, SurfaceBuildsOnStartFromSceneSources) {
    BuildHalls(false);
    EXPECT_EQ(Status(kWest, kEast), NavMeshPathStatus::PathInvalid);  // not started yet
    rt.Step(kDt);
    EXPECT_EQ(Status(kWest, kEast), NavMeshPathStatus::PathComplete);
    NavMeshHit hit;
    // The point hangs 1 m above the floor, inside the search distance of 1.5.
    EXPECT_TRUE(NavMesh::SamplePosition({5, 1, 5}, hit, 1.5f, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.y, 0.0f, 0.25f);
}

TEST_F(NavSceneTest, SurfaceTakesTheSceneryAtStartAndVoxelisesAtTheFirstQuery) {
    BuildHalls(true);
    rt.Step(kDt);
    const NavMeshWorld& world = rt.GetSystem<NavigationSystem>()->World();
    // Starting the surface records its sources without building anything.
    EXPECT_EQ(world.BuildCount(), 0);  // nobody walks or asks yet
    gate->SetActive(false);            // moved after start, without a rebuild: not part of the surface
    rt.Step(kDt);
    // This query causes the single build counted below. It uses the sources recorded at start, so
    // the gate still blocks the way.
    EXPECT_EQ(Status(kWest, kEast), NavMeshPathStatus::PathPartial);
    EXPECT_EQ(world.BuildCount(), 1);
}

TEST_F(NavSceneTest, FirstAgentBuildsTheSurfaceItStandsOn) {
    BuildHalls(false);
    rt.Step(kDt);
    NavMeshAgent* agent = Agent(kWest);
    // No step or query comes in between: creating the agent is what makes the surface get built.
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_EQ(rt.GetSystem<NavigationSystem>()->World().BuildCount(), 1);
}

// The surface component names a built surface under content/: the first walker gets it loaded, and
// after the gate falls only the gate's tile is voxelised again.
TEST_F(NavSceneTest, FirstWalkerGetsTheBuiltSurfaceTheContentKeeps) {
    const std::filesystem::path content = std::filesystem::path(::testing::TempDir()) / ("nav-content-" + std::to_string(getpid()));
    // Content paths are global, so the old one is kept and put back at the end.
    const std::filesystem::path keep = Paths::Current().content;
    Paths::Current().content = content;
    BuildHalls(true);
    // Set before the first step, because the surface reads it when it starts. The path is relative
    // to the content folder.
    surface->builtSurface = "navigation/halls.navmesh";
    rt.Step(kDt);
    NavigationSystem& nav = *rt.GetSystem<NavigationSystem>();
    ASSERT_EQ(nav.BuiltSurfaceFile(), content / "navigation/halls.navmesh");
    // Saved while the gate still stands, so the file holds the closed version of the level.
    ASSERT_TRUE(nav.World().SaveSurface(nav.BuiltSurfaceFile()));  // what the bake tool does
    nav.BuildFromSurfacesLater(nav.BuiltSurfaceFile());            // the next run of the scene

    LogCapture log;
    NavMeshAgent* agent = Agent(kWest);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(log.Contains("loaded from"));
    // Zero tiles voxelised shows that the mesh came from the file; a silent rebuild would also
    // have put the agent on the surface.
    EXPECT_EQ(nav.World().TilesVoxelisedLastBuild(), 0);
    EXPECT_EQ(Status(kWest, kEast), NavMeshPathStatus::PathPartial);
    gate->SetActive(false);
    surface->BuildNavMesh();
    EXPECT_EQ(Status(kWest, kEast), NavMeshPathStatus::PathComplete);
    // The other tiles are reused, so reopening the gap costs at most two.
    EXPECT_LE(nav.World().TilesVoxelisedLastBuild(), 2);
    Paths::Current().content = keep;
    std::filesystem::remove_all(content);
}

TEST_F(NavSceneTest, RebuildAfterTheGateFallsOpensTheFarHall) {
    BuildHalls(true);
    rt.Step(kDt);
    // The query still succeeds, with a path that ends before it reaches the target.
    EXPECT_EQ(Status(kWest, kEast), NavMeshPathStatus::PathPartial);
    gate->SetActive(false);
    // Deactivating the gate does not touch the mesh by itself; the surface has to be told to
    // collect its sources again.
    ASSERT_TRUE(surface->BuildNavMesh());
    EXPECT_EQ(Status(kWest, kEast), NavMeshPathStatus::PathComplete);
}

TEST_F(NavSceneTest, LayerMaskAndChildrenOnlyChooseTheScenery) {
    BuildHalls(true);
    gate->SetLayer(5);
    // A stray wall elsewhere in the scene, not under the surface.
    Source("Stray", NavMeshBuildSourceShape::Box, {-10, 1.5f, 0}, {1, 3, 20});
    // Clears bit 5 and leaves the other layers in. Both settings are made before the first step,
    // when the surface collects its sources.
    surface->layerMask = ~(1 << 5);
    surface->collectChildrenOnly = true;
    rt.Step(kDt);
    EXPECT_EQ(Status(kWest, kEast), NavMeshPathStatus::PathComplete);  // gate skipped, stray not collected
    surface->collectChildrenOnly = false;
    ASSERT_TRUE(surface->BuildNavMesh());
    // The mask still leaves the gate out, so the block comes from the stray wall alone. It spans z
    // = -10 to 10 at x = -10, between the start and the gap.
    EXPECT_EQ(Status(kWest, kEast), NavMeshPathStatus::PathPartial);  // the stray wall now counts
}

TEST_F(NavSceneTest, AgentDrivesItsObjectAndStopsWithinStoppingDistance) {
    BuildHalls(false);
    NavMeshAgent* agent = Agent(kWest, 2.0f);
    // The agent was created before there was a surface; this step starts the surface and puts the
    // agent on it.
    rt.Step(kDt);
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination(kEast));
    rt.Step(kDt);
    rt.Step(kDt);
    // Turning at 120 degrees a second, it faces its motion within a second of setting off.
    rt.Run(50, kDt);
    const Vector3 v = Math::Normalized(agent->velocity());
    EXPECT_GT(Math::Dot(agent->transform()->forward(), v), 0.9f);

    const float t = RunUntil([&] {
        // The pending check comes first, so the distance is not read before there is a path to
        // measure. The speed check waits for a real halt and not just for entry into the stopping
        // radius.
        return !agent->pathPending() && agent->remainingDistance() <= 2.0f &&
               Math::Magnitude(agent->velocity()) < 0.05f;
    });
    EXPECT_LT(t, 30.0f);
    const Vector3 p = agent->transform()->position();
    // The two bounds around the stopping distance of 2 catch both an early stop and an overshoot.
    EXPECT_LE(Flat(p, kEast), 2.25f);
    EXPECT_GE(Flat(p, kEast), 1.5f);
    EXPECT_NEAR(p.y, 0.0f, 0.25f);
}

TEST_F(NavSceneTest, BaseOffsetLiftsTheObject) {
    BuildHalls(false);
    rt.Step(kDt);
    NavMeshAgent* agent = Agent({-20, 1.0f, 0});
    agent->SetBaseOffset(1.0f);
    // Warping after the offset is set places the agent anew: ground height 0 plus offset 1 gives y
    // = 1.
    ASSERT_TRUE(agent->Warp({-20, 1.0f, 0}));
    ASSERT_TRUE(agent->SetDestination({-10, 1, 0}));
    RunUntil([&] { return agent->remainingDistance() < 0.2f; });
    EXPECT_NEAR(agent->transform()->position().y, 1.0f, 0.25f);
    // The destination is reported at the lifted height too, not at ground level.
    EXPECT_NEAR(agent->destination().y, 1.0f, 0.25f);
}

TEST_F(NavSceneTest, ObstacleBlocksTheGapUntilDisabledOrCarvingOff) {
    BuildHalls(false);
    GameObject* barrel = rt.CreateGameObject("Barrel");
    barrel->transform()->SetPosition({0, 1, 0});
    auto* obstacle = barrel->AddComponent<NavMeshObstacle>();
    // Five metres along z cover -2.5 to 2.5, more than the gap from -1.5 to 1.5.
    obstacle->SetSize({1, 2, 5});
    rt.Step(kDt);
    EXPECT_TRUE(obstacle->IsCarved());
    EXPECT_EQ(Status(kWest, kEast), NavMeshPathStatus::PathPartial);

    obstacle->SetEnabled(false);
    // Changes to an obstacle reach the mesh with a step, and no BuildNavMesh is needed to cut or
    // to restore it.
    rt.Step(kDt);
    EXPECT_EQ(Status(kWest, kEast), NavMeshPathStatus::PathComplete);
    obstacle->SetEnabled(true);
    rt.Step(kDt);
    EXPECT_EQ(Status(kWest, kEast), NavMeshPathStatus::PathPartial);
    // The component stays enabled; it merely stops cutting the mesh.
    obstacle->SetCarving(false);
    rt.Step(kDt);
    EXPECT_FALSE(obstacle->IsCarved());
    EXPECT_EQ(Status(kWest, kEast), NavMeshPathStatus::PathComplete);
    // Carving is switched on again first, so that the open path below can be due only to the
    // inactive object.
    obstacle->SetCarving(true);
    barrel->SetActive(false);
    rt.Step(kDt);
    EXPECT_EQ(Status(kWest, kEast), NavMeshPathStatus::PathComplete);
}

TEST_F(NavSceneTest, ObstacleFollowsItsObjectAndRotation) {
    BuildHalls(false);
    GameObject* plank = rt.CreateGameObject("Plank");
    plank->transform()->SetPosition({0, 1, 10});  // off the gap
    auto* obstacle = plank->AddComponent<NavMeshObstacle>();
    obstacle->SetSize({0.5f, 2, 5});  // long along z: fills the gap when there
    rt.Step(kDt);
    EXPECT_EQ(Status(kWest, kEast), NavMeshPathStatus::PathComplete);
    // Moving the transform is enough; the obstacle itself is not touched.
    plank->transform()->SetPosition({0, 1, 0});
    rt.Step(kDt);
    EXPECT_EQ(Status(kWest, kEast), NavMeshPathStatus::PathPartial);
    // Turned across the gap it leaves room on both sides.
    plank->transform()->SetRotation(Math::Euler(0, 90, 0));
    // The plank now spans 0.5 m across the 3 m gap, from z = -0.25 to 0.25, which leaves 1.25 m on
    // each side.
    rt.Step(kDt);
    EXPECT_EQ(Status(kWest, kEast), NavMeshPathStatus::PathComplete);
}

TEST_F(NavSceneTest, CapsuleObstacleCarvesACylinder) {
    BuildHalls(false);
    GameObject* post = rt.CreateGameObject("Post");
    post->transform()->SetPosition({0, 1, 0});
    auto* obstacle = post->AddComponent<NavMeshObstacle>();
    obstacle->SetShape(NavMeshObstacleShape::Capsule);
    // A radius of 2 makes the post 4 m wide, which closes the 3 m gap. With 0.2 it is 0.4 m wide
    // and leaves 1.3 m on each side.
    obstacle->SetRadius(2.0f);
    rt.Step(kDt);
    EXPECT_EQ(Status(kWest, kEast), NavMeshPathStatus::PathPartial);
    obstacle->SetRadius(0.2f);
    rt.Step(kDt);
    EXPECT_EQ(Status(kWest, kEast), NavMeshPathStatus::PathComplete);
}

TEST_F(NavSceneTest, ObjectMovedBySomeoneElseIsFollowed) {
    BuildHalls(false);
    NavMeshAgent* agent = Agent(kWest);
    rt.Step(kDt);
    ASSERT_TRUE(agent->SetDestination(kEast));
    rt.Run(25, kDt);
    // A shove sideways, as a rigid body hit would do: the agent carries on from there.
    const Vector3 shoved = agent->transform()->position() + Vector3(0, 0, 2);
    agent->transform()->SetPosition(shoved);
    rt.Step(kDt);
    // The agent must continue from the new place; if it wrote back its own old position, the
    // object would jump about 2 m.
    EXPECT_LT(Flat(agent->transform()->position(), shoved), 0.2f);
    // The shove does not cost the agent its path, so it arrives without a second SetDestination.
    EXPECT_TRUE(agent->hasPath());
    const float t = RunUntil([&] { return Flat(agent->transform()->position(), kEast) < 0.3f; });
    EXPECT_LT(t, 30.0f);
}

TEST_F(NavSceneTest, AgentsStayPutWhenStopped) {
    BuildHalls(false);
    NavMeshAgent* agent = Agent(kWest);
    rt.Step(kDt);
    ASSERT_TRUE(agent->SetDestination(kEast));
    rt.Run(50, kDt);
    agent->SetIsStopped(true);
    // One second to come to rest before the position is taken; the second after it must show no
    // drift.
    rt.Run(50, kDt);
    const Vector3 held = agent->transform()->position();
    rt.Run(50, kDt);
    EXPECT_LT(Flat(held, agent->transform()->position()), 0.01f);
    // No new destination is given: the old one survives the stop.
    agent->SetIsStopped(false);
    rt.Run(25, kDt);
    EXPECT_GT(Flat(held, agent->transform()->position()), 0.5f);
}

TEST_F(NavSceneTest, WarpAndRebuildKeepAgentsOnTheSurface) {
    BuildHalls(true);
    NavMeshAgent* agent = Agent(kWest);
    rt.Step(kDt);
    ASSERT_TRUE(agent->Warp({-10, 0, 5}));
    EXPECT_LT(Flat(agent->transform()->position(), {-10, 0, 5}), 1e-3f);
    // Accepted although the gate is closed, as the agent can still walk part of the way.
    ASSERT_TRUE(agent->SetDestination(kEast));
    rt.Run(10, kDt);
    gate->SetActive(false);
    // The mesh is replaced under a walking agent, which has to end up on the new one without being
    // warped.
    ASSERT_TRUE(surface->BuildNavMesh());
    EXPECT_TRUE(agent->isOnNavMesh());
    // Asked again, so that the route uses the gap that has just opened.
    ASSERT_TRUE(agent->SetDestination(kEast));
    const float t = RunUntil([&] { return Flat(agent->transform()->position(), kEast) < 0.3f; });
    EXPECT_LT(t, 30.0f);
}

TEST_F(NavSceneTest, DisabledAgentLeavesTheCrowdAndReturnsWhereItsObjectIs) {
    BuildHalls(false);
    NavMeshAgent* agent = Agent(kWest);
    rt.Step(kDt);
    ASSERT_TRUE(agent->SetDestination(kEast));
    agent->SetEnabled(false);
    EXPECT_FALSE(agent->isOnNavMesh());
    agent->transform()->SetPosition({-10, 0, -5});
    rt.Run(10, kDt);
    // Compared exactly: while the agent is disabled, nothing may write to its transform, not even
    // a small correction.
    EXPECT_EQ(agent->transform()->position(), Vector3(-10, 0, -5));
    agent->SetEnabled(true);
    // Enabling puts it back at the object's current position, and the old path is gone.
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->hasPath());
    rt.Destroy(agent->gameObject());
    rt.Run(3, kDt);  // destroyed mid-run: the system lets go of it
    // The crowd must not keep an entry for the destroyed agent. The `agent` pointer is not used
    // after Destroy.
    EXPECT_EQ(rt.GetSystem<NavigationSystem>()->World().Crowd().AgentCount(), 0);
}

TEST_F(NavSceneTest, BadInputLogsOnceAndDoesNothing) {
    LogCapture log;
    NavMeshPath path;
    NavMeshHit hit;
    // No surface exists yet. The query runs twice to show that the message appears once.
    EXPECT_FALSE(NavMesh::CalculatePath(kWest, kEast, NavMesh::AllAreas, path));
    EXPECT_FALSE(NavMesh::CalculatePath(kWest, kEast, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
    EXPECT_EQ(log.Count("NavMesh.CalculatePath: there is no navigation surface"), 1);

    // This agent has no surface to stand on, so its destination is refused, again with a single
    // message for two calls.
    NavMeshAgent* lost = Agent(kWest);
    EXPECT_FALSE(lost->SetDestination(kEast));
    EXPECT_FALSE(lost->SetDestination(kEast));
    EXPECT_EQ(log.Count("SetDestination ignored"), 1);

    BuildHalls(false);
    rt.Step(kDt);
    EXPECT_TRUE(NavMesh::SamplePosition(kWest, hit, 1, NavMesh::AllAreas));

    // The floor ends at z = 10, so nothing is near enough to place this agent. Creating it already
    // logs the problem; later orders return false.
    NavMeshAgent* far = Agent({0, 0, 500});
    EXPECT_TRUE(log.Contains("not close enough to the navigation surface"));
    EXPECT_FALSE(far->isOnNavMesh());
    EXPECT_FALSE(far->SetDestination(kEast));
    EXPECT_FALSE(far->Warp({0, 0, 400}));
    EXPECT_TRUE(log.Contains("Warp to (0.00, 0.00, 400.00) failed"));

    // A well-placed agent with an unreachable order: the destination is refused and the agent
    // stays where it is.
    NavMeshAgent* ok = Agent(kWest);
    EXPECT_FALSE(ok->SetDestination({0, 0, 500}));
    EXPECT_TRUE(log.Contains("destination (0.00, 0.00, 500.00) is not near the navigation surface"));
    rt.Run(5, kDt);
    EXPECT_LT(Flat(ok->transform()->position(), kWest), 1e-3f);
}

TEST_F(NavSceneTest, WalkerSizeComesFromTheSettingsFile) {
    // The whole object is copied, because both the content and the config path are redirected.
    const Paths saved = Paths::Current();
    const auto dir = std::filesystem::temp_directory_path() / ("scrapbot_nav_settings_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "content" / "settings");
    std::ofstream(dir / "content" / "settings" / "navigation.json")
        << R"({"agentRadius": 1.5, "agentHeight": 1.8, "tileSize": 5})";
    Paths::Current().content = dir / "content";
    Paths::Current().config = dir / "config";
    LogCapture log;
    BuildHalls(false);
    rt.Step(kDt);
    // The settings have been read by now and are kept by the navigation system, so the files can
    // go before the first query builds the mesh.
    Paths::Current() = saved;
    std::filesystem::remove_all(dir);

    const NavMeshBuildSettings& s = rt.GetSystem<NavigationSystem>()->BuildSettings();
    EXPECT_FLOAT_EQ(s.agentRadius, 1.5f);
    EXPECT_FLOAT_EQ(s.agentHeight, 1.8f);
    EXPECT_EQ(s.tileSize, NavMeshBuildSettings{}.tileSize);
    EXPECT_TRUE(log.Contains("Navigation settings: tileSize out of range, default kept"));
    // The wider walker keeps 1.5 m off the wall at x = +-0.5.
    NavMeshHit hit;
    // The point lies inside the north wall. The nearest free ground is 0.5 + 1.5 = 2 m from the
    // centre line on either side, hence the absolute value.
    ASSERT_TRUE(NavMesh::SamplePosition({0, 0, 8}, hit, 3.0f, NavMesh::AllAreas));
    EXPECT_NEAR(std::abs(hit.position.x), 2.0f, 0.3f);
}

TEST(NavigationContent, SceneFromContentWalksAndCarves) {
    RegisterNavigationComponents();
    Runtime rt;
    SceneBuilder builder(rt, nullptr, nullptr);
    // The order of the roots matters below: 0 is the level, 1 the barrel and 2 the rat.
    auto roots = builder.Build(Json::parse(R"([
        {"name": "Level", "components": [{"type": "NavMeshSurface", "fields": {"layerMask": -1}}],
         "children": [
            {"name": "Floor", "components": [{"type": "NavMeshBuildSource",
                "fields": {"shape": 1, "size": {"x": 60, "y": 0, "z": 20}}}]},
            {"name": "Wall", "position": {"x": 0, "y": 1.5, "z": 0}, "components": [{"type": "NavMeshBuildSource",
                "fields": {"shape": 0, "size": {"x": 1, "y": 3, "z": 14}}}]}]},
        {"name": "Barrel", "position": {"x": 0, "y": 1, "z": 8.5}, "components": [{"type": "NavMeshObstacle",
            "fields": {"shape": 1, "size": {"x": 1, "y": 2, "z": 3}}}]},
        {"name": "Rat", "position": {"x": -20, "y": 0, "z": 0}, "components": [{"type": "NavMeshAgent",
            "fields": {"speed": 6, "stoppingDistance": 1, "obstacleAvoidanceType": 0}}]}])"),
                               nullptr, "navigation.json");
    ASSERT_TRUE(builder.Ok()) << builder.Errors().front();
    // Ends the build for each root before the first step, so that the components are live when the
    // surface starts.
    for (GameObject* r : roots) r->EndBuild();
    rt.Step(kDt);

    auto* agent = roots[2]->GetComponent<NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_FLOAT_EQ(agent->speed(), 6.0f);
    EXPECT_EQ(agent->obstacleAvoidanceType(), ObstacleAvoidanceType::NoObstacleAvoidance);
    EXPECT_FLOAT_EQ(agent->acceleration(), 8.0f);  // fields missing in content keep their defaults
    EXPECT_TRUE(roots[1]->GetComponent<NavMeshObstacle>()->IsCarved());
    // The wall leaves a 3 m gap at z = 7..10, which the barrel fills; the south end z < -7 stays open.
    ASSERT_TRUE(agent->SetDestination(kEast));
    float t = 0;
    // The limit of 1.25 allows for the stopping distance of 1 plus a little slack.
    for (; t < 30 && Flat(agent->transform()->position(), kEast) > 1.25f; t += kDt) rt.Step(kDt);
    EXPECT_LT(t, 30.0f);
    NavMeshPath path;
    // The target lies at the north end, so the barrel's gap would be the shorter way. A detour
    // south shows that the obstacle really blocks it.
    ASSERT_TRUE(NavMesh::CalculatePath(kWest, {20, 0, 9}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    for (size_t i = 1; i < path.corners.size(); ++i) {
        const Vector3 a = path.corners[i - 1], b = path.corners[i];
        // Only a segment whose ends lie on different sides of x = 0 crosses the wall line, so the
        // divisor below cannot be zero. From (-2, -8) to (2, -6), for example, the crossing is at
        // half the segment, z = -7.
        if ((a.x < 0) != (b.x < 0)) {
            EXPECT_LT(a.z + (b.z - a.z) * (-a.x / (b.x - a.x)), -7.0f);  // through the south gap
        }
    }
}

}  // namespace
