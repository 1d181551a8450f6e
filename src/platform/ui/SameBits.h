#pragma once
// Bit-for-bit comparison of whole values (vectors, matrices), for kept results
// checked against what they came from: a NaN equals itself, and -0 is not +0.
// A single float's bits: math::Bits.
#include <cstring>

namespace platform {

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace platform
