/*
 * Tests the navigation crowd on the surface built from Halls(), stepped at a fixed 0.02 s.
 * AddAgent places an agent on the surface, SetDestination asks for a path, and world.Update finds
 * paths and moves the agents; a search may still be pending right after the request, so tests run
 * some time before they judge the motion. Arrival is mostly checked by running until a condition
 * holds and comparing the time taken with the limit. Other tests push, warp, stop, remove and add
 * agents, or change the surface under them, and check what has to survive.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "NavWorldFixture.h"

namespace {

using namespace navtest;
using engine::NavAgentId;
using engine::NavAgentParams;
using engine::NavMeshWorld;
using engine::Math::Distance;

constexpr float kDt = 0.02f;

class NavCrowdTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running on a world without a surface.
    void SetUp() override { ASSERT_TRUE(world.Build(Halls())); }
    engine::NavCrowd& crowd() { return world.Crowd(); }
    // Steps until pred holds or the time runs out; returns the seconds taken (or limit).
    template <class Pred>
    float RunUntil(Pred pred, float limit = 30.0f) {
        float t = 0;
        // The condition is tested before a step, so one that already holds returns 0 and leaves
        // the world untouched. A result below the limit proves that the condition was met, which
        // is what callers check.
        while (t < limit && !pred()) {
            world.Update(kDt);
            t += kDt;
        }
        return t;
    }
    void Run(float seconds) {
        // A condition that cannot hold makes RunUntil use up the whole time.
        RunUntil([] { return false; }, seconds);
    }
    // Leaves out the height, so a small gap between an agent's y and that of the point it is
    // compared with does not count.
    static float Flat(const Vector3& a, const Vector3& b) { return Distance({a.x, 0, a.z}, {b.x, 0, b.z}); }
    NavMeshWorld world;
};

TEST_F(NavCrowdTest, AgentsArriveWithinTheirStoppingDistance) {
    for (const float stopping : {0.0f, 1.0f, 3.0f}) {
        SCOPED_TRACE(stopping);
        NavAgentParams params;
        params.stoppingDistance = stopping;
        const NavAgentId id = crowd().AddAgent(kWest, params);
        ASSERT_TRUE(crowd().IsOnNavMesh(id));
        ASSERT_TRUE(crowd().SetDestination(id, kEast));
        Run(25.0f);
        EXPECT_FALSE(crowd().PathPending(id));
        EXPECT_TRUE(crowd().HasPath(id));
        const float left = Flat(crowd().Position(id), kEast);
        // With a stopping distance of 3 the agent has to end between 2.5 and 3.25 m from the
        // target.
        EXPECT_LE(left, stopping + 0.25f);
        EXPECT_GE(left, stopping - 0.5f);  // stopped at, not beyond, the distance
        EXPECT_LE(crowd().RemainingDistance(id), stopping + 0.25f);
        EXPECT_LT(engine::Math::Magnitude(crowd().Velocity(id)), 0.05f);
        // The world is shared by the cases, so the agent leaves before the next one starts from
        // the same place.
        crowd().RemoveAgent(id);
    }
}

TEST_F(NavCrowdTest, SpeedAndAccelerationShapeTheMotion) {
    NavAgentParams params;
    params.speed = 2.0f;
    params.acceleration = 4.0f;
    const NavAgentId id = crowd().AddAgent(kWest, params);
    ASSERT_TRUE(crowd().SetDestination(id, {-5, 0, 0}));
    Run(0.2f);
    const float early = engine::Math::Magnitude(crowd().Velocity(id));
    EXPECT_GT(early, 0.1f);
    EXPECT_LT(early, 1.0f);  // 4 m/s^2 for ~0.2 s
    // At 4 m/s^2 the top speed of 2 m/s takes 0.5 s to reach, so after 1.7 s in all the agent is
    // at its steady speed.
    Run(1.5f);
    EXPECT_NEAR(engine::Math::Magnitude(crowd().Velocity(id)), 2.0f, 0.05f);
    EXPECT_LT(crowd().Position(id).x, -15.0f);  // about 3 m covered, never faster than 2 m/s
}

// Chasers hand over their parameters every frame: the same ones again change nothing, a changed
// speed or stopping distance takes hold at once. Two worlds, so the walkers do not meet.
TEST_F(NavCrowdTest, ParametersSetEveryFrameActOnlyWhenTheyChange) {
    struct Case {
        const char* name;
        float speedAfter;
        float stoppingAfter;
    };
    for (const Case& c : {Case{"same", 3.5f, 1.0f}, Case{"slower", 1.5f, 1.0f}, Case{"stops sooner", 3.5f, 4.0f}}) {
        SCOPED_TRACE(c.name);
        NavMeshWorld other;
        ASSERT_TRUE(other.Build(Halls()));
        NavAgentParams params;
        params.stoppingDistance = 1.0f;
        const NavAgentId once = crowd().AddAgent(kWest, params);
        const NavAgentId each = other.Crowd().AddAgent(kWest, params);
        ASSERT_TRUE(crowd().SetDestination(once, kEast));
        ASSERT_TRUE(other.Crowd().SetDestination(each, kEast));
        NavAgentParams after = params;
        after.speed = c.speedAfter;
        after.stoppingDistance = c.stoppingAfter;
        // The reference agent gets the new parameters once, the other one before each of some 2000
        // steps. If setting equal values had a side effect, such as restarting the path, the two
        // would drift apart.
        crowd().SetParams(once, after);
        for (float t = 0; t < 40.0f; t += kDt) {
            other.Crowd().SetParams(each, after);
            world.Update(kDt);
            other.Update(kDt);
            // Fatal, so a failure stops at the first step where the two differ and reports its
            // time.
            ASSERT_LT(Flat(crowd().Position(once), other.Crowd().Position(each)), 1e-4f) << "at " << t;
            ASSERT_LE(engine::Math::Magnitude(other.Crowd().Velocity(each)), c.speedAfter + 1e-3f) << "at " << t;
        }
        EXPECT_NEAR(Flat(other.Crowd().Position(each), kEast), c.stoppingAfter, 0.5f);
        crowd().RemoveAgent(once);
    }
}

// More area masks than the crowd has filters: the agents past its filters still slide when pushed and
// slide their path's end when the target moves, on their own mask.
TEST_F(NavCrowdTest, AgentsOfManyAreaMasksFollowPushesAndMovingTargets) {
    std::vector<NavAgentId> ids;
    for (int k = 1; k <= 20; ++k) {
        NavAgentParams params;
        // The shared Walkable bit lets the agents stand on the same floor, while the second bit
        // varies the mask.
        params.areaMask = (1 << engine::NavMeshAreas::Walkable) | (1 << k);
        params.obstacleAvoidanceType = engine::ObstacleAvoidanceType::NoObstacleAvoidance;
        // The z offsets run from -2 to 2, so twenty agents share five starting points, four on
        // each.
        ids.push_back(crowd().AddAgent(kWest + Vector3(0, 0, static_cast<float>(k % 5) - 2), params));
        ASSERT_TRUE(crowd().SetDestination(ids.back(), kEast));
    }
    Run(0.5f);
    for (const NavAgentId id : ids) {
        const Vector3 p = crowd().Position(id) + Vector3(0, 0, 0.5f);
        // No update runs between the push and the checks: position, path and new destination have
        // to be right as soon as the calls return.
        crowd().SyncPosition(id, p);
        EXPECT_LT(Flat(crowd().Position(id), p), 1e-3f);
        EXPECT_TRUE(crowd().HasPath(id));
        ASSERT_TRUE(crowd().SetDestination(id, kEast + Vector3(0, 0, 1)));
        EXPECT_LT(Flat(crowd().Destination(id), kEast + Vector3(0, 0, 1)), 0.05f);
    }
}

TEST_F(NavCrowdTest, StoppedAgentHoldsItsPathAndResumes) {
    const NavAgentId id = crowd().AddAgent(kWest, {});
    ASSERT_TRUE(crowd().SetDestination(id, kEast));
    Run(1.0f);
    crowd().SetStopped(id, true);
    // Gives the agent a second to brake before its place is noted; the second after that must not
    // move it.
    Run(1.0f);
    const Vector3 held = crowd().Position(id);
    Run(1.0f);
    EXPECT_LT(Flat(held, crowd().Position(id)), 0.01f);
    EXPECT_TRUE(crowd().HasPath(id));
    crowd().SetStopped(id, false);
    const float t = RunUntil([&] { return crowd().RemainingDistance(id) < 0.3f; });
    EXPECT_LT(t, 30.0f);
}

// Stopped agents at rest are left out of the crowd's update while no one comes near: a walker that
// comes by must still be kept off them, and each must walk again once started or moved.
TEST_F(NavCrowdTest, StoppedAgentsAtRestStillKeepWalkersOffAndResume) {
    const Vector3 posts[] = {{-10, 0, 0}, {-10, 0, 3}, {10, 0, 5}};
    std::vector<NavAgentId> stopped;
    for (const Vector3& p : posts) {
        stopped.push_back(crowd().AddAgent(p, {}));
        crowd().SetStopped(stopped.back(), true);
    }
    // Lets the stopped agents come to rest before the walker sets out.
    Run(1.0f);
    const NavAgentId walker = crowd().AddAgent(kWest, {});
    ASSERT_TRUE(crowd().SetDestination(walker, kEast));
    float closest = INFINITY;
    // The condition also takes the measurement: RunUntil calls it before each step, so the closest
    // approach is followed along the whole walk.
    const float t = RunUntil([&] {
        for (const NavAgentId id : stopped)
            closest = std::min(closest, Flat(crowd().Position(id), crowd().Position(walker)));
        return crowd().RemainingDistance(walker) < 0.3f;
    });
    EXPECT_LT(t, 30.0f);
    EXPECT_GT(closest, 0.8f);  // two radii of 0.5; without yielding the walker goes straight through

    // Restarted where it was pushed to, or after being moved by code: both walk to a new goal.
    crowd().SyncPosition(stopped[1], {-12, 0, -3});
    for (const NavAgentId id : {stopped[0], stopped[1]}) {
        // The goal is set while the agent is still stopped, so the request has to be kept until it
        // is started.
        ASSERT_TRUE(crowd().SetDestination(id, {-20, 0, 6}));
        crowd().SetStopped(id, false);
    }
    Run(0.2f);
    EXPECT_GT(engine::Math::Magnitude(crowd().Velocity(stopped[0])), 0.1f);
    // Both agents head for the same point and cannot both stand on it with a radius of 0.5, hence
    // 1 m here where a lone agent gets 0.3.
    EXPECT_LT(RunUntil([&] {
                  return crowd().RemainingDistance(stopped[0]) < 1.0f && crowd().RemainingDistance(stopped[1]) < 1.0f;
              }),
              30.0f);
    EXPECT_LT(Flat(crowd().Position(stopped[2]), posts[2]), 0.01f);  // no one came near it
}

TEST_F(NavCrowdTest, WarpMovesOntoTheSurfaceAndDropsThePath) {
    const NavAgentId id = crowd().AddAgent(kWest, {});
    ASSERT_TRUE(crowd().SetDestination(id, kEast));
    Run(0.5f);
    // The point lies half a metre above the floor; the agent has to land on the surface below it.
    ASSERT_TRUE(crowd().Warp(id, {10, 0.5f, -5}));
    EXPECT_LT(Flat(crowd().Position(id), {10, 0, -5}), 1e-3f);
    EXPECT_NEAR(crowd().Position(id).y, 0.0f, 0.25f);
    EXPECT_FALSE(crowd().HasPath(id));
    // With the path gone, half a second of updates must not carry the agent off towards its old
    // goal.
    Run(0.5f);
    EXPECT_LT(Flat(crowd().Position(id), {10, 0, -5}), 1e-3f);

    // A failed warp changes nothing: the agent stays where it was and on the surface.
    EXPECT_FALSE(crowd().Warp(id, kNowhere));
    EXPECT_LT(Flat(crowd().Position(id), {10, 0, -5}), 1e-3f);
    EXPECT_TRUE(crowd().IsOnNavMesh(id));
}

TEST_F(NavCrowdTest, AgentOffTheSurfaceRefusesDestinations) {
    const NavAgentId off = crowd().AddAgent(kNowhere, {});
    // Adding an agent where there is no surface still gives a valid id. It waits at exactly the
    // point it was given, and updates do not move it.
    EXPECT_TRUE(crowd().IsValid(off));
    EXPECT_FALSE(crowd().IsOnNavMesh(off));
    EXPECT_FALSE(crowd().SetDestination(off, kEast));
    Run(0.2f);
    EXPECT_EQ(crowd().Position(off), kNowhere);

    const NavAgentId on = crowd().AddAgent(kWest, {});
    // A point away from the surface and a NaN are both refused, and a refused request leaves no
    // path behind.
    EXPECT_FALSE(crowd().SetDestination(on, kNowhere));
    EXPECT_FALSE(crowd().SetDestination(on, {NAN, 0, 0}));
    EXPECT_FALSE(crowd().HasPath(on));
    // Warping onto the surface places the lost agent.
    EXPECT_TRUE(crowd().Warp(off, kEast));
    EXPECT_TRUE(crowd().IsOnNavMesh(off));
}

TEST_F(NavCrowdTest, UnreachableTargetGivesAPartialPathToTheEdge) {
    const NavAgentId id = crowd().AddAgent(kWest, {});
    // The request succeeds although the island cannot be reached; the path then leads as far as
    // the surface goes, and IsPathPartial tells the two outcomes apart.
    ASSERT_TRUE(crowd().SetDestination(id, kIsland));
    Run(25.0f);
    EXPECT_TRUE(crowd().IsPathPartial(id));
    EXPECT_GT(crowd().Position(id).x, 27.0f);
}

TEST_F(NavCrowdTest, ChasingAMovingTargetKeepsUp) {
    const NavAgentId id = crowd().AddAgent(kWest, {});
    Vector3 target = kEast;
    float t = 0;
    for (; t < 30.0f; t += kDt) {
        // The target swings 5 m to either side over about 12.6 s, and its new place is handed over
        // before each step. If a new destination restarted the search from nothing, the agent
        // would stand still for lack of a path.
        target.z = 5.0f * std::sin(t * 0.5f);
        ASSERT_TRUE(crowd().SetDestination(id, target));
        world.Update(kDt);
        if (Flat(crowd().Position(id), target) < 1.0f) break;
    }
    EXPECT_LT(t, 20.0f);
    EXPECT_LT(Flat(crowd().Destination(id), target), 0.1f);
}

TEST_F(NavCrowdTest, PushedAgentFollowsItsNewPosition) {
    const NavAgentId id = crowd().AddAgent(kWest, {});
    ASSERT_TRUE(crowd().SetDestination(id, kEast));
    Run(0.5f);
    // A small shove: the agent slides there and keeps its path.
    Vector3 p = crowd().Position(id) + Vector3(0, 0, 1.5f);
    crowd().SyncPosition(id, p);
    EXPECT_LT(Flat(crowd().Position(id), p), 1e-3f);
    EXPECT_TRUE(crowd().HasPath(id));
    // A throw across the hall: re-placed, the path asked for again.
    p = {-10, 0, -8};
    crowd().SyncPosition(id, p);
    EXPECT_LT(Flat(crowd().Position(id), p), 1e-3f);
    // No new destination is given after the throw, so the agent has to find its way to the old
    // goal by itself.
    const float t = RunUntil([&] { return Flat(crowd().Position(id), kEast) < 0.3f; });
    EXPECT_LT(t, 30.0f);
}

TEST_F(NavCrowdTest, AgentsSurviveARebuildAndKeepTheirDestination) {
    const NavAgentId id = crowd().AddAgent(kWest, {});
    ASSERT_TRUE(crowd().SetDestination(id, kEast));
    Run(1.0f);
    const Vector3 before = crowd().Position(id);
    // Rebuilding replaces the surface under a walking agent. It has to be back on the new one, at
    // the same place, before the next update, and then reach its goal without being asked again.
    ASSERT_TRUE(world.Rebuild());
    EXPECT_TRUE(crowd().IsOnNavMesh(id));
    EXPECT_LT(Flat(crowd().Position(id), before), 1e-3f);
    const float t = RunUntil([&] { return Flat(crowd().Position(id), kEast) < 0.3f; });
    EXPECT_LT(t, 30.0f);
}

TEST_F(NavCrowdTest, AgentRoutesAroundACarvedObstacle) {
    // Block the gap once the agent is on its way: it must stop short of the wall, then pass once freed.
    const NavAgentId id = crowd().AddAgent(kWest, {});
    ASSERT_TRUE(crowd().SetDestination(id, kEast));
    Run(0.5f);
    const auto block = world.AddBoxObstacle({0, 1, 0}, {1.0f, 1.0f, 2.5f}, 0);
    Run(15.0f);
    EXPECT_LT(crowd().Position(id).x, 0.0f);
    // The destination is not set again after this, so the agent itself has to notice that the way
    // is open.
    world.RemoveObstacle(block);
    const float t = RunUntil([&] { return Flat(crowd().Position(id), kEast) < 0.3f; });
    EXPECT_LT(t, 30.0f);
}

TEST_F(NavCrowdTest, AreaMaskDecidesWhereAnAgentMayWalk) {
    NavAgentParams walkableOnly;
    walkableOnly.areaMask = 1 << engine::NavMeshAreas::Walkable;
    const NavAgentId id = crowd().AddAgent(kWest, walkableOnly);
    ASSERT_TRUE(crowd().SetDestination(id, {-10, 0, 0}));
    EXPECT_LT(RunUntil([&] { return Flat(crowd().Position(id), {-10, 0, 0}) < 0.3f; }), 30.0f);

    NavAgentParams none;
    // An empty mask allows no area, so the agent finds no place even at a point where others can
    // stand.
    none.areaMask = 0;
    const NavAgentId nowhere = crowd().AddAgent(kWest, none);
    EXPECT_FALSE(crowd().IsOnNavMesh(nowhere));
}

TEST_F(NavCrowdTest, RemovedAgentIdGoesStale) {
    const NavAgentId a = crowd().AddAgent(kWest, {});
    crowd().RemoveAgent(a);
    // The new agent may take over the place that a left. The old id must still not refer to it, or
    // the second RemoveAgent(a) would delete b.
    const NavAgentId b = crowd().AddAgent(kEast, {});
    EXPECT_FALSE(crowd().IsValid(a));
    EXPECT_TRUE(crowd().IsValid(b));
    crowd().RemoveAgent(a);
    EXPECT_TRUE(crowd().IsValid(b));
    EXPECT_FALSE(crowd().SetDestination(a, kWest));
    EXPECT_EQ(crowd().AgentCount(), 1);
}

TEST_F(NavCrowdTest, CrowdIsMadeAtTheFirstAgentAndGrowsKeepingEveryAgentsMotion) {
    Run(1.0f);
    EXPECT_EQ(crowd().Capacity(), 0);  // a surface with nobody on it holds no agent slots

    // State of one agent before and after the crowd grows. It is compared with exact equality,
    // because no update runs in between and growing has to carry the values over unchanged.
    struct Seen {
        Vector3 position, velocity, destination;
        float remaining;
        bool hasPath;
    };
    const auto seen = [&](NavAgentId id) {
        return Seen{crowd().Position(id), crowd().Velocity(id), crowd().Destination(id),
                    crowd().RemainingDistance(id), crowd().HasPath(id)};
    };
    std::vector<NavAgentId> ids;
    ids.push_back(crowd().AddAgent({-25, 0, -8}, {}));
    const int first = crowd().Capacity();
    ASSERT_GT(first, 0);
    // Fills the crowd to exactly its first capacity, eight agents to a row. Index 9 stands at x
    // -23.8, z -6.
    while (static_cast<int>(ids.size()) < first) {
        const float k = static_cast<float>(ids.size());
        ids.push_back(crowd().AddAgent({-25.0f + 1.2f * std::fmod(k, 8.0f), 0, -8.0f + 2.0f * std::floor(k / 8)}, {}));
    }
    // Five goals to a row, 2 m apart, with rows 3 m apart, so no two agents share one: index 6
    // goes to kEast shifted by -2 in x and -3 in z.
    const auto target = [](size_t i) {
        return kEast + Vector3(-2.0f * static_cast<float>(i % 5), 0, -3.0f * static_cast<float>(i / 5));
    };
    // Leaves out the last agent, whose goal is set after the run. The crowd thus grows while some
    // agents are walking and one search is unfinished.
    for (size_t i = 0; i + 1 < ids.size(); ++i) ASSERT_TRUE(crowd().SetDestination(ids[i], target(i)));
    Run(1.0f);
    ASSERT_TRUE(crowd().SetDestination(ids.back(), target(ids.size() - 1)));  // its search still pending
    std::vector<Seen> before;
    for (const NavAgentId id : ids) before.push_back(seen(id));

    ids.push_back(crowd().AddAgent({-20, 0, 6}, {}));  // one too many: the crowd grows
    EXPECT_GT(crowd().Capacity(), first);
    // Skips the newcomer, which has no earlier state to compare with.
    for (size_t i = 0; i + 1 < ids.size(); ++i) {
        SCOPED_TRACE(i);
        const Seen now = seen(ids[i]);
        EXPECT_EQ(now.position, before[i].position);
        EXPECT_EQ(now.velocity, before[i].velocity);
        EXPECT_EQ(now.destination, before[i].destination);
        EXPECT_EQ(now.remaining, before[i].remaining);
        EXPECT_EQ(now.hasPath, before[i].hasPath);
    }
    ASSERT_TRUE(crowd().SetDestination(ids.back(), target(ids.size() - 1)));
    // Reaching the goals shows that the copied state still works, including the search that was
    // pending when the crowd grew.
    const float t = RunUntil([&] {
        for (size_t i = 0; i < ids.size(); ++i) {
            if (Flat(crowd().Position(ids[i]), target(i)) > 0.5f) return false;
        }
        return true;
    }, 60.0f);
    EXPECT_LT(t, 60.0f);
}

// Distance activation switches agents off and on all the time: a freed place is taken again, never
// one still in use, and nobody else moves.
TEST_F(NavCrowdTest, AgentsLeavingAndJoiningAFullCrowdReuseTheirPlaces) {
    std::vector<NavAgentId> ids{crowd().AddAgent({-25, 0, -8}, {})};
    const int capacity = crowd().Capacity();
    // spot(0) equals the place of the first agent above, which had to be added before the capacity
    // could be read. The position check after the loop relies on that.
    const auto spot = [](size_t k) {
        return Vector3(-25.0f + 2.0f * static_cast<float>(k % 8), 0, -8.0f + 3.0f * static_cast<float>(k / 8));
    };
    while (static_cast<int>(ids.size()) < capacity) ids.push_back(crowd().AddAgent(spot(ids.size()), {}));
    for (int round = 0; round < 50; ++round) {
        // A step of 7 scatters the picks over the crowd, 3, 10, 17 and so on, wrapped at its size,
        // instead of emptying it in order.
        const size_t k = static_cast<size_t>(round * 7 + 3) % ids.size();
        const Vector3 at = crowd().Position(ids[k]);
        crowd().RemoveAgent(ids[k]);
        // The new agent stands where the old one was, so after 50 rounds the crowd should still
        // look as it did at the start.
        ids[k] = crowd().AddAgent(at, {});
        ASSERT_TRUE(crowd().IsOnNavMesh(ids[k]));
    }
    // The crowd was full throughout, so a removed agent whose place was not freed would have
    // forced it to grow.
    EXPECT_EQ(crowd().Capacity(), capacity);
    EXPECT_EQ(crowd().AgentCount(), capacity);
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(Flat(crowd().Position(ids[i]), spot(i)), 0.01f);
        // All goals are moved by the same 40 m, so the agents keep their formation and do not
        // compete for a spot.
        ASSERT_TRUE(crowd().SetDestination(ids[i], spot(i) + Vector3(40, 0, 0)));
    }
    const float t = RunUntil([&] {
        for (size_t i = 0; i < ids.size(); ++i) {
            if (Flat(crowd().Position(ids[i]), spot(i) + Vector3(40, 0, 0)) > 0.5f) return false;
        }
        return true;
    }, 60.0f);
    EXPECT_LT(t, 60.0f);
}

// Crowds steer round each other: files of agents crossing head-on and at a right angle spend next to
// no time touching (radius 0.5, so 1 m apart is touching) and all arrive. Without avoidance the
// head-on files push through each other for seconds.
TEST_F(NavCrowdTest, CrossingFilesAvoidEachOther) {
    using engine::ObstacleAvoidanceType;
    struct Case {
        const char* name;
        ObstacleAvoidanceType avoidance;
        bool headOn;
    };
    // The last case is the control: without avoidance the files must touch for more than 5 s,
    // which shows that the measurement does pick up contact.
    for (const Case& c : {Case{"head-on, low", ObstacleAvoidanceType::LowQuality, true},
                          Case{"head-on, medium", ObstacleAvoidanceType::MedQuality, true},
                          Case{"head-on, high", ObstacleAvoidanceType::HighQuality, true},
                          Case{"right angle, medium", ObstacleAvoidanceType::MedQuality, false},
                          Case{"right angle, good", ObstacleAvoidanceType::GoodQuality, false},
                          Case{"head-on, none", ObstacleAvoidanceType::NoObstacleAvoidance, true}}) {
        SCOPED_TRACE(c.name);
        NavAgentParams params;
        params.obstacleAvoidanceType = c.avoidance;
        struct Walker {
            NavAgentId id;
            Vector3 to;
            int file;
        };
        std::vector<Walker> walkers;
        for (int i = 0; i < 4; ++i) {
            // Lanes lie at -2.25, -0.75, 0.75 and 2.25. The first file walks them from west to
            // east; the second walks them the other way, or crosses at x -15 plus the lane from z
            // -9 to 9.
            const float lane = -2.25f + 1.5f * static_cast<float>(i);
            const Vector3 west{-26, 0, lane}, east{-4, 0, lane};
            walkers.push_back({crowd().AddAgent(west, params), east, 0});
            const Vector3 from = c.headOn ? east : Vector3(-15 + lane, 0, -9);
            const Vector3 to = c.headOn ? west : Vector3(-15 + lane, 0, 9);
            walkers.push_back({crowd().AddAgent(from, params), to, 1});
        }
        for (const Walker& w : walkers) ASSERT_TRUE(crowd().SetDestination(w.id, w.to));
        float touching = 0;  // seconds summed over the pairs of agents of different files
        const float t = RunUntil([&] {
            // The loop goes on after finding an agent that has not arrived, since leaving early
            // would miss contacts in this step.
            bool arrived = true;
            for (const Walker& a : walkers) {
                arrived = arrived && Flat(crowd().Position(a.id), a.to) < 1.0f;
                // Comparing file numbers counts a pair once and leaves out neighbours in the same
                // file, giving 16 pairs. Pairs that touch at the same time all add a step, so the
                // sum can exceed the time that passed.
                for (const Walker& b : walkers)
                    if (a.file < b.file && Flat(crowd().Position(a.id), crowd().Position(b.id)) < 1.05f) touching += kDt;
            }
            return arrived;
        });
        RecordProperty(std::string("touching seconds, ") + c.name, std::to_string(touching));
        if (c.avoidance == ObstacleAvoidanceType::NoObstacleAvoidance) {
            EXPECT_GT(touching, 5.0f);
        } else {
            EXPECT_LT(t, 30.0f);
            EXPECT_LT(touching, 1.0f);
        }
        // Clears the shared world, or agents from this case would stand in the way of the next.
        for (const Walker& w : walkers) crowd().RemoveAgent(w.id);
    }
}

TEST(NavCrowdNoSurface, AgentWaitsForTheSurface) {
    NavMeshWorld world;
    // The agent is added before there is a surface. Build has to place it without another call,
    // and updating in the meantime must do no harm.
    const NavAgentId id = world.Crowd().AddAgent(kWest, {});
    EXPECT_FALSE(world.Crowd().IsOnNavMesh(id));
    EXPECT_FALSE(world.Crowd().SetDestination(id, kEast));
    world.Update(kDt);
    ASSERT_TRUE(world.Build(Halls()));
    EXPECT_TRUE(world.Crowd().IsOnNavMesh(id));
    EXPECT_TRUE(world.Crowd().SetDestination(id, kEast));
}

}  // namespace
