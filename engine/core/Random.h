#pragma once
#include <cstdint>
#include <random>

#include "engine/core/Math.h"

namespace engine {

// The game's one seedable random source.
class Random {
public:
    explicit Random(uint64_t seed = 5489u) : gen(seed) {}
    void Seed(uint64_t seed) { gen.seed(seed); }

    int Range(int minInclusive, int maxExclusive);     // max itself never; min when max <= min
    float Range(float minInclusive, float maxInclusive);
    float Value();                                      // 0..1 inclusive
    Vector3 InsideUnitSphere();
    Vector2 InsideUnitCircle();
    Vector3 OnUnitSphere();

    // The Runtime's source, for code that has no Runtime at hand.
    static Random& Shared();

private:
    std::mt19937_64 gen;
};

}  // namespace engine
