// The shared random generator of the engine: one stream for the whole program, seeded from the clock
// unless a seed is given (the driver's --seed), so a seeded run deals the same boards every time.
#pragma once
#include <cstdint>

namespace engine {

class Random {
public:
    static void seed(uint64_t seed);
    static void seedFromClock();
    // A whole number drawn uniformly from [0, n); 0 when n <= 0.
    static int index(int n);
    // Uniform integer in [minInclusive, maxExclusive), for any two ints; minInclusive when the range is empty.
    static int range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive] (both ends can come up); minInclusive when the range is
    // empty or not a number.
    static float range(float minInclusive, float maxInclusive);
    // Uniform float in [0, 1].
    static float value01();
};

}  // namespace engine
