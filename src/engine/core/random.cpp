#include "engine/core/random.h"

#include <algorithm>
#include <chrono>
#include <random>

namespace engine {
namespace {
std::mt19937_64& generator() {
    static std::mt19937_64 gen(static_cast<uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    return gen;
}
}  // namespace

void Random::seed(uint64_t s) { generator().seed(s); }
void Random::seedFromClock() {
    generator().seed(static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}
int Random::index(int n) {
    if (n <= 0) return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(generator());
}
int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    // 64-bit bounds: hi - lo does not fit an int for ranges wider than half the 32-bit span.
    return static_cast<int>(std::uniform_int_distribution<int64_t>(lo, static_cast<int64_t>(hi) - 1)(generator()));
}
float Random::range(float lo, float hi) {
    if (!(hi > lo)) return lo;
    // Both ends inclusive: a step of the 2^24 + 1 points of [0, 1], mixed in double so that even
    // (-FLT_MAX, FLT_MAX) stays finite.
    constexpr uint32_t steps = 1u << 24;
    const double u = static_cast<double>(std::uniform_int_distribution<uint32_t>(0, steps)(generator())) / steps;
    const double v = static_cast<double>(lo) * (1.0 - u) + static_cast<double>(hi) * u;
    return std::clamp(static_cast<float>(v), lo, hi);
}
float Random::value01() { return range(0.0f, 1.0f); }

}  // namespace engine
