#include "platform/core/Random.h"

#include <pcg_random.hpp>

namespace platform {
namespace {
struct State {
    uint64_t seed = 1;
    pcg32 rng{1};
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void Random::InitState(uint64_t seed) {
    S().seed = seed;
    S().rng.seed(seed);
}
uint64_t Random::Seed() { return S().seed; }
uint32_t Random::Next() { return S().rng(); }

float Random::value() {
    // Divide by 2^32 - 1 so that both 0 and 1 can come out: a closed range.
    return static_cast<float>(static_cast<double>(Next()) / 4294967295.0);
}

float Random::Range(float a, float b) {
    return static_cast<float>(a + (static_cast<double>(b) - a) * (static_cast<double>(Next()) / 4294967295.0));
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
    // Rejection sampling keeps the draw unbiased.
    const uint32_t limit = UINT32_MAX - UINT32_MAX % span;
    uint32_t r;
    do r = Next();
    while (r >= limit);
    return static_cast<int>(a + static_cast<int64_t>(r % span));
}

}  // namespace platform
