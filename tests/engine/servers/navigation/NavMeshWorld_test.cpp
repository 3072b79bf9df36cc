/*
 * Checks NavMeshWorld from the outside: geometry goes in through Build or BuildLater, obstacles
 * are added and removed, and CalculatePath and SamplePosition show what the surface became. Most
 * fixtures and cases use the two halls from NavWorldFixture.h; the tests on tiles, saved surfaces
 * and changed ground use GatedFloor instead. Obstacle changes are queued, so a test runs Update or
 * FlushObstacles where the cut must be in place before it asks. Ask and ExpectSameAnswers put the
 * same routes to two worlds, which is how lazy, loaded and partly rebuilt surfaces are held
 * against a plain build.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <cmath>
#include <utility>
#include <vector>

#include "NavWorldFixture.h"
#include "engine/core/Log.h"

namespace {

using namespace navtest;
using engine::NavMeshHit;
using engine::NavMeshPath;
using engine::NavMeshPathStatus;
using engine::NavMeshWorld;
using engine::NavMeshAreas::AllAreas;

class NavMeshWorldTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests below may take a built
    // surface for granted.
    void SetUp() override { ASSERT_TRUE(world.Build(Halls())); }
    // Drops the bool that CalculatePath returns, so callers have to judge the result by the
    // status, which tells a partial path from a complete one.
    NavMeshPath Path(const Vector3& a, const Vector3& b) {
        NavMeshPath p;
        world.CalculatePath(a, b, AllAreas, p);
        return p;
    }
    NavMeshWorld world;
};

// The bool and the status answer different questions: a path that stops short of the island still
// returns true, and false is kept for an end that has no surface near it.
TEST_F(NavMeshWorldTest, PathStatusFollowsReachability) {
    struct Case {
        const char* name;
        Vector3 from, to;
        bool found;
        NavMeshPathStatus status;
    };
    const Case cases[] = {
        {"through the gap", kWest, kEast, true, NavMeshPathStatus::PathComplete},
        {"same hall", kWest, {-10, 0, -8}, true, NavMeshPathStatus::PathComplete},
        {"to the island", kWest, kIsland, true, NavMeshPathStatus::PathPartial},
        {"from nowhere", kNowhere, kEast, false, NavMeshPathStatus::PathInvalid},
        {"to nowhere", kWest, kNowhere, false, NavMeshPathStatus::PathInvalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshPath p;
        EXPECT_EQ(world.CalculatePath(c.from, c.to, AllAreas, p), c.found);
        EXPECT_EQ(p.status, c.status);
        // A refused path must leave no corners behind, and the checks further down would call
        // front() on an empty vector.
        if (!c.found) {
            EXPECT_TRUE(p.corners.empty());
            continue;
        }
        // Fatal on purpose, since front() needs at least one corner. It ends the whole test, so
        // later cases do not run after a failure here.
        ASSERT_GE(p.corners.size(), 2u);
        // The start is moved onto the surface, so x and z may be off by a little; the height is
        // left unchecked.
        EXPECT_NEAR(p.corners.front().x, c.from.x, 0.3f);
        EXPECT_NEAR(p.corners.front().z, c.from.z, 0.3f);
    }
}

TEST_F(NavMeshWorldTest, CompletePathEndsAtTargetAndPassesTheGap) {
    const NavMeshPath p = Path(kWest, kEast);
    ASSERT_EQ(p.status, NavMeshPathStatus::PathComplete);
    EXPECT_NEAR(p.corners.back().x, kEast.x, 0.1f);
    EXPECT_NEAR(p.corners.back().z, kEast.z, 0.1f);
    // The wall can only be crossed in the gap, |z| < 1.5 minus the walker's radius.
    for (size_t i = 1; i < p.corners.size(); ++i) {
        const Vector3 a = p.corners[i - 1], b = p.corners[i];
        // The wall stands at x = 0. A corner exactly at x = 0 counts as east, so a path touching
        // the line is still seen to cross once, and the differing signs keep b.x - a.x from being
        // zero.
        if ((a.x < 0) != (b.x < 0)) {
            // Share of the segment walked when it meets x = 0. From (-2, 1) to (2, -1) in x and z,
            // t is 2 / 4 = 0.5 and the crossing lies at z = 1 - 2 * 0.5 = 0, inside the gap.
            const float t = -a.x / (b.x - a.x);
            EXPECT_LT(std::abs(a.z + (b.z - a.z) * t), 1.5f);
        }
    }
    // No route can be shorter than the straight line; the centimetre allows for ends that were
    // moved onto the surface.
    EXPECT_GT(p.Length(), engine::Math::Distance(kWest, kEast) - 0.01f);
}

TEST_F(NavMeshWorldTest, PartialPathStopsAtClosestReachablePoint) {
    const NavMeshPath p = Path(kWest, kIsland);
    ASSERT_EQ(p.status, NavMeshPathStatus::PathPartial);
    // The far edge of the halls, x = 30 less the walker's radius.
    EXPECT_GT(p.corners.back().x, 28.5f);
    EXPECT_LT(p.corners.back().x, 30.0f);
}

TEST_F(NavMeshWorldTest, SamplePositionWithinRadius) {
    struct Case {
        const char* name;
        Vector3 point;
        float maxDistance;
        bool hit;
        Vector3 expected;
    };
    // The first two cases ask from the same point 1.5 m above the floor, so the radius alone
    // decides: 2.0 reaches down to it, 1.0 does not.
    const Case cases[] = {
        {"above the floor", {5, 1.5f, 5}, 2.0f, true, {5, 0, 5}},
        {"too high above", {5, 1.5f, 5}, 1.0f, false, {}},
        {"in the wall", {0, 0, 6}, 2.0f, true, {-1.0f, 0, 6}},
        {"far away", kNowhere, 5.0f, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshHit hit;
        EXPECT_EQ(world.SamplePosition(c.point, hit, c.maxDistance, AllAreas), c.hit);
        // The flag inside the hit has to agree with the return value, on a miss as well.
        EXPECT_EQ(hit.hit, c.hit);
        if (!c.hit) continue;
        EXPECT_NEAR(hit.position.y, c.expected.y, 0.25f);
        EXPECT_NEAR(hit.position.z, c.expected.z, 0.3f);
        // The point in the wall is equally far from both halls, so x near -1 and x near +1 are
        // both right answers; comparing magnitudes accepts either.
        EXPECT_NEAR(std::abs(hit.position.x), std::abs(c.expected.x), 0.3f);
        EXPECT_LE(hit.distance, c.maxDistance);
        // The distance is measured in three dimensions from the asked point, not along the floor:
        // about 1.5 for the point above the floor.
        EXPECT_NEAR(hit.distance, engine::Math::Distance(c.point, hit.position), 1e-4f);
    }
}

TEST_F(NavMeshWorldTest, AreaMaskWithoutWalkableFindsNothing) {
    NavMeshHit hit;
    // SamplePositionWithinRadius finds floor at this very spot with AllAreas, so the empty mask is
    // the sole cause of the miss.
    EXPECT_FALSE(world.SamplePosition({5, 0, 5}, hit, 1.0f, 0));
    NavMeshPath p;
    EXPECT_FALSE(world.CalculatePath(kWest, kEast, 0, p));
}

TEST_F(NavMeshWorldTest, NonFiniteInputIsRefusedWithALogLine) {
    // Has to exist before the calls, because it is what collects their log lines.
    engine::LogCapture log;
    NavMeshHit hit;
    NavMeshPath p;
    EXPECT_FALSE(world.SamplePosition({NAN, 0, 0}, hit, 1.0f, AllAreas));
    EXPECT_FALSE(world.SamplePosition({0, 0, 0}, hit, NAN, AllAreas));
    EXPECT_FALSE(world.CalculatePath(kWest, {INFINITY, 0, 0}, AllAreas, p));
    // An obstacle id converts to bool, and a refused obstacle gives back one that is false.
    EXPECT_FALSE(world.AddBoxObstacle({NAN, 0, 0}, {1, 1, 1}, 0));
    // Four calls with one bad value apiece must give exactly four lines: a silent refusal or a
    // call that logs twice both fail.
    EXPECT_EQ(log.Count("non-finite"), 4);
}

// The parameter picks the obstacle's shape: true for a box, false for a cylinder.
class ObstacleShapeTest : public NavMeshWorldTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ObstacleShapeTest, ObstacleBlocksCorridorThenFreesIt) {
    const bool box = GetParam();
    // Without this the Partial status below could come from halls that were never joined.
    ASSERT_EQ(Path(kWest, kEast).status, NavMeshPathStatus::PathComplete);
    const engine::NavObstacleId id =
        box ? world.AddBoxObstacle({0, 1, 0}, {1.0f, 1.0f, 2.5f}, 0) : world.AddCylinderObstacle({0, 0, 0}, 2.5f, 2.0f);
    ASSERT_TRUE(id);
    // Adding only queues the cut. The flush works the queue off, so the next path sees the blocked
    // corridor.
    world.FlushObstacles();
    EXPECT_TRUE(world.ObstaclesUpToDate());
    EXPECT_EQ(Path(kWest, kEast).status, NavMeshPathStatus::PathPartial);
    // The cut must stay local: a walk within the west hall is still complete while the corridor is
    // shut.
    EXPECT_EQ(Path(kWest, {-10, 0, 5}).status, NavMeshPathStatus::PathComplete);

    world.RemoveObstacle(id);
    // The id dies at once, before the surface has been mended; the corridor is expected open only
    // after the flush that follows.
    EXPECT_FALSE(world.HasObstacle(id));
    world.FlushObstacles();
    EXPECT_EQ(Path(kWest, kEast).status, NavMeshPathStatus::PathComplete);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ObstacleShapeTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Box" : "Cylinder"; });

TEST_F(NavMeshWorldTest, UpdateCarvesWithinAFrame) {
    world.AddBoxObstacle({0, 1, 0}, {1.0f, 1.0f, 2.5f}, 0);
    // One 20 ms update has to be enough to shut the gap, with no flush to force it.
    world.Update(0.02f);
    EXPECT_EQ(Path(kWest, kEast).status, NavMeshPathStatus::PathPartial);
}

TEST_F(NavMeshWorldTest, ObstacleIdsAreNotReusedStale) {
    const auto a = world.AddBoxObstacle({0, 1, 0}, {1, 1, 1}, 0);
    // Removing a before b is added gives b the chance to take over a's place, the situation in
    // which an old id could wrongly match a new obstacle.
    world.RemoveObstacle(a);
    const auto b = world.AddBoxObstacle({10, 1, 0}, {1, 1, 1}, 0);
    EXPECT_FALSE(world.HasObstacle(a));
    EXPECT_TRUE(world.HasObstacle(b));
    world.RemoveObstacle(a);  // stale: must not remove b
    EXPECT_TRUE(world.HasObstacle(b));
    EXPECT_EQ(world.ObstacleCount(), 1);
}

TEST_F(NavMeshWorldTest, ManyObstacleChangesInOneFrameAllApply) {
    // More requests than the cache queues at once, then all removed again in the same frame.
    std::vector<engine::NavObstacleId> ids;
    // Runs along z = -8 from x = -25 to x = 24.5. With the box added next, 101 obstacles are
    // requested before any update.
    for (int i = 0; i < 100; ++i) ids.push_back(world.AddCylinderObstacle({-25.0f + 0.5f * i, 0, -8}, 0.2f, 1));
    // Last in the queue and the one obstacle here that shuts the gap. If its removal got lost, the
    // final path would come out partial.
    ids.push_back(world.AddBoxObstacle({0, 1, 0}, {1.0f, 1.0f, 2.5f}, 0));
    // An id must be valid as soon as it is handed out, even while its cut still waits in the
    // queue.
    for (const auto id : ids) ASSERT_TRUE(world.HasObstacle(id));
    for (const auto id : ids) world.RemoveObstacle(id);
    world.FlushObstacles();
    EXPECT_EQ(world.ObstacleCount(), 0);
    EXPECT_EQ(Path(kWest, kEast).status, NavMeshPathStatus::PathComplete);
}

TEST_F(NavMeshWorldTest, ObstaclesSurviveRebuild) {
    world.AddBoxObstacle({0, 1, 0}, {1.0f, 1.0f, 2.5f}, 0);
    // Takes no geometry: the world uses what it kept from SetUp. Neither Update nor a flush
    // follows, so the cut has to show in the first path asked for.
    ASSERT_TRUE(world.Rebuild());
    EXPECT_EQ(Path(kWest, kEast).status, NavMeshPathStatus::PathPartial);
}

TEST(NavMeshWorldRebuild, RebuildOpensANewRegion) {
    NavMeshWorld world;
    // Halls(false) leaves the gap in the wall closed, so the first path can only be partial.
    ASSERT_TRUE(world.Build(Halls(false)));
    NavMeshPath p;
    ASSERT_TRUE(world.CalculatePath(kWest, kEast, AllAreas, p));
    EXPECT_EQ(p.status, NavMeshPathStatus::PathPartial);

    // The gate in the wall falls: the same world rebuilt with the gap.
    ASSERT_TRUE(world.Build(Halls(true)));
    EXPECT_EQ(world.BuildCount(), 2);
    ASSERT_TRUE(world.CalculatePath(kWest, kEast, AllAreas, p));
    EXPECT_EQ(p.status, NavMeshPathStatus::PathComplete);
}

TEST(NavMeshWorldRebuild, NothingWalkableLeavesNoSurface) {
    engine::LogCapture log;
    NavMeshWorld world;
    // The three builds fail for three reasons and share one log; their messages differ, so an
    // earlier line cannot satisfy a later check.
    EXPECT_FALSE(world.Build({}));
    EXPECT_TRUE(log.Contains("no static geometry"));

    NavMeshGeometry steep;  // a 60 degree ramp only
    // A rise of 17.3 over a run of 10 gives atan(1.73), about 60 degrees, too steep for the
    // default slope limit.
    steep.AddMesh({{0, 0, 0}, {10, 17.3f, 0}, {10, 17.3f, 10}, {0, 0, 10}}, {0, 1, 2, 0, 2, 3});
    EXPECT_FALSE(world.Build(steep));
    EXPECT_TRUE(log.Contains("no walkable surface"));

    NavMeshGeometry stray = Halls();  // one vertex far out in a broken file
    // At 1e7 neighbouring floats are 1 apart, so adding 1 still moves the vertex and the triangle
    // keeps an area.
    stray.AddTriangle({1e7f, 0, 1e7f}, {1e7f + 1, 0, 1e7f}, {1e7f, 0, 1e7f + 1});
    EXPECT_FALSE(world.Build(stray));
    EXPECT_TRUE(log.Contains("spans too far"));
    EXPECT_FALSE(world.HasSurface());

    NavMeshPath p;
    NavMeshHit hit;
    // Queries on a world without a surface must answer false with PathInvalid rather than fail in
    // some harder way.
    EXPECT_FALSE(world.CalculatePath(kWest, kEast, AllAreas, p));
    EXPECT_EQ(p.status, NavMeshPathStatus::PathInvalid);
    EXPECT_FALSE(world.SamplePosition(kWest, hit, 10, AllAreas));
}

TEST(NavMeshWorldRebuild, WindingOfFloorTrianglesDoesNotMatter) {
    NavMeshGeometry g;
    g.AddMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});  // facing down
    NavMeshWorld world;
    ASSERT_TRUE(world.Build(g));
    NavMeshHit hit;
    // The floor is only 0.5 m below the point, so a miss would mean that the triangles were
    // dropped for their winding.
    EXPECT_TRUE(world.SamplePosition({0, 0.5f, 0}, hit, 1, AllAreas));
}

TEST(NavMeshWorldRebuild, SlopeAndClimbFromSettings) {
    // A 30 degree ramp up to a deck; the deck is reached only when the slope limit allows it.
    NavMeshGeometry g;
    g.AddPlane({0, 0, 0}, {20, 20});
    // Rises 2.887 over 5 m, and atan(0.577) is 30 degrees. It starts at the floor's edge, x = 10,
    // and ends at x = 15, where the deck begins.
    g.AddMesh({{10, 0, -3}, {15, 2.887f, -3}, {15, 2.887f, 3}, {10, 0, 3}}, {0, 1, 2, 0, 2, 3});
    // Centred at half its height, so its top lies at 2.887, level with the upper end of the ramp.
    g.AddBox({20, 1.4435f, 0}, {10, 2.887f, 10});
    for (const float slope : {20.0f, 40.0f}) {
        SCOPED_TRACE(slope);
        engine::NavMeshBuildSettings s;
        s.agentSlope = slope;
        NavMeshWorld world(s);
        ASSERT_TRUE(world.Build(g));
        NavMeshPath p;
        // Returns true for both slopes: with the limit at 20 the ramp is no ground to walk on, and
        // the path ends short of the deck.
        ASSERT_TRUE(world.CalculatePath({-5, 0, 0}, {21, 2.887f, 0}, AllAreas, p));
        EXPECT_EQ(p.status, slope > 30 ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial);
    }
}

TEST(NavMeshWorldRoutes, LongWallIsPassedAtItsNearEnd) {
    // A 26 m wall across a 60 x 40 m hall leaves a passage at each end. The target lies toward the
    // far end, which draws a search that chases it too greedily, yet the near end is 8 m shorter.
    struct Case {
        const char* name;
        float wallCenterZ;  // the wall spans wallCenterZ -/+ 13 m
        float nearEndZ;
        float targetZ;
    };
    // A wall centred at z = 5 spans -8 to 18 in a hall that spans -20 to 20. From the start at z =
    // 0 the near end is 8 m off and the far end 18 m. The second case is the mirror image, so a
    // bias toward one direction cannot pass both.
    const Case cases[] = {{"south end", 5.0f, -8.0f, 6.0f}, {"north end", -5.0f, 8.0f, -6.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshGeometry g;
        g.AddPlane({0, 0, 0}, {60, 40});
        g.AddBox({0, 1.5f, c.wallCenterZ}, {1, 3, 26});
        NavMeshWorld world;
        ASSERT_TRUE(world.Build(g));
        NavMeshPath p;
        ASSERT_TRUE(world.CalculatePath({-5, 0, 0}, {5, 0, c.targetZ}, AllAreas, p));
        ASSERT_EQ(p.status, NavMeshPathStatus::PathComplete);
        // Round the near end: about 26 m on the voxelised outline; the far end costs over 34 m.
        EXPECT_LT(p.Length(), 28.0f);
        bool passedNearEnd = false;
        // A path round the wall has to bend at its end, so some corner must lie within 1 m of it.
        // This catches a route that is short enough but runs elsewhere.
        for (const Vector3& corner : p.corners) passedNearEnd |= std::abs(corner.z - c.nearEndZ) < 1.0f;
        EXPECT_TRUE(passedNearEnd);
    }
}

TEST(NavMeshWorldRebuild, FarApartIslandsOnlyCostTheirTiles) {
    // Worlds live on islands 1,000 m apart; the empty sea between them takes no tiles.
    NavMeshGeometry g;
    for (const float x : {-1000.0f, 0.0f, 1000.0f}) g.AddPlane({x, 0, 0}, {60, 60});
    NavMeshWorld world;
    ASSERT_TRUE(world.Build(g));
    // A side of 60 m touches at most three 32 m tiles, so an island takes at most 3 x 3. A grid
    // filled over the whole 2,060 m span would need far more than 27.
    EXPECT_LE(world.TileCount(), 3 * 9);
    NavMeshPath p;
    ASSERT_TRUE(world.CalculatePath({995, 0, 0}, {1020, 0, 20}, AllAreas, p));
    EXPECT_EQ(p.status, NavMeshPathStatus::PathComplete);
    // Still returns true, since the start stands on a surface; the sea shows only in the partial
    // status.
    ASSERT_TRUE(world.CalculatePath({0, 0, 0}, {1000, 0, 0}, AllAreas, p));
    EXPECT_EQ(p.status, NavMeshPathStatus::PathPartial);
}

// What a set of queries sees of a surface, to compare two worlds.
struct Answers {
    // Entry i of both vectors belongs to route i; ExpectSameAnswers relies on that to index them
    // together.
    std::vector<NavMeshPath> paths;
    std::vector<NavMeshHit> hits;
};

// Takes the world by non-const reference because a query is not a pure read: the first one may
// build or load a surface that is still pending.
Answers Ask(NavMeshWorld& world, const std::vector<std::pair<Vector3, Vector3>>& routes) {
    Answers a;
    for (const auto& [from, to] : routes) {
        NavMeshPath p;
        world.CalculatePath(from, to, AllAreas, p);
        a.paths.push_back(p);
        NavMeshHit hit;
        // Samples at the route's end within 1 m, so an obstacle cut there changes the hit as well
        // as the path.
        world.SamplePosition(to, hit, 1.0f, AllAreas);
        a.hits.push_back(hit);
    }
    return a;
}

// Returns void because gtest's ASSERT macros need it. A fatal failure leaves this function alone,
// and the calling test carries on.
void ExpectSameAnswers(const Answers& a, const Answers& b) {
    // Comparing the paths is enough to make the hits safe to index, as Ask adds one of both for
    // every route.
    ASSERT_EQ(a.paths.size(), b.paths.size());
    for (size_t i = 0; i < a.paths.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a.paths[i].status, b.paths[i].status);
        // Must stop here on a mismatch, or the loop below could read past the end of the shorter
        // list.
        ASSERT_EQ(a.paths[i].corners.size(), b.paths[i].corners.size());
        for (size_t k = 0; k < a.paths[i].corners.size(); ++k) {
            EXPECT_LT(engine::Math::Distance(a.paths[i].corners[k], b.paths[i].corners[k]), 1e-4f);
        }
        EXPECT_EQ(a.hits[i].hit, b.hits[i].hit);
        if (a.hits[i].hit) {
            EXPECT_LT(engine::Math::Distance(a.hits[i].position, b.hits[i].position), 1e-4f);
        }
    }
}

TEST(NavMeshWorldLazy, FirstQueryAnswersAsAnEagerBuild) {
    // The last route has no valid end, so the comparison also covers refused paths, where both
    // sides hold no corners.
    const std::vector<std::pair<Vector3, Vector3>> routes = {
        {kWest, kEast}, {kWest, kIsland}, {kEast, {-25, 0, -8}}, {kWest, kNowhere}};
    NavMeshWorld eager, lazy;
    ASSERT_TRUE(eager.Build(Halls()));
    eager.AddBoxObstacle({-10, 1, 0}, {1, 1, 1}, 30);
    eager.FlushObstacles();

    lazy.BuildLater(Halls());
    lazy.AddBoxObstacle({-10, 1, 0}, {1, 1, 1}, 30);  // waits with the geometry
    lazy.Update(0.02f);                                // no walker: still nothing voxelised
    EXPECT_TRUE(lazy.BuildPending());
    EXPECT_FALSE(lazy.HasSurface());
    EXPECT_EQ(lazy.BuildCount(), 0);

    ExpectSameAnswers(Ask(lazy, routes), Ask(eager, routes));
    // Four routes make eight queries, yet the surface is built once: the first query builds it and
    // the others use it.
    EXPECT_EQ(lazy.BuildCount(), 1);
    EXPECT_FALSE(lazy.BuildPending());
    EXPECT_EQ(lazy.TileCount(), eager.TileCount());
}

TEST(NavMeshWorldLazy, FirstWalkerBuildsThePendingSurface) {
    NavMeshWorld world;
    // Added while there is no surface at all. The id has to stay good, and the walker must be put
    // on the mesh once one exists.
    const engine::NavAgentId early = world.Crowd().AddAgent(kWest, {});
    world.BuildLater(Halls());  // a walker is waiting: no reason to wait
    EXPECT_TRUE(world.HasSurface());
    EXPECT_TRUE(world.Crowd().IsOnNavMesh(early));

    NavMeshWorld later;
    later.BuildLater(Halls());
    // The other order: the geometry waits first, then the walker arrives. The surface must be
    // there by the end of the next update.
    const engine::NavAgentId id = later.Crowd().AddAgent(kWest, {});
    later.Update(0.02f);
    EXPECT_TRUE(later.Crowd().IsOnNavMesh(id));
}

// A 128 x 96 m floor on twelve 32 m tiles, cut along x = 16 by a wall whose 4 m gap at z = 0 a gate
// closes; the gate sits well inside one tile.
NavMeshGeometry GatedFloor(bool gate) {
    NavMeshGeometry g;
    // Spans x from -64 to 64 and z from -48 to 48, which makes 4 x 3 tiles of 32 m.
    g.AddPlane({0, 0, 0}, {128, 96});
    // Covers z from -48 to -2 and its twin covers 2 to 48, so both reach the floor's edge and the
    // 4 m between them is the one way through.
    g.AddBox({16, 1.5f, -25}, {1, 3, 46});
    g.AddBox({16, 1.5f, 25}, {1, 3, 46});
    if (gate) g.AddBox({16, 1.5f, 0}, {1, 3, 4});
    return g;
}

TEST(NavMeshWorldTiles, ChangeVoxelisesOnlyTheTilesItTouches) {
    const Vector3 west{-20, 0, 3}, east{40, 0, -3};
    const Vector3 crate{10, 1, 8};  // an obstacle on the gate's tile, cut again after the swap
    // The last route ends under the crate and the third ends 3 m beside it, so a crate missing
    // from the swapped tile would change the answers.
    const std::vector<std::pair<Vector3, Vector3>> routes = {
        {west, east}, {east, {-50, 0, 40}}, {{0, 0, 0}, {crate.x + 3, 0, crate.z}}, {west, {crate.x, 0, crate.z}}};
    NavMeshWorld world;
    ASSERT_TRUE(world.Build(GatedFloor(true)));
    world.AddBoxObstacle(crate, {1.5f, 1, 1.5f}, 0);
    EXPECT_EQ(world.TilesVoxelisedLastBuild(), 12);
    NavMeshPath p;
    world.CalculatePath(west, east, AllAreas, p);
    EXPECT_EQ(p.status, NavMeshPathStatus::PathPartial);

    ASSERT_TRUE(world.Build(GatedFloor(false)));  // the gate falls
    // Building on a world that already has a surface compares the new scenery with the old and
    // redoes just the gate's tile; the other 11 are kept.
    EXPECT_EQ(world.TilesVoxelisedLastBuild(), 1);
    world.CalculatePath(west, east, AllAreas, p);
    EXPECT_EQ(p.status, NavMeshPathStatus::PathComplete);
    NavMeshHit hit;
    // Asks for the floor point under the crate with a radius too small to reach ground beside the
    // cut. That tile was voxelised afresh, so the crate had to be cut into it a second time.
    EXPECT_FALSE(world.SamplePosition(crate - Vector3(0, 1, 0), hit, 0.3f, AllAreas));  // still cut

    NavMeshWorld fresh;  // the same scenery built from scratch
    ASSERT_TRUE(fresh.Build(GatedFloor(false)));
    fresh.AddBoxObstacle(crate, {1.5f, 1, 1.5f}, 0);
    fresh.FlushObstacles();
    // A surface patched tile by tile must not be told apart from one made in a single go.
    ExpectSameAnswers(Ask(world, routes), Ask(fresh, routes));

    ASSERT_TRUE(world.Rebuild());  // nothing changed: nothing to voxelise
    EXPECT_EQ(world.TilesVoxelisedLastBuild(), 0);
    ASSERT_TRUE(world.Build(GatedFloor(true)));
    EXPECT_EQ(world.TilesVoxelisedLastBuild(), 1);
    world.CalculatePath(west, east, AllAreas, p);
    EXPECT_EQ(p.status, NavMeshPathStatus::PathPartial);
}

TEST(NavMeshWorldTiles, NewBoundsRebuildEverything) {
    NavMeshWorld world;
    ASSERT_TRUE(world.Build(GatedFloor(true)));
    NavMeshGeometry wider = GatedFloor(true);
    // Reaches from x = 70 to 90, past the floor's edge at 64, so the bounds grow.
    wider.AddPlane({80, 0, 0}, {20, 20});  // the grid moves: no tile can be kept
    ASSERT_TRUE(world.Build(wider));
    NavMeshWorld fresh;
    ASSERT_TRUE(fresh.Build(wider));
    // Compared with a fresh world rather than a fixed number: equal counts mean that no old tile
    // was carried over.
    EXPECT_EQ(world.TilesVoxelisedLastBuild(), fresh.TilesVoxelisedLastBuild());
    ExpectSameAnswers(Ask(world, {{{-20, 0, 3}, {80, 0, 0}}}), Ask(fresh, {{{-20, 0, 3}, {80, 0, 0}}}));
}

// The built surface kept in content: written once, loaded at the first need while the scenery and the
// settings it was made from are unchanged.
class NavMeshWorldBuiltSurface : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(eager.Build(GatedFloor(true)));
        eager.AddBoxObstacle(crate, {1.5f, 1, 1.5f}, 0);
        eager.FlushObstacles();
        NavMeshWorld baker;
        baker.BuildLater(GatedFloor(true));
        // On a route's end: written into the file, it would cut every world that loads it.
        baker.AddBoxObstacle({-50, 1, 40}, {3, 1, 3}, 0);
        // The baker has only been given its geometry so far, so saving has to make the surface
        // first.
        ASSERT_TRUE(baker.SaveSurface(file));
    }
    // Runs after tests that failed too. Removing a file that does not exist is no error.
    void TearDown() override { std::filesystem::remove(file); }
    // A world on the gated floor, handed the file, with the crate waiting to be cut.
    void LoadInto(NavMeshWorld& world, const std::filesystem::path& built) {
        // Nothing is read here. The file is opened at the first need, so a test can still choose
        // whether a query, EnsureSurface or Build comes first.
        world.BuildLater(GatedFloor(true), built);
        world.AddBoxObstacle(crate, {1.5f, 1, 1.5f}, 0);
    }
    const Vector3 crate{10, 1, 8};
    const std::vector<std::pair<Vector3, Vector3>> routes = {
        {{-20, 0, 3}, {40, 0, -3}}, {{40, 0, -3}, {-50, 0, 40}}, {{0, 0, 0}, {13, 0, 8}}, {{-20, 0, 3}, {10, 0, 8}}};
    // Per process: test programs run side by side.
    static std::filesystem::path TempFile(const char* kind) {
        // The process id keeps parallel runs apart, and the suffix keeps apart the two files that
        // one test uses.
        return std::filesystem::path(::testing::TempDir()) / ("navmesh-" + std::to_string(getpid()) + kind);
    }
    const std::filesystem::path file = TempFile("-gated");
    NavMeshWorld eager;
};

TEST_F(NavMeshWorldBuiltSurface, LoadsWithoutVoxelisingAndAnswersAsABuild) {
    NavMeshWorld world;
    engine::LogCapture log;
    LoadInto(world, file);
    // The crate is cut on the coming updates, as any obstacle placed later would be.
    ASSERT_TRUE(world.EnsureSurface());
    // Loading leaves the crate in the queue, whereas the eager world had its obstacles flushed in
    // SetUp. The updates below are needed before the two can be compared.
    EXPECT_FALSE(world.ObstaclesUpToDate());
    world.Update(0.02f);
    world.Update(0.02f);
    EXPECT_TRUE(world.ObstaclesUpToDate());
    ExpectSameAnswers(Ask(world, routes), Ask(eager, routes));
    // Cutting the crate does not count as voxelising, so zero shows that every tile came from the
    // file.
    EXPECT_EQ(world.TilesVoxelisedLastBuild(), 0);
    EXPECT_EQ(world.TileCount(), eager.TileCount());
    EXPECT_TRUE(log.Contains("loaded from"));

    // A change afterwards voxelises only its tile, as after a build; a rebuild before the first
    // need starts from the file too.
    for (const bool loadFirst : {true, false}) {
        SCOPED_TRACE(loadFirst);
        NavMeshWorld changed;
        LoadInto(changed, file);
        // When false, Build meets a file that has not been read yet and must load it to have
        // something to compare with.
        if (loadFirst) {
            ASSERT_TRUE(changed.EnsureSurface());
        }
        ASSERT_TRUE(changed.Build(GatedFloor(false)));
        // The file holds the floor with its gate, and the new scenery lacks it. One tile means the
        // file served as the start; ignoring it would cost all 12.
        EXPECT_EQ(changed.TilesVoxelisedLastBuild(), 1);
        NavMeshPath p;
        changed.CalculatePath({-20, 0, 3}, {40, 0, -3}, AllAreas, p);
        EXPECT_EQ(p.status, NavMeshPathStatus::PathComplete);
    }
}

TEST_F(NavMeshWorldBuiltSurface, AFileThatDoesNotFitIsLoggedAndTheSurfaceBuilt) {
    const std::filesystem::path other = TempFile("-other");
    // Leaves a sound file made from scenery or settings of the case's choosing. A failed ASSERT
    // ends only this lambda.
    const auto bake = [&](const NavMeshGeometry& g, const engine::NavMeshBuildSettings& s) {
        NavMeshWorld baker(s);
        baker.BuildLater(g);
        ASSERT_TRUE(baker.SaveSurface(other));
    };
    // Copies the good file afresh before cutting it, so no case depends on what the one before
    // left behind.
    const auto cut = [&](size_t keep) {
        std::filesystem::copy_file(file, other, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::resize_file(other, keep);
    };
    engine::NavMeshBuildSettings coarse;
    coarse.voxelSize = 0.3f;
    // In each case make prepares the file at other, and logged is the text the world must give as
    // its reason for not using it.
    const struct {
        const char* name;
        std::function<void()> make;
        const char* logged;
    } cases[] = {
        {"missing", [&] { std::filesystem::remove(other); }, "no built walkable surface"},
        {"other scenery", [&] { bake(GatedFloor(false), {}); }, "other scenery or settings"},
        {"other settings", [&] { bake(GatedFloor(true), coarse); }, "other scenery or settings"},
        {"cut short", [&] { cut(std::filesystem::file_size(file) / 2); }, "not a readable"},
        {"header only", [&] { cut(24); }, "not a readable"},
        {"not a surface", [&] { std::ofstream(other) << "not a navigation surface at all"; }, "not a readable"},
        {"older format",
         [&] {
             std::filesystem::copy_file(file, other, std::filesystem::copy_options::overwrite_existing);
             // Opened for reading and writing so that the copied content stays; opening for output
             // alone would empty the file.
             std::fstream f(other, std::ios::in | std::ios::out | std::ios::binary);
             const uint32_t version = 1;
             // Overwrites just the four bytes after the first four with version 1, leaving the
             // rest of the file as it was saved.
             f.seekp(4);
             f.write(reinterpret_cast<const char*>(&version), sizeof(version));
         },
         "older format"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        NavMeshWorld world;
        engine::LogCapture log;
        LoadInto(world, other);
        // The first query meets the bad file and falls back to building, so the answers must match
        // the eager world despite it.
        ExpectSameAnswers(Ask(world, routes), Ask(eager, routes));
        // All 12 tiles: nothing from the unfit file may be used in part.
        EXPECT_EQ(world.TilesVoxelisedLastBuild(), 12);
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_TRUE(log.Contains("bake-navmesh"));
    }
    // TearDown removes only the fixture's own file, so this one has to go here.
    std::filesystem::remove(other);
}

// Chasers spread over both halls, all after one point in the east hall.
std::vector<Vector3> Chasers() {
    std::vector<Vector3> from;
    // 15 steps in x and 5 in z give 75 starts. Those at x = 0 with z of 4 or 8 either way lie in
    // the wall and have to be moved beside it.
    for (float x = -28; x <= 28; x += 4.0f) {
        for (float z = -8; z <= 8; z += 4.0f) from.push_back({x, 0, z});
    }
    return from;
}

TEST(NavMeshWorldSharedSearch, ChasersOfOneTargetGetTheRoutesTheyWouldFindAlone) {
    const Vector3 target{22, 0, -6};
    NavMeshWorld shared, alone;
    ASSERT_TRUE(shared.Build(Halls()));
    ASSERT_TRUE(alone.Build(Halls()));
    // This world finds every path on its own and gives the yardstick for the shared routes.
    alone.SetSharedSearches(false);
    double sharedLength = 0, aloneLength = 0;
    const std::vector<Vector3> from = Chasers();
    for (size_t i = 0; i < from.size(); ++i) {
        SCOPED_TRACE(i);
        NavMeshPath a, b;
        ASSERT_TRUE(shared.CalculatePath(from[i], target, AllAreas, a));
        ASSERT_TRUE(alone.CalculatePath(from[i], target, AllAreas, b));
        EXPECT_EQ(a.status, b.status);
        EXPECT_LT(engine::Math::Distance(a.corners.front(), b.corners.front()), 1e-4f);
        EXPECT_LT(engine::Math::Distance(a.corners.back(), b.corners.back()), 1e-4f);
        // A shared route may be slightly longer: where the lone one is 20 m, up to 22.1 m is
        // accepted.
        EXPECT_LE(a.Length(), b.Length() * 1.1f + 0.1f);
        if (i == 0) {
            EXPECT_EQ(a.corners, b.corners);  // nothing to share yet
        }
        sharedLength += a.Length();
        aloneLength += b.Length();
    }
    // The total is held to 2 percent, far tighter than a single route, so detours near the 10
    // percent limit must stay rare.
    EXPECT_LE(sharedLength, aloneLength * 1.02);

    // From the island the target cannot be reached: the shared routes must not pretend otherwise.
    NavMeshPath a, b;
    shared.CalculatePath(kIsland, target, AllAreas, a);
    alone.CalculatePath(kIsland, target, AllAreas, b);
    EXPECT_EQ(a.status, NavMeshPathStatus::PathPartial);
    EXPECT_EQ(a.corners, b.corners);
}

TEST(NavMeshWorldSharedSearch, RoutesFoundBeforeTheSurfaceChangedAreNotReused) {
    // Only the gate's tile changes: the chasers' and the target's tiles keep their polygons.
    const Vector3 target{40, 0, -3};
    NavMeshWorld world;
    ASSERT_TRUE(world.Build(GatedFloor(false)));
    const auto statuses = [&] {
        std::vector<NavMeshPathStatus> out;
        // 21 starts and one target, so the later chasers can use what the earlier ones found. Each
        // run leaves routes behind that the next must not reuse once the surface has changed.
        for (float z = -20; z <= 20; z += 2.0f) {
            NavMeshPath p;
            world.CalculatePath({-20, 0, z}, target, AllAreas, p);
            out.push_back(p.status);
        }
        return out;
    };
    const auto all = [](const std::vector<NavMeshPathStatus>& s, NavMeshPathStatus want) {
        return std::all_of(s.begin(), s.end(), [&](NavMeshPathStatus x) { return x == want; });
    };
    EXPECT_TRUE(all(statuses(), NavMeshPathStatus::PathComplete));
    const auto block = world.AddBoxObstacle({16, 1, 0}, {1.0f, 1.0f, 2.5f}, 0);
    world.Update(0.02f);
    EXPECT_TRUE(all(statuses(), NavMeshPathStatus::PathPartial));
    world.RemoveObstacle(block);
    world.Update(0.02f);
    EXPECT_TRUE(all(statuses(), NavMeshPathStatus::PathComplete));
    ASSERT_TRUE(world.Build(GatedFloor(true)));
    // Guards the point of the test: were more tiles rebuilt, the old routes might be dropped for
    // that reason alone.
    ASSERT_EQ(world.TilesVoxelisedLastBuild(), 1);
    EXPECT_TRUE(all(statuses(), NavMeshPathStatus::PathPartial));
}

TEST(NavMeshWorldSharedSearch, ATargetWhoseGroundChangesIsPlacedAnew) {
    // The target stands where an obstacle comes and goes: its nearest point moves with it.
    const Vector3 target{40, 0, -3};
    NavMeshWorld shared, alone;
    ASSERT_TRUE(shared.Build(GatedFloor(false)));
    ASSERT_TRUE(alone.Build(GatedFloor(false)));
    alone.SetSharedSearches(false);
    const auto ends = [&](NavMeshWorld& world) {
        std::vector<Vector3> out;
        for (float z = -20; z <= 20; z += 5.0f) {
            NavMeshPath p;
            world.CalculatePath({-20, 0, z}, target, AllAreas, p);
            // Calling back() on an empty list is undefined, so a missing path gets a far-off point
            // instead. It keeps the entries lined up by start and cannot pass for a real end.
            out.push_back(p.corners.empty() ? Vector3(-1000) : p.corners.back());
        }
        return out;
    };
    const std::vector<Vector3> open = ends(shared);
    EXPECT_EQ(open, ends(alone));
    std::vector<engine::NavObstacleId> blocks;
    // The order matters: blocks[0] belongs to shared and blocks[1] to alone, and an id is only
    // good in the world that gave it.
    for (NavMeshWorld* w : {&shared, &alone}) {
        blocks.push_back(w->AddBoxObstacle(target + Vector3(0, 1, 0), {2.0f, 1.0f, 2.0f}, 0));
        w->Update(0.02f);
    }
    const std::vector<Vector3> blocked = ends(shared);
    EXPECT_EQ(blocked, ends(alone));
    // Makes sure the obstacle really moved the end; otherwise two unchanged worlds would agree and
    // prove nothing.
    EXPECT_GT(engine::Math::Distance(blocked.front(), target), 1.0f);
    shared.RemoveObstacle(blocks[0]);
    shared.Update(0.02f);
    // With the obstacle gone the ends must return exactly to those found at first, not stay at the
    // points used while the target was covered.
    EXPECT_EQ(ends(shared), open);
}

}  // namespace
