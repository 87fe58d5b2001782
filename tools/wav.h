// Reads the float sound files the tests and the demo get from Pd (and any
// other file libsndfile reads) into one float vector per channel. The
// recordings are checked bit for bit, so a file whose samples are not 32-bit
// floats is refused rather than converted.
#ifndef MARBLIT_TOOLS_WAV_H
#define MARBLIT_TOOLS_WAV_H

#include <sndfile.h>

#include <cstdint>
#include <string>
#include <vector>

struct FloatWav {
    int channels = 0;
    uint32_t sample_rate = 0;
    std::vector<std::vector<float>> samples; // [channel][frame]
    std::string error;                       // empty when read
};

inline FloatWav ReadFloatWav(const std::string &path, bool floats_only = true) {
    FloatWav wav;
    SF_INFO info{};
    SNDFILE *file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        wav.error = "cannot read " + path + ": " + sf_strerror(nullptr);
        return wav;
    }
    if (floats_only && (info.format & SF_FORMAT_SUBMASK) != SF_FORMAT_FLOAT) {
        sf_close(file);
        wav.error = "not 32-bit float samples: " + path;
        return wav;
    }
    std::vector<float> frames(size_t(info.frames) * size_t(info.channels));
    const sf_count_t read = sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    wav.channels = info.channels;
    wav.sample_rate = uint32_t(info.samplerate);
    wav.samples.assign(size_t(info.channels), std::vector<float>(size_t(read)));
    for (size_t f = 0; f < size_t(read); ++f)
        for (size_t c = 0; c < size_t(info.channels); ++c)
            wav.samples[c][f] = frames[f * size_t(info.channels) + c];
    return wav;
}

#endif
