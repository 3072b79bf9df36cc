/*
 * Checks an animation curve as a function of time: its values between keys, on keys and outside
 * the key range, and the order inserted keys end up in. The evaluation cases sit in one table run
 * by a single loop, so a new rule needs just a new row.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/AnimationCurve.h"

using namespace engine;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

struct Case {
    const char* what;
    AnimationCurve curve;
    float time;
    float expected;
};

// The value rises steadily from 0 to 2, so two different times inside the range never share a
// value and a wrong wrap shows in the result.
AnimationCurve Wrapped(WrapMode pre, WrapMode post) {
    AnimationCurve c = AnimationCurve::Linear(1, 0, 3, 2);  // value = time - 1 on [1, 3]
    c.preWrapMode = pre;
    c.postWrapMode = post;
    return c;
}

TEST(AnimationCurveTest, HermiteBetweenKeysAndWrapModesOutsideThem) {
    // A foot lift: up with a steep start, flat at the top, down again.
    const AnimationCurve lift({{0, 0, 0, 4}, {0.5f, 1, 0, 0}, {1, 0, -4, 0}});
    // Smoothstep at 0.25 is 3 * 0.0625 - 2 * 0.015625 = 0.15625. The wrapped rows span 2 units of
    // time: looping takes 3.5 to 1.5, value 0.5; ping-pong reflects it to 2.5, value 1.5, and
    // repeats every 4, so 5.5 lands on 1.5.
    const Case cases[] = {
        {"flat tangents give smoothstep", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        {"slope tangents stay on the line", AnimationCurve::Linear(0, 0, 2, 1), 0.5f, 0.25f},
        {"the out and in tangents shape the segment", lift, 0.25f, 0.75f},
        {"a key's own value", lift, 0.5f, 1},
        {"the falling half mirrors the rising one", lift, 0.75f, 0.75f},
        {"an infinite tangent holds the value", AnimationCurve({{0, 2, 0, kInf}, {1, 5, 0, 0}}), 0.99f, 2},
        {"a stepped curve reaches the next key at its time", AnimationCurve({{0, 2, 0, kInf}, {1, 5, 0, 0}}), 1, 5},
        {"clamped before the first key", Wrapped(WrapMode::ClampForever, WrapMode::ClampForever), -4, 0},
        {"clamped after the last key", Wrapped(WrapMode::Default, WrapMode::Once), 9, 2},
        {"loop after the end", Wrapped(WrapMode::ClampForever, WrapMode::Loop), 3.5f, 0.5f},
        {"loop before the start", Wrapped(WrapMode::Loop, WrapMode::ClampForever), 0.5f, 1.5f},
        {"ping-pong comes back", Wrapped(WrapMode::ClampForever, WrapMode::PingPong), 3.5f, 1.5f},
        {"ping-pong on the second bounce goes out again", Wrapped(WrapMode::ClampForever, WrapMode::PingPong), 5.5f, 0.5f},
        {"ping-pong before the start", Wrapped(WrapMode::PingPong, WrapMode::ClampForever), 0.5f, 0.5f},
        {"one key is constant", AnimationCurve({{2, 7, 0, 0}}), -100, 7},
        {"no keys is zero", AnimationCurve(), 1, 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f) << c.what;
}

TEST(AnimationCurveTest, AddedKeysKeepTimeOrder) {
    AnimationCurve c;
    EXPECT_EQ(c.AddKey(1, 10), 0);
    // The result is the index where the key lands: time 0 goes in front of time 1, then 0.5 goes
    // between them and pushes the value 10 to index 2.
    EXPECT_EQ(c.AddKey(0, 0), 0);
    EXPECT_EQ(c.AddKey(0.5f, 5), 1);
    EXPECT_EQ(c.length(), 3);
    EXPECT_FLOAT_EQ(c.keys[2].value, 10);
    EXPECT_NEAR(c.Evaluate(0.5f), 5, 1e-6f);
}

}  // namespace
