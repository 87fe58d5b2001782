// The worst of many settings in accurate mode, from the fitted coefficients:
// for each kind of setting and each rate (32, 44.1, 48 and 96 kHz), every
// setting fitted as the object fits it (its basis, its routine's solve) and
// measured from the coefficients by the C library's complex arithmetic,
// nothing the fit uses:
//  - at the 61 points (each sounding band's centre, and midway between two
//    the mean of their levels): the largest error, and the mean;
//  - between two neighbouring centres (every 1/48 octave for the random
//    kinds, every 1/192 for the few others): how far the
//    response strays outside their two levels' range;
//  - below 20 Hz: how far it rises above the highest level;
//  - from the highest sounding centre to half the rate: how far it is off
//    that band's level.
// Prints docs/accuracy.md's table of the worst settings, with the worst
// setting of each kind as its levels, and fails when a row passes its limit
// or the document says otherwise. 10,000 random settings of each random kind
// at each rate, on two threads (each its own object and refit scratch).
#include "accurate/accurate.h"
#include "checker.h"
#include "fake_host.h"
#include "setting_kinds.h"
#include "simd/routines.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using setting_kinds::Kind;
using setting_kinds::Levels;
using Complex = std::complex<double>;
constexpr int kThreads = 2;

// Where the errors are measured at one rate, and each resonator's
// 1 / A(z) and z^-1 / A(z) there, so that a setting's response is
// d + sum of b0 P + b1 Q.
// (Real and imaginary parts apart: the sums below are plain products.)
struct Points {
    std::vector<double> frequency;
    std::vector<std::vector<double>> p_re, p_im, q_re, q_im;
};
void Add(Points &points, const t_marblit *x, double f) {
    const marblit_accurate &a = *x->accurate;
    const Complex z = std::polar(1.0, -2.0 * M_PI * f / double(x->sample_rate));
    std::vector<double> p_re, p_im, q_re, q_im;
    for (int r = 0; r < kResonatorLanes; ++r) {
        const Complex inverse = 1.0 / (1.0 + a.a1[r] * z + a.a2[r] * z * z);
        p_re.push_back(inverse.real());
        p_im.push_back(inverse.imag());
        q_re.push_back((z * inverse).real());
        q_im.push_back((z * inverse).imag());
    }
    points.frequency.push_back(f);
    points.p_re.push_back(p_re);
    points.p_im.push_back(p_im);
    points.q_re.push_back(q_re);
    points.q_im.push_back(q_im);
}

struct Errors {
    double points = 0, between = -1e30, below = -1e30, above = 0;
};

// The errors of the coefficients in x at its levels. The points are laid out
// as MakeLayout makes them: the 61, then between - 1 in each interval, then
// below 20 Hz, then above the top band.
struct Layout {
    int between;
    std::vector<int> sounding;
    Points points;
    size_t below_begin = 0, above_begin = 0;
};
Layout MakeLayout(const t_marblit *x, int between) {
    Layout l;
    l.between = between;
    for (int i = 0; i < kBandCount; ++i)
        if (2.0 * x->frequencies[i] < x->sample_rate)
            l.sounding.push_back(i);
    const auto f = [&](size_t k) { return double(x->frequencies[l.sounding[k]]); };
    for (size_t k = 0; k < l.sounding.size(); ++k) {
        Add(l.points, x, f(k));
        if (k + 1 < l.sounding.size())
            Add(l.points, x, std::sqrt(f(k) * f(k + 1)));
    }
    for (size_t k = 0; k + 1 < l.sounding.size(); ++k)
        for (int p = 1; p < between; ++p)
            Add(l.points, x, f(k) * std::pow(f(k + 1) / f(k), double(p) / between));
    l.below_begin = l.points.frequency.size();
    for (double g = 1.25; g < 20.0; g *= 1.25)
        Add(l.points, x, g);
    l.above_begin = l.points.frequency.size();
    const double top = f(l.sounding.size() - 1), half = 0.5 * double(x->sample_rate);
    for (int p = 1; p <= 32; ++p)
        Add(l.points, x, top * std::pow(half / top, p / 32.0));
    return l;
}

