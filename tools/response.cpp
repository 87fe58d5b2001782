// The magnitude response of marblit~ from impulse responses the real host
// recorded (scripts/demo/response.pd): the spectrum of each channel by FFTW,
// in dB, on a log-spaced frequency grid for plotting, and the ripple of the
// flat setting.
//   marblit_response RESPONSE.wav OUT_DIR
// writes OUT_DIR/response.dat (frequency, then one column per channel, dB)
// and OUT_DIR/centres.dat (the 31 band centres in Hz).
#include "sound_files.h"

#include <fftw3.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Magnitude in dB of the spectrum of `impulse`, one value per bin 0..N/2.
std::vector<double> SpectrumDb(const std::vector<float> &impulse) {
    const int n = int(impulse.size());
    std::vector<double> in(impulse.begin(), impulse.end());
    fftw_complex *out = fftw_alloc_complex(size_t(n / 2 + 1));
    fftw_plan plan = fftw_plan_dft_r2c_1d(n, in.data(), out, FFTW_ESTIMATE);
    fftw_execute(plan);
    std::vector<double> db(size_t(n / 2 + 1));
    for (size_t k = 0; k < db.size(); ++k)
        db[k] = 20.0 * std::log10(std::hypot(out[k][0], out[k][1]) + 1e-300);
    fftw_destroy_plan(plan);
    fftw_free(out);
    return db;
}

// dB at frequency f, linearly between the two nearest bins.
double At(const std::vector<double> &db, double f, double bin_hz) {
    const double position = f / bin_hz;
    const size_t k = size_t(position);
    if (k + 1 >= db.size())
        return db.back();
    const double t = position - double(k);
    return db[k] * (1.0 - t) + db[k + 1] * t;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: marblit_response RESPONSE.wav OUT_DIR\n");
        return 2;
    }
    const FloatSound wav = ReadFloatSound(argv[1]);
    if (!wav.error.empty()) {
        std::fprintf(stderr, "marblit_response: %s\n", wav.error.c_str());
        return 1;
    }
    const std::string dir = argv[2];
    const double rate = wav.sample_rate;
    const double bin_hz = rate / double(wav.samples[0].size());
    std::vector<std::vector<double>> spectra;
    for (const std::vector<float> &channel : wav.samples)
        spectra.push_back(SpectrumDb(channel));

    FILE *data = std::fopen((dir + "/response.dat").c_str(), "w");
    FILE *centres = std::fopen((dir + "/centres.dat").c_str(), "w");
    if (!data || !centres) {
        std::fprintf(stderr, "marblit_response: cannot write into %s\n", dir.c_str());
        return 1;
    }
    const double top = std::fmin(24000.0, rate / 2.0);
    for (int i = 0; i <= 2000; ++i) {
        const double f = 10.0 * std::pow(top / 10.0, i / 2000.0);
        std::fprintf(data, "%.4f", f);
        for (const std::vector<double> &db : spectra)
            std::fprintf(data, " %.4f", At(db, f, bin_hz));
        std::fprintf(data, "\n");
    }
    float centre = 20.0f;
    for (int i = 0; i < 31; ++i, centre *= 1.2599211f)
        std::fprintf(centres, "%.3f\n", double(centre));
    std::fclose(data);
    std::fclose(centres);

    // The flat setting's ripple: over every bin from the lowest to the
    // highest centre, and between 100 Hz and 10 kHz, away from the ends.
    const std::vector<double> &flat = spectra[0];
    const double ranges[2][2] = {{20.0, 20480.0}, {100.0, 10000.0}};
    for (const double *range : ranges) {
        double low = 1e9, high = -1e9, f_low = 0, f_high = 0;
        for (size_t k = size_t(range[0] / bin_hz) + 1;
             double(k) * bin_hz <= std::fmin(range[1], top); ++k) {
            if (flat[k] < low) {
                low = flat[k];
                f_low = double(k) * bin_hz;
            }
            if (flat[k] > high) {
                high = flat[k];
                f_high = double(k) * bin_hz;
            }
        }
        std::printf("flat setting, %.0f Hz to %.0f Hz at %.0f Hz: %+.2f dB (at %.0f Hz) to "
                    "%+.2f dB (at %.0f Hz), a ripple of %.2f dB\n",
                    range[0], range[1], rate, low, f_low, high, f_high, high - low);
    }
    return 0;
}
