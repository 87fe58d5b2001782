// Reads the float WAV files Pd's soundfiler writes with -bytes 4 (plain IEEE
// float or WAVE_FORMAT_EXTENSIBLE with the float subformat).
#ifndef MARBLIT_TESTS_WAV_H
#define MARBLIT_TESTS_WAV_H

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct FloatWav {
    int channels = 0;
    uint32_t sample_rate = 0;
    std::vector<std::vector<float>> samples; // [channel][frame]
    std::string error;                       // empty when read
};

inline FloatWav ReadFloatWav(const std::string &path) {
    FloatWav wav;
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                           std::istreambuf_iterator<char>());
    auto u16 = [&](size_t at) { return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8; };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (bytes.size() < 12 || std::memcmp(&bytes[0], "RIFF", 4) ||
        std::memcmp(&bytes[8], "WAVE", 4)) {
        wav.error = "not a RIFF WAVE file: " + path;
        return wav;
    }
    bool have_format = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = u32(at + 4);
        const size_t body = at + 8;
        if (body + size > bytes.size()) {
            wav.error = "truncated chunk";
            return wav;
        }
        if (!std::memcmp(&bytes[at], "fmt ", 4) && size >= 16) {
            uint32_t format = u16(body);
            if (format == 0xFFFE && size >= 26)
                format = u16(body + 24); // the subformat's first two bytes
            wav.channels = int(u16(body + 2));
            wav.sample_rate = u32(body + 4);
            if (format != 3 || u16(body + 14) != 32 || wav.channels < 1) {
                wav.error = "not 32-bit float samples";
                return wav;
            }
            have_format = true;
        } else if (!std::memcmp(&bytes[at], "data", 4) && have_format) {
            const size_t frames = size / (4u * size_t(wav.channels));
            wav.samples.assign(size_t(wav.channels), std::vector<float>(frames));
            for (size_t f = 0; f < frames; ++f)
                for (int c = 0; c < wav.channels; ++c)
                    std::memcpy(&wav.samples[size_t(c)][f],
                                &bytes[body + 4 * (f * size_t(wav.channels) + size_t(c))], 4);
            return wav;
        }
        at = body + size + (size & 1);
    }
    wav.error = "no data chunk";
    return wav;
}

#endif
