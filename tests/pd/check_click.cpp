// The click of a level change, from tests/pd/click.pd's recording: a 1 kHz
// sine through an equalizer whose band 17 glides to -24 dB over 20 ms
// (channel 0) and one where it steps there (channel 1). Each channel's energy
// above 5 kHz in a 40 ms Hann window from 10 ms before the change (the
// first sample where the two differ), by FFTW: the glide must take at least
// 40 dB off the step's. Before the change the two are the same bits.
//   check_click RESULT.wav CONSOLE.log
#include "sound_files.h"

#include <fftw3.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kCutoff = 5000.0;  // Hz
constexpr double kWindow = 0.040;   // s
constexpr double kLead = 0.010;     // s of the window before the change
constexpr double kLeastGain = 40.0; // dB the glide takes off the click

// The energy above kCutoff of samples[start, start + n) under a Hann window.
double EnergyAbove(const std::vector<float> &samples, size_t start, int n, double rate) {
    std::vector<double> in(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j)
        in[size_t(j)] =
            double(samples[start + size_t(j)]) * 0.5 * (1.0 - std::cos(2.0 * kPi * j / n));
    fftw_complex *out = fftw_alloc_complex(size_t(n / 2 + 1));
    fftw_plan plan = fftw_plan_dft_r2c_1d(n, in.data(), out, FFTW_ESTIMATE);
    fftw_execute(plan);
    double energy = 0;
    for (int k = 0; k <= n / 2; ++k)
        if (k * rate / n > kCutoff)
            energy += out[k][0] * out[k][0] + out[k][1] * out[k][1];
    fftw_destroy_plan(plan);
    fftw_free(out);
    return energy;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: check_click RESULT.wav CONSOLE.log\n");
        return 2;
    }
    std::ifstream log(argv[2]);
    for (std::string line; std::getline(log, line);)
        if (line.find("error") != std::string::npos) {
            std::fprintf(stderr, "FAIL: the console shows an error: %s\n", line.c_str());
            return 1;
        }
    const FloatSound sound = ReadFloatSound(argv[1]);
    if (!sound.error.empty() || sound.channels != 2) {
        std::fprintf(stderr, "FAIL: %s\n",
                     sound.error.empty() ? "not two channels" : sound.error.c_str());
        return 1;
    }
    const std::vector<float> &glided = sound.samples[0], &stepped = sound.samples[1];
    const double rate = sound.sample_rate;
    size_t change = 0;
    while (change < glided.size() &&
           std::memcmp(&glided[change], &stepped[change], sizeof(float)) == 0)
        ++change;
    const int n = int(std::lround(kWindow * rate));
    const size_t lead = size_t(std::lround(kLead * rate));
    if (change < lead + size_t(n) || change + size_t(n) > glided.size()) {
        std::fprintf(stderr, "FAIL: the change (sample %zu) is not where the patch makes it\n",
                     change);
        return 1;
    }
    const double steady = EnergyAbove(stepped, change - lead - size_t(n), n, rate);
    const double step = EnergyAbove(stepped, change - lead, n, rate);
    const double glide = EnergyAbove(glided, change - lead, n, rate);
    const double taken = 10.0 * std::log10(step / glide);
    std::printf("%.0f Hz, change at sample %zu: energy above 5 kHz over the steady sine's: step "
                "%+.1f dB, glide %+.1f dB; the glide takes %.1f dB off (at least %.0f)\n",
                rate, change, 10.0 * std::log10(step / steady), 10.0 * std::log10(glide / steady),
                taken, kLeastGain);
    if (!(taken >= kLeastGain)) {
        std::fprintf(stderr, "FAIL: the glide takes only %.1f dB off the click\n", taken);
        return 1;
    }
    return 0;
}
