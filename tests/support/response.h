// What the host checkers that measure a recorded impulse response share:
// the band centres as the object computes them, and the response's
// magnitude at any frequency.
#ifndef MARBLIT_TESTS_RESPONSE_H
#define MARBLIT_TESTS_RESPONSE_H

#include <cmath>
#include <cstddef>
#include <vector>

namespace response {

// The 31 centres as the object computes them (float products).
inline std::vector<double> Centres() {
    std::vector<double> f;
    float c = 20.0f;
    for (int i = 0; i < 31; ++i) {
        f.push_back(c);
        c *= 1.2599211f;
    }
    return f;
}

// |X(f)| of a response at each frequency by Goertzel's recursion, in
// double, eight frequencies side by side (independent recursions: the
// processor overlaps them).
inline std::vector<double> Magnitudes(const float *x, size_t n, const std::vector<double> &f,
                                      double rate) {
    constexpr size_t kSide = 8;
    std::vector<double> magnitude(f.size());
    for (size_t first = 0; first < f.size(); first += kSide) {
        double k[kSide], s1[kSide] = {}, s2[kSide] = {};
        for (size_t m = 0; m < kSide; ++m)
            k[m] = first + m < f.size() ? 2.0 * std::cos(2.0 * M_PI * f[first + m] / rate) : 0.0;
        for (size_t i = 0; i < n; ++i) {
            const double v = double(x[i]);
            for (size_t m = 0; m < kSide; ++m) {
                const double s = v + k[m] * s1[m] - s2[m];
                s2[m] = s1[m];
                s1[m] = s;
            }
        }
        for (size_t m = 0; m < kSide && first + m < f.size(); ++m) {
            const double w = 2.0 * M_PI * f[first + m] / rate;
            const double re = s1[m] - s2[m] * std::cos(w), im = s2[m] * std::sin(w);
            magnitude[first + m] = std::sqrt(re * re + im * im);
        }
    }
    return magnitude;
}

} // namespace response

#endif // MARBLIT_TESTS_RESPONSE_H
