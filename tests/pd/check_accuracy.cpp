// How closely the equalizer follows its levels, from the impulse responses
// tests/pd/accuracy.pd records in the real host, one setting after another.
//
//   check_accuracy settings FILE    writes the settings the patch plays
//   check_accuracy DIR              measures DIR/accurate-K.wav and
//                                   DIR/plain-K.wav (setting K's responses,
//                                   plain for the named settings only)
//                                   and DIR/console.log against them
// (the sample rate is the recordings')
//
// The settings: the named ones (docs/accuracy.md's table rows), then kRough
// settings with every band uniform in +-12 dB, independently, from a fixed
// seed. Each is played as a cleared object's response to one impulse,
// kLength samples long (twice that above 48 kHz), accurate mode and plain
// side by side: accurate mode's narrowest resonators (a sixteenth of an
// octave at 20 Hz) ring longest, and by then their ring has fallen by more
// than 120 dB, so the cut-off tail moves no figure. The many random settings
// are the unit tests' (Accurate.WorstOfManySettings, from the fitted
// coefficients); these kRough cross-check them in the host.
//
// Measured for every setting: the error in dB at each sounding band's
// centre and at the geometric midpoint between each two neighbouring
// sounding bands (a midpoint's target the mean of its neighbours' levels),
// its largest; on the response's spectrum (every bin of an FFT of the whole
// response, padded to a power of two at least twice its length), how far
// it strays outside its two neighbours' levels between two centres, and how
// far it rises above the highest level below 20 Hz.
// Fails when an accurate error exceeds its setting's bound (at most 0.5 dB
// on every rough setting), when a stray between centres exceeds 1.5 dB or a
// rise below 20 Hz 3 dB, when the plain mode is not far off (it should be,
// as always), when docs/accuracy.md's table says otherwise at this rate, or when
// Pd posted an error.
#include "checker.h"
#include "response.h"
#include "sound_files.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kBands = 31;
constexpr int kRough = 100;
constexpr size_t kLength = 196608; // samples a response at 48 kHz and below
constexpr double kBetweenBound = 1.5;
constexpr double kBelowBound = 3.0;
constexpr double kRoughBound = 0.5;

struct Setting {
    const char *name;
    std::vector<double> levels;
    double bound; // the accurate mode's largest error may be at most this (dB)
};

std::vector<double> Flat(double level) {
    return std::vector<double>(kBands, level);
}
std::vector<double> With(std::vector<double> l, int band, double level) {
    l[size_t(band)] = level;
    return l;
}
std::vector<double> Zigzag(double level, int first) {
    std::vector<double> l;
    for (int i = 0; i < kBands; ++i)
        l.push_back((i + first) % 2 == 0 ? level : -level);
    return l;
}
std::vector<double> Telephone() {
    std::vector<double> l = Flat(0);
    const double edge[] = {-18, -18, -18, -18, -18, -18, -9, -3};
    for (int i = 0; i < 8; ++i)
        l[size_t(i)] = l[size_t(30 - i)] = edge[i];
    return l;
}

const std::vector<Setting> kNamed = {
    {"every band 0 dB", Flat(0), 0.05},
    {"every band +12 dB", Flat(12), 0.05},
    {"every band -60 dB", Flat(-60), 0.05},
    {"smile (6 6 5 4 3 2 1, 0 ..., 1 2 3 4 5 6 6)",
     {6, 6, 5, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 6},
     0.15},
    {"made up A (neighbours within 3 dB)",
     {0, 2,   4.5, 6,   3.5, 1,    -2, -4, -6.5, -9, -11, -12, -10,  -7.5, -5, -3,
      0, 1.5, 4,   6.5, 9,   11.5, 12, 10, 8,    5,  2.5, 0,   -1.5, -4,   -6},
     0.15},
    {"made up B (neighbours within 3 dB)",
     {-3, -1, 1,    3,  5,  6,  4, 2, 0, 1,   3,  5.5, 8, 10, 7.5, 5,
      2,  -1, -3.5, -6, -3, -1, 2, 4, 6, 8.5, 11, 9,   6, 3,  1},
     0.15},
    {"telephone (-18 x6, -9, -3, 0 ..., -3, -9, -18 x6)", Telephone(), 0.15},
    {"band 17 at -24 dB, the rest 0", With(Flat(0), 17, -24), 0.2},
    {"band 10 at +12 dB, the rest 0", With(Flat(0), 10, 12), 0.2},
    {"band 12 at -11 dB, the rest 0", With(Flat(0), 12, -11), 0.2},
    {"band 5 at -18 dB, the rest +3", With(Flat(3), 5, -18), 0.2},
    {"zigzag +12 and -12 from band 0", Zigzag(12, 0), 0.6},
    {"zigzag +12 and -12 from band 1", Zigzag(12, 1), 0.6},
    {"zigzag +6 and -6", Zigzag(6, 0), 0.6},
    {"zigzag +24 and -24 from band 0", Zigzag(24, 0), 0.25},
    {"band 15 at +24 dB, bands 14 and 16 at -24, the rest 0",
     With(With(With(Flat(0), 14, -24), 15, 24), 16, -24), 0.3},
    {"band 0 at -60 dB, the rest 0", With(Flat(0), 0, -60), 0.2},
};

