// The worst settings of accurate mode, searched: for each kind of setting
// and each rate, the largest errors over many random settings of that kind
// (from the fitted coefficients, tests/support/fit_errors.h), with the
// setting that gave the worst at the 61 points, printed as its levels.
//   accuracy_search [SETTINGS]   (default 10000 of each random kind)
// A measurement, not a test: what the layout of resonators reaches.
#include "fake_host.h"
#include "fit_errors.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using Levels = std::vector<float>;
using Maker = std::function<Levels(std::mt19937 &, int)>; // a setting, from a generator or an index

Levels Uniform(std::mt19937 &g, float range) {
    std::uniform_real_distribution<float> level(-range, range);
    Levels l;
    for (int i = 0; i < kBandCount; ++i)
        l.push_back(level(g));
    return l;
}

Levels Signs(std::mt19937 &g, float level) {
    Levels l;
    for (int i = 0; i < kBandCount; ++i)
        l.push_back(g() & 1 ? level : -level);
    return l;
}

struct Kind {
    const char *name;
    int count; // settings (0: the random count)
    Maker make;
};

} // namespace

int main(int argc, char **argv) {
    const int random_count = argc > 1 ? std::atoi(argv[1]) : 10000;
    host::Load();
    const Kind kinds[] = {
        {"random +-12 (each band uniform)", 0, [](std::mt19937 &g, int) { return Uniform(g, 12); }},
        {"every band +12 or -12", 0, [](std::mt19937 &g, int) { return Signs(g, 12); }},
        {"random +-24", 0, [](std::mt19937 &g, int) { return Uniform(g, 24); }},
        {"the +-24 zigzag, both phases", 2,
         [](std::mt19937 &, int k) {
             Levels l;
             for (int i = 0; i < kBandCount; ++i)
                 l.push_back((i + k) % 2 ? -24.0f : 24.0f);
             return l;
         }},
        {"one band at +-24 beside neighbours at -+24, the rest 0", 2 * kBandCount,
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
         }},
        {"one band at -60, the rest 0", kBandCount,
         [](std::mt19937 &, int k) {
             Levels l(kBandCount, 0.0f);
             l[size_t(k)] = -60.0f;
             return l;
         }},
    };
    std::printf("| setting | rate | settings | worst at the 61 points (mean) | between centres | "
                "below 20 Hz, over the highest | top band to half the rate "
                "|\n|---|---|---|---|---|---|---|\n");
    std::vector<std::string> worst_settings;
    t_sample in[64] = {}, out[64] = {};
    for (const Kind &kind : kinds) {
        for (float rate : {32000.0f, 44100.0f, 48000.0f, 96000.0f}) {
            std::mt19937 g(2027);
            const int count = kind.count ? kind.count : random_count;
            fit_errors::Errors worst;
            worst.below = -1e30;
            double sum = 0;
            Levels worst_levels;
            for (int k = 0; k < count; ++k) {
                const Levels levels = kind.make(g, k);
                t_marblit *x = host::Create(host::Floats(levels));
                host::StartDsp(x, rate, 64, in, out);
                host::Send(x, "accurate", host::Floats({1}));
                const fit_errors::Errors e = fit_errors::Measure(x, 60.0);
                host::Destroy(x);
                sum += e.points;
                if (e.points > worst.points) {
                    worst.points = e.points;
                    worst_levels = levels;
                }
                worst.between = std::max(worst.between, e.between);
                worst.below = std::max(worst.below, e.below);
                worst.above = std::max(worst.above, e.above);
            }
            std::printf("| %s | %g | %d | %.3f (%.3f) | %.2f | %.2f | %.2f |\n", kind.name,
                        double(rate), count, worst.points, sum / count, worst.between, worst.below,
                        worst.above);
            std::string levels;
            for (float v : worst_levels)
                levels += " " + std::to_string(v).substr(0, std::to_string(v).find('.') + 3);
            worst_settings.push_back(std::string(kind.name) + " at " + std::to_string(int(rate)) +
                                     " Hz:" + levels);
        }
    }
    std::printf("\nThe worst setting of each row, at the 61 points:\n");
    for (const std::string &s : worst_settings)
        std::printf("  %s\n", s.c_str());
    return 0;
}
