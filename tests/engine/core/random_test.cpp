/*
 * Draws from two equally seeded generators in step, checking that integers repeat and that every
 * draw stays in its bounds.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"

using namespace engine;

TEST(RandomTest, RangesAndSeedsBehaveAsGameCodeExpects) {
    Random a(7), b(7);
    std::set<int> ints;
    for (int i = 0; i < 2000; ++i) {
        const int v = a.Range(0, 3);
        EXPECT_EQ(v, b.Range(0, 3));  // same seed, same sequence
        ints.insert(v);
        const float f = a.Range(-1.5f, 1.5f);
        // Each draw from a is repeated on b, because a skipped one would shift b's sequence and
        // break the next integer comparison.
        b.Range(-1.5f, 1.5f);
        EXPECT_GE(f, -1.5f);
        EXPECT_LE(f, 1.5f);
        EXPECT_LE(Math::SqrMagnitude(a.InsideUnitSphere()), 1.0f);
        b.InsideUnitSphere();
        const Vector2 c = a.InsideUnitCircle();
        b.InsideUnitCircle();
        EXPECT_LE(c.x * c.x + c.y * c.y, 1.0f);
    }
    EXPECT_EQ(ints, (std::set<int>{0, 1, 2}));  // the top of an integer range is never drawn
    EXPECT_EQ(a.Range(5, 5), 5);
    EXPECT_EQ(a.Range(5, 2), 5);
    EXPECT_NEAR(Math::Magnitude(a.OnUnitSphere()), 1.0f, 1e-5f);
}
