// Deterministic logarithm, exponential, sine and cosine (see exact_math.h).
#include "exact_math.h"

#include <cstdint>
#include <cstring>

namespace exact {

namespace {

// Exp's steps, apart: the reduction x = n ln 2 + r, the series in r, and
// the power 2^n.
// ln 2 in two parts (Cody and Waite): n times the first is exact for
// |n| < 2^11, so r keeps its precision for large |x|.
constexpr double kLn2High = 0.6931471803691238; // 0x3fe62e42fee00000
constexpr double kLn2Low = 1.9082149292705877e-10;
constexpr int kExpTerms = 18;

// n = floor(x / ln 2 + 1/2) by truncation (exact), one down for negatives.
int ExpReduce(double x, double &r) {
    const double v = x / kLn2 + 0.5;
    int n = static_cast<int>(v);
    n = double(n) > v ? n - 1 : n;
    r = (x - double(n) * kLn2High) - double(n) * kLn2Low;
    return n;
}
// Horner's step for r^k/k!: the series so far times r / k, plus 1.
double ExpTerm(double series, double r, int k) {
    return 1.0 + series * r / double(k);
}
// times 2^n, built from its bits (|n| <= 1010: a normal number).
double ExpScale(double series, int n) {
    const std::uint64_t bits = std::uint64_t(n + 1023) << 52;
    double power;
    std::memcpy(&power, &bits, sizeof power);
    return series * power;
}

} // namespace

double Exp(double x) {
    double r;
    const int n = ExpReduce(x, r);
    // Horner from r^18/18! down to 1.
    double series = 1.0;
    for (int k = kExpTerms; k >= 1; --k)
        series = ExpTerm(series, r, k);
    return ExpScale(series, n);
}

void ExpEach(const double *x, double *out, int n) {
    constexpr int kSide = 4;
    int i = 0;
    for (; i + kSide <= n; i += kSide) {
        double r[kSide], series[kSide];
        int power[kSide];
        for (int e = 0; e < kSide; ++e) {
            power[e] = ExpReduce(x[i + e], r[e]);
            series[e] = 1.0;
        }
        for (int k = kExpTerms; k >= 1; --k)
            for (int e = 0; e < kSide; ++e)
                series[e] = ExpTerm(series[e], r[e], k);
        for (int e = 0; e < kSide; ++e)
            out[i + e] = ExpScale(series[e], power[e]);
    }
    for (; i < n; ++i)
        out[i] = Exp(x[i]);
}

namespace {

// SinCos's series: cos t = 1 - t^2/2! + ... + t^26/26! and
// sin t = t (1 - t^2/3! + ... - t^26/27!), each from the top term down.
double CosSeriesTerm(double c, double t2, int k) {
    return 1.0 - c * t2 / double(k * (k - 1));
}
constexpr int kCosTop = 26, kSinTop = 27;

// SinCosAny's reduction of w by whole turns to [-pi, pi], then by the sign
// to [0, pi]: that angle, and whether the sine changes sign.
double TurnReduce(double w, bool &negative) {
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

void SinCos(double w, double &sine, double &cosine) {
    const double t = w - kPi / 2.0;
    const double t2 = t * t;
    double c = 1.0;
    for (int k = kCosTop; k >= 2; k -= 2)
        c = CosSeriesTerm(c, t2, k);
    double s = 1.0;
    for (int k = kSinTop; k >= 3; k -= 2)
        s = CosSeriesTerm(s, t2, k);
    sine = c;
    cosine = -(t * s);
}

void SinCosAny(double w, double &sine, double &cosine) {
    bool negative;
    SinCos(TurnReduce(w, negative), sine, cosine);
    if (negative)
        sine = -sine;
}

void SinCosAnyEach(const double *w, double *sine, double *cosine, int n) {
    constexpr int kSide = 4;
    int i = 0;
    for (; i + kSide <= n; i += kSide) {
        double t[kSide], t2[kSide], c[kSide], s[kSide];
        bool negative[kSide];
        for (int e = 0; e < kSide; ++e) {
            t[e] = TurnReduce(w[i + e], negative[e]) - kPi / 2.0;
            t2[e] = t[e] * t[e];
            c[e] = s[e] = 1.0;
        }
        for (int k = kCosTop; k >= 2; k -= 2)
            for (int e = 0; e < kSide; ++e)
                c[e] = CosSeriesTerm(c[e], t2[e], k);
        for (int k = kSinTop; k >= 3; k -= 2)
            for (int e = 0; e < kSide; ++e)
                s[e] = CosSeriesTerm(s[e], t2[e], k);
        for (int e = 0; e < kSide; ++e) {
            sine[i + e] = negative[e] ? -c[e] : c[e];
            cosine[i + e] = -(t[e] * s[e]);
        }
    }
    for (; i < n; ++i)
        SinCosAny(w[i], sine[i], cosine[i]);
}

} // namespace exact
