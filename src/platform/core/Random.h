#pragma once
// The run's one random sequence (pcg32), seeded once per run, mapped to ranges by
// our own arithmetic so the same seed gives the same game on every machine.
#include <cstdint>

namespace platform {

class Random {
public:
    static void InitState(uint64_t seed);
    static uint64_t Seed();
    // Uniform in [a, b], both ends included.
    static float Range(float a, float b);
    // Uniform in [a, b); a when b <= a.
    static int Range(int a, int b);
    // Uniform in [0, 1].
    static float value();
    // Raw 32 bits of the sequence.
    static uint32_t Next();
};

}  // namespace platform
