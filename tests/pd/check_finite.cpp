// Checks a recording: every sample of every channel finite, the length as
// expected, and some sound in it.
//   check_finite FILE.wav FRAMES
#include "sound_files.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: check_finite FILE.wav FRAMES\n");
        return 2;
    }
    const FloatSound wav = ReadFloatSound(argv[1]);
    if (!wav.error.empty()) {
        std::fprintf(stderr, "FAIL: %s\n", wav.error.c_str());
        return 1;
    }
    // Text that does not start with a number gives 0, so a recording with samples then fails the
    // length check.
    const size_t frames = std::strtoul(argv[2], nullptr, 10);
    size_t bad = 0;
    double energy = 0;
    for (const std::vector<float> &channel : wav.samples) {
        if (channel.size() != frames) {
            std::fprintf(stderr, "FAIL: %zu frames, expected %zu\n", channel.size(), frames);
            return 1;
        }
        // Non-finite samples stay out of the sum, so one NaN cannot spoil the energy printed with
        // their count.
        for (float s : channel) {
            if (!std::isfinite(s))
                ++bad;
            else
                energy += double(s) * s;
        }
    }
    // Silence fails as well: an all-zero recording has no bad samples but energy 0, and so does
    // one without channels.
    if (bad || !(energy > 0)) {
        std::fprintf(stderr, "FAIL: %zu samples not finite, energy %g\n", bad, energy);
        return 1;
    }
    std::printf("%s: %zu frames x %d channels, all finite\n", argv[1], frames, wav.channels);
    return 0;
}
