// How loud the equalizer is, from what the real host recorded of
// scripts/demo/loudness.pd: a sine at band 17's centre, dry and through the
// object with every band at 0 dB and with band 17 at six levels. Prints, in
// dB, the flat setting against the input and each level's change against
// the flat setting (the change a slider move gives that sine).
//   marblit_loudness LOUDNESS.wav [MODE]
// MODE names the mode the objects were in, for the heading (plain, accurate).
#include "sound_files.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

double Rms(const std::vector<float> &samples) {
    double sum = 0;
    for (float s : samples)
        sum += double(s) * double(s);
    return std::sqrt(sum / double(samples.size()));
}

double Db(double ratio) {
    return 20.0 * std::log10(ratio);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: marblit_loudness LOUDNESS.wav [MODE]\n");
        return 2;
    }
    const FloatSound wav = ReadFloatSound(argv[1]);
    if (!wav.error.empty() || wav.channels != 8) {
        std::fprintf(stderr, "marblit_loudness: %s\n",
                     wav.error.empty() ? "expected eight channels" : wav.error.c_str());
        return 1;
    }
    const double dry = Rms(wav.samples[0]), flat = Rms(wav.samples[1]);
    std::printf("A sine at band 17's centre (1015.9 Hz, the band labelled 1k), %u Hz%s%s:\n",
                wav.sample_rate, argc == 3 ? ", " : "", argc == 3 ? argv[2] : "");
    std::printf("  every band at 0 dB: %+.1f dB against the input\n", Db(flat / dry));
    const int levels[] = {-24, -12, -6, 6, 12, 24};
    for (int k = 0; k < 6; ++k) {
        const double level = Rms(wav.samples[size_t(k) + 2]);
        std::printf("  band 17 at %+3d dB: %+.1f dB against the flat setting (%+.1f dB against "
                    "the input)\n",
                    levels[k], Db(level / flat), Db(level / dry));
    }
    return 0;
}
