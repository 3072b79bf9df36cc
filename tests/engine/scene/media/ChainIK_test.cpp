/*
 * Checks the chain solver twice: as a plain function on joint positions, and as a component that
 * bends a transform hierarchy during `rt.Step` or a direct `Solve`. SolveChain moves the joints in
 * place, keeps the first one fixed and returns how far the last one remains from the target. The
 * tests therefore look at both that distance and the segment lengths, which must survive a solve.
 * The component tests add the blending weights, the hint and the handling of chains that cannot be
 * solved.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/media/ChainIK.h"

namespace engine {
namespace {

std::vector<float> Lengths(const std::vector<Vector3>& j) {
    std::vector<float> out;
    // Written as `i + 1 < size` so that an empty list yields nothing; `size() - 1` would wrap
    // around.
    for (size_t i = 0; i + 1 < j.size(); ++i) out.push_back(Math::Distance(j[i], j[i + 1]));
    return out;
}

TEST(SolveChain, ReachesTargetsInReachAndPointsAtTheRest) {
    struct Case {
        Vector3 target;
        bool reachable;
    };
    // The chain is 3 long. The first three targets lie about 2.12, 2.69 and 1.14 from the root,
    // the last two 10 and 7.
    for (const Case c : {Case{{1.5f, 1.5f, 0}, true}, Case{{0, 2.5f, 1}, true}, Case{{-1, 0.2f, 0.5f}, true},
                         Case{{10, 0, 0}, false}, Case{{0, -7, 0}, false}}) {
        std::vector<Vector3> joints{{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}};
        // Measured before the call, because SolveChain overwrites the joints.
        const auto before = Lengths(joints);
        const float left = SolveChain(joints, c.target, 20, 1e-4f);
        EXPECT_EQ(joints[0], Vector3(0));  // the root stays
        const auto after = Lengths(joints);
        for (size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(after[i], before[i], 1e-4f);
        if (c.reachable) {
            EXPECT_LT(left, 1e-3f);
        } else {
            // Out of reach, the chain stretches straight at the target and the rest of the
            // distance remains: 10 - 3 = 7, or 7 - 3 = 4.
            EXPECT_NEAR(left, Math::Magnitude(c.target) - 3, 1e-4f);
            // The root sits at the origin, so the tip position is also the direction in which the
            // chain points.
            EXPECT_NEAR(Math::Angle(joints[3], c.target), 0, 0.05f);
        }
    }
}

TEST(SolveChain, HintBendsAKneeEvenForAStraightLegAimedAlongItself) {
    struct Case {
        Vector3 hint;
        float kneeZSign;
    };
    for (const Case c : {Case{{0, 1, 5}, 1}, Case{{0, 1, -5}, -1}}) {
        std::vector<Vector3> leg{{0, 2, 0}, {0, 1, 0}, {0, 0, 0}};  // hip, knee, foot
        const Vector3 foot{0, 0.8f, 0};                            // straight below: plain FABRIK cannot bend
        const float left = SolveChain(leg, foot, 20, 1e-4f, &c.hint);
        EXPECT_LT(left, 1e-3f);
        // Hip and foot end up 1.2 apart with two unit bones, so the knee sits 0.6 along and sqrt(1
        // - 0.36) = 0.8 to the side. Multiplying by the sign lets one check serve both hints.
        EXPECT_GT(leg[1].z * c.kneeZSign, 0.5f);
        EXPECT_NEAR(Math::Distance(leg[0], leg[1]), 1, 1e-4f);
        EXPECT_NEAR(Math::Distance(leg[1], leg[2]), 1, 1e-4f);
    }
}

TEST(SolveChain, DegenerateChainsAreSafe) {
    std::vector<Vector3> none;
    // Without joints there is nothing to move, and the distance left is 0.
    EXPECT_EQ(SolveChain(none, {1, 0, 0}, 10, 0), 0);
    std::vector<Vector3> one{{1, 0, 0}};
    // A single joint has no bone to turn, so the full distance to the target, 2, is returned.
    EXPECT_FLOAT_EQ(SolveChain(one, {1, 2, 0}, 10, 0), 2);
    std::vector<Vector3> folded{{0, 0, 0}, {0, 0, 0}, {0, 1, 0}};  // a zero-length bone
    SolveChain(folded, {0.5f, 0.5f, 0}, 10, 1e-4f);
    // Dividing by the length of the zero bone would give NaN or infinity, which would spread
    // through the chain. The check asks for finite numbers, not for a particular pose.
    for (const Vector3& j : folded) EXPECT_TRUE(std::isfinite(j.x) && std::isfinite(j.y) && std::isfinite(j.z));
}

class ChainIKTest : public ::testing::Test {
protected:
    // A tail of four unit segments along +z.
    ChainIKTest() {
        // The first bone has no parent and stays at the origin; each later one sits 1 along z from
        // its parent, which puts the tip at (0, 0, 4).
        Transform* parent = nullptr;
        for (int i = 0; i < 5; ++i) {
            GameObject* o = rt.CreateGameObject("bone" + std::to_string(i), parent);
            if (parent) o->transform()->SetLocalPosition({0, 0, 1});
            bones.push_back(o->transform());
            parent = o->transform();
        }
        goal = rt.CreateGameObject("goal")->transform();
        ik = bones[0]->gameObject()->AddComponent<ChainIKConstraint>();
        ik->root = bones[0];
        ik->tip = bones[4];
        ik->target = goal;
    }
    Runtime rt;
    // Borrowed pointers: the bones belong to the game objects in `rt`.
    std::vector<Transform*> bones;
    Transform* goal;
    ChainIKConstraint* ik;
};

TEST_F(ChainIKTest, WeightBlendsFromTheAnimatedPoseToFullReach) {
    goal->SetPosition({2, 0, 2});
    // With weight 0 the solver must leave the pose alone, although the goal, about 2.83 away, is
    // within the reach of 4.
    ik->weight = 0;
    rt.Step(0.02f);
    EXPECT_NEAR(Math::Distance(bones[4]->position(), {0, 0, 4}), 0, 1e-5f);
    ik->weight = 1;
    for (int i = 0; i < 3; ++i) rt.Step(0.02f);
    EXPECT_LT(Math::Distance(bones[4]->position(), goal->position()), 0.01f);
    for (int i = 1; i < 5; ++i)  // bones keep their lengths: only rotations change
        EXPECT_NEAR(Math::Distance(bones[i]->position(), bones[i - 1]->position()), 1, 1e-4f);
    // The local offset stays at unit length too, with a tighter tolerance, since the constraint
    // should turn bones and not shift them.
    EXPECT_NEAR(Math::Magnitude(bones[2]->localPosition()), 1, 1e-6f);
}

TEST_F(ChainIKTest, HalfWeightReachesHalfWayAndTipTakesTheTargetRotation) {
    goal->SetPosition({0, 2, 2});
    goal->SetRotation(Math::Euler(0, 90, 0));
    ik->weight = 0.5f;
    ik->tipRotationWeight = 1;
    // Called directly, so no frame has to pass.
    ik->Solve();
    // Halfway between the rest tip (0, 0, 4) and the goal (0, 2, 2) is (0, 1, 3).
    const Vector3 halfway = Math::Lerp(Vector3{0, 0, 4}, goal->position(), 0.5f);
    EXPECT_LT(Math::Distance(bones[4]->position(), halfway), 0.02f);
    // `tipRotationWeight` is 1, but the overall weight of 0.5 scales the rotation as well.
    EXPECT_GT(Math::Angle(bones[4]->rotation(), goal->rotation()), 1);  // only half turned
    ik->weight = 1;
    ik->Solve();
    EXPECT_NEAR(Math::Angle(bones[4]->rotation(), goal->rotation()), 0, 0.1f);
}

TEST_F(ChainIKTest, LegWithAHintPlantsItsFoot) {
    Transform* hip = rt.CreateGameObject("hip")->transform();
    hip->SetPosition({5, 2, 0});
    Transform* knee = rt.CreateGameObject("knee", hip)->transform();
    knee->SetLocalPosition({0, -1, 0});
    Transform* foot = rt.CreateGameObject("foot", knee)->transform();
    foot->SetLocalPosition({0, -1, 0});
    Transform* ground = rt.CreateGameObject("footTarget")->transform();
    ground->SetPosition({5, 0.6f, 0.2f});
    Transform* ahead = rt.CreateGameObject("kneeHint")->transform();
    ahead->SetPosition({5, 1, 3});
    auto* leg = hip->gameObject()->AddComponent<ChainIKConstraint>();
    leg->root = hip;
    leg->tip = foot;
    leg->target = ground;
    leg->hint = ahead;
    // Hip and target are about 1.41 apart, less than the leg length of 2, so the knee has to bend;
    // it ends near z = 0.8.
    rt.Step(0.02f);
    EXPECT_LT(Math::Distance(foot->position(), ground->position()), 0.01f);
    EXPECT_GT(knee->position().z, 0.3f);  // bent forward, towards the hint
    EXPECT_NEAR(Math::Distance(hip->position(), knee->position()), 1, 1e-4f);
}

TEST_F(ChainIKTest, DisabledOrBrokenChainsDoNothing) {
    goal->SetPosition({3, 0, 0});
    ik->SetEnabled(false);
    rt.Step(0.02f);
    EXPECT_NEAR(Math::Distance(bones[4]->position(), {0, 0, 4}), 0, 1e-5f);
    ik->SetEnabled(true);
    ik->root = goal;  // not an ancestor of the tip
    LogCapture log;
    // Two frames run with the same broken setup, to show that the message is logged once and not
    // per frame.
    rt.Step(0.02f);
    rt.Step(0.02f);
    EXPECT_EQ(log.Count("the tip must be a descendant of the root"), 1);
    EXPECT_NEAR(Math::Distance(bones[4]->position(), {0, 0, 4}), 0, 1e-5f);
    // A missing target has to be tolerated; the test passes if the step returns.
    ik->target = nullptr;
    rt.Step(0.02f);
}

}  // namespace
}  // namespace engine
