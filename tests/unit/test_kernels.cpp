// Every vector block routine against the reference routine, bit for bit: the
// outputs of every block and the filter state after it, over random input,
// gains, block lengths and every standard sample rate, in place and not.
#include "accurate/accurate.h"
#include "plain/bank.h"
#include "fake_host.h"
#include "routine_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

const float kStandardRates[] = {8000,  11025, 16000, 22050, 24000,  32000,
                                44100, 48000, 88200, 96000, 176400, 192000};
// The lengths the routines treat differently, each side of every boundary:
// an odd last sample (paired with zeros in the scratch), the 16-sample
// routine, partial and whole chunks of 32, several chunks.
const int kBlockLengths[] = {1, 2, 3, 7, 8, 13, 16, 17, 63, 64, 65, 1024};

bool SameBits(const void *a, const void *b, size_t bytes) {
    return !std::memcmp(a, b, bytes);
}

// Bit for bit, except that any NaN matches any NaN: which of two NaN operands
// an operation passes on is left open by IEEE 754, and compilers may swap the
// operands of a commutative operation, so a NaN's sign and payload are not
// part of the result. Every other value, signed zeros included, must match.
bool SameSamples(const std::vector<t_sample> &a, const std::vector<t_sample> &b) {
    for (size_t j = 0; j < a.size(); ++j)
        if (!(std::isnan(a[j]) && std::isnan(b[j])) && !SameBits(&a[j], &b[j], sizeof(t_sample)))
            return false;
    return a.size() == b.size();
}

constexpr bool kDoubleSamples = sizeof(t_sample) == sizeof(double);

// Noise in the host's sample type with the awkward values mixed in: signed
// zeros, subnormal and huge samples, now and then a NaN or an infinity, and
// with double samples tiny values whose products with b0 underflow.
std::vector<t_sample> AwkwardInput(size_t length, std::mt19937 &generator, bool non_finite) {
    std::uniform_real_distribution<t_sample> uniform(-1.0, 1.0);
    std::uniform_int_distribution<int> pick(0, 999);
    const t_sample subnormal = kDoubleSamples ? t_sample(1e-310) : t_sample(1e-40f);
    std::vector<t_sample> v(length);
    for (t_sample &s : v) {
        const int p = pick(generator);
        if (p < 5)
            s = -t_sample(0);
        else if (p < 8)
            s = subnormal * uniform(generator);
        else if (p < 10)
            s = t_sample(3e30f) * uniform(generator);
        else if (non_finite && p == 10)
            s = std::numeric_limits<t_sample>::quiet_NaN();
        else if (non_finite && p == 11)
            s = -std::numeric_limits<t_sample>::infinity();
        else if (kDoubleSamples && p < 16)
            s = t_sample(p < 14 ? 1e-303 : 1e-185) * uniform(generator);
        else
            s = uniform(generator);
    }
    // Long stretches of silence let the state decay toward the flush limit.
    // Within it, now and then the negative value closest to zero: after
    // silence, b0 times it is the only term, and it rounds to -0.
    for (size_t j = length / 2; j < length * 3 / 4; ++j)
        v[j] = j % 61 == 60 ? -std::numeric_limits<t_sample>::denorm_min() : 0;
    return v;
}

std::vector<float> RandomLevels(std::mt19937 &generator) {
    std::uniform_real_distribution<float> level(-40.0f, 24.0f);
    std::uniform_int_distribution<int> pick(0, 9);
    std::vector<float> levels(kBandCount);
    for (float &l : levels) {
        const int p = pick(generator);
        l = p == 0 ? -INFINITY : p == 1 ? 0.0f : level(generator);
    }
    return levels;
}

class Kernels : public ::testing::TestWithParam<const marblit_routine *> {
  protected:
    void SetUp() override {
        host::Load();
        if (!marblit_runs_here(*GetParam()))
            GTEST_SKIP() << "this processor cannot run the path";
    }
    void TearDown() override { host::ForceRoutine(nullptr); }

