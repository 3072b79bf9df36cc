/*
 * Pins down the conventions of the math helpers: rotation order, angle range, clamping, rounding
 * and the results for degenerate input. Rotations are mostly judged by where they send a vector,
 * since different angles or quaternions can stand for the same turn. Exact comparison is kept for
 * identity, zero and integer results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Math.h"

using namespace engine;

namespace {

void ExpectVec(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathTest, EulerAppliesZThenXThenY) {
    struct Case {
        Vector3 euler, in, out;
    };
    // The last two cases fix the order. For {90, 90, 0}, x takes up to forward and y then takes
    // forward to right; with y first, up would end as forward.
    const Case cases[] = {
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},    // yaw: forward turns to the right
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},   // pitch down
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},    // roll
        {{90, 90, 0}, {0, 1, 0}, {1, 0, 0}},   // x first, then y about world up
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},   // z first, then y
    };
    for (const auto& c : cases) ExpectVec(Math::Euler(c.euler) * c.in, c.out);
}

TEST(MathTest, EulerAnglesRoundTripIn0To360) {
    const Vector3 cases[] = {{10, 20, 30}, {350, 5, 270}, {0, 180, 0}, {45, 300, 10}};
    for (const auto& e : cases) {
        const Vector3 back = Math::EulerAngles(Math::Euler(e));
        ExpectVec(Math::Euler(back) * Vector3(1, 2, 3), Math::Euler(e) * Vector3(1, 2, 3));
        // The range is half open: a full turn must come back as 0, not 360.
        for (float v : {back.x, back.y, back.z}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 360.0f);
        }
    }
    // At this pitch y and z turn about the same line, so many pairs describe one rotation; the
    // expected answer puts 0 in both.
    ExpectVec(Math::EulerAngles(Math::Euler(-90, 0, 0)), {270, 0, 0});
}

TEST(MathTest, DegenerateInputsGiveIdentityOrZero) {
    EXPECT_EQ(Math::LookRotation({0, 0, 0}), Math::Identity());
    EXPECT_EQ(Math::AngleAxis(90, {0, 0, 0}), Math::Identity());
    EXPECT_EQ(Math::Normalized(Vector3(1e-6f, 0, 0)), Vector3(0));
    ExpectVec(Math::Normalized(Vector3(3, 0, 4)), {0.6f, 0, 0.8f});
}

TEST(MathTest, LookRotationAndFromTo) {
    ExpectVec(Math::LookRotation({1, 0, 0}) * Vector3(0, 0, 1), {1, 0, 0});
    ExpectVec(Math::LookRotation({0, 0, -1}) * Vector3(0, 1, 0), {0, 1, 0});
    ExpectVec(Math::FromToRotation({1, 0, 0}, {0, 1, 0}) * Vector3(1, 0, 0), {0, 1, 0});
    // Opposite vectors have no unique turning axis, so only the end point is checked.
    ExpectVec(Math::FromToRotation({1, 0, 0}, {-1, 0, 0}) * Vector3(1, 0, 0), {-1, 0, 0});
}

TEST(MathTest, LerpsClampAndMoveTowardsStops) {
    EXPECT_FLOAT_EQ(Math::Lerp(0.f, 10.f, 1.5f), 10.f);
    EXPECT_FLOAT_EQ(Math::Lerp(0.f, 10.f, -1.f), 0.f);
    EXPECT_FLOAT_EQ(Math::MoveTowards(0.f, 1.f, 0.3f), 0.3f);
    // A full step would reach 1.2, so the result has to stop at the target.
    EXPECT_FLOAT_EQ(Math::MoveTowards(0.9f, 1.f, 0.3f), 1.f);
    ExpectVec(Math::MoveTowards(Vector3(0), {0, 0, 10}, 3), {0, 0, 3});
    ExpectVec(Math::ProjectOnPlane({1, 1, 0}, {0, 1, 0}), {1, 0, 0});
}

TEST(MathTest, RoundingIsHalfToEvenAndBadFloatsGiveMinInt) {
    struct Case {
        float in;
        int out;
    };
    const Case cases[] = {{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {0.5f, 0}, {1.5f, 2}, {2.4999f, 2}, {-0.6f, -1}};
    for (auto c : cases) EXPECT_EQ(Math::RoundToInt(c.in), c.out) << c.in;
    constexpr int kMin = std::numeric_limits<int>::min();
    EXPECT_EQ(Math::RoundToInt(std::numeric_limits<float>::quiet_NaN()), kMin);
    EXPECT_EQ(Math::RoundToInt(std::numeric_limits<float>::infinity()), kMin);
    // 3e9 is above the largest int, 2147483647, where a plain cast would be undefined.
    EXPECT_EQ(Math::RoundToInt(3e9f), kMin);
    EXPECT_EQ(Math::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Math::TruncToInt(-0.5f), 0);
}

TEST(MathTest, QuaternionLerpIsNormalisedComponentBlend) {
    const Quaternion a = Math::Euler(0, 0, 0);
    const Quaternion b = Math::Euler(0, 90, 0);
    const Quaternion m = Math::Lerp(a, b, 0.5f);
    // The plain average of these two has length of about 0.924, so this fails if the blend is not
    // normalised.
    EXPECT_NEAR(glm::length(m), 1.0f, 1e-6f);
    ExpectVec(m * Vector3(0, 0, 1), Math::Euler(0, 45, 0) * Vector3(0, 0, 1));
}

}  // namespace
