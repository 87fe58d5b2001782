// Sound files through libsndfile, for the demo's tools and the tests'
// checkers: an owner that closes a file on every path, and a reader of any
// file libsndfile reads into one float vector per channel. Pd's recordings
// are checked bit for bit, so by default a file whose samples are not 32-bit
// floats is refused rather than converted.
#ifndef MARBLIT_COMMON_SOUND_FILES_H
#define MARBLIT_COMMON_SOUND_FILES_H

#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// An open sound file, closed when the owner goes.
struct SoundFileCloser {
    void operator()(SNDFILE *file) const { sf_close(file); }
};
using SoundFile = std::unique_ptr<SNDFILE, SoundFileCloser>;

inline SoundFile OpenSoundFile(const std::string &path, int mode, SF_INFO &info) {
    return SoundFile(sf_open(path.c_str(), mode, &info));
}

struct FloatSound {
    int channels = 0;
    uint32_t sample_rate = 0;
    std::vector<std::vector<float>> samples; // [channel][frame]
    std::string error;                       // empty when read
};

inline FloatSound ReadFloatSound(const std::string &path, bool floats_only = true) {
    FloatSound sound;
    SF_INFO info{};
    const SoundFile file = OpenSoundFile(path, SFM_READ, info);
    if (!file) {
        sound.error = "cannot read " + path + ": " + sf_strerror(nullptr);
        return sound;
    }
    if (floats_only && (info.format & SF_FORMAT_SUBMASK) != SF_FORMAT_FLOAT) {
        sound.error = "not 32-bit float samples: " + path;
        return sound;
    }
    std::vector<float> frames(size_t(info.frames) * size_t(info.channels));
    const sf_count_t read = sf_readf_float(file.get(), frames.data(), info.frames);
    sound.channels = info.channels;
    sound.sample_rate = uint32_t(info.samplerate);
    sound.samples.assign(size_t(info.channels), std::vector<float>(size_t(read)));
    for (size_t f = 0; f < size_t(read); ++f)
        for (size_t c = 0; c < size_t(info.channels); ++c)
            sound.samples[c][f] = frames[f * size_t(info.channels) + c];
    return sound;
}

#endif