std::vector<std::vector<double>> RoughSettings() {
    std::mt19937 generator(2014);
    std::uniform_int_distribution<int> hundredths(-1200, 1200);
    std::vector<std::vector<double>> settings;
    for (int s = 0; s < kRough; ++s) {
        std::vector<double> l;
        for (int i = 0; i < kBands; ++i)
            l.push_back(hundredths(generator) / 100.0);
        settings.push_back(l);
    }
    return settings;
}

// The spectrum's FFT length for a response of n samples: the power of two
// at or above twice n.
size_t FftLength(size_t n) {
    size_t length = 1;
    while (length < 2 * n)
        length *= 2;
    return length;
}

struct Errors {
    double points = 0, between = -1e30, below = -1e30;
};

Errors Measure(const float *x, size_t n, const std::vector<double> &levels, double rate,
               bool spectrum, fftw_plan plan, double *in, fftw_complex *out) {
    const std::vector<double> centre = response::Centres();
    std::vector<int> sounding;
    for (int i = 0; i < kBands; ++i)
        if (2.0 * centre[size_t(i)] < rate)
            sounding.push_back(i);
    Errors e;
    double highest = -1e30;
    for (int i : sounding)
        highest = std::max(highest, levels[size_t(i)]);
    std::vector<double> frequency, target;
    for (size_t k = 0; k < sounding.size(); ++k) {
        const size_t i = size_t(sounding[k]);
        frequency.push_back(centre[i]);
        target.push_back(levels[i]);
        if (k + 1 < sounding.size()) {
            const size_t j = size_t(sounding[k + 1]);
            frequency.push_back(std::sqrt(centre[i] * centre[j]));
            target.push_back(0.5 * (levels[i] + levels[j]));
        }
    }
    const std::vector<double> magnitude = response::Magnitudes(x, n, frequency, rate);
    for (size_t k = 0; k < frequency.size(); ++k)
        e.points = std::max(e.points, std::fabs(20.0 * std::log10(magnitude[k]) - target[k]));
    if (!spectrum)
        return e;
    // Padded with zeros to the FFT's length, a power of two above twice it.
    const size_t padded = FftLength(n);
    for (size_t i = 0; i < padded; ++i)
        in[i] = i < n ? double(x[i]) : 0.0;
    fftw_execute(plan);
    const double bin = rate / double(padded);
    const auto bin_db = [&](size_t b) {
        return 10.0 * std::log10(out[b][0] * out[b][0] + out[b][1] * out[b][1]);
    };
    for (size_t b = 0; double(b) * bin < 20.0; ++b)
        e.below = std::max(e.below, bin_db(b) - highest);
    for (size_t k = 0; k + 1 < sounding.size(); ++k) {
        const size_t i = size_t(sounding[k]), j = size_t(sounding[k + 1]);
        const double low = std::min(levels[i], levels[j]), high = std::max(levels[i], levels[j]);
        for (size_t b = size_t(centre[i] / bin) + 1; double(b) * bin < centre[j]; ++b) {
            const double v = bin_db(b);
            e.between = std::max(e.between, std::max(v - high, low - v));
        }
    }
    return e;
}

// The accuracy table of docs/accuracy.md: a row a setting, "| NAME | 32 kHz |
// 44.1 kHz | 48 kHz | 96 kHz |", each cell as this program prints it.
const std::vector<double> kTableRates = {32000, 44100, 48000, 96000};

// The table's cell for `name` at `rate`, or "" when it has none.
std::string TableCell(const std::string &name, double rate) {
    const auto column = std::find(kTableRates.begin(), kTableRates.end(), rate);
    if (column == kTableRates.end())
        return "";
    return check::TableCell(MARBLIT_ACCURACY_DOC, name, int(column - kTableRates.begin()) + 1);
}

using check::Fail;

// A table row: printed, and compared with the document's cell at this rate.
void Row(const std::string &name, const std::string &cell, double rate) {
    std::printf("| %s | %s |\n", name.c_str(), cell.c_str());
    const std::string said = TableCell(name, rate);
    if (said != cell)
        Fail(name + ": docs/accuracy.md's table says '" + said + "' at " +
             std::to_string(int(rate)) + " Hz, measured '" + cell + "'");
}

