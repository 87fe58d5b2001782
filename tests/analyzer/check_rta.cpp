// The analyzer's accuracy in the real host: what tests/analyzer/rta.pd
// plays and what its console shows.
//
//   check_rta make DIR RATE     writes DIR/sequence.txt (the qlist the patch
//                               plays), DIR/pink.wav and DIR/white.wav
//   check_rta check LOG RATE    reads the console and checks every reading
//
// The plan, the same in both: for every band, a sine at its centre at 0 to
// -100 dB (its own band's reading within 0.3 dB of its level; the bands three
// or more octaves away at least 61 dB below it), and a sine at each of the
// class-1 mask's breakpoints on both sides of its centre (IEC 61260-1:2014,
// class 1), read against the band's reading at its centre; a 15 kHz sine
// (the bands under 2 kHz at least 61 dB below full scale: the decimations'
// images); pink and white noise, 20 s of Leq (flat within 0.5 dB from band 1
// to band 29; rising 10 log10(2^(1/3)) dB a band); and the decay after a
// tone stops in Fast and Slow (34.7 and 4.34 dB/s within 10 %). The table of
// results is printed and compared with the README's.
#include "checker.h"
#include "sound_files.h"

#include <fftw3.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using check::Fail;

namespace {

constexpr int kBands = 31;

float Centre(int i) {
    float f = 20.0f;
    for (int k = 0; k < i; ++k)
        f *= 1.2599211f;
    return f;
}

// The class-1 mask above the centre (mirrored below): Omega and the limits
// of the band's gain relative to its gain at the centre (no lower limit:
// -1000).
struct Breakpoint {
    double omega, lowest, highest;
};
const Breakpoint kMask[] = {{1.02667, -0.4, 0.3},  {1.05575, -0.6, 0.3},    {1.08746, -1.3, 0.3},
                            {1.12202, -5.0, -2.0}, {1.29437, -1000, -17.5}, {1.88173, -1000, -42},
                            {3.05365, -1000, -61}, {5.39195, -1000, -70}};
const double kLevels[] = {0, -20, -40, -60, -80, -100};
constexpr double kTop = 0.45; // of the rate: the highest sine played and band read
constexpr double kImageHz = 15000;
constexpr double kNoiseSeconds = 21.5;                 // 1 s to settle, 20 s of Leq
constexpr double kFastRate = 34.74, kSlowRate = 4.343; // dB/s: 10 log10(e) / tau

enum Kind { kCentre, kMaskPoint, kImage };
struct Segment {
    Kind kind;
    int band;
    double frequency, level;       // Hz, dB
    double omega, lowest, highest; // a mask point's
    double settle, measure;        // s
};

// A band's settling and measuring times for a sine of frequency f: its
// filter's slowest transient down by 100 dB, and enough periods of both
// (together below the 10 s interval, whose tick would add a reading).
double Settle(int band) {
    return std::max(0.1, 32.0 / double(Centre(band)));
}
double Measure(int band, double f) {
    return std::min(std::max(0.5, 60.0 / std::min(f, double(Centre(band)))), 7.5);
}

std::vector<Segment> Plan(double rate) {
    std::vector<Segment> plan;
    for (int i = 0; i < kBands; ++i) {
        const double fc = Centre(i);
        if (fc > kTop * rate)
            continue;
        for (double level : kLevels) // the first, 0 dB, also settles every other band
            plan.push_back(
                {kCentre, i, fc, level, 1, 0, 0, level == 0 ? 2.0 : Settle(i), Measure(i, fc)});
        for (const Breakpoint &b : kMask)
            for (double omega : {b.omega, 1.0 / b.omega}) {
                const double f = fc * omega;
                if (f < kTop * rate)
                    plan.push_back({kMaskPoint, i, f, 0, omega, b.lowest, b.highest, Settle(i),
                                    Measure(i, f)});
            }
    }
    plan.push_back({kImage, -1, kImageHz, 0, 0, 0, 0, 2.0, 1.0});
    return plan;
}

// ---- make ----------------------------------------------------------------------

// Noise of the given spectral slope (0: white, -1: pink, power per Hz as
// f^slope) from 5 Hz to 0.49 of the rate, random phases (a fixed seed), RMS
// -20 dBFS.
std::vector<float> Noise(double rate, double slope, unsigned seed) {
    const int n = int(kNoiseSeconds * rate);
    std::vector<double> time(static_cast<size_t>(n));
    fftw_complex *spectrum = fftw_alloc_complex(size_t(n / 2 + 1));
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> phase(0.0, 2.0 * M_PI);
    for (int k = 0; k <= n / 2; ++k) {
        const double f = double(k) * rate / double(n);
        const double magnitude = f >= 5.0 && f <= 0.49 * rate ? std::pow(f, 0.5 * slope) : 0.0;
        const double p = phase(random);
        spectrum[k][0] = magnitude * std::cos(p);
        spectrum[k][1] = magnitude * std::sin(p);
    }
    fftw_plan plan = fftw_plan_dft_c2r_1d(n, spectrum, time.data(), FFTW_ESTIMATE);
    fftw_execute(plan);
    fftw_destroy_plan(plan);
    fftw_free(spectrum);
    double sum = 0;
    for (double v : time)
        sum += v * v;
    const double scale = 0.1 / std::sqrt(sum / double(n));
    std::vector<float> out(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j)
        out[size_t(j)] = float(time[size_t(j)] * scale);
    return out;
}

bool WriteWav(const std::string &path, double rate, const std::vector<float> &samples) {
    SF_INFO info{};
    info.samplerate = int(rate);
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    const SoundFile file = OpenSoundFile(path, SFM_WRITE, info);
    return file && sf_writef_float(file.get(), samples.data(), sf_count_t(samples.size())) ==
                       sf_count_t(samples.size());
}

int Make(const std::string &dir, double rate) {
    std::ofstream q(dir + "/sequence.txt");
    q.precision(10);
    q << "0 rta time leq;\n";
    for (const Segment &s : Plan(rate)) {
        q << "0 f " << s.frequency << ";\n0 a " << std::pow(10.0, s.level / 20.0) << ";\n";
        q << "0 rta interval 10000;\n";
        q << s.settle * 1000 << " rta reset;\n" << s.measure * 1000 << " rta bang;\n";
    }
    // Noise: two ticks of 10 s after a second's settling.
    for (const char *noise : {"pink", "white"}) {
        q << "0 a 0;\n0 play set " << noise << ";\n0 play bang;\n";
        q << "1000 rta interval 10000;\n0 rta reset;\n0 mark " << noise << ";\n";
        q << "20005 mark end;\n0 play stop;\n";
    }
    // The decays: a tone, then silence, a reading every 10 ms.
    for (const char *time : {"fast", "slow"}) {
        q << "0 f " << Centre(17) << ";\n0 a 1;\n0 rta time " << time << ";\n";
        q << "0 rta interval 10000;\n4000 rta interval 10;\n0 a 0;\n0 mark " << time << ";\n";
        q << "5005 mark end;\n";
    }
    q << "0 pd quit;\n";
    if (!q)
        return 1;
    const bool ok = WriteWav(dir + "/pink.wav", rate, Noise(rate, -1.0, 1)) &&
                    WriteWav(dir + "/white.wav", rate, Noise(rate, 0.0, 2));
    return ok ? 0 : 1;
}

// ---- check ---------------------------------------------------------------------

struct Console {
    std::vector<std::vector<double>> readings;         // the "R:" lines in order
    std::vector<std::pair<std::string, size_t>> marks; // each mark and the readings before it
};

Console Read(const char *path) {
    Console c;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("R: ", 0) == 0) {
            std::stringstream words(line.substr(3));
            std::vector<double> r;
            for (double v; words >> v;)
                r.push_back(v);
            if (r.size() != kBands)
                Fail("a reading of " + std::to_string(r.size()) + " levels: " + line);
            c.readings.push_back(r);
        } else if (line.rfind("M: ", 0) == 0) {
            c.marks.push_back({line.substr(3), c.readings.size()});
        } else if (line.find("error") != std::string::npos) {
            Fail("the console: " + line);
        }
    }
    return c;
}

