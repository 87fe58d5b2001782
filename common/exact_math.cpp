// Deterministic logarithm, exponential, sine and cosine (see exact_math.h).
#include "exact_math.h"

#include <cstdint>
#include <cstring>

namespace exact {

double Exp(double x) {
    // ln 2 in two parts (Cody and Waite): n times the first is exact for
    // |n| < 2^11, so r keeps its precision for large |x|.
    const double ln2_high = 0.6931471803691238; // 0x3fe62e42fee00000
    const double ln2_low = 1.9082149292705877e-10;
    // n = floor(x / ln 2 + 1/2) by truncation (exact), one down for negatives.
    const double v = x / kLn2 + 0.5;
    int n = static_cast<int>(v);
    n = double(n) > v ? n - 1 : n;
    const double r = (x - double(n) * ln2_high) - double(n) * ln2_low;
    // Horner from r^18/18! down to 1.
    double series = 1.0;
    for (int k = 18; k >= 1; --k)
        series = 1.0 + series * r / double(k);
    // times 2^n, built from its bits (|n| <= 1010: a normal number).
    const std::uint64_t bits = std::uint64_t(n + 1023) << 52;
    double power;
    std::memcpy(&power, &bits, sizeof power);
    return series * power;
}

void SinCos(double w, double &sine, double &cosine) {
    const double t = w - kPi / 2.0;
    const double t2 = t * t;
    // cos t = 1 - t^2/2! + t^4/4! - ... + t^26/26!, from the top term down.
    double c = 1.0;
    for (int k = 26; k >= 2; k -= 2)
        c = 1.0 - c * t2 / double(k * (k - 1));
    // sin t = t (1 - t^2/3! + ... - t^26/27!), from the top term down.
    double s = 1.0;
    for (int k = 27; k >= 3; k -= 2)
        s = 1.0 - s * t2 / double(k * (k - 1));
    sine = c;
    cosine = -(t * s);
}

void SinCosAny(double w, double &sine, double &cosine) {
    const double turns = w / kTwoPi;
    double whole = double(static_cast<long long>(turns));
    whole = whole - turns > 0.5 ? whole - 1.0 : whole;
    double r = w - whole * kTwoPi;
    if (r > kPi)
        r = r - kTwoPi;
    if (r < -kPi)
        r = r + kTwoPi;
    const bool negative = r < 0.0;
    SinCos(negative ? -r : r, sine, cosine);
    if (negative)
        sine = -sine;
}

} // namespace exact