    // Runs the same input through a reference instance and one on the path
    // under test; every block's output and the state after it must match.
    void Compare(float rate, int n, bool in_place, const std::vector<t_sample> &input,
                 const std::vector<float> &levels, const std::string &what) {
        t_marblit *reference = host::Create(host::Floats(levels));
        t_marblit *vector = host::Create(host::Floats(levels));
        const size_t length = static_cast<size_t>(n);
        std::vector<t_sample> in(length), expected(length), got(length);
        host::ForceRoutine("reference");
        host::Scheduled r = host::StartDsp(reference, rate, n, in.data(), expected.data());
        host::ForceRoutine(GetParam()->name);
        t_sample *vector_in = in_place ? got.data() : in.data();
        host::Scheduled v = host::StartDsp(vector, rate, n, vector_in, got.data());
        for (size_t start = 0; start + size_t(n) <= input.size(); start += size_t(n)) {
            std::copy(input.begin() + long(start), input.begin() + long(start) + n, in.begin());
            if (in_place)
                std::copy(in.begin(), in.end(), got.begin());
            host::RunBlock(r);
            host::RunBlock(v);
            ASSERT_TRUE(SameSamples(expected, got)) << what << ": block at sample " << start;
            for (double *t_marblit::*state :
                 {&t_marblit::x1, &t_marblit::x2, &t_marblit::y1, &t_marblit::y2})
                ASSERT_TRUE(
                    SameBits(reference->*state, vector->*state, sizeof(double) * kBandCount))
                    << what << ": state after the block at sample " << start;
        }
        host::Destroy(reference);
        host::Destroy(vector);
    }
};

TEST_P(Kernels, BitIdenticalToTheReference) {
    std::mt19937 generator(31);
    for (float rate : kStandardRates) {
        for (int n : kBlockLengths) {
            const bool in_place = (n % 2) == 1;
            const std::vector<t_sample> input =
                AwkwardInput(size_t(n) * (n < 64 ? 400 : 12), generator, n != 64);
            const std::string what = "rate " + std::to_string(int(rate)) + ", block " +
                                     std::to_string(n) + (in_place ? ", in place" : "");
            Compare(rate, n, in_place, input, RandomLevels(generator), what);
            if (HasFatalFailure())
                return;
        }
    }
}

TEST_P(Kernels, BitIdenticalWithEveryGainInPlaceAndNot) {
    std::mt19937 generator(32);
    const std::vector<t_sample> input = AwkwardInput(4096, generator, false);
    const std::vector<std::vector<float>> settings = {
        std::vector<float>(kBandCount, 0.0f),      // flat
        std::vector<float>(kBandCount, -INFINITY), // silent
        std::vector<float>(kBandCount, 60.0f),     // very loud
        RandomLevels(generator),
    };
    for (const std::vector<float> &levels : settings) {
        Compare(48000, 64, false, input, levels, "48000 Hz");
        Compare(48000, 64, true, input, levels, "48000 Hz in place");
        if (HasFatalFailure())
            return;
    }
}

// Where some bands are silent (at 22050 Hz, bands 28 to 30), b1 x1 cannot be
// left out: a silent band's output is a zero whose sign depends on it, and
// that sign reaches the output when the running sum is -0. Tiny inputs of
// alternating sign into a faint band 27 make such sums (its weighted output
// rounds to -0 in float) just before the silent bands are added.
TEST_P(Kernels, SignsOfZeroMatchWhereBandsAreSilent) {
    std::vector<float> levels(kBandCount, -INFINITY);
    levels[27] = -400.0f;
    levels[28] = levels[29] = levels[30] = 0.0f;
    for (float sign : {1.0f, -1.0f}) {
        for (float scale : {1e-30f, 1e-20f}) {
            std::vector<t_sample> input(256);
            for (size_t j = 0; j < input.size(); ++j)
                input[j] = (j % 2 ? scale : -scale) * sign * (1.0f + float(j % 7) / 8.0f);
            Compare(22050, 64, false, input, levels, "22050 Hz, tiny alternating input");
            if (HasFatalFailure())
                return;
        }
    }
}

