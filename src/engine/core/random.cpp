#include "engine/core/random.h"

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
int Random::range(int lo, int hi) { return hi <= lo ? lo : lo + index(hi - lo); }
float Random::range(float lo, float hi) {
    if (hi <= lo) return lo;
    return std::uniform_real_distribution<float>(lo, hi)(generator());
}
float Random::value01() { return range(0.0f, 1.0f); }

}  // namespace engine
