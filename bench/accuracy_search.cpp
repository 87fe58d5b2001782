// The worst settings of accurate mode, searched: for each kind of setting
// and each rate, the largest errors over many random settings of that kind
// (from the fitted coefficients, tests/support/fit_errors.h), with the
// setting that gave the worst at the 61 points, printed as its levels.
//   accuracy_search [SETTINGS]   (default 10000 of each random kind)
// The kinds are the test's (tests/support/setting_kinds.h).
// A measurement, not a test: what the layout of resonators reaches.
#include "fake_host.h"
#include "fit_errors.h"
#include "setting_kinds.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

int main(int argc, char **argv) {
    const int random_count = argc > 1 ? std::atoi(argv[1]) : setting_kinds::kRandom;
    host::Load();
    std::printf("| setting | rate | settings | worst at the 61 points (mean) | between centres | "
                "below 20 Hz, over the highest | top band to half the rate "
                "|\n|---|---|---|---|---|---|---|\n");
    std::vector<std::string> worst_settings;
    t_sample in[64] = {}, out[64] = {};
    for (const setting_kinds::Kind &kind : setting_kinds::Kinds()) {
        for (float rate : {32000.0f, 44100.0f, 48000.0f, 96000.0f}) {
            std::mt19937 g(2027);
            const int count = kind.count == setting_kinds::kRandom ? random_count : kind.count;
            fit_errors::Errors worst;
            worst.below = -1e30;
            double sum = 0;
            setting_kinds::Levels worst_levels;
            for (int k = 0; k < count; ++k) {
                const setting_kinds::Levels levels = kind.make(g, k);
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