Errors Measure(const Layout &l, const t_marblit *x) {
    const marblit_coefficients &c = x->accurate->target;
    // (four resonators at a time, in two of the compiler's two-lane vectors:
    // a measurement, not the module's arithmetic)
    typedef double Two __attribute__((vector_size(16)));
    static_assert(kResonatorLanes % 4 == 0, "whole groups of four");
    const auto two = [](const double *p) {
        Two v;
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    const auto db = [&](size_t k) {
        const double *p_re = l.points.p_re[k].data(), *p_im = l.points.p_im[k].data();
        const double *q_re = l.points.q_re[k].data(), *q_im = l.points.q_im[k].data();
        Two re[2] = {{c.d, 0}, {0, 0}}, im[2] = {{0, 0}, {0, 0}};
        for (int r = 0; r < kResonatorLanes; r += 4)
            for (int h = 0; h < 2; ++h) {
                const int at = r + 2 * h;
                const Two b0 = two(c.b0 + at), b1 = two(c.b1 + at);
                re[h] += b0 * two(p_re + at) + b1 * two(q_re + at);
                im[h] += b0 * two(p_im + at) + b1 * two(q_im + at);
            }
        const Two sum_re = re[0] + re[1], sum_im = im[0] + im[1];
        const double real = sum_re[0] + sum_re[1], imaginary = sum_im[0] + sum_im[1];
        return 10.0 * std::log10(real * real + imaginary * imaginary);
    };
    double highest = -1e30;
    for (int i : l.sounding)
        highest = std::max(highest, double(x->levels[i]));
    const auto level = [&](size_t k) {
        return std::max(double(x->levels[l.sounding[k]]), highest - 60.0);
    };
    Errors e;
    const size_t bands = l.sounding.size();
    for (size_t k = 0; k < bands; ++k) {
        e.points = std::max(e.points, std::fabs(db(2 * k) - level(k)));
        if (k + 1 < bands)
            e.points =
                std::max(e.points, std::fabs(db(2 * k + 1) - 0.5 * (level(k) + level(k + 1))));
    }
    size_t at = 2 * bands - 1;
    for (size_t k = 0; k + 1 < bands; ++k) {
        const double low = std::min(level(k), level(k + 1));
        const double high = std::max(level(k), level(k + 1));
        for (int p = 1; p < l.between; ++p, ++at) {
            const double v = db(at);
            e.between = std::max(e.between, std::max(v - high, low - v));
        }
    }
    for (size_t k = l.below_begin; k < l.above_begin; ++k)
        e.below = std::max(e.below, db(k) - highest);
    for (size_t k = l.above_begin; k < l.points.frequency.size(); ++k)
        e.above = std::max(e.above, std::fabs(db(k) - level(bands - 1)));
    return e;
}

// One kind at one rate: the worst of each measure, the mean at the points,
// and the setting worst at the points.
struct Row {
    Errors worst;
    double mean = 0;
    Levels worst_levels;
};

Row Run(const Kind &kind, float rate) {
    std::vector<Levels> settings;
    std::mt19937 g(2027);
    for (int k = 0; k < kind.count; ++k)
        settings.push_back(kind.make(g, k));
    t_sample in[64] = {}, out[64] = {};
    std::vector<t_marblit *> objects;
    for (int t = 0; t < kThreads; ++t) {
        t_marblit *x = host::Create(host::Floats(settings[0]));
        host::StartDsp(x, rate, 64, in, out);
        host::Send(x, "accurate", host::Floats({1}));
        objects.push_back(x);
    }
    const Layout layout = MakeLayout(objects[0], kind.count > 100 ? 16 : 64);
    std::vector<Row> rows(kThreads);
    std::vector<double> sums(kThreads, 0.0);
    const auto work = [&](int t) {
        t_marblit *x = objects[size_t(t)];
        std::unique_ptr<marblit_fit_scratch> scratch(new marblit_fit_scratch());
        Row &row = rows[size_t(t)];
        for (size_t k = size_t(t); k < settings.size(); k += kThreads) {
            std::copy(settings[k].begin(), settings[k].end(), x->levels);
            marblit_accurate_fit(*x->accurate->basis, *scratch, x->levels, x->routine->fit,
                                 x->accurate->target);
            const Errors e = Measure(layout, x);
            sums[size_t(t)] += e.points;
            if (e.points > row.worst.points || row.worst_levels.empty()) {
                row.worst.points = e.points;
                row.worst_levels = settings[k];
            }
            row.worst.between = std::max(row.worst.between, e.between);
            row.worst.below = std::max(row.worst.below, e.below);
            row.worst.above = std::max(row.worst.above, e.above);
        }
    };
    std::vector<std::thread> threads;
    for (int t = 1; t < kThreads; ++t)
        threads.emplace_back(work, t);
    work(0);
    for (std::thread &t : threads)
        t.join();
    for (t_marblit *x : objects)
        host::Destroy(x);
    Row all = rows[0];
    for (int t = 1; t < kThreads; ++t) {
        const Row &r = rows[size_t(t)];
        if (r.worst.points > all.worst.points) {
            all.worst.points = r.worst.points;
            all.worst_levels = r.worst_levels;
        }
        all.worst.between = std::max(all.worst.between, r.worst.between);
        all.worst.below = std::max(all.worst.below, r.worst.below);
        all.worst.above = std::max(all.worst.above, r.worst.above);
    }
    for (double s : sums)
        all.mean += s;
    all.mean /= double(kind.count);
    return all;
}

std::string Format(const char *format, double a, double b = 0) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

} // namespace

