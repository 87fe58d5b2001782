// The steps of exact_math.h's exponential, sine and cosine, apart: the
// reductions, one Horner step of each series, the power of two. exact_math.cpp
// makes its functions of them and exact_each.h its many-at-once ones, so
// that both are the same operations in the same order. Internal linkage:
// the vector routines' files compile their own copies for their instruction
// sets, and no copy is shared with another file.
#ifndef MARBLIT_EXACT_STEPS_H
#define MARBLIT_EXACT_STEPS_H

#include "exact_math.h"

#include <cstdint>
#include <cstring>

namespace exact {
namespace {

// Exp: x = n ln 2 + r, the series in r, and the power 2^n.
// ln 2 in two parts (Cody and Waite): n times the first is exact for
// |n| < 2^11, so r keeps its precision for large |x|.
constexpr double kLn2High = 0.6931471803691238; // 0x3fe62e42fee00000
constexpr double kLn2Low = 1.9082149292705877e-10;
constexpr int kExpTerms = 18;

// n = floor(x / ln 2 + 1/2) by truncation (exact), one down for negatives.
inline int ExpReduce(double x, double &r) {
    const double v = x / kLn2 + 0.5;
    int n = static_cast<int>(v);
    n = double(n) > v ? n - 1 : n;
    r = (x - double(n) * kLn2High) - double(n) * kLn2Low;
    return n;
}
// Horner's step for r^k/k!: the series so far times r / k, plus 1
// (series * r, then / k, then 1 +).
inline double ExpTerm(double series, double r, int k) {
    return 1.0 + series * r / double(k);
}
// times 2^n, built from its bits (|n| <= 1010: a normal number).
inline double ExpScale(double series, int n) {
    const std::uint64_t bits = std::uint64_t(n + 1023) << 52;
    double power;
    std::memcpy(&power, &bits, sizeof power);
    return series * power;
}

// SinCos's series: cos t = 1 - t^2/2! + ... + t^26/26! and
// sin t = t (1 - t^2/3! + ... - t^26/27!), each from the top term down
// (c * t2, then / (k (k - 1)), then 1 -).
inline double CosSeriesTerm(double c, double t2, int k) {
    return 1.0 - c * t2 / double(k * (k - 1));
}
constexpr int kCosTop = 26, kSinTop = 27;

// The shorter series of exact_each.h's ExpShort and SinCosShort: Horner's
// steps with the constants 1/k! (a product a term rather than a division).
// With the reduced arguments at most ln 2 / 2 and pi / 2 the terms left out
// are below 1e-17: e^r to r^13/13!, cos t to t^22/22!, sin t to t^23/23!.
constexpr int kShortExpTerms = 13, kShortCosTop = 22, kShortSinTop = 23;
struct InverseFactorials {
    double of[kShortSinTop + 1];
    constexpr InverseFactorials() : of() {
        of[0] = 1.0;
        for (int k = 1; k <= kShortSinTop; ++k)
            of[k] = of[k - 1] / double(k);
    }
};
constexpr InverseFactorials kInverseFactorials{};
// (-1)^(k/2) / k!, the coefficient of t^k in cos t (k even) or sin t (k odd)
constexpr double AlternatingCoefficient(int k) {
    return (k / 2) % 2 == 0 ? kInverseFactorials.of[k] : -kInverseFactorials.of[k];
}

// SinCosAny's reduction of w by whole turns to [-pi, pi], then by the sign
// to [0, pi]: that angle, and whether the sine changes sign.
inline double TurnReduce(double w, bool &negative) {
    const double turns = w / kTwoPi;
    double whole = double(static_cast<long long>(turns));
    whole = whole - turns > 0.5 ? whole - 1.0 : whole;
    double r = w - whole * kTwoPi;
    if (r > kPi)
        r = r - kTwoPi;
    if (r < -kPi)
        r = r + kTwoPi;
    negative = r < 0.0;
    return negative ? -r : r;
}

} // namespace
} // namespace exact

#endif // MARBLIT_EXACT_STEPS_H
