// How closely accurate mode follows a curve set by "curve F1 G1 F2 G2 ...",
// from the impulse responses tests/pd/accuracy.pd records in the real host,
// one curve after another.
//
//   check_curve settings FILE    writes the curves the patch plays
//   check_curve DIR              measures DIR/accurate-K.wav (curve K's
//                                response) and DIR/console.log
// (the sample rate is the recordings')
//
// The curves, from a fixed seed:
//  - kSmooth smooth ones: four bumps an octave wide or wider (a Gaussian in
//    log frequency, its width at half height one to three octaves), scaled
//    to reach +-12 dB at most, given every twelfth of an octave from 20 Hz
//    to 20 kHz;
//  - a bell two thirds of an octave wide (the analog peaking filter's
//    magnitude, Q 2.145), +12 and -12 dB, at every band centre, and at
//    every midpoint between two, given every 24th of an octave;
//  - kDatabase curves of the public headphone-correction database's shape:
//    127 points from 20 Hz to 20 kHz, a twelfth of an octave apart or so,
//    gains with a tenth of a dB, made of a bass shelf, a smooth tilt and
//    three or four narrower peaks and dips between 1 and 12 kHz.
// Measured for each: the error in dB at each of its own points, the
// largest from 25 Hz to 16 kHz (smooth ones, bells) or its root mean
// square over all its points (the database's shape). Fails when a figure
// exceeds its limit (a bell at a centre 0.75 dB, the database's shape 0.5
// dB RMS; the smooth curves and the bells between centres have none yet:
// docs/accuracy.md says why), when docs/accuracy.md's table says otherwise
// at 48 kHz, or when Pd posted an error.
#include "checker.h"
#include "response.h"
#include "sound_files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using check::Fail;

constexpr int kSmooth = 200;
constexpr int kDatabase = 100;

struct Curve {
    std::vector<double> f, g; // float values, as the object reads them
};

double AsFloat(double v) {
    return double(float(v));
}

void Point(Curve &c, double f, double g) {
    c.f.push_back(AsFloat(f));
    c.g.push_back(AsFloat(g));
}

std::vector<Curve> SmoothCurves(std::mt19937 &random) {
    std::uniform_real_distribution<double> where(std::log2(20.0), std::log2(20000.0));
    std::uniform_real_distribution<double> width(1.0, 3.0), height(-1.0, 1.0);
    std::vector<Curve> curves;
    for (int k = 0; k < kSmooth; ++k) {
        double centre[4], sigma[4], a[4];
        for (int b = 0; b < 4; ++b) {
            centre[b] = where(random);
            sigma[b] = width(random) / (2.0 * std::sqrt(2.0 * std::log(2.0)));
            a[b] = height(random);
        }
        std::vector<double> v, g;
        double most = 0;
        for (int j = 0; j <= 120; ++j) {
            v.push_back(std::log2(20.0) + j / 12.0);
            double sum = 0;
            for (int b = 0; b < 4; ++b)
                sum += a[b] * std::exp(-0.5 * std::pow((v.back() - centre[b]) / sigma[b], 2));
            g.push_back(sum);
            most = std::max(most, std::fabs(sum));
        }
        Curve c;
        for (size_t j = 0; j < v.size(); ++j)
            Point(c, std::exp2(v[j]), g[j] * 12.0 / most);
        curves.push_back(c);
    }
    return curves;
}

// The analog peaking filter's gain in dB at f: centre f0, gain G dB, Q.
double Bell(double f, double f0, double gain, double q) {
    const double a = std::pow(10.0, gain / 40.0);
    const double x = f / f0 - f0 / f; // (w^2 - 1) / w, w = f / f0
    const double num = x * x + std::pow(a / q, 2), den = x * x + std::pow(1.0 / (a * q), 2);
    return 10.0 * std::log10(num / den);
}

// Bells at every band centre (between: false) or halfway between every two
// (true).
std::vector<Curve> Bells(bool between) {
    const double q = 1.0 / (2.0 * std::sinh(std::log(2.0) / 2.0 * (2.0 / 3.0)));
    const std::vector<double> centre = response::Centres();
    std::vector<Curve> curves;
    for (size_t i = 0; i + (between ? 1 : 0) < centre.size(); ++i) {
        const double f0 = between ? std::sqrt(centre[i] * centre[i + 1]) : centre[i];
        for (double gain : {12.0, -12.0}) {
            Curve c;
            for (int j = 0; j <= 240; ++j) {
                const double f = 20.0 * std::exp2(j / 24.0);
                Point(c, f, Bell(f, f0, gain, q));
            }
            curves.push_back(c);
        }
    }
    return curves;
}

