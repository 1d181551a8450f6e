// The run's random sequence: its ranges and its repeatability.
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using platform::Random;

namespace {

TEST(Random, FloatRangeIsClosedAndIntRangeHalfOpen) {
    Random::InitState(42);
    std::set<int> ints;
    float lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        const int n = Random::Range(0, 3);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 3);
        ints.insert(n);
        const float f = Random::Range(-0.1f, 0.1f);
        ASSERT_GE(f, -0.1f);
        ASSERT_LE(f, 0.1f);
        lo = std::min(lo, Random::value());
        hi = std::max(hi, Random::value());
    }
    EXPECT_EQ(ints, (std::set<int>{0, 1, 2}));
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
    // An empty or reversed whole-number range gives its start.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(7, 2), 7);
    // A float range of one point is that point.
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
    auto draw = [](uint64_t seed) {
        Random::InitState(seed);
        std::vector<float> out;
        for (int i = 0; i < 50; ++i) out.push_back(Random::Range(0.f, 100.f) + static_cast<float>(Random::Range(0, 1000)));
        return out;
    };
    EXPECT_EQ(draw(7), draw(7));
    EXPECT_NE(draw(7), draw(8));
    Random::InitState(9);
    EXPECT_EQ(Random::Seed(), 9u);
}

}  // namespace
