// The input file every platform test feeds its host, and the check of what
// the host recorded from platform.pd (and, for one channel, what the same
// object in accurate mode gave: the fitted coefficients' bits show in every
// sample):
//
//   check_platform make INPUT.wav [CHANNELS]
//   check_platform check RESULT.wav INPUT.wav CONSOLE.log
//
// The check: the console shows the announcement once and the one refused
// message; the recording holds the input the object got, channel by
// channel, then its output; that input is input.wav itself; every output
// sample of channel c equals the reference routine's, in the host's sample
// type (this program is built for the same sample size as the module under
// test), of a one-channel object with the same arguments and messages fed
// channel c alone, block by block: glides from the first block on and a
// change in the middle of them, so the glide's gains show in every sample.
// Since every host reads the same file, each host that passes gives the same
// bits as every other. With one channel the recording ends with the Leq
// readings of a marblit-rta~ fed the same input from the DSP start until
// the patch's [delay 1500], which must be the analyzer's own bits after
// that many blocks (a block more or less: the delay need not fall on a
// block boundary).
#include "block.h"
#include "checker.h"
#include "fake_host.h"
#include "plain/bank.h"

#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 8192;
constexpr int kBlock = 64;
constexpr int kSecondChange = 2432; // samples: 38 blocks, the patch's [delay 2432 1 samp]
const std::vector<float> kCurve = {6, 6, 6, 3,  0,  -3, -6,  -9,  -12, -12, -9, -6, -3, 0, 3,  6,
                                   6, 3, 0, -3, -6, -9, -12, -12, -9,  -6,  -3, 0,  3,  6, -24};

using check::Fail;

// Every frame of every channel of a sound file, as doubles (exact for float
// and double files), or empty with a message.
std::vector<std::vector<double>> Read(const char *path, int &rate) {
    SF_INFO info{};
    SNDFILE *file = sf_open(path, SFM_READ, &info);
    if (!file) {
        Fail(std::string("cannot read ") + path + ": " + sf_strerror(nullptr));
        return {};
    }
    std::vector<double> frames(size_t(info.frames) * size_t(info.channels));
    sf_command(file, SFC_SET_NORM_DOUBLE, nullptr, SF_FALSE);
    sf_readf_double(file, frames.data(), info.frames);
    sf_close(file);
    rate = info.samplerate;
    std::vector<std::vector<double>> channels(size_t(info.channels));
    for (size_t c = 0; c < channels.size(); ++c)
        for (sf_count_t f = 0; f < info.frames; ++f)
            channels[c].push_back(frames[size_t(f) * channels.size() + c]);
    return channels;
}

// Noise and a sweep at about -10 dBFS in each channel, another signal in
// every channel, the same numbers on every machine (a fixed generator and
// float arithmetic only).
int Make(const char *path, int channels) {
    std::vector<float> samples(size_t(kFrames) * size_t(channels));
    for (int c = 0; c < channels; ++c) {
        std::mt19937 generator(12 + unsigned(c));
        float phase = 0;
        for (int j = 0; j < kFrames; ++j) {
            const float noise = float(int(generator() % 2001) - 1000) / 4000.0f;
            phase += float(j) / float(kFrames) * 0.5f * float(c + 1);
            phase -= phase > 3.0f ? 6.0f : 0.0f;
            samples[size_t(j * channels + c)] =
                noise + 0.2f * (phase > 0 ? 1.0f - phase / 3.0f : 1.0f + phase / 3.0f);
        }
    }
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE *file = sf_open(path, SFM_WRITE, &info);
    if (!file || sf_writef_float(file, samples.data(), kFrames) != kFrames) {
        std::fprintf(stderr, "cannot write %s\n", path);
        return 1;
    }
    sf_close(file);
    return 0;
}

