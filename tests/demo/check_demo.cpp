// The demo's file mode, end to end: sound files of the kinds users hand it,
// and the check of what it wrote.
//
//   check_demo make DIR
//       writes DIR/list_first.wav (16-bit mono at 44100 Hz whose LIST chunk
//       comes before fmt), DIR/stereo.wav (float, 48000 Hz, a different
//       signal in each channel), DIR/mono.aiff (16-bit AIFF, 32000 Hz),
//       DIR/stereo24.wav (24-bit, 96000 Hz), DIR/short.flac (16-bit FLAC,
//       22050 Hz) and DIR/full_range.wav (float, 44100 Hz, samples across
//       the float range: full precision, tiny, subnormal, signed zeros, huge)
//   check_demo check INPUT OUTPUT L0 ... L30
//       OUTPUT must be 32-bit float at INPUT's rate with as many channels and
//       frames, each channel equal, bit for bit, to the reference routine fed
//       that channel alone with the levels (Pd records the object's output
//       through [tabwrite~], which is modelled as in the other host tests).
//   check_demo check-accurate INPUT OUTPUT L0 ... L30
//       the same with every equalizer in accurate mode (set before DSP starts)
#include "plain/bank.h"
#include "fake_host.h"

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kBlock = 64;

// A 16-bit PCM sample of a test tone: two sines and a little noise.
int16_t Tone(int j, int rate, double frequency) {
    const double t = double(j) / rate;
    const double v = 0.3 * std::sin(6.283185307179586 * frequency * t) +
                     0.1 * std::sin(6.283185307179586 * 3.7 * frequency * t) +
                     0.02 * (double((j * 7919) % 1000) / 500.0 - 1.0);
    return int16_t(std::lrint(v * 32767.0));
}

void Put32(std::string &bytes, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes += char((v >> (8 * i)) & 0xff);
}

// A WAV file as some editors write it: a LIST chunk first, then fmt and data.
bool WriteListFirstWav(const std::string &path) {
    const int rate = 44100, frames = 22050;
    std::string list = "INFO";
    list += "ISFT";
    Put32(list, 8);
    list += std::string("an edit\0", 8);
    std::string body = "WAVE";
    body += "LIST";
    Put32(body, uint32_t(list.size()));
    body += list;
    body += "fmt ";
    Put32(body, 16);
    Put32(body, 1 | 1u << 16); // PCM, one channel
    Put32(body, rate);
    Put32(body, rate * 2);
    Put32(body, 2 | 16u << 16); // block align 2, 16 bits
    body += "data";
    Put32(body, frames * 2);
    for (int j = 0; j < frames; ++j) {
        const uint16_t v = uint16_t(Tone(j, rate, 440.0));
        body += char(v & 0xff);
        body += char(v >> 8);
    }
    std::string file = "RIFF";
    Put32(file, uint32_t(body.size()));
    file += body;
    std::ofstream out(path, std::ios::binary);
    out.write(file.data(), std::streamsize(file.size()));
    return bool(out);
}

bool WriteWithSndfile(const std::string &path, int format, int rate, int channels, int frames) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE *file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    // The 16-bit tone as floats in -1..1, which every format stores exactly;
    // each channel its own frequency (so that channels cannot pass for each
    // other).
    std::vector<float> samples;
    for (int j = 0; j < frames; ++j)
        for (int c = 0; c < channels; ++c)
            samples.push_back(float(Tone(j, rate, c == 0 ? 220.0 : 1500.0 + 700.0 * (c - 1))) /
                              32768.0f);
    const bool written = sf_writef_float(file, samples.data(), frames) == frames;
    sf_close(file);
    return written;
}

// A float WAV whose samples span the float range: ordinary signal whose
// every sample carries all 24 bits of precision (which a trip through 24- or
// 32-bit integers would round), tiny values down to the subnormals, signed
// zeros and values far above full scale.
bool WriteFullRangeFloatWav(const std::string &path) {
    const int rate = 44100, frames = 8192;
    std::vector<float> samples(frames);
    uint32_t state = 12345;
    for (int j = 0; j < frames; ++j) {
        state = state * 1664525u + 1013904223u;
        const float noise = float(int32_t(state)) / 2147483648.0f; // -1..1, full precision
        switch (j % 16) {
        case 3:
            samples[size_t(j)] = noise * 1e-30f;
            break;
        case 7:
            samples[size_t(j)] = noise * 1e-40f; // subnormal
            break;
        case 11:
            samples[size_t(j)] = j % 32 == 11 ? -0.0f : 0.0f;
            break;
        case 13:
            samples[size_t(j)] = noise * 1e6f;
            break;
        default:
            samples[size_t(j)] = noise * 0.9f;
        }
    }
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE *file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    const bool written = sf_writef_float(file, samples.data(), frames) == frames;
    sf_close(file);
    return written;
}

