// The exact nearest points between a segment and a box, which capsule-box
// contacts are built on.
#include "platform/physics/SegmentBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace platform;
using platform::physics::ClosestSegmentBox;

namespace {

float BoxDistance2(const Vector3& p, const Vector3& half) {
    const Vector3 d = p - glm::clamp(p, -half, half);
    return glm::dot(d, d);
}

// The least squared distance by brute force: a fine scan, then a narrowing search
// around the best sample (the distance along a segment is convex).
float BruteForce(const Vector3& a, const Vector3& b, const Vector3& half) {
    constexpr int kSamples = 2000;
    int best = 0;
    float bestD = BoxDistance2(a, half);
    for (int i = 1; i <= kSamples; ++i) {
        const float d = BoxDistance2(glm::mix(a, b, static_cast<float>(i) / kSamples), half);
        if (d < bestD) bestD = d, best = i;
    }
    float lo = std::max(0.f, (best - 1.f) / kSamples), hi = std::min(1.f, (best + 1.f) / kSamples);
    for (int k = 0; k < 60; ++k) {
        const float m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (BoxDistance2(glm::mix(a, b, m1), half) < BoxDistance2(glm::mix(a, b, m2), half)) hi = m2;
        else lo = m1;
    }
    return std::min(bestD, BoxDistance2(glm::mix(a, b, 0.5f * (lo + hi)), half));
}

TEST(SegmentBox, NamedCases) {
    const Vector3 half{1, 0.5f, 2};
    struct Case {
        const char* name;
        Vector3 a, b;
        float t, distance;
        Vector3 onBox;
    };
    const Case cases[] = {
        // Lying flat over the top face: every point is as near; the start is taken.
        {"flat over the top", {-0.5f, 0.8f, 0}, {0.5f, 0.8f, 0}, 0, 0.3f, {-0.5f, 0.5f, 0}},
        {"tilted over the top: its low end", {-0.5f, 0.9f, 0}, {0.5f, 0.7f, 0}, 1, 0.2f, {0.5f, 0.5f, 0}},
        {"through the box", {-3, 0, 0}, {3, 0, 0}, 0.5f / 3 * 2, 0, {-1, 0, 0}},
        {"past an edge, crossing it", {2, 1.5f, -1}, {2, 1.5f, 1}, 0, std::sqrt(2.f), {1, 0.5f, -1}},
        {"toward a corner", {3, 2.5f, 4}, {2, 1.5f, 3}, 1, std::sqrt(3.f), {1, 0.5f, 2}},
        {"a single point beside a face", {0, -1.5f, 0}, {0, -1.5f, 0}, 0, 1, {0, -0.5f, 0}},
        {"upright beside a side face: the first point level with it", {2, -1, 0}, {2, 1, 0}, 0.25f, 1, {1, -0.5f, 0}},
    };
    for (const Case& c : cases) {
        const auto got = ClosestSegmentBox(c.a, c.b, half);
        if (c.distance > 0) {
            EXPECT_NEAR(got.t, c.t, 1e-5f) << c.name;
            EXPECT_NEAR(glm::length(got.onBox - c.onBox), 0, 1e-5f) << c.name;
        }
        EXPECT_NEAR(std::sqrt(got.distance2), c.distance, 1e-5f) << c.name;
        EXPECT_NEAR(glm::length(got.onSegment - glm::mix(c.a, c.b, got.t)), 0, 1e-5f) << c.name;
    }
}

TEST(SegmentBox, MatchesBruteForceOnRandomSegments) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> place(-3, 3), size(0.05f, 2);
    for (int i = 0; i < 400; ++i) {
        const Vector3 half{size(rng), size(rng), size(rng)};
        const Vector3 a{place(rng), place(rng), place(rng)};
        // Some short (limb-sized), some long.
        const Vector3 b = a + Vector3(place(rng), place(rng), place(rng)) * (i % 2 ? 0.1f : 1.f);
        const auto got = ClosestSegmentBox(a, b, half);
        const float want = BruteForce(a, b, half);
        ASSERT_NEAR(std::sqrt(got.distance2), std::sqrt(want), 1e-4f) << "case " << i;
        // The points it gives are the ones it measured: on the segment, on the box, that far apart.
        ASSERT_NEAR(BoxDistance2(got.onSegment, half), got.distance2, 1e-4f) << "case " << i;
        ASSERT_LE(glm::length(got.onBox - glm::clamp(got.onBox, -half, half)), 1e-6f) << "case " << i;
        ASSERT_NEAR(glm::length(got.onSegment - glm::mix(a, b, got.t)), 0, 1e-4f) << "case " << i;
    }
}

}  // namespace