void CheckConsole(const char *path) {
    std::ifstream log(path);
    int announced = 0, refused = 0, errors = 0;
    for (std::string line; std::getline(log, line);) {
        announced += line.find("marblit~: 31 band 1/3 octave equalizer - v1.0 - Dorvanek") !=
                     std::string::npos;
        refused += line.find("error: marblit~: invalid message") != std::string::npos;
        errors += line.find("error") != std::string::npos ||
                  line.find("couldn't create") != std::string::npos;
    }
    if (announced != 1)
        Fail("the announcement appears " + std::to_string(announced) + " times, not once");
    if (refused != 1 || errors != 1)
        Fail("the console shows the one refused message and no other error");
}

// How many samples of a recorded output differ from the reference routine's,
// with the object's messages (and the second change at sample `change`), fed
// what the host fed it; its energy into `energy`. With `report` (a channel
// number), the first few differences are printed.
int Mismatches(const std::vector<double> &fed, const std::vector<double> &output, int rate,
               bool accurate_mode, int change, double &energy, int report = -1) {
    t_marblit *x = host::Create(host::Floats(kCurve));
    host::Send(x, "list", host::Floats({17, -12}));
    host::Send(x, "list", host::Floats({3, 6}));
    if (accurate_mode)
        host::Send(x, "accurate", host::Floats({1}));
    else
        host::Send(x, "list", host::Floats({1, 2, 3}));
    std::vector<t_sample> in(kBlock), out(kBlock);
    const host::Scheduled s = host::StartDsp(x, float(rate), kBlock, in.data(), out.data());
    // Glides from the first block on (the messages come right after the DSP
    // start), and a second change in the middle of them.
    host::Send(x, "glide", host::Floats({accurate_mode ? 80.0f : 60.0f}));
    if (accurate_mode) {
        host::Send(x, "list", host::Floats({17, 0}));
        host::Send(x, "list", host::Floats({3, -6}));
    } else {
        host::Send(x, "list", host::Floats({1, -20}));
    }
    int mismatches = 0;
    energy = 0;
    for (int start = 0; start < kFrames; start += kBlock) {
        if (start == change && accurate_mode) {
            host::Send(x, "reset", {});
        } else if (start == change) {
            host::Send(x, "list", host::Floats({1, 2}));
            host::Send(x, "list", host::Floats({20, -9}));
        }
        for (int j = 0; j < kBlock; ++j)
            in[size_t(j)] = t_sample(fed[size_t(start + j)]);
        host::RunBlock(s);
        for (int j = 0; j < kBlock; ++j) {
            const t_sample got = t_sample(output[size_t(start + j)]);
            const t_sample expected = host::Recorded(out[size_t(j)]);
            energy += double(got) * double(got);
            if (std::memcmp(&got, &expected, sizeof got) != 0 && mismatches++ < 10 && report >= 0)
                std::fprintf(stderr, "channel %d sample %d: host %.17g, expected %.17g\n", report,
                             start + j, double(got), double(expected));
        }
    }
    host::Destroy(x);
    return mismatches;
}

// Whether the analyzer's recorded readings are those of marblit-rta~ in Leq
// mode fed `fed` (then silence) for the blocks up to 1.5 s, give or take two.
bool AnalyzerReadings(const std::vector<double> &fed, const std::vector<double> &recorded,
                      int rate) {
    marblit_rta_design d{};
    marblit_rta_design_for(float(rate), d);
    marblit_rta_channel channel{};
    std::vector<double> work(size_t(marblit_rta_work_length(kBlock)));
    double samples[kRtaStageLimit + 1] = {};
    double decay[kRtaLanes];
    for (int lane = 0; lane < kRtaLanes; ++lane)
        decay[lane] = marblit_rta_decay(0.0, d.lane_rate[lane]);
    const long blocks = long(1.5 * rate) / kBlock;
    std::vector<t_sample> in(kBlock);
    int rows = 0; // the reference, the table's first row
    for (long b = 0; b <= blocks + 2; ++b) {
        for (int j = 0; j < kBlock; ++j) {
            const size_t at = size_t(b) * kBlock + size_t(j);
            in[size_t(j)] = at < fed.size() ? t_sample(fed[at]) : t_sample(0);
        }
        int counts[kRtaStageLimit + 1] = {};
        marblit_rta_block(d, *marblit_rta_routines(rows), decay, channel, in.data(), kBlock,
                          work.data(), counts);
        for (int k = 0; k <= d.stages; ++k)
            samples[k] = samples[k] + double(counts[k]);
        if (b + 1 < blocks - 2)
            continue;
        bool same = true;
        for (int i = 0; i < kRtaBands && same; ++i) {
            t_float level = t_float(kRtaFloor);
            if (i < d.sounding) {
                const int lane = d.lane[i];
                const int k = d.lane_stage[lane];
                level = t_float(marblit_rta_level(marblit_rta_mean_square(
                    d, lane, channel.power[lane], 1, true, 1.0, samples[k])));
            }
            const t_float got = t_float(recorded[size_t(i)]);
            same = std::memcmp(&got, &level, sizeof got) == 0;
        }
        if (same)
            return true;
    }
    return false;
}

