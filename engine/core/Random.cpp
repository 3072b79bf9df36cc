/*
 * Draws uniform numbers from one 64-bit Mersenne Twister, with the sphere and circle draws built
 * by rejection on top of Range.
 */
#include "engine/core/Random.h"

#include <cmath>

#include "engine/core/Runtime.h"

namespace engine {

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int64_t> d(minInclusive, static_cast<int64_t>(maxExclusive) - 1);
    return static_cast<int>(d(gen));
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

float Random::Value() {
    // 24 bits so both ends are reachable exactly.
    const uint64_t bits = gen() >> 40;
    // The shift leaves 0..16777215, and the largest divides to exactly 1.
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
}

Vector3 Random::InsideUnitSphere() {
    // Throws away cube points outside the ball; about 52% pass, so two tries are usual.
    for (;;) {
        const Vector3 p(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
        if (Math::SqrMagnitude(p) <= 1.0f) return p;
    }
}

Vector2 Random::InsideUnitCircle() {
    for (;;) {
        const Vector2 p(Range(-1.f, 1.f), Range(-1.f, 1.f));
        if (p.x * p.x + p.y * p.y <= 1.0f) return p;
    }
}

Vector3 Random::OnUnitSphere() {
    for (;;) {
        const Vector3 p = InsideUnitSphere();
        const float m = Math::Magnitude(p);
        // A point at or near the centre has no usable direction, so another is drawn.
        if (m > 1e-4f) return p / m;
    }
}

Random& Random::Shared() {
    // Without a current Runtime, the fallback starts from the default seed in each process.
    if (Runtime* rt = Runtime::Current()) return rt->random();
    static Random fallback;
    return fallback;
}

}  // namespace engine