int main() {
    host::Load();
    std::printf(
        "| setting | settings a rate | at the 61 points, worst (mean) | between two centres, "
        "outside their range | below 20 Hz, over the highest | the top band's centre to "
        "half the rate, off its level |\n|---|---|---|---|---|---|\n");
    std::vector<std::string> worst_settings;
    for (const Kind &kind : setting_kinds::Kinds()) {
        Row worst;
        double mean = 0;
        float worst_rate = 0;
        for (float rate : {32000.0f, 44100.0f, 48000.0f, 96000.0f}) {
            const Row r = Run(kind, rate);
            const std::string at = std::string(kind.name) + " at " + std::to_string(int(rate));
            if (!(r.worst.points <= kind.points))
                check::Fail(at + Format(": %.3f dB off at the points (at most %.2f)",
                                        r.worst.points, kind.points));
            if (!(r.mean <= kind.mean))
                check::Fail(at +
                            Format(": %.3f dB off on average (at most %.2f)", r.mean, kind.mean));
            if (!(r.worst.between <= kind.between))
                check::Fail(at +
                            Format(": %.2f dB outside two neighbours' levels", r.worst.between));
            if (!(r.worst.below <= kind.below))
                check::Fail(at + Format(": %.2f dB over the highest below 20 Hz", r.worst.below));
            if (!(r.worst.above <= kind.above))
                check::Fail(at +
                            Format(": %.2f dB off the top band's level above it", r.worst.above));
            if (r.worst.points > worst.worst.points || worst_rate == 0) {
                worst.worst.points = r.worst.points;
                worst.worst_levels = r.worst_levels;
                worst_rate = rate;
            }
            worst.worst.between = std::max(worst.worst.between, r.worst.between);
            worst.worst.below = std::max(worst.worst.below, r.worst.below);
            worst.worst.above = std::max(worst.worst.above, r.worst.above);
            mean = std::max(mean, r.mean);
        }
        const std::string cells[] = {
            std::to_string(kind.count),          Format("%.3f (%.3f)", worst.worst.points, mean),
            Format("%.2f", worst.worst.between), Format("%.2f", worst.worst.below),
            Format("%.2f", worst.worst.above),
        };
        std::printf("| %s |", kind.name);
        for (int c = 0; c < 5; ++c) {
            std::printf(" %s |", cells[c].c_str());
            const std::string said = check::TableCell(MARBLIT_ACCURACY_DOC, kind.name, c + 1);
            if (said != cells[c])
                check::Fail(std::string(kind.name) + ": docs/accuracy.md's table says '" + said +
                            "', measured '" + cells[c] + "'");
        }
        std::printf("\n");
        std::string levels;
        for (float v : worst.worst_levels)
            levels += Format(" %.2f", double(v));
        worst_settings.push_back(std::string(kind.name) + " (at " +
                                 std::to_string(int(worst_rate)) + " Hz):" + levels);
    }
    std::printf("\nThe worst setting of each kind, at the 61 points (the mean: the largest of "
                "the four rates'):\n");
    for (const std::string &s : worst_settings)
        std::printf("- %s\n", s.c_str());
    return check::Status();
}