int Check(const char *result_path, const char *input_path, const char *console_path) {
    CheckConsole(console_path);
    int rate = 0, input_rate = 0;
    const std::vector<std::vector<double>> result = Read(result_path, rate);
    const std::vector<std::vector<double>> input = Read(input_path, input_rate);
    const size_t channels = input.size();
    // One channel: also the accurate-mode object's output, after the plain
    // one's, and the analyzer's readings.
    const size_t accurate = channels == 1 ? 1 : 0, analyzer = accurate;
    if (channels < 1 || result.size() != 2 * channels + accurate + analyzer ||
        result[0].size() != size_t(kFrames)) {
        Fail("the recording holds the input and the output of " + std::to_string(channels) +
             " channels, " + std::to_string(kFrames) + " frames each");
        return 1;
    }
    host::Load();
    host::ForceRoutine("reference");
    for (size_t c = 0; c < channels + accurate; ++c) {
        const bool accurate_mode = c == channels;
        const std::vector<double> &fed = result[accurate_mode ? 0 : c];
        const std::vector<double> &output = result[channels + c];
        if (fed != input[accurate_mode ? 0 : c])
            Fail("channel " + std::to_string(c) + " was fed exactly that channel of input.wav");
        // The [delay] of the second change is exact at every rate whose
        // sample period is a whole number of Pd's time units; at others
        // (40963 Hz) it may fire a block early or late.
        int mismatches = -1;
        double energy = 0;
        for (int change : {kSecondChange, kSecondChange - kBlock, kSecondChange + kBlock}) {
            mismatches = Mismatches(fed, output, rate, accurate_mode, change, energy);
            if (!mismatches)
                break;
        }
        if (mismatches) {
            Mismatches(fed, output, rate, accurate_mode, kSecondChange, energy, int(c));
            Fail(std::to_string(mismatches) + " output samples of channel " + std::to_string(c) +
                 " differ from the reference's bits");
        }
        if (!(energy > 1.0))
            Fail("the output of channel " + std::to_string(c) + " carries sound");
    }
    if (analyzer && !AnalyzerReadings(result[0], result.back(), rate))
        Fail("the analyzer's readings differ from its own bits after that input");
    host::TakeConsole();
    std::printf("%s: %zu channel(s) of %d frames at %d Hz%s, %d-bit samples, %s\n", result_path,
                channels, kFrames, rate,
                accurate ? ", the accurate mode's output and the analyzer's readings" : "",
                int(sizeof(t_sample) * 8), check::Failures() ? "FAILED" : "every sample equal");
    return check::Status();
}

} // namespace

int main(int argc, char **argv) {
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "make") == 0)
        return Make(argv[2], argc == 4 ? std::atoi(argv[3]) : 1);
    if (argc == 5 && std::strcmp(argv[1], "check") == 0)
        return Check(argv[2], argv[3], argv[4]);
    std::fprintf(stderr, "usage: check_platform make INPUT.wav [CHANNELS]\n"
                         "       check_platform check RESULT.wav INPUT.wav CONSOLE.log\n");
    return 2;
}
