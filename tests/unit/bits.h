// Exact comparison helpers for the tests: the bits of a value, so that signed
// zeros and NaN payloads count.
#ifndef MARBLIT_TESTS_BITS_H
#define MARBLIT_TESTS_BITS_H

#include <cstdint>
#include <cstring>
#include <limits>

inline uint32_t Bits(float v) {
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

inline uint64_t Bits(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

const float kNan = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

#endif