// The input scan that keeps b1 x1 in a block with a -0 (or tiny negative)
// sample is needed for the outputs, not only for the state. Late in a decay
// the lower bands still ring far below the float range while the highest
// have been flushed to zero: the running sum of the ringing bands is then a
// -0 (each weighted output is a tiny negative), and a silent-state band
// above a quarter of the sample rate (a1 > 0) adds +0 with b1 x1 but -0
// without it, so the output's sign of zero hangs on the addition.
TEST_P(Kernels, NegativeZeroIntoDecayedHighBandsKeepsTheOutputsSign) {
    const float rate = 48000;
    for (int n : {1, 16, 64}) {
        t_marblit *reference = host::Create();
        t_marblit *vector = host::Create();
        const size_t length = size_t(n);
        std::vector<t_sample> in(length, -t_sample(0)), expected(length), got(length);
        host::ForceRoutine("reference");
        host::Scheduled r = host::StartDsp(reference, rate, n, in.data(), expected.data());
        host::ForceRoutine(GetParam()->name);
        host::Scheduled v = host::StartDsp(vector, rate, n, in.data(), got.data());
        for (t_marblit *x : {reference, vector}) {
            ASSERT_LT(x->a1[27], 0.0); // below a quarter of the rate: its tail sums to -0
            ASSERT_GT(x->a1[28], 0.0); // above it
            for (int i = 0; i < kBandCount; ++i) {
                x->x1[i] = x->x2[i] = x->y2[i] = 0.0;
                x->y1[i] = i <= 27 ? -1e-100 : 0.0;
            }
        }
        host::RunBlock(r);
        host::RunBlock(v);
        // With double samples the sum is not rounded and never comes to -0:
        // there the fixture has no such point, and only the comparison runs.
        if (!kDoubleSamples) {
            EXPECT_TRUE(expected[0] == 0 && !std::signbit(expected[0]))
                << "+0, the fixture's point";
        }
        EXPECT_TRUE(SameSamples(expected, got)) << "block " << n;
        host::Destroy(reference);
        host::Destroy(vector);
    }
}

// A bank whose input history differs across bands cannot come from the
// object itself; the vector routines then hand the block to the reference.
TEST_P(Kernels, UnevenInputHistoryFallsBackToTheReference) {
    std::mt19937 generator(33);
    const std::vector<t_sample> input = AwkwardInput(64, generator, false);
    t_marblit *reference = host::Create();
    t_marblit *vector = host::Create();
    for (t_marblit *x : {reference, vector})
        for (int i = 0; i < kBandCount; ++i)
            x->x1[i] = 0.01 * i;
    std::vector<t_sample> expected(input), got(input);
    host::ForceRoutine("reference");
    host::RunBlock(host::StartDsp(reference, 44100, 64, expected.data(), expected.data()));
    host::ForceRoutine(GetParam()->name);
    host::RunBlock(host::StartDsp(vector, 44100, 64, got.data(), got.data()));
    EXPECT_TRUE(SameSamples(expected, got));
    host::Destroy(reference);
    host::Destroy(vector);
}