// The readings between mark `name` and the mark after it.
std::vector<std::vector<double>> Between(const Console &c, const std::string &name) {
    for (size_t m = 0; m + 1 < c.marks.size(); ++m)
        if (c.marks[m].first == name)
            return {c.readings.begin() + long(c.marks[m].second),
                    c.readings.begin() + long(c.marks[m + 1].second)};
    Fail("no readings marked " + name);
    return {};
}

// The slope in dB/s of band 17's level over [from, to] s of 10 ms readings.
double DecayRate(const std::vector<std::vector<double>> &r, double from, double to) {
    double n = 0, st = 0, sl = 0, stt = 0, stl = 0;
    for (size_t k = 0; k < r.size(); ++k) {
        const double t = 0.01 * double(k + 1);
        if (t < from || t > to)
            continue;
        const double l = r[k][17];
        n += 1, st += t, sl += l, stt += t * t, stl += t * l;
    }
    return n > 2 ? -(n * stl - st * sl) / (n * stt - st * st) : 0.0;
}

std::string Cell(const char *format, double v) {
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

void Row(const std::string &name, const std::string &cell, double rate) {
    std::printf("| %s | %s |\n", name.c_str(), cell.c_str());
    const int column = rate == 44100 ? 1 : rate == 48000 ? 2 : rate == 96000 ? 3 : 0;
    if (!column)
        return;
    const std::string said = check::TableCell(MARBLIT_README, name, column);
    if (said != cell)
        Fail(name + ": the README's table says '" + said + "' at " + std::to_string(int(rate)) +
             " Hz, measured '" + cell + "'");
}

int Check(const char *log, double rate) {
    const Console c = Read(log);
    const std::vector<Segment> plan = Plan(rate);
    if (c.readings.size() < plan.size()) {
        Fail("the console has " + std::to_string(c.readings.size()) + " readings, the plan " +
             std::to_string(plan.size()));
        return check::Status();
    }
    double centre_error = 0, margin = 1e9, image = -1000, away = 1e9;
    double stop_margin = 1e9;
    std::string stop_worst;
    std::string worst;
    std::vector<double> reference(kBands, 0);
    std::vector<bool> full(kBands, true);
    int full_from = -1, full_to = -1;
    for (size_t k = 0; k < plan.size(); ++k) {
        const Segment &s = plan[k];
        const std::vector<double> &r = c.readings[k];
        if (s.kind == kCentre) {
            const double error = r[size_t(s.band)] - s.level;
            centre_error = std::max(centre_error, std::fabs(error));
            if (std::fabs(error) > 0.3)
                Fail("band " + std::to_string(s.band) + " reads a " + Cell("%.1f", s.level) +
                     " dB sine at its centre as " + Cell("%.2f", r[size_t(s.band)]));
            if (s.level == 0) {
                reference[size_t(s.band)] = r[size_t(s.band)];
                for (int j = 0; j < kBands; ++j)
                    if (std::abs(j - s.band) >= 9 && Centre(j) <= kTop * rate) {
                        const double below = r[size_t(s.band)] - r[size_t(j)];
                        away = std::min(away, below);
                        if (below < 61)
                            Fail("a sine at band " + std::to_string(s.band) + "'s centre reads " +
                                 Cell("%.1f", below) + " dB below its band in band " +
                                 std::to_string(j));
                    }
            }
        } else if (s.kind == kMaskPoint) {
            const double relative = r[size_t(s.band)] - reference[size_t(s.band)];
            const double m = std::min(s.highest - relative, relative - s.lowest);
            if ((s.omega >= 1.29 || s.omega <= 1 / 1.29) && m < stop_margin) {
                stop_margin = m;
                stop_worst =
                    "band " + std::to_string(s.band) + " at Omega " + Cell("%.5f", s.omega);
            }
            if (m < margin)
                worst = "band " + std::to_string(s.band) + " at Omega " + Cell("%.5f", s.omega);
            margin = std::min(margin, m);
            if (m < 0)
                Fail("band " + std::to_string(s.band) + " at Omega " + Cell("%.5f", s.omega) +
                     ": " + Cell("%.2f", relative) + " dB, outside the class-1 mask");
        } else {
            for (int j = 0; j < kBands; ++j)
                if (Centre(j) < 2000) {
                    image = std::max(image, r[size_t(j)]);
                    if (r[size_t(j)] > -61)
                        Fail("a 15 kHz sine reads " + Cell("%.1f", r[size_t(j)]) + " in band " +
                             std::to_string(j));
                }
        }
    }
    // The bands whose whole mask (to Omega 1.88173) was played.
    for (int i = 0; i < kBands; ++i) {
        full[size_t(i)] = double(Centre(i)) * 1.88173 < kTop * rate;
        if (full[size_t(i)]) {
            full_from = full_from < 0 ? i : full_from;
            full_to = i;
        }
    }
    // Noise: two 10 s Leq readings each, their mean power.
    auto leq = [&](const std::string &name) {
        std::vector<double> level(kBands, -150);
        const auto r = Between(c, name);
        if (r.size() != 2) {
            Fail(name + ": " + std::to_string(r.size()) + " readings, not 2");
            return level;
        }
        for (int j = 0; j < kBands; ++j)
            level[size_t(j)] = 10 * std::log10(0.5 * (std::pow(10, r[0][size_t(j)] / 10) +
                                                      std::pow(10, r[1][size_t(j)] / 10)));
        return level;
    };
    const std::vector<double> pink = leq("pink"), white = leq("white");
    double pink_mean = 0;
    for (int j = 1; j <= 29; ++j)
        pink_mean += pink[size_t(j)] / 29;
    double pink_dev = 0, white_dev = 0;
    const double step = 10 * std::log10(std::cbrt(2.0));
    double white_mean = 0;
    for (int j = 1; j <= 29; ++j)
        white_mean += (white[size_t(j)] - step * j) / 29;
    for (int j = 1; j <= 29; ++j) {
        if (Centre(j) > kTop * rate)
            continue;
        pink_dev = std::max(pink_dev, std::fabs(pink[size_t(j)] - pink_mean));
        white_dev = std::max(white_dev, std::fabs(white[size_t(j)] - step * j - white_mean));
    }
    if (pink_dev > 0.5)
        Fail("pink noise is not flat within 0.5 dB: " + Cell("%.2f", pink_dev));
    if (white_dev > 0.5)
        Fail("white noise does not rise 1.00 dB a band within 0.5 dB: " + Cell("%.2f", white_dev));
    const double fast = DecayRate(Between(c, "fast"), 0.05, 0.45);
    const double slow = DecayRate(Between(c, "slow"), 0.5, 4.5);
    if (std::fabs(fast / kFastRate - 1) > 0.1)
        Fail("Fast falls at " + Cell("%.1f", fast) + " dB/s");
    if (std::fabs(slow / kSlowRate - 1) > 0.1)
        Fail("Slow falls at " + Cell("%.2f", slow) + " dB/s");

    std::printf("at %d Hz, %zu sines:\n", int(rate), plan.size());
    Row("sine at a band's centre, 0 to -100 dB: largest error (dB)", Cell("%.2f", centre_error),
        rate);
    Row("class-1 mask: smallest margin (dB)", Cell("%.2f", margin), rate);
    std::printf("  (the smallest margin: %s)\n", worst.c_str());
    Row("class-1 mask from Omega 1.29437 out: smallest margin (dB)", Cell("%.1f", stop_margin),
        rate);
    std::printf("  (there: %s)\n", stop_worst.c_str());
    Row("bands whose whole mask fits below 0.45 of the rate",
        std::to_string(full_from) + " to " + std::to_string(full_to), rate);
    Row("bands three or more octaves from a centre sine: least below its band (dB)",
        Cell("%.1f", away), rate);
    Row("15 kHz sine in the bands under 2 kHz: highest (dB)", Cell("%.1f", image), rate);
    Row("pink noise, bands 1 to 29: largest deviation from flat (dB)", Cell("%.2f", pink_dev),
        rate);
    Row("white noise: largest deviation from 1.00 dB a band (dB)", Cell("%.2f", white_dev), rate);
    Row("Fast: fall after a tone (dB/s)", Cell("%.1f", fast), rate);
    Row("Slow: fall after a tone (dB/s)", Cell("%.2f", slow), rate);
    return check::Status();
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 4 && std::string(argv[1]) == "make")
        return Make(argv[2], std::atof(argv[3]));
    if (argc == 4 && std::string(argv[1]) == "check")
        return Check(argv[2], std::atof(argv[3]));
    std::fprintf(stderr, "usage: check_rta make DIR RATE | check_rta check LOG RATE\n");
    return 2;
}