// A text file under a sound file's name.
bool WriteText(const std::string &path, const char *text) {
    std::FILE *file = std::fopen(path.c_str(), "w");
    if (!file)
        return false;
    const bool written = std::fputs(text, file) >= 0;
    return std::fclose(file) == 0 && written;
}

int Make(const std::string &dir) {
    const bool ok =
        WriteListFirstWav(dir + "/list_first.wav") &&
        WriteWithSndfile(dir + "/stereo.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 2, 24000) &&
        WriteWithSndfile(dir + "/mono.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 32000, 1, 16000) &&
        WriteWithSndfile(dir + "/stereo24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 96000, 2, 9600) &&
        WriteWithSndfile(dir + "/short.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 22050, 1, 8000) &&
        WriteWithSndfile(dir + "/five.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 5, 8000) &&
        WriteFullRangeFloatWav(dir + "/full_range.wav") &&
        WriteWithSndfile(dir + "/empty.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 1, 0) &&
        WriteText(dir + "/not_sound.wav", "this is not a sound file\n");
    if (!ok)
        std::fprintf(stderr, "check_demo: cannot write the inputs into %s\n", dir.c_str());
    return ok ? 0 : 1;
}

// Every channel of a file as floats (libsndfile scales integer samples by
// 1/32768, as sox and Pd do), with its rate and format.
struct Sound {
    SF_INFO info{};
    std::vector<std::vector<float>> channels;
};

bool Read(const char *path, Sound &sound) {
    SNDFILE *file = sf_open(path, SFM_READ, &sound.info);
    if (!file) {
        std::fprintf(stderr, "FAIL: cannot read %s\n", path);
        return false;
    }
    const size_t n = size_t(sound.info.channels);
    std::vector<float> frames(size_t(sound.info.frames) * n);
    sf_readf_float(file, frames.data(), sound.info.frames);
    sf_close(file);
    sound.channels.assign(n, std::vector<float>(size_t(sound.info.frames)));
    for (size_t f = 0; f < size_t(sound.info.frames); ++f)
        for (size_t c = 0; c < n; ++c)
            sound.channels[c][f] = frames[f * n + c];
    return true;
}

int Check(const char *input_path, const char *output_path, const std::vector<float> &levels,
          bool accurate) {
    Sound input, output;
    if (!Read(input_path, input) || !Read(output_path, output))
        return 1;
    if ((output.info.format & SF_FORMAT_SUBMASK) != SF_FORMAT_FLOAT ||
        output.info.samplerate != input.info.samplerate ||
        output.info.channels != input.info.channels || output.info.frames != input.info.frames) {
        std::fprintf(stderr, "FAIL: %s is not float at %d Hz with %d channels of %lld frames\n",
                     output_path, input.info.samplerate, input.info.channels,
                     static_cast<long long>(input.info.frames));
        return 1;
    }
    host::Load();
    host::ForceRoutine("reference");
    int mismatches = 0;
    for (size_t c = 0; c < input.channels.size(); ++c) {
        t_marblit *x = host::Create(host::Floats(levels));
        if (accurate)
            host::Send(x, "accurate", {host::Float(1)});
        std::vector<t_sample> in(kBlock), out(kBlock);
        const host::Scheduled s =
            host::StartDsp(x, float(input.info.samplerate), kBlock, in.data(), out.data());
        const std::vector<float> &source = input.channels[c];
        for (size_t start = 0; start < source.size(); start += kBlock) {
            for (size_t j = 0; j < size_t(kBlock); ++j)
                in[j] = start + j < source.size() ? source[start + j] : 0.0f;
            host::RunBlock(s);
            for (size_t j = 0; j < size_t(kBlock) && start + j < source.size(); ++j) {
                const float expected = float(host::Recorded(out[j]));
                const float got = output.channels[c][start + j];
                if (std::memcmp(&expected, &got, sizeof got) != 0 && mismatches++ < 10)
                    std::fprintf(stderr, "channel %zu sample %zu: %.9g, expected %.9g\n", c,
                                 start + j, double(got), double(expected));
            }
        }
        host::Destroy(x);
    }
    if (mismatches) {
        std::fprintf(stderr, "FAIL: %d samples of %s differ\n", mismatches, output_path);
        return 1;
    }
    std::printf("%s: %d channels at %d Hz, each equal to its own equalizer\n", output_path,
                input.info.channels, input.info.samplerate);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::strcmp(argv[1], "make") == 0)
        return Make(argv[2]);
    const bool accurate = argc > 1 && std::strcmp(argv[1], "check-accurate") == 0;
    if (argc == 4 + kBandCount && (accurate || std::strcmp(argv[1], "check") == 0)) {
        std::vector<float> levels;
        for (int i = 0; i < kBandCount; ++i)
            levels.push_back(std::strtof(argv[4 + i], nullptr));
        return Check(argv[2], argv[3], levels, accurate);
    }
    std::fprintf(stderr, "usage: check_demo make DIR\n"
                         "       check_demo check|check-accurate INPUT OUTPUT L0 ... L30\n");
    return 2;
}