std::string Format(const char *format, double a, double b = 0) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

int WriteSettings(const char *path) {
    std::ofstream out(path);
    out << kNamed.size() << " " << kLength << ";\n"; // the named count, the patch's length
    std::vector<std::vector<double>> all;
    for (const Setting &s : kNamed)
        all.push_back(s.levels);
    for (const std::vector<double> &l : RoughSettings())
        all.push_back(l);
    for (const std::vector<double> &l : all) {
        for (int i = 0; i < kBands; ++i)
            out << (i ? " " : "") << l[size_t(i)];
        out << ";\n";
    }
    return out ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::string(argv[1]) == "settings")
        return WriteSettings(argv[2]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: check_accuracy settings FILE | check_accuracy DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    check::ConsoleErrors(dir);
    const std::vector<std::vector<double>> rough = RoughSettings();
    // Setting k's response in one mode, as float samples; empty when absent.
    double rate = 0;
    const auto response = [&](const char *mode, size_t k) {
        const FloatSound sound =
            ReadFloatSound(dir + "/" + mode + "-" + std::to_string(k) + ".wav");
        if (!sound.error.empty() || sound.channels != 1) {
            Fail(std::string("the response of setting ") + std::to_string(k) + ": " + sound.error);
            return std::vector<float>();
        }
        rate = double(sound.sample_rate);
        return sound.samples[0];
    };
    const size_t n = response("accurate", 0).size();
    if (n == 0)
        return 1;
    if (n != (rate > 48000 ? 2 * kLength : kLength)) {
        Fail("the responses are " + std::to_string(n) + " samples long, not the patch's length");
        return 1;
    }
    std::vector<double> in(FftLength(n));
    fftw_complex *out = fftw_alloc_complex(FftLength(n) / 2 + 1);
    fftw_plan plan = fftw_plan_dft_r2c_1d(int(FftLength(n)), in.data(), out, FFTW_ESTIMATE);

    std::printf("| setting | plain / accurate |  (largest error in dB at %g Hz)\n|---|---|\n",
                rate);
    Errors worst;
    const auto spread = [&](const Errors &e, const std::string &name) {
        worst.between = std::max(worst.between, e.between);
        worst.below = std::max(worst.below, e.below);
        if (!(e.between <= kBetweenBound))
            Fail(name + ": " +
                 Format("%.2f dB outside its neighbours' levels between centres", e.between));
        if (!(e.below <= kBelowBound))
            Fail(name + ": " + Format("%.2f dB above the highest level below 20 Hz", e.below));
    };
    for (size_t s = 0; s < kNamed.size(); ++s) {
        const Setting &setting = kNamed[s];
        const std::vector<float> ra = response("accurate", s), rp = response("plain", s);
        if (ra.size() != n || rp.size() != n)
            return 1;
        const Errors a = Measure(ra.data(), n, setting.levels, rate, true, plan, in.data(), out);
        const Errors p = Measure(rp.data(), n, setting.levels, rate, false, plan, in.data(), out);
        Row(setting.name, Format("%.2f / %.2f", p.points, a.points), rate);
        spread(a, setting.name);
        if (!(a.points <= setting.bound))
            Fail(std::string(setting.name) +
                 Format(": the accurate mode is %.3f dB off (at most %.2f)", a.points,
                        setting.bound));
        if (!(p.points > 4.0))
            Fail(std::string(setting.name) +
                 Format(": the plain mode is only %.3f dB off", p.points));
    }
    double largest = 0, sum = 0;
    for (size_t r = 0; r < rough.size(); ++r) {
        const std::vector<float> ra = response("accurate", kNamed.size() + r);
        if (ra.size() != n)
            return 1;
        const Errors a = Measure(ra.data(), n, rough[r], rate, true, plan, in.data(), out);
        const std::string name = "rough setting " + std::to_string(r);
        spread(a, name);
        if (!(a.points <= kRoughBound))
            Fail(name + Format(": the accurate mode is %.3f dB off (at most %.2f)", a.points,
                               kRoughBound));
        largest = std::max(largest, a.points);
        sum += a.points;
    }
    Row(std::to_string(kRough) +
            " rough settings (every band uniform in +-12 dB), accurate: largest (mean)",
        Format("%.2f (%.2f)", largest, sum / double(rough.size())), rate);
    Row("between neighbouring centres, accurate: furthest outside their levels",
        Format("%.2f", worst.between), rate);
    Row("below 20 Hz, accurate: highest above the highest level", Format("%.2f", worst.below),
        rate);
    fftw_destroy_plan(plan);
    fftw_free(out);
    return check::Status();
}
