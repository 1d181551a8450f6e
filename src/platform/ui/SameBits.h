#pragma once
// Bit-for-bit comparison, for kept results checked against what they came from:
// a NaN equals itself, and -0 is not +0 (the sums that follow can tell them apart).
#include <cstdint>
#include <cstring>

namespace platform {

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

inline uint32_t BitsOf(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

}  // namespace platform
