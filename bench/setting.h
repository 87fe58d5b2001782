// The setting every block-routine measurement here uses: 48000 Hz, levels
// from -6 to +6 dB across the bands (every band sounding), uniform noise of
// amplitude 0.5 from a fixed seed.
#ifndef MARBLIT_BENCH_SETTING_H
#define MARBLIT_BENCH_SETTING_H

#include "marblit.h"

#include <cstddef>
#include <random>
#include <vector>

constexpr float kBenchRate = 48000;

inline std::vector<float> BenchLevels() {
    std::vector<float> levels(kBandCount);
    for (int i = 0; i < kBandCount; ++i)
        levels[size_t(i)] = float((i * 7) % 13) - 6.0f;
    return levels;
}

inline std::vector<t_sample> BenchInput(size_t length, unsigned seed = 1) {
    std::vector<t_sample> in(length);
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
    for (t_sample &s : in)
        s = uniform(generator);
    return in;
}

#endif
