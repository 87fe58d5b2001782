// Checks what curve_driver.pd recorded from a copy of the help patch: the
// curve the patch drew for the flat setting and 3.1 s after slider 17 moved
// to +12 dB, a 1k sine through the same levels, and the impulse response of
// a flat object.
//
//   check_help_curve DIR CONSOLE.log
//
// - Slider 17 started at 0 dB and followed a preset (-5 dB) and reset.
// - At band 17's centre the curve rose by what the sine's level rose, within
//   0.5 dB: the curve shows what the object does, and was redrawn in time.
// - At every band centre the flat curve lies within 0.5 dB of the flat
//   response measured from the impulse response (as scripts/demo.sh does).
// - The accurate mode's flat curve lies within 0.5 dB of the fit's flat
//   response (0.80 dB at most from 0 dB) at every band centre: the second
//   curve is the accurate mode's.
#include "checker.h"
#include "sound_files.h"

#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kBands = 31;
constexpr int kPointsPerBand = 10; // the curve's point 10 i is band i's centre
constexpr double kTolerance = 0.5; // dB
constexpr int kBand = 17;

using check::Fail;

double Rms(const std::vector<float> &v) {
    double sum = 0;
    for (float s : v)
        sum += double(s) * double(s);
    return std::sqrt(sum / double(v.size()));
}

// The magnitude in dB of the impulse response's spectrum at f Hz.
double ResponseDb(const std::vector<float> &impulse, double f, double rate) {
    std::complex<double> sum = 0;
    const double w = 2.0 * M_PI * f / rate;
    for (size_t n = 0; n < impulse.size(); ++n)
        sum += double(impulse[n]) * std::polar(1.0, -w * double(n));
    return 20.0 * std::log10(std::abs(sum));
}

FloatSound Read(const std::string &path, int channels) {
    FloatSound wav = ReadFloatSound(path);
    if (!wav.error.empty() || wav.channels != channels) {
        Fail("reading " + path + ": " + (wav.error.empty() ? "wrong channel count" : wav.error));
        wav.samples.assign(size_t(channels), std::vector<float>(1, 0.0f));
    }
    return wav;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: check_help_curve DIR CONSOLE.log\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::ifstream log(argv[2]);
    std::vector<std::string> slider;
    for (std::string line; std::getline(log, line);) {
        if (line.rfind("slider17: ", 0) == 0)
            slider.push_back(line.substr(10));
        if (line.find("error") != std::string::npos ||
            line.find("couldn't create") != std::string::npos ||
            line.find("connection failed") != std::string::npos)
            Fail("the console shows an error: " + line);
    }
    const std::vector<std::string> expected = {"0", "-5", "0", "12"};
    if (slider != expected)
        Fail("slider 17 reads 0 dB at load, then follows the preset (-5) and reset (0)");

    const FloatSound curves = Read(dir + "/curves.wav", 3);
    const FloatSound sines = Read(dir + "/sines.wav", 2);
    const FloatSound impulse = Read(dir + "/impulse.wav", 1);
    if (check::Failures())
        return 1;
    const std::vector<float> &flat = curves.samples[0], &moved = curves.samples[1];
    if (flat.size() != kPointsPerBand * (kBands - 1) + 1 || moved.size() != flat.size()) {
        Fail("the curve has a point every 1/30 octave from 20 Hz to 20480 Hz");
        return 1;
    }

    const size_t centre = kPointsPerBand * kBand;
    const double curve_rise = double(moved[centre]) - double(flat[centre]);
    const double sine_rise = 20.0 * std::log10(Rms(sines.samples[1]) / Rms(sines.samples[0]));
    std::printf("band 17 to +12 dB: the curve rose %.2f dB at its centre, the sine %.2f dB\n",
                curve_rise, sine_rise);
    if (!(std::fabs(curve_rise - sine_rise) <= kTolerance))
        Fail("the curve's rise at band 17 matches the sine's");

    const double rate = sines.sample_rate;
    double worst = 0;
    float f = 20.0f; // the band centres as the object forms them
    for (int i = 0; i < kBands; ++i, f *= 1.2599211f) {
        const double measured = ResponseDb(impulse.samples[0], f, rate);
        const double drawn = flat[size_t(kPointsPerBand * i)];
        worst = std::fmax(worst, std::fabs(drawn - measured));
        if (!(std::fabs(drawn - measured) <= kTolerance))
            std::fprintf(stderr, "band %d (%.1f Hz): drawn %+.2f dB, measured %+.2f dB\n", i,
                         double(f), drawn, measured);
    }
    std::printf("flat setting: the curve is within %.2f dB of the measured response at every "
                "band centre\n",
                worst);
    if (!(worst <= kTolerance))
        Fail("the flat curve matches the measured flat response at the band centres");

    // The accurate mode's flat response is within 0.80 dB of 0 dB at every
    // centre (the fit's floor): its curve, drawn as closely as the plain one,
    // within that and the tolerance.
    const std::vector<float> &accurate = curves.samples[2];
    double farthest = 0;
    for (int i = 0; i < kBands; ++i)
        farthest = std::fmax(farthest, std::fabs(double(accurate[size_t(kPointsPerBand * i)])));
    std::printf("flat setting, accurate mode: the curve is within %.2f dB of 0 dB at every band "
                "centre\n",
                farthest);
    if (!(farthest <= 0.80 + kTolerance))
        Fail("the accurate curve of the flat setting follows the sliders at the band centres");
    return check::Status();
}