std::vector<Curve> DatabaseCurves(std::mt19937 &random) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Curve> curves;
    for (int k = 0; k < kDatabase; ++k) {
        const double shelf = -6.0 + 12.0 * unit(random), corner = 60.0 + 140.0 * unit(random);
        const double tilt = -1.0 + 2.0 * unit(random); // dB an octave about 1 kHz
        const int peaks = 3 + int(2.0 * unit(random));
        double f0[4], gain[4], q[4];
        for (int p = 0; p < peaks; ++p) {
            f0[p] = 1000.0 * std::exp2(3.6 * unit(random));
            gain[p] = (unit(random) < 0.5 ? -1.0 : 1.0) * (2.0 + 6.0 * unit(random));
            q[p] = 1.0 + 2.0 * unit(random);
        }
        Curve c;
        for (int j = 0; j < 127; ++j) {
            const double f = std::round(20.0 * std::pow(1000.0, j / 126.0));
            double g = shelf / (1.0 + std::pow(f / corner, 2)) + tilt * std::log2(f / 1000.0) / 3.0;
            for (int p = 0; p < peaks; ++p)
                g += Bell(f, f0[p], gain[p], q[p]);
            Point(c, f, std::round(g * 10.0) / 10.0);
        }
        curves.push_back(c);
    }
    return curves;
}

struct Kind {
    const char *row; // the README table's row
    std::vector<Curve> curves;
    bool rms;     // the error's root mean square over every point, not its largest
    double limit; // 0: none (the figure is printed, and held to the README's)
};

std::vector<Kind> Kinds() {
    std::mt19937 random(36);
    std::vector<Kind> kinds;
    kinds.push_back(
        {"smooth (features an octave or wider, +-12 dB): largest error, 25 Hz to 16 kHz",
         SmoothCurves(random), false, 0});
    kinds.push_back(
        {"bell 2/3 octave wide, +-12 dB, at a band centre: largest error, 25 Hz to 16 kHz",
         Bells(false), false, 0.75});
    kinds.push_back(
        {"bell 2/3 octave wide, +-12 dB, between two centres: largest error, 25 Hz to 16 kHz",
         Bells(true), false, 0});
    kinds.push_back({"127 points of the headphone database's shape: largest RMS error",
                     DatabaseCurves(random), true, 0.5});
    return kinds;
}

// Samples a response at 48 kHz and below: accurate mode's 20 Hz centre
// rings for seconds, and by 98304 samples (2 s at 48 kHz) its ring has
// fallen by more than 60 dB, which leaves the figures at the curves' points
// (25 Hz and up) within about 0.01 dB of the whole response's.
constexpr int kLength = 98304;

int WriteSettings(const char *path) {
    std::FILE *out = std::fopen(path, "w");
    if (!out)
        return 1;
    // no setting recorded in the plain mode too; each response kLength
    // samples long (twice that above 48 kHz)
    std::fprintf(out, "0 %d;\n", kLength);
    for (const Kind &kind : Kinds())
        for (const Curve &c : kind.curves) {
            std::fprintf(out, "curve");
            for (size_t j = 0; j < c.f.size(); ++j)
                std::fprintf(out, " %.9g %.9g", c.f[j], c.g[j]);
            std::fprintf(out, ";\n");
        }
    return std::fclose(out) == 0 ? 0 : 1;
}

// Curve c's error at its points, from the response x at `rate`: the largest
// from 25 Hz to 16 kHz, or the root mean square over all.
double Error(const Curve &c, const std::vector<float> &x, double rate, bool rms) {
    const std::vector<double> m = response::Magnitudes(x.data(), x.size(), c.f, rate);
    double largest = 0, squares = 0;
    for (size_t j = 0; j < c.f.size(); ++j) {
        const double e = 20.0 * std::log10(m[j]) - c.g[j];
        squares += e * e;
        if (c.f[j] >= 25.0 && c.f[j] <= 16000.0)
            largest = std::max(largest, std::fabs(e));
    }
    return rms ? std::sqrt(squares / double(c.f.size())) : largest;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::string(argv[1]) == "settings")
        return WriteSettings(argv[2]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: check_curve settings FILE | check_curve DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    check::ConsoleErrors(dir);
    size_t k = 0;
    double rate = 0;
    std::printf(
        "| curve, in accurate mode | curves | worst (dB) | limit (dB) |\n|---|---|---|---|\n");
    for (const Kind &kind : Kinds()) {
        double worst = 0;
        size_t at = 0;
        for (const Curve &c : kind.curves) {
            const FloatSound sound =
                ReadFloatSound(dir + "/accurate-" + std::to_string(k) + ".wav");
            if (!sound.error.empty() || sound.channels != 1) {
                Fail("the response of curve " + std::to_string(k) + ": " + sound.error);
                return check::Status();
            }
            rate = double(sound.sample_rate);
            const double e = Error(c, sound.samples[0], rate, kind.rms);
            if (e > worst) {
                worst = e;
                at = k;
            }
            ++k;
        }
        char cell[32];
        std::snprintf(cell, sizeof cell, "%.2f", worst);
        char limit[16] = "-";
        if (kind.limit > 0)
            std::snprintf(limit, sizeof limit, "%.2f", kind.limit);
        std::printf("| %s | %zu | %s | %s |\n", kind.row, kind.curves.size(), cell, limit);
        std::printf("  (the worst: curve %zu of the settings file)\n", at);
        if (kind.limit > 0 && worst > kind.limit)
            Fail(std::string(kind.row) + ": " + cell + " dB, above " + std::to_string(kind.limit));
        const std::string documented = check::TableCell(MARBLIT_ACCURACY_DOC, kind.row, 2);
        if (rate == 48000 && documented != cell)
            Fail(std::string(kind.row) + ": docs/accuracy.md's table says '" + documented +
                 "', measured '" + cell + "'");
    }
    return check::Status();
}
