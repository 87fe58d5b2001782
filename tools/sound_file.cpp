// The demo's file mode around Pd: any sound file libsndfile reads, handed to
// Pd unchanged, and what Pd wrote, measured.
//
//   marblit_sound_file info INPUT
//       prints "RATE CHANNELS" (exit 2 when INPUT is no sound file)
//   marblit_sound_file to-float INPUT OUTPUT
//       writes every channel of INPUT to OUTPUT as a 32-bit float WAV, the
//       file Pd reads: float samples as they are, bit for bit; 16- and 24-bit
//       samples scaled by 1 / 2^15 or 1 / 2^23, which floats hold exactly
//   marblit_sound_file peak FILE
//       prints the largest magnitude in FILE in dBFS, and says so when it is
//       above full scale (1.0), which a float file keeps and an integer copy
//       would clip; exit 0 either way
//   marblit_sound_file level LEVEL
//       exit 0 when [marblit~] takes LEVEL (a number in dB, read as Pd reads
//       it, into a float): its gain 10^(LEVEL/20), the object's DbToA, is a
//       finite float; exit 1 when the object would refuse it (from about
//       770.64 dB on, or not a number), exit 2 when it is no number at all
#include "sound_files.h"

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Info(const char *path) {
    SF_INFO info{};
    if (!OpenSoundFile(path, SFM_READ, info)) {
        std::fprintf(stderr, "cannot read %s as a sound file: %s\n", path, sf_strerror(nullptr));
        return 2;
    }
    std::printf("%d %d %lld\n", info.samplerate, info.channels,
                static_cast<long long>(info.frames));
    return 0;
}

int ToFloat(const char *input_path, const char *output_path) {
    SF_INFO info{};
    const SoundFile input = OpenSoundFile(input_path, SFM_READ, info);
    if (!input) {
        std::fprintf(stderr, "cannot read %s: %s\n", input_path, sf_strerror(nullptr));
        return 2;
    }
    SF_INFO out_info{};
    out_info.samplerate = info.samplerate;
    out_info.channels = info.channels;
    out_info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SoundFile output = OpenSoundFile(output_path, SFM_WRITE, out_info);
    if (!output) {
        std::fprintf(stderr, "cannot write %s: %s\n", output_path, sf_strerror(nullptr));
        return 1;
    }
    std::vector<float> frames(size_t(4096) * size_t(info.channels));
    sf_count_t read;
    bool written = true;
    while ((read = sf_readf_float(input.get(), frames.data(), 4096)) > 0)
        written = written && sf_writef_float(output.get(), frames.data(), read) == read;
    // Closed here, so that a failure to finish the file counts too.
    written = sf_close(output.release()) == 0 && written;
    if (!written) {
        std::fprintf(stderr, "cannot write %s\n", output_path);
        return 1;
    }
    return 0;
}

int Peak(const char *path) {
    const FloatSound sound = ReadFloatSound(path, false);
    if (!sound.error.empty()) {
        std::fprintf(stderr, "%s\n", sound.error.c_str());
        return 2;
    }
    float peak = 0.0f;
    for (const std::vector<float> &channel : sound.samples)
        for (float s : channel)
            peak = std::fabs(s) > peak ? std::fabs(s) : peak;
    if (peak == 0.0f) {
        std::printf("peak: silence\n");
        return 0;
    }
    const double db = 20.0 * std::log10(double(peak));
    std::printf("peak: %+.2f dBFS (%.6g)%s\n", db, double(peak),
                peak > 1.0f ? ": above full scale; kept in this float file, but an integer (16- or "
                              "24-bit) copy would clip: lower the levels or the input"
                            : "");
    return 0;
}

// As Pd reads a number (the whole text, into a float) and as the object
// takes a level (its gain a finite float; DbToA: pow(10, level * 0.05)).
int Level(const char *text) {
    char *end = nullptr;
    const float level = static_cast<float>(std::strtod(text, &end));
    if (end == text || *end != '\0')
        return 2;
    const float gain = static_cast<float>(std::pow(10.0, double(level) * 0.05));
    return std::isfinite(gain) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::strcmp(argv[1], "info") == 0)
        return Info(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "to-float") == 0)
        return ToFloat(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "peak") == 0)
        return Peak(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "level") == 0)
        return Level(argv[2]);
    std::fprintf(stderr, "usage: marblit_sound_file info INPUT\n"
                         "       marblit_sound_file to-float INPUT OUTPUT\n"
                         "       marblit_sound_file peak FILE\n"
                         "       marblit_sound_file level LEVEL\n");
    return 2;
}