// Accurate mode's routines, at rest and during coefficient glides that end
// inside blocks, against the reference: every block's output and the
// resonators' state after it, in place and not.
TEST_P(Kernels, AccurateBitIdenticalToTheReference) {
    std::mt19937 generator(34);
    for (float rate : {8000.0f, 96000.0f}) {
        for (int n : {1, 31, 65}) {
            const bool in_place = (n % 2) == 1;
            const size_t length = size_t(n);
            const std::vector<t_sample> input = AwkwardInput(1024, generator, n != 64);
            const std::vector<float> first = RandomLevels(generator);
            t_marblit *reference = host::Create(host::Floats(first));
            t_marblit *vector = host::Create(host::Floats(first));
            std::vector<t_sample> in(length), expected(length), got(length);
            host::ForceRoutine("reference");
            const host::Scheduled r =
                host::StartDsp(reference, rate, n, in.data(), expected.data());
            host::ForceRoutine(GetParam()->name);
            const host::Scheduled v =
                host::StartDsp(vector, rate, n, in_place ? got.data() : in.data(), got.data());
            for (t_marblit *x : {reference, vector}) {
                host::Send(x, "glide", host::Floats({1}));
                host::Send(x, "accurate", host::Floats({1}));
            }
            for (size_t start = 0; start + length <= input.size(); start += length) {
                if (start / 512 !=
                    (start + length) /
                        512) { // at sample 512: a glide of 1 ms, ending inside a later block
                    const std::vector<float> levels = RandomLevels(generator);
                    for (t_marblit *x : {reference, vector})
                        host::Send(x, "list", host::Floats(levels));
                }
                std::copy(input.begin() + long(start), input.begin() + long(start + length),
                          in.begin());
                if (in_place)
                    got = in;
                host::RunBlock(r);
                host::RunBlock(v);
                const std::string what = "rate " + std::to_string(int(rate)) + ", block " +
                                         std::to_string(n) + " at sample " + std::to_string(start);
                ASSERT_TRUE(SameSamples(expected, got)) << what;
                ASSERT_TRUE(SameBits(reference->accurate_state, vector->accurate_state,
                                     sizeof(double) * kResonatorStates * kResonatorLanes))
                    << what;
            }
            host::Destroy(reference);
            host::Destroy(vector);
        }
    }
}

// The refit's solve against the reference's, coefficient by coefficient:
// the block output is rounded to the sample type, so a last-bit difference
// in a coefficient may not show in it.
TEST_P(Kernels, FitBitIdenticalToTheReference) {
    std::mt19937 generator(35);
    std::vector<t_sample> in(64), out(64);
    for (float rate : {8000.0f, 44100.0f, 96000.0f}) {
        t_marblit *x = host::Create(host::Floats(RandomLevels(generator)));
        host::StartDsp(x, rate, 64, in.data(), out.data());
        host::Send(x, "accurate", host::Floats({1}));
        host::RunClocks();
        marblit_basis &basis = *x->accurate->basis;
        // Odd settings within +-12 dB (the solve alone), even ones with
        // levels 40 dB down and silent bands (the solve refined).
        std::uniform_real_distribution<float> within(-12.0f, 12.0f);
        for (int setting = 0; setting < 8; ++setting) {
            std::vector<float> levels = RandomLevels(generator);
            if (setting % 2)
                for (float &l : levels)
                    l = within(generator);
            marblit_coefficients expected, got;
            marblit_fit_scratch &scratch = *x->accurate->workspace;
            marblit_accurate_fit(basis, scratch, levels.data(), marblit_fit_solve_reference,
                                 expected);
            marblit_accurate_fit(basis, scratch, levels.data(), GetParam()->fit, got);
            ASSERT_TRUE(SameBits(&expected, &got, sizeof expected))
                << "rate " << rate << ", setting " << setting;
        }
        host::Destroy(x);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, Kernels, ::testing::ValuesIn(Routines(false)), RoutineName);
// A build for a processor with no vector routine (32-bit ARM) has no rows to
// compare.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Kernels);

TEST(Dispatch, TheBestRoutineIsTheWidestThisProcessorRuns) {
    const marblit_routine &best = marblit_best_routine();
    EXPECT_TRUE(marblit_runs_here(best));
    EXPECT_TRUE(marblit_runs_here(*marblit_routine_named("reference")));
    std::string expected = "reference";
#if MARBLIT_ROUTINE_SSE2
    EXPECT_TRUE(marblit_runs_here(*marblit_routine_named("sse2")));
    expected = "sse2";
#endif
#if MARBLIT_ROUTINE_AVX2
    if (__builtin_cpu_supports("avx2"))
        expected = "avx2";
#endif
#if MARBLIT_ROUTINE_NEON
    expected = "neon";
#endif
    EXPECT_EQ(best.name, expected);
    EXPECT_EQ(marblit_routine_named("no such routine"), nullptr);
}

} // namespace
