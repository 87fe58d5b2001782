// How closely accurate mode's fitted coefficients follow the levels,
// computed independently of the fit (the C library's complex arithmetic on
// the resonators' coefficients): the unit tests' bounds and the search for
// the worst settings (bench/accuracy_search.cpp) both measure with it.
#ifndef MARBLIT_TESTS_FIT_ERRORS_H
#define MARBLIT_TESTS_FIT_ERRORS_H

#include "accurate/accurate.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace fit_errors {

// The fitted response at f (Hz).
inline std::complex<double> Response(const t_marblit *x, double f) {
    const marblit_accurate &a = *x->accurate;
    const std::complex<double> z = std::polar(1.0, -2.0 * M_PI * f / double(x->sample_rate));
    std::complex<double> h = a.target.d;
    for (int q = 0; q < kResonatorLanes; ++q)
        h += (a.target.b0[q] + a.target.b1[q] * z) / (1.0 + a.a1[q] * z + a.a2[q] * z * z);
    return h;
}
inline double Db(const t_marblit *x, double f) {
    return 20.0 * std::log10(std::abs(Response(x, f)));
}

struct Errors {
    double points = 0;  // the largest error at the centres and midpoints
    double between = 0; // the furthest outside its neighbours' levels between two centres
    double below = 0;   // the highest below 20 Hz, over the highest level
    double above = 0;   // from the highest sounding centre to half the rate, off its level
};

// At the sounding bands' centres and the midpoints between them (a
// midpoint's target the mean of its neighbours), levels taken as no more
// than `range` below the highest; between each two centres on 16 points;
// below 20 Hz on 8; from the highest sounding centre to half the rate on 16.
inline Errors Measure(const t_marblit *x, double range) {
    std::vector<int> sounding;
    for (int i = 0; i < kBandCount; ++i)
        if (2.0 * x->frequencies[i] < x->sample_rate)
            sounding.push_back(i);
    double highest = -1e30;
    for (int i : sounding)
        highest = std::max(highest, double(x->levels[i]));
    const auto level = [&](int i) { return std::max(double(x->levels[i]), highest - range); };
    Errors e;
    for (size_t k = 0; k < sounding.size(); ++k) {
        const int i = sounding[k];
        const double f = x->frequencies[i];
        e.points = std::max(e.points, std::fabs(Db(x, f) - level(i)));
        if (k + 1 == sounding.size())
            break;
        const int j = sounding[k + 1];
        const double g = x->frequencies[j];
        e.points =
            std::max(e.points, std::fabs(Db(x, std::sqrt(f * g)) - 0.5 * (level(i) + level(j))));
        const double low = std::min(level(i), level(j)), high = std::max(level(i), level(j));
        for (int p = 1; p < 16; ++p) {
            const double db = Db(x, f * std::pow(g / f, p / 16.0));
            e.between = std::max(e.between, std::max(db - high, low - db));
        }
    }
    e.below = -1e30;
    for (double f = 1.25; f < 20.0; f *= 1.5)
        e.below = std::max(e.below, Db(x, f) - highest);
    const double top = x->frequencies[sounding.back()], half = 0.5 * double(x->sample_rate);
    for (int p = 1; p <= 16; ++p)
        e.above = std::max(e.above, std::fabs(Db(x, top * std::pow(half / top, p / 16.0)) -
                                              level(sounding.back())));
    return e;
}

} // namespace fit_errors

#endif // MARBLIT_TESTS_FIT_ERRORS_H
