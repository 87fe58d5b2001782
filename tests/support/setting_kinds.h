// The kinds of setting accurate mode's worst cases are searched over, and
// the limits each is held to: shared by the test of the worst settings
// (tests/unit/accuracy_worst.cpp) and the search tool
// (bench/accuracy_search.cpp).
#ifndef MARBLIT_TESTS_SETTING_KINDS_H
#define MARBLIT_TESTS_SETTING_KINDS_H

#include "marblit.h"

#include <functional>
#include <random>
#include <vector>

namespace setting_kinds {

using Levels = std::vector<float>;
constexpr int kRandom = 10000; // settings of each random kind at each rate

inline Levels Uniform(std::mt19937 &g, float range) {
    std::uniform_real_distribution<float> level(-range, range);
    Levels l;
    for (int i = 0; i < kBandCount; ++i)
        l.push_back(level(g));
    return l;
}
inline Levels Signs(std::mt19937 &g) {
    Levels l;
    for (int i = 0; i < kBandCount; ++i)
        l.push_back(g() & 1 ? 12.0f : -12.0f);
    return l;
}

// A kind of setting: its name (the table's), how many (kRandom: a random
// kind), the k-th of them (the random kinds from their own generator), and
// its limits (dB): at the 61 points, their mean, between centres, below
// 20 Hz, above the top band.
struct Kind {
    const char *name;
    int count;
    std::function<Levels(std::mt19937 &, int)> make;
    double points, mean, between = 1.5, below = 3.0, above = 1.5;
};

inline const std::vector<Kind> &Kinds() {
    static const std::vector<Kind> kinds = {
        {"random +-12, each band uniform", kRandom,
         [](std::mt19937 &g, int) { return Uniform(g, 12); }, 0.05, 1.0},
        {"every band +12 or -12", kRandom, [](std::mt19937 &g, int) { return Signs(g); }, 0.10,
         1.0},
        {"random +-24", kRandom, [](std::mt19937 &g, int) { return Uniform(g, 24); }, 0.40, 0.05},
        {"the +-24 zigzag, both phases", 2,
         [](std::mt19937 &, int k) {
             Levels l;
             for (int i = 0; i < kBandCount; ++i)
                 l.push_back((i + k) % 2 ? -24.0f : 24.0f);
             return l;
         },
         1.0, 1.0},
        {"a band at +-24 between neighbours at -+24", 2 * kBandCount,
         [](std::mt19937 &, int k) {
             const int band = k / 2;
             const float sign = k % 2 ? -1.0f : 1.0f;
             Levels l(kBandCount, 0.0f);
             l[size_t(band)] = 24.0f * sign;
             if (band > 0)
                 l[size_t(band - 1)] = -24.0f * sign;
             if (band + 1 < kBandCount)
                 l[size_t(band + 1)] = -24.0f * sign;
             return l;
         },
         1.0, 1.0},
        {"one band at -60 dB, the rest 0", kBandCount,
         [](std::mt19937 &, int k) {
             Levels l(kBandCount, 0.0f);
             l[size_t(k)] = -60.0f;
             return l;
         },
         0.2, 1.0},
    };
    return kinds;
}

} // namespace setting_kinds

#endif // MARBLIT_TESTS_SETTING_KINDS_H
