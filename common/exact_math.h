// Logarithm, exponential, sine and cosine made of the operations IEEE 754
// fixes (add, subtract, multiply, divide, conversion to and from integers)
// and exact bit operations on the exponent, each in a fixed order, calling
// no library function: the same bits on every processor and with every
// maths library. Accurate mode's basis and fit use them instead of the C
// library's functions, which differ from one platform to the next in the
// last bit.
//
// Error bounds (against the exact function over their ranges): a few units
// in the last place; tests/unit/test_accurate.cpp holds them to the C
// library's within a small bound, and the golden coefficients
// (tests/golden) hold their bits.
#ifndef MARBLIT_EXACT_MATH_H
#define MARBLIT_EXACT_MATH_H

#include <cstdint>
#include <cstring>

namespace exact {

constexpr double kLn2 = 0.6931471805599453;
constexpr double kLn10 = 2.302585092994046;
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
// ln a = l kNeperPerDb for a level of l dB.
constexpr double kNeperPerDb = kLn10 / 20.0;

// ln x for a positive normal x (no zero, subnormal, infinity or NaN):
//   x = m 2^e with sqrt(1/2) <= m < sqrt(2) (m and e read off the bits);
//   s = (m - 1) / (m + 1),  |s| <= 0.1716
//   ln x = e ln 2 + 2 (s + s^3/3 + s^5/5 + ... + s^17/17)
// The series' remainder is below 4e-16 of the result. Inline: the basis
// takes it of many independent numbers at once.
inline double Ln(double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    int e = int((bits >> 52) & 0x7ff) - 1023;
    bits = (bits & 0x000fffffffffffffULL) | 0x3ff0000000000000ULL; // m in [1, 2)
    double m;
    std::memcpy(&m, &bits, sizeof m);
    if (m >= 1.4142135623730951) {
        m = m * 0.5; // exact
        e = e + 1;
    }
    const double s = (m - 1.0) / (m + 1.0);
    const double s2 = s * s;
    // Horner from 1/17 down to 1.
    double series = 1.0 / 17.0;
    series = series * s2 + 1.0 / 15.0;
    series = series * s2 + 1.0 / 13.0;
    series = series * s2 + 1.0 / 11.0;
    series = series * s2 + 1.0 / 9.0;
    series = series * s2 + 1.0 / 7.0;
    series = series * s2 + 1.0 / 5.0;
    series = series * s2 + 1.0 / 3.0;
    series = series * s2 + 1.0;
    return double(e) * kLn2 + 2.0 * s * series;
}

// e^x for |x| <= 700 (the fit asks for |x| <= 116):
//   n = floor(x / ln 2 + 1/2);  r = x - n ln 2 (ln 2 in two parts),  |r| <= 0.3466
//   e^x = 2^n (1 + r + r^2/2! + ... + r^18/18!)
double Exp(double x);

// sin w and cos w for 0 <= w <= pi:
//   t = w - pi/2 (|t| <= pi/2);  sin w = cos t,  cos w = -sin t,
//   each by its Taylor polynomial to degree 26 or 27.
void SinCos(double w, double &sine, double &cosine);

// sin and cos of any angle: reduced to [-pi, pi] by whole turns, then by
// the sign to [0, pi].
void SinCosAny(double w, double &sine, double &cosine);
// Many of each at once, in vectors: exact_each.h.

// log2 x and 2^u, by Ln and Exp.
inline double Log2(double x) {
    return Ln(x) / kLn2;
}
inline double Pow2(double u) {
    return Exp(u * kLn2);
}

} // namespace exact

#endif // MARBLIT_EXACT_MATH_H
