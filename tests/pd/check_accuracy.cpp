// Measures how closely the equalizer follows its levels, from the impulse
// responses tests/pd/accuracy.pd records in the real host:
//
//   check_accuracy RESULT.wav CONSOLE.log
// (the sample rate is the recording's)
//
// For every setting, in the plain and the accurate mode: the response's
// magnitude (its discrete-time Fourier transform, summed in double) at each
// sounding band's centre and at the geometric midpoint between each two
// neighbouring sounding bands; the error in dB against the levels (a
// midpoint's target is the mean of its neighbours' levels); the largest
// error. Prints a table row for each setting, and fails when the accurate
// mode's largest error exceeds its bound, when the plain mode's is not what
// the plain bank gives (it should be far off, as always), when the README's
// table of these figures says otherwise at this rate (its row of the
// setting's name, its column of the rate: "plain / accurate"), or when Pd
// posted an error.
#include "sound_files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kBands = 31;

struct Setting {
    const char *name;
    std::vector<double> levels;
    double bound; // the accurate mode's largest error may be at most this (dB)
};

std::vector<double> Zigzag() {
    std::vector<double> l;
    for (int i = 0; i < kBands; ++i)
        l.push_back(i % 2 == 0 ? 12 : -12);
    return l;
}
std::vector<double> With(int band, double level) {
    std::vector<double> l(kBands, 0.0);
    l[size_t(band)] = level;
    return l;
}

// The order of accuracy.pd's objects (each a plain and an accurate one).
const std::vector<Setting> kSettings = {
    {"every band 0 dB", std::vector<double>(kBands, 0.0), 0.81},
    {"every band +12 dB", std::vector<double>(kBands, 12.0), 0.81},
    {"smile (6 6 5 4 3 2 1, 0 ..., 1 2 3 4 5 6 6)",
     {6, 6, 5, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 6},
     0.90},
    {"band 17 at -24 dB, the rest 0", With(17, -24), 1.43},
    {"zigzag, +12 and -12 alternating from band 0", Zigzag(), 4.9},
    {"made up A (neighbours within 3 dB)",
     {0, 2,   4.5, 6,   3.5, 1,    -2, -4, -6.5, -9, -11, -12, -10,  -7.5, -5, -3,
      0, 1.5, 4,   6.5, 9,   11.5, 12, 10, 8,    5,  2.5, 0,   -1.5, -4,   -6},
     0.95},
    {"made up B (neighbours within 3 dB)",
     {-3, -1, 1,    3,  5,  6,  4, 2, 0, 1,   3,  5.5, 8, 10, 7.5, 5,
      2,  -1, -3.5, -6, -3, -1, 2, 4, 6, 8.5, 11, 9,   6, 3,  1},
     0.95},
    {"band 10 at +12 dB, the rest 0", With(10, 12), 1.6},
};

// The centres as the object computes them (float products).
std::vector<double> Centres() {
    std::vector<double> f;
    float c = 20.0f;
    for (int i = 0; i < kBands; ++i) {
        f.push_back(c);
        c *= 1.2599211f;
    }
    return f;
}

// |X(f)| of a response: the sum of x[n] e^{-j 2 pi f n / rate}.
double Magnitude(const std::vector<float> &x, double f, double rate) {
    const double w = 2.0 * M_PI * f / rate;
    double re = 0, im = 0;
    for (size_t n = 0; n < x.size(); ++n) {
        re += double(x[n]) * std::cos(w * double(n));
        im -= double(x[n]) * std::sin(w * double(n));
    }
    return std::sqrt(re * re + im * im);
}

double LargestError(const std::vector<float> &response, const std::vector<double> &levels,
                    double rate) {
    const std::vector<double> centre = Centres();
    double largest = 0;
    const auto check = [&](double f, double target) {
        const double db = 20.0 * std::log10(Magnitude(response, f, rate));
        largest = std::max(largest, std::fabs(db - target));
    };
    for (int i = 0; i < kBands; ++i) {
        if (2.0 * centre[size_t(i)] >= rate)
            continue; // a silent band
        check(centre[size_t(i)], levels[size_t(i)]);
        if (i + 1 < kBands && 2.0 * centre[size_t(i) + 1] < rate)
            check(std::sqrt(centre[size_t(i)] * centre[size_t(i) + 1]),
                  0.5 * (levels[size_t(i)] + levels[size_t(i) + 1]));
    }
    return largest;
}

// The README's table: a row a setting, "| NAME | 32 kHz | 44.1 kHz | 48 kHz |
// 96 kHz |", each cell "PLAIN / ACCURATE" as this program prints them.
const std::vector<double> kReadmeRates = {32000, 44100, 48000, 96000};

// The README's cell for `name` at `rate`, or "" when it has none.
std::string ReadmeCell(const std::string &readme, const std::string &name, double rate) {
    const auto column = std::find(kReadmeRates.begin(), kReadmeRates.end(), rate);
    if (column == kReadmeRates.end())
        return "";
    std::ifstream in(readme);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("| " + name + " |", 0) != 0)
            continue;
        std::stringstream cells(line.substr(name.size() + 4));
        std::string cell;
        for (long k = 0; k <= column - kReadmeRates.begin(); ++k)
            std::getline(cells, cell, '|');
        const size_t first = cell.find_first_not_of(' '), last = cell.find_last_not_of(' ');
        return first == std::string::npos ? "" : cell.substr(first, last - first + 1);
    }
    return "";
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: check_accuracy RESULT.wav CONSOLE.log\n");
        return 2;
    }
    int failures = 0;
    std::ifstream log(argv[2]);
    for (std::string line; std::getline(log, line);)
        if (line.find("error") != std::string::npos) {
            std::fprintf(stderr, "FAIL: Pd posted: %s\n", line.c_str());
            ++failures;
        }
    const FloatSound wav = ReadFloatSound(argv[1]);
    if (!wav.error.empty() || wav.channels != int(2 * kSettings.size())) {
        std::fprintf(stderr, "FAIL: %s\n",
                     wav.error.empty() ? "the recording has a channel per object"
                                       : wav.error.c_str());
        return 1;
    }
    const double rate = double(wav.sample_rate);
    std::printf("| setting | plain | accurate |  (largest error in dB at %g Hz)\n|---|---|---|\n",
                rate);
    for (size_t s = 0; s < kSettings.size(); ++s) {
        const Setting &setting = kSettings[s];
        const double plain = LargestError(wav.samples[2 * s], setting.levels, rate);
        const double accurate = LargestError(wav.samples[2 * s + 1], setting.levels, rate);
        std::printf("| %s | %.2f | %.2f |\n", setting.name, plain, accurate);
        char measured[64];
        std::snprintf(measured, sizeof measured, "%.2f / %.2f", plain, accurate);
        const std::string said = ReadmeCell(MARBLIT_README, setting.name, rate);
        if (said != measured) {
            std::fprintf(stderr, "FAIL: %s: the README's table says '%s' at %g Hz, measured '%s'\n",
                         setting.name, said.c_str(), rate, measured);
            ++failures;
        }
        if (!(accurate <= setting.bound)) {
            std::fprintf(stderr, "FAIL: %s: the accurate mode is %.3f dB off (at most %.2f)\n",
                         setting.name, accurate, setting.bound);
            ++failures;
        }
        if (!(plain > 4.0)) {
            std::fprintf(stderr, "FAIL: %s: the plain mode is only %.3f dB off\n", setting.name,
                         plain);
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
