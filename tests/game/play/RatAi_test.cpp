/*
 * Puts one enemy at a time, or two in the game-pause test, on a flat walkable field with a robot
 * and checks how it moves, attacks, pauses and goes home. A test places the robot, creates the
 * enemy through Enemy, whose callback sets fields before the enemy starts, and advances the game
 * with Step. A frame lasts 0.02 s, so the frame counts below stand for times. Decisions are read
 * back from the agent's destination, the enemy's flags and the objects it spawned. The rows of a
 * table run in one runtime, so each row removes its enemy before the next begins.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/play/FiniteMath.h"
#include "game/play/Projectile.h"
#include "game/world/NarrativeManager.h"
#include "tests/game/play/RatField.h"

namespace play_test {
namespace {

using engine::Vector3;
namespace Math = engine::Math;

// Leaves height out, because the robot is placed at height 1 while an enemy's destination lies on
// the ground; a plain distance would never come near 0.
float Flat(const Vector3& a, const Vector3& b) { return Math::Distance({a.x, 0, a.z}, {b.x, 0, b.z}); }

// Takes exact names, so a spawned copy has to be asked for with its "(Clone)" ending. Objects
// waiting to be destroyed are skipped, but inactive ones still count.
std::vector<engine::GameObject*> Named(engine::Runtime& rt, const std::string& name) {
    std::vector<engine::GameObject*> out;
    for (const auto& o : rt.Objects())
        if (o->name() == name && !o->IsDestroyPending()) out.push_back(o.get());
    return out;
}

// Adds nothing to the fixture; the separate type gives these tests a suite name of their own.
class RatBehaviour : public RatField {};

// Each row starts the enemy with the robot far away, then moves its home and the robot and allows
// three frames. The decision is judged by where the agent is heading, and the attack by the marker
// object.
TEST_F(RatBehaviour, EachKindPatrolsChasesOrAttacksByRangeLeashAndSafety) {
    // Patrol means a destination near home, Chase one at the robot, and Stay a destination that
    // has not changed since before the robot came near.
    enum class Goal { Patrol, Chase, Stay };
    struct Case {
        const char* name;
        eRatType kind;
        Vector3 robotFromRat;
        bool safe = false;
        bool canAttack = true;
        float awayFromHome = 0;  // the enemy's home is moved this far along x after it started
        Goal goal;
        bool attacking;
    };
    // The offsets bracket the ranges: sight ends somewhere between 9 and 20 units, attack between
    // 4 and 9. In attack range a runner stops while a melee enemy keeps coming. The last two rows
    // bracket the leash: -35 puts home at x = 15, 35 units from the enemy at x = -20, and -25 puts
    // it at x = 5, 25 units away.
    const Case cases[] = {
        {"out of sight", eRatType::Running, {0, 1, 20}, false, true, 0, Goal::Patrol, false},
        {"in sight", eRatType::Running, {0, 1, 9}, false, true, 0, Goal::Chase, false},
        {"in sight, player safe", eRatType::Running, {0, 1, 9}, true, true, 0, Goal::Patrol, false},
        {"runner in attack range", eRatType::Running, {0, 1, 4}, false, true, 0, Goal::Stay, true},
        {"melee in attack range", eRatType::Melee, {0, 1, 4}, false, true, 0, Goal::Chase, true},
        {"melee in range, player safe", eRatType::Melee, {0, 1, 4}, true, true, 0, Goal::Patrol, false},
        {"melee that may not attack", eRatType::Melee, {0, 1, 4}, false, false, 0, Goal::Patrol, false},
        {"beyond the leash", eRatType::Melee, {0, 1, 4}, false, true, -35, Goal::Patrol, false},
        {"inside the leash", eRatType::Melee, {0, 1, 4}, false, true, -25, Goal::Chase, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector3 at{-20, 0, -20};
        PlaceRobot({0, 1, 45});  // far while the enemy starts
        vitals->isInSafeZone = c.safe;
        engine::GameObject* marker = rt->CreateGameObject("Warning");
        RatAi* rat = Enemy(c.kind, at, [&](RatAi& r) {
            r.canAttack = c.canAttack;
            r.attackFeedBackSprite = marker;
        });
        Step();
        const Vector3 home = at - Vector3(c.awayFromHome, 0, 0);
        rat->initialPos = home;
        // Without this the enemy could keep a walk point chosen around the old home, and the
        // patrol check against the new one would fail.
        rat->walkPointSet = false;  // the next patrol step looks around the new home
        PlaceRobot(at + c.robotFromRat);
        // Read after the robot has moved but before the next frame, so it is still the destination
        // from before the enemy could react; Stay compares against it.
        const Vector3 before = rat->agent->destination();
        Step(3);

        const Vector3 destination = rat->agent->destination();
        switch (c.goal) {
            case Goal::Patrol:
                // Walk points come from a square around home, so the farthest one is a corner:
                // with a range of 10 that is about 14.1 units away, not 10.
                EXPECT_LE(Flat(destination, home), rat->walkPointRange * std::sqrt(2.0f) + 0.1f);
                break;
            case Goal::Chase: EXPECT_LT(Flat(destination, robot->transform()->position()), 0.5f); break;
            case Goal::Stay: EXPECT_LT(Flat(destination, before), 0.01f); break;
        }
        EXPECT_EQ(marker->activeSelf(), c.attacking);
        // Removed at once rather than at the end of the frame, so the next row starts without this
        // enemy and its marker.
        rt->DestroyImmediate(rat->gameObject());
        rt->DestroyImmediate(marker);
    }
}

// A chaser does not search its way every frame, but a robot that leaves the surface, at once or a
// little each frame, is given up as soon as it is a metre past the last search (or half a second later).
TEST_F(RatBehaviour, AChaserGivesUpARobotThatLeftTheSurface) {
    struct Case {
        const char* name;
        float step;  // the robot's move along x each frame, off the field's edge at x = 50
    };
    // The way from (44, 9) to (53.5, 3) is about 11.2 m, so a step of 10 covers it in two frames
    // and a step of 0.25 in 45.
    const Case cases[] = {{"at once", 10}, {"a little each frame", 0.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector3 home{43, 0, 0};
        PlaceRobot({0, 1, 45});
        RatAi* rat = Enemy(eRatType::Running, home);
        Step();
        // Still on the surface and about 9 m from the enemy, so a normal chase is established
        // before the robot leaves.
        PlaceRobot({44, 1, 9});
        Step(3);
        ASSERT_LT(Flat(rat->agent->destination(), robot->transform()->position()), 0.5f);
        rat->agent->SetIsStopped(true);  // it keeps its distance, so the robot stays in sight
        // Off the surface by more than the queries look around a point (2 m).
        const Vector3 gone{53.5f, 1, 3};
        // MoveTowards lands exactly on its goal when less than a step remains, which is what ends
        // the loop. A frame runs after each move, so the enemy sees the whole way and not just its
        // end.
        for (Vector3 at = robot->transform()->position(); at.x < gone.x;) {
            at = Math::MoveTowards(at, gone, c.step);
            PlaceRobot(at);
            Step();
        }
        Step(4);
        // The robot is still seen, so the return to patrol below comes from the missing path and
        // not from losing sight of it.
        EXPECT_TRUE(rat->playerInSightRange);
        EXPECT_LE(Flat(rat->agent->destination(), home), rat->walkPointRange * std::sqrt(2.0f) + 0.1f);
        rt->DestroyImmediate(rat->gameObject());
    }
}

// Checks the enemy's choice every frame against a path search of the test's own, from where the
// enemy stands to its current walk point.
TEST_F(RatBehaviour, PatrolOnlyUsesWalkPointsWithACompletePath) {
    // A home at the field's edge and a wide square: many candidates lie far off the surface.
    RatAi* rat = Enemy(eRatType::Running, {half - 1, 0, 0}, [](RatAi& r) { r.walkPointRange = 40; });
    int used = 0;
    int refused = 0;
    for (int i = 0; i < 200; ++i) {
        Step();
        engine::NavMeshPath path;
        // The status is checked besides the return value, so a path that only leads part of the
        // way counts as unreachable.
        const bool reachable = engine::NavMesh::CalculatePath(rat->transform()->position(), rat->walkPoint,
                                                              engine::NavMesh::AllAreas, path) &&
                               path.status == engine::NavMeshPathStatus::PathComplete;
        if (rat->walkPointSet) {
            ++used;
            EXPECT_TRUE(reachable) << rat->walkPoint.x << ", " << rat->walkPoint.z;
        } else if (!reachable) {
            // The walk point is also unset at times when it can be reached, so a refusal is
            // counted only when the test's own search fails too.
            ++refused;
        }
    }
    // Both counters must move. With no accepted point the check in the loop would never have run,
    // and with no refused one the enemy would never have been offered a bad candidate.
    EXPECT_GT(used, 0);
    EXPECT_GT(refused, 0);
}

TEST_F(RatBehaviour, ShooterFiresFromEveryMuzzleAlongOneDirectionAtItsCadence) {
    PlaceRobot({0, 1, 5});
    // The middle muzzle is the main spawn point and the two at x = -0.5 and 0.5 are the additional
    // ones, so a volley is three shots.
    RatAi* rat = Enemy(eRatType::Shooter, {0, 0, 0}, [&](RatAi& r) {
        for (const float x : {0.0f, -0.5f, 0.5f}) {
            engine::GameObject* muzzle = rt->CreateGameObject("Muzzle", r.transform());
            muzzle->transform()->SetLocalPosition({x, 1, 1.5f});  // clear of its own body
            if (x == 0) r.SpawnPoint = muzzle->transform();
            else r.SpawnPointsAdditionals.push_back(muzzle->transform());
        }
    });
    Step(2);
    std::vector<engine::GameObject*> shots = Named(*rt, "Shot(Clone)");
    ASSERT_EQ(shots.size(), 3u);
    // Straight at the centre of the robot's body, which stands level with the muzzle here.
    const Vector3 first = Math::Normalized(shots[0]->GetComponent<engine::Rigidbody>()->velocity);
    EXPECT_NEAR(first.x, 0, 1e-3f);
    EXPECT_NEAR(first.y, 0, 1e-3f);
    EXPECT_NEAR(first.z, 1, 1e-3f);
    for (engine::GameObject* shot : shots) {
        const Vector3 v = shot->GetComponent<engine::Rigidbody>()->velocity;
        EXPECT_NEAR(Math::Magnitude(v), rat->projectileSpeed, 1e-3f);
        // Muzzles that each aimed at the robot would fail here: from x = 0.5 and z = 1.5 to the
        // robot at z = 5 the direction leans 0.5 over 3.5, which gives a dot product of about
        // 0.99.
        EXPECT_GT(Math::Dot(Math::Normalized(v), first), 0.99999f) << "every muzzle shoots along one direction";
        const Projectile* p = shot->GetComponent<Projectile>();
        EXPECT_FLOAT_EQ(p->damage, 10);
        EXPECT_LT(Math::Distance(p->pushForce, Math::Normalized(v) * rat->pushForce), 1e-3f);
    }
    // Shots that land on the robot go back to the pool and come out again: count each flight as it starts.
    std::set<engine::GameObject*> live(shots.begin(), shots.end());
    size_t fired = shots.size();
    // Compares the live shots of one frame with those of the frame before. A shot that was not
    // live then has just been fired, even if the pool handed out an object that flew earlier.
    auto stepCounting = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            Step();
            std::set<engine::GameObject*> now;
            for (const auto& o : rt->Objects()) {
                auto* shot = dynamic_cast<engine::GameObject*>(o.get());
                if (shot && IsLive(*shot, "Shot") && now.insert(shot).second && !live.count(shot)) ++fired;
            }
            live = std::move(now);
        }
    };
    stepCounting(40);  // 0.8 s: still waiting out the 1 s between attacks
    EXPECT_EQ(fired, 3u);
    // With the 40 frames before, this makes 55 frames or 1.1 s after the first volley: time for
    // exactly one more, so 3 + 3 = 6.
    stepCounting(15);
    EXPECT_EQ(fired, 6u);
}

// The waiting bosses must hold their fire with the robot in range, and the others must shoot
// without being hit. Only the species differs between rows.
TEST_F(RatBehaviour, BossesThatWaitForAHitStandFacingTheRobotUntilHit) {
    struct Case {
        eRat species;
        bool waits;
    };
    for (const Case c : {Case{eRat::BossZone2, true}, Case{eRat::BossZone6, true}, Case{eRat::BossZone3, false},
                         Case{eRat::Boss, false}}) {
        SCOPED_TRACE(std::string(ToString(c.species)));
        PlaceRobot({0, 1, 5});
        RatAi* rat = Enemy(eRatType::Shooter, {0, 0, 0}, [&](RatAi& r) { r.type = c.species; });
        Step(3);
        EXPECT_EQ(Named(*rt, "Shot(Clone)").empty(), c.waits);
        if (c.waits) {
            // The boss tilts as well as turns. Facing the robot's side but staying level would
            // give about 0.98 here, since the robot stands 1 up and 5 away.
            EXPECT_GT(Math::Dot(rat->transform()->forward(), Math::Normalized(Vector3(0, 1, 5))), 0.999f);
            // A single point of damage ends the waiting, and the first shot comes in the very next
            // frame.
            rat->TakeDamage(1, Vector3(0), false);
            Step();
            EXPECT_EQ(Named(*rt, "Shot(Clone)").size(), 1u);
        }
        // Named would also count shots left over from this row, and the next boss would seem to
        // have fired.
        for (engine::GameObject* shot : Named(*rt, "Shot(Clone)")) rt->DestroyImmediate(shot);
        rt->DestroyImmediate(rat->gameObject());
    }
}

// Follows one throw from wind-up to landing and then waits for the next. The hand sits straight
// above the enemy's origin, so turning towards the robot does not move the point of release.
TEST_F(RatBehaviour, BomberThrowsAfterItsWindUpAndTheGrenadeComesDownOnTheRobot) {
    PlaceRobot({3, 1, 4});
    RatAi* rat = Enemy(eRatType::Bomber, {0, 0, 0}, [&](RatAi& r) {
        engine::GameObject* hand = rt->CreateGameObject("Hand", r.transform());
        hand->transform()->SetLocalPosition({0, 1.5f, 0});
        r.SpawnPoint = hand->transform();
        r.timeBetweenAttacks = 2;
    });
    Step(14);  // 0.28 s
    // The attack counts as begun from the start of the wind-up, before there is a grenade. The
    // grenade appears between 0.28 s and 0.32 s.
    EXPECT_TRUE(rat->alreadyAttacked);
    EXPECT_TRUE(Named(*rt, "Grenade(Clone)").empty());
    Step(2);
    ASSERT_EQ(Named(*rt, "Grenade(Clone)").size(), 1u);
    engine::GameObject* grenade = Named(*rt, "Grenade(Clone)")[0];
    const Vector3 from = rat->SpawnPoint->position();
    const Vector3 to = robot->transform()->position();
    // The flight lasts the straight distance from hand to robot divided by the throw force. The
    // distance here is about 5.02, so a force of 10 would give about 0.5 s, or 25 frames.
    const float flight = Math::Distance(from, to) / rat->grenadeThrowForce;
    Step(static_cast<int>(std::lround(flight / 0.02f)));
    EXPECT_LT(Math::Distance(grenade->transform()->position(), to), 0.3f);
    // Uses up what the flight left of the 2 s, less one frame, so the check falls just before the
    // wait is over.
    Step(static_cast<int>(std::lround((2 - flight) / 0.02f)) - 1);
    EXPECT_EQ(Named(*rt, "Grenade(Clone)").size(), 1u) << "still waiting out the 2 s between throws";
    // 0.4 s leaves room for the last frame of the wait and for another wind-up of about 0.3 s.
    Step(20);
    EXPECT_EQ(Named(*rt, "Grenade(Clone)").size(), 2u);
}

// The throw's flight time is a distance divided by the throw force, so a force of 0 would give
// values that are not finite. The grenade must still appear, with a usable velocity and position.
TEST_F(RatBehaviour, GrenadeWithoutAThrowForceDropsWithALogLine) {
    engine::LogCapture log;
    PlaceRobot({3, 1, 4});
    Enemy(eRatType::Bomber, {0, 0, 0}, [&](RatAi& r) { r.grenadeThrowForce = 0; });
    Step(20);
    ASSERT_EQ(Named(*rt, "Grenade(Clone)").size(), 1u);
    engine::GameObject* grenade = Named(*rt, "Grenade(Clone)")[0];
    EXPECT_TRUE(::play::IsFinite(grenade->GetComponent<engine::Rigidbody>()->velocity));
    EXPECT_TRUE(::play::IsFinite(grenade->transform()->position()));
    EXPECT_TRUE(log.Contains("cannot throw"));
}

// Being switched off during the wind-up must clear the attack flag; an enemy that kept it would
// count as having attacked although nothing was thrown. Exactly one grenade at the end shows that
// the interrupted throw does not arrive as well.
TEST_F(RatBehaviour, BomberSwitchedOffMidThrowThrowsAgainWhenBack) {
    PlaceRobot({0, 1, 4});
    RatAi* rat = Enemy(eRatType::Bomber, {0, 0, 0});
    Step(5);  // winding up
    ASSERT_TRUE(rat->alreadyAttacked);
    rat->gameObject()->SetActive(false);
    Step(10);
    rat->gameObject()->SetActive(true);
    EXPECT_FALSE(rat->alreadyAttacked);
    Step(20);
    EXPECT_EQ(Named(*rt, "Grenade(Clone)").size(), 1u);
}

TEST_F(RatBehaviour, MeleeContactHurtsAndPushesOncePerHalfSecond) {
    // A kinematic body would not take the velocity of the push that is measured below.
    robotBody->isKinematic = false;
    PlaceRobot({0, 1, 20});
    RatAi* rat = Enemy(eRatType::Melee, {0, 0, 0}, [](RatAi& r) {
        // Without sight the enemy does not chase, so contact happens only when the test moves the
        // robot.
        r.sightRange = 0;
        r.walkPointRange = 0;  // stays at home
    });
    Step();
    const float full = vitals->currentHealth;
    // Moves the robot away for two frames first, so every call makes a new contact rather than
    // prolonging the last one.
    auto touch = [&] {
        PlaceRobot({0, 1, 20});
        Step(2);
        PlaceRobot({0.6f, 1, 0.8f});
        Step(2);
    };
    touch();
    EXPECT_FLOAT_EQ(vitals->currentHealth, full - 10);
    EXPECT_TRUE(rat->push);
    EXPECT_TRUE(rat->agent->isStopped());
    // The push is along the flat direction to the robot, at the enemy's push force.
    const Vector3 v = robotBody->velocity;
    // The robot stands at (0.6, 0.8) from the enemy, so a push along that line has x / z = 0.75
    // whatever its strength. The height difference must not enter it.
    EXPECT_NEAR(v.y, 0, 1e-4f);
    EXPECT_NEAR(v.x / v.z, 0.6f / 0.8f, 0.01f);
    touch();  // again within 0.5 s
    EXPECT_FLOAT_EQ(vitals->currentHealth, full - 10);
    // With the four frames of the second touch, these bring the time since the first contact to
    // about 0.5 s. By then the push is over and the agent moves again.
    Step(20);
    EXPECT_FALSE(rat->push);
    EXPECT_FALSE(rat->agent->isStopped());
    touch();
    EXPECT_FLOAT_EQ(vitals->currentHealth, full - 20);
}

TEST_F(RatBehaviour, OnlyMeleeKindsHurtByContact) {
    for (const eRatType kind : {eRatType::Running, eRatType::Shooter, eRatType::Bomber, eRatType::Flying}) {
        PlaceRobot({0, 1, 20});
        // With both ranges at 0 the enemy has no attack of its own to make, so a loss of health
        // could only come from the contact.
        RatAi* rat = Enemy(kind, {0, 0, 0}, [](RatAi& r) { r.sightRange = r.attackRange = 0; });
        Step();
        const float full = vitals->currentHealth;
        PlaceRobot({0.5f, 1, 0.5f});
        Step(2);
        EXPECT_FLOAT_EQ(vitals->currentHealth, full) << static_cast<int>(kind);
        rt->DestroyImmediate(rat->gameObject());
    }
}

// Runs each sequence of calls on a fresh enemy and then looks at one frame. Ending one reason must
// not release an enemy that the other still holds, in whichever order they began or end.
TEST_F(RatBehaviour, PauseAndSleepAreSeparateReasonsAndBothMustEnd) {
    enum Op { Pause, Resume, Sleep, Wake };
    struct Case {
        const char* name;
        std::vector<Op> ops;
        bool runs;
    };
    const Case cases[] = {
        {"pause", {Pause}, false},
        {"pause, resume", {Pause, Resume}, true},
        {"sleep", {Sleep}, false},
        {"sleep, wake", {Sleep, Wake}, true},
        {"culled during a pause, then unpaused", {Pause, Sleep, Resume}, false},
        {"paused while culled, then woken", {Sleep, Pause, Wake}, false},
        {"both, both ended", {Sleep, Pause, Wake, Resume}, true},
        {"both, ended in the other order", {Pause, Sleep, Resume, Wake}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceRobot({0, 1, 9});
        RatAi* rat = Enemy(eRatType::Running, {0, 0, 0});
        rat->ratAnim = rat->gameObject()->AddComponent<engine::Animator>();
        Step();
        for (const Op op : c.ops) {
            switch (op) {
                case Pause: rat->PauseRat(); break;
                case Resume: rat->ResumeRat(); break;
                case Sleep: rat->Sleep(); break;
                case Wake: rat->WakeUp(); break;
            }
        }
        // Used as a probe: the robot stands in sight, so a frame that makes its decision sets the
        // flag back to true, while a held enemy leaves it false.
        rat->playerInSightRange = false;
        Step();
        EXPECT_EQ(rat->playerInSightRange, c.runs) << "the frame's decision ran";
        EXPECT_EQ(rat->agent->isStopped(), !c.runs);
        EXPECT_EQ(rat->ratAnim->enabled(), c.runs);
        rt->DestroyImmediate(rat->gameObject());
    }
}

TEST_F(RatBehaviour, EnteringASafeZoneSendsEveryEnemyHomeWithoutItsMarkers) {
    PlaceRobot({0, 1, 9});
    engine::GameObject* bar = rt->CreateGameObject("Bar");
    auto* slider = bar->AddComponent<engine::Slider>();
    engine::GameObject* display = rt->CreateGameObject("Rewards");
    RatAi* rat = Enemy(eRatType::Running, {-5, 0, 0}, [&](RatAi& r) {
        r.healthSlider = slider;
        r.ressourcesGivenObject = display;
    });
    engine::GameObject* aim = rt->CreateGameObject("Aim");
    rat->target = aim->transform();
    Step(5);
    ASSERT_GT(Flat(rat->agent->destination(), {-5, 0, 0}), 3.0f);  // chasing
    // The destination and the hidden bars are checked before another frame runs, so they must come
    // from the event's handlers and not from the enemy's next decision.
    GameManager::Instance()->OnSafeZoneEnter.Invoke();
    EXPECT_LT(Flat(rat->agent->destination(), rat->initialPos), 0.1f);
    EXPECT_FALSE(bar->activeSelf());
    EXPECT_FALSE(display->activeSelf());
    Step();
    EXPECT_FALSE(rat->target);
}

// Covers an enemy that is already chasing when the pause begins and one created while it lasts.
// The second has missed the pause call and must find out for itself when it starts.
TEST_F(RatBehaviour, TheGamePauseHoldsEnemiesAndSendsThemHomeAndOneBornDuringItWaits) {
    engine::GameObject* narrative = rt->CreateGameObject("Narrative");
    NarrativeManager* director = narrative->AddComponent<NarrativeManager>();
    PlaceRobot({0, 1, 9});
    RatAi* chaser = Enemy(eRatType::Running, {-5, 0, 0});
    Step(5);
    ASSERT_GT(Flat(chaser->agent->destination(), {-5, 0, 0}), 3.0f);  // chasing
    director->PauseTheGame(false);
    EXPECT_TRUE(chaser->isPaused);
    EXPECT_LT(Flat(chaser->agent->destination(), chaser->initialPos), 0.1f);
    RatAi* late = Enemy(eRatType::Running, {5, 0, 0});
    Step();
    EXPECT_TRUE(late->isPaused) << "an enemy that starts during the pause pauses itself";
    director->UnPauseTheGame(true);
    EXPECT_FALSE(chaser->isPaused);
    EXPECT_FALSE(late->isPaused);
    Step();
    EXPECT_FALSE(late->agent->isStopped());
}

// Lifts the enemy off the ground and rebuilds the surface. At 0.6 it is set back to height 0, at 3
// it stays where it is, and in both cases the agent is running again afterwards.
TEST_F(RatBehaviour, RebuildHoldsEnemiesThenSetsThoseWithinAUnitBackOnTheSurface) {
    struct Case {
        const char* name;
        float lift;
        float endHeight;
    };
    const Case cases[] = {{"within a unit", 0.6f, 0}, {"further", 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RatAi* rat = Enemy(eRatType::Running, {0, 0, 0}, [](RatAi& r) { r.walkPointRange = 0; });
        Step();
        rat->agent->SetEnabled(false);  // lifted by code while no agent holds it on the ground
        rat->transform()->SetPosition({0, c.lift, 0});
        rat->agent->SetEnabled(true);
        GameManager* hub = GameManager::Instance();
        hub->m_Surface = surface;
        engine::LogCapture log;
        // No frame follows before the checks, so the move back to the surface and the release of
        // the agent both happen within this call.
        hub->RebakeMesh();
        EXPECT_TRUE(log.Contains("Found object with RatAI script: Rat"));
        EXPECT_TRUE(log.Contains("Rebaking Mesh"));
        EXPECT_NEAR(rat->transform()->position().y, c.endHeight, 0.2f);
        EXPECT_FALSE(rat->agent->isStopped());
        rt->DestroyImmediate(rat->gameObject());
    }
}

// The rebuild stops agents and lets them go again; that release must not undo a pause that was
// there before.
TEST_F(RatBehaviour, RebuildKeepsAPausedEnemyPaused) {
    RatAi* rat = Enemy(eRatType::Running, {0, 0, 0});
    Step();
    rat->PauseRat();
    GameManager::Instance()->m_Surface = surface;
    GameManager::Instance()->RebakeMesh();
    EXPECT_TRUE(rat->agent->isStopped());
}

}  // namespace
}  // namespace play_test
