// The recovery test in the real host (tests/pd/recover.pd):
//   check_recovery make BAD.wav      writes the input: noise with a NaN at
//                                    sample 1000 and +inf, -inf at 3000, 3001
//   check_recovery check RESULT.wav  checks the recording (input, output)
//     against the reference routine fed the same input: from each bad sample
//     to the end of its block the reference output is not finite (recorded
//     by [tabwrite~] as 0, which is how Pd's recorder stores such values);
//     every other sample, and above all every one after a bad block, is
//     finite and recorded exactly as the reference computes it.
#include "plain/bank.h"
#include "fake_host.h"
#include "sound_files.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

const size_t kFrames = 8192;
const size_t kBad[] = {1000, 3000, 3001};

std::vector<float> BadInput() {
    std::vector<float> v(kFrames);
    uint32_t seed = 12345;
    for (float &s : v) {
        seed = seed * 1664525u + 1013904223u;
        s = float(int32_t(seed)) * (0.5f / 2147483648.0f);
    }
    v[kBad[0]] = std::numeric_limits<float>::quiet_NaN();
    v[kBad[1]] = std::numeric_limits<float>::infinity();
    v[kBad[2]] = -std::numeric_limits<float>::infinity();
    return v;
}

int Make(const char *path) {
    const std::vector<float> v = BadInput();
    // A mono 32-bit float WAV.
    const uint32_t data_bytes = uint32_t(v.size() * 4);
    FILE *f = std::fopen(path, "wb");
    if (!f)
        return 1;
    auto u32 = [&](uint32_t x) { std::fwrite(&x, 4, 1, f); };
    auto u16 = [&](uint16_t x) { std::fwrite(&x, 2, 1, f); };
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + data_bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(3); // IEEE float
    u16(1);
    u32(44100);
    u32(44100 * 4);
    u16(4);
    u16(32);
    std::fwrite("data", 1, 4, f);
    u32(data_bytes);
    std::fwrite(v.data(), 4, v.size(), f);
    return std::fclose(f) == 0 ? 0 : 1;
}

bool Poisoned(size_t j) {
    for (size_t bad : kBad)
        if (j >= bad && j / 64 == bad / 64)
            return true;
    return false;
}

int Check(const char *path) {
    const FloatSound wav = ReadFloatSound(path);
    if (!wav.error.empty() || wav.channels != 2 || wav.samples[0].size() != kFrames) {
        std::fprintf(stderr, "FAIL: reading %s: %s\n", path, wav.error.c_str());
        return 1;
    }
    // tabplay~ hands marblit~ the file as written; the recorder shows it with
    // the bad samples as 0.
    const std::vector<float> input = BadInput();
    const std::vector<float> &recorded_input = wav.samples[0], &output = wav.samples[1];
    int failures = 0;
    for (size_t j = 0; j < kFrames; ++j)
        if (recorded_input[j] != host::Recorded(input[j]) && failures++ < 10)
            std::fprintf(stderr, "FAIL: input sample %zu was not played as written\n", j);

    host::Load();
    host::ForceRoutine("reference");
    std::vector<float> levels;
    for (int i = 0; i < 31; ++i)
        levels.push_back(float((i * 3) % 13 - 6));
    t_marblit *x = host::Create(host::Floats(levels));
    std::vector<t_sample> block(64);
    host::Scheduled s = host::StartDsp(x, float(wav.sample_rate), 64, block.data(), block.data());
    for (size_t start = 0; start < kFrames; start += 64) {
        std::copy(input.begin() + long(start), input.begin() + long(start) + 64, block.begin());
        host::RunBlock(s);
        for (size_t j = start; j < start + 64; ++j) {
            const float computed = block[j - start], got = output[j];
            const float expected = host::Recorded(computed);
            if (std::memcmp(&expected, &got, 4) != 0 || std::isfinite(computed) == Poisoned(j)) {
                if (failures++ < 10)
                    std::fprintf(stderr, "FAIL: sample %zu: host %g, computed %g\n", j, double(got),
                                 double(computed));
            }
        }
    }
    host::Destroy(x);
    std::printf("%s: %s\n", path,
                failures ? "FAILED" : "finite again after each bad block, all samples as expected");
    return failures ? 1 : 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::string(argv[1]) == "make")
        return Make(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "check")
        return Check(argv[2]);
    std::fprintf(stderr, "usage: check_recovery make BAD.wav | check RESULT.wav\n");
    return 2;
}
