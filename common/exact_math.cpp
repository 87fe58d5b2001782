// Deterministic logarithm, exponential, sine and cosine (see exact_math.h).
#include "exact_math.h"
#include "exact_steps.h"

namespace exact {

double Exp(double x) {
    double r;
    const int n = ExpReduce(x, r);
    // Horner from r^18/18! down to 1.
    double series = 1.0;
    // Keep these steps in the same order as ExactEach::Exp, whose results match this one bit for
    // bit.
    for (int k = kExpTerms; k >= 1; --k)
        series = ExpTerm(series, r, k);
    return ExpScale(series, n);
}

void SinCos(double w, double &sine, double &cosine) {
    const double t = w - kPi / 2.0;
    const double t2 = t * t;
    double c = 1.0;
    for (int k = kCosTop; k >= 2; k -= 2)
        c = CosSeriesTerm(c, t2, k);
    double s = 1.0;
    // Odd k makes the divisors 3*2, 5*4 and so on, which gives sin t / t; the missing factor t
    // comes in below.
    for (int k = kSinTop; k >= 3; k -= 2)
        s = CosSeriesTerm(s, t2, k);
    sine = c;
    cosine = -(t * s);
}

void SinCosAny(double w, double &sine, double &cosine) {
    bool negative;
    SinCos(TurnReduce(w, negative), sine, cosine);
    // Sine is odd and cosine even, so only the sine flips.
    if (negative)
        sine = -sine;
}

} // namespace exact
