// The analyzer's block routines: every vector routine against the reference,
// bit for bit (each band's state and power after every block, over noise and
// tones, every standard rate, odd and long blocks, Fast and Leq); a NaN
// input spoils one block; the level's floor.
#include "block.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Drives the analyzer's block routines and checks the state they leave behind. A Channel holds the
// design for one rate, the running filter state, the scratch buffer and two sets of decays, and
// Block pushes one vector of samples through a chosen routine, carrying the state into the next
// call. The parameterized test feeds the same input to two channels, one through the reference and
// one through a vector row, and SameState compares them after each block. The later tests run the
// routine chosen for this processor, or call the level and design functions directly.
const float kRates[] = {8000, 22050, 44100, 48000, 96000, 192000};
const int kLengths[] = {1, 3, 7, 64, 100, 1024};

// Row 0 is the reference, so the list starts at 1 and the reference is not compared with itself.
// The pointers lead into the table itself and must stay valid until the tests run. With one row
// the list is empty.
std::vector<const marblit_rta_routine *> VectorRows() {
    int count = 0;
    const marblit_rta_routine *rows = marblit_rta_routines(count);
    std::vector<const marblit_rta_routine *> out;
    for (int r = 1; r < count; ++r)
        out.push_back(&rows[r]);
    return out;
}

// One channel, run through blocks of n samples by a routine.
struct Channel {
    marblit_rta_design d{};
    // Value-initialised so that two channels start from identical state; SameState compares raw
    // bytes, and leftovers in memory would look like a mismatch.
    marblit_rta_channel ch{};
    std::vector<double> work;
    double fast[kRtaLanes] = {}, leq[kRtaLanes] = {};
    // The scratch is sized for n samples, so Block must not be given a longer vector. The design
    // comes first because the decays are derived from its lane rates.
    Channel(float rate, int n) : work(size_t(marblit_rta_work_length(n))) {
        marblit_rta_design_for(rate, d);
        for (int lane = 0; lane < kRtaLanes; ++lane) {
            fast[lane] = marblit_rta_decay(0.125, d.lane_rate[lane]);
            leq[lane] = marblit_rta_decay(0.0, d.lane_rate[lane]);
        }
    }
    // Passing sum selects the Leq decays instead of the Fast ones. Results stay in ch; counts is
    // dropped after the call.
    void Block(const marblit_rta_routine &r, bool sum, const std::vector<t_sample> &in) {
        int counts[kRtaStageLimit + 1];
        marblit_rta_block(d, r, sum ? leq : fast, ch, in.data(), int(in.size()), work.data(),
                          counts);
    }
};

// The state that matters: every analysed band's sections and power, and
// every decimation's history and phase.
bool SameState(const Channel &a, const Channel &b) {
    // Lanes that no sounding band uses may differ without failing the comparison. Comparing bytes
    // tells -0 from 0 and accepts NaNs with equal bits, which == would not.
    for (int i = 0; i < a.d.sounding; ++i) {
        const int lane = a.d.lane[i];
        for (int s = 0; s < kRtaSections; ++s)
            if (std::memcmp(&a.ch.w1[s][lane], &b.ch.w1[s][lane], sizeof(double)) ||
                std::memcmp(&a.ch.w2[s][lane], &b.ch.w2[s][lane], sizeof(double)))
                return false;
        if (std::memcmp(&a.ch.power[lane], &b.ch.power[lane], sizeof(double)))
            return false;
    }
    return !std::memcmp(a.ch.history, b.ch.history, sizeof a.ch.history) &&
           !std::memcmp(a.ch.phase, b.ch.phase, sizeof a.ch.phase);
}

class AnalyzerRoutine : public ::testing::TestWithParam<const marblit_rta_routine *> {};

TEST_P(AnalyzerRoutine, BitIdenticalToTheReference) {
    // Checked before the first call, since running instructions the processor lacks would kill the
    // whole test program.
    if (!GetParam()->runs_here())
        GTEST_SKIP() << "this processor cannot run the routine";
    const marblit_rta_routine &reference = *marblit_rta_routine_named("reference");
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (float rate : kRates)
        for (int n : kLengths)
            for (bool leq : {false, true}) {
                Channel a(rate, n), b(rate, n);
                std::vector<t_sample> in(static_cast<size_t>(n));
                // At least 4096 samples at each length: 4099 blocks of 1, 43 blocks of 100 (4300
                // samples), 7 blocks of 1024 (7168 samples).
                for (int block = 0; block < 4096 / n + 3; ++block) {
                    for (int j = 0; j < n; ++j) {
                        // Time counts from the start of the run, so the sine continues across
                        // block borders without a jump.
                        const double t = double(block * n + j) / double(rate);
                        in[size_t(j)] = t_sample(noise(random) * 0.1f) +
                                        t_sample(0.5 * std::sin(6.283185307179586 * 997.0 * t));
                    }
                    a.Block(reference, leq, in);
                    b.Block(*GetParam(), leq, in);
                    // Stops at the first mismatch, because the state carries over and later blocks
                    // would inherit the difference.
                    ASSERT_TRUE(SameState(a, b))
                        << "at " << rate << " Hz, blocks of " << n << (leq ? ", Leq" : ", Fast")
                        << ", block " << block;
                }
            }
}

// The row's name becomes part of the test's name, so names must be unique and made of characters
// GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(Paths, AnalyzerRoutine, ::testing::ValuesIn(VectorRows()),
                         [](const ::testing::TestParamInfo<const marblit_rta_routine *> &info) {
                             return std::string(info.param->name);
                         });
// Without this, GoogleTest reports a failure when the table has no vector rows and the suite gets
// no instances.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(AnalyzerRoutine);

TEST(Dispatch, TheAnalyzerRunsTheWidestRowThisProcessorRuns) {
    int count = 0;
    const marblit_rta_routine *rows = marblit_rta_routines(count);
    const marblit_rta_routine *widest = &rows[0];
    // The last runnable row wins, so the table must run from narrowest to widest. Addresses are
    // compared, so an equal copy of the row would not pass.
    for (int r = 0; r < count; ++r)
        if (rows[r].runs_here())
            widest = &rows[r];
    EXPECT_EQ(&marblit_rta_best_routine(), widest) << marblit_rta_best_routine().name;
    EXPECT_STREQ(rows[0].name, "reference");
}

TEST(Analyzer, ANotANumberSpoilsOneBlock) {
    Channel run(48000, 64);
    const marblit_rta_routine &best = marblit_rta_best_routine();
    std::vector<t_sample> in(64, t_sample(0.25));
    in[10] = std::numeric_limits<t_sample>::quiet_NaN();
    run.Block(best, false, in);
    in[10] = t_sample(0.25);
    // A NaN left in a recursive section would feed back forever. After 50 clean blocks, 3200
    // samples, each sounding band's power must be finite again.
    for (int block = 0; block < 50; ++block)
        run.Block(best, false, in);
    for (int i = 0; i < run.d.sounding; ++i)
        EXPECT_TRUE(std::isfinite(run.ch.power[run.d.lane[i]])) << "band " << i;
}

TEST(Analyzer, SilenceClearsTheStateBeforeItTurnsSubnormal) {
    Channel run(48000, 1024);
    const marblit_rta_routine &best = marblit_rta_best_routine();
    std::vector<t_sample> in(1024, t_sample(0));
    in[0] = t_sample(1);
    run.Block(best, false, in);
    in[0] = t_sample(0);
    for (int block = 0; block < 4000; ++block) // 85 s of silence
        run.Block(best, false, in);
    // Doubles turn subnormal below about 2.2e-308, where arithmetic can be very slow. A decaying
    // state must therefore be exactly zero or still at 1e-200 or more, far above that limit.
    for (int i = 0; i < run.d.sounding; ++i)
        for (int s = 0; s < kRtaSections; ++s)
            for (double v : {run.ch.w1[s][run.d.lane[i]], run.ch.w2[s][run.d.lane[i]]})
                EXPECT_TRUE(v == 0.0 || std::fabs(v) >= 1e-200) << "band " << i << ": " << v;
}

TEST(Analyzer, LevelsAndTheirFloor) {
    EXPECT_EQ(marblit_rta_level(0.5), 0.0) << "a full-scale sine's mean square";
    // The level matches 10 log10(2p): 0.005 gives 10 log10(0.01) = -20.
    EXPECT_NEAR(marblit_rta_level(0.005), -20.0, 1e-12);
    // By the same formula 4e-16 would give about -151, already under the floor. Negative, NaN and
    // infinite powers land on the floor too, so no non-finite level comes out.
    for (double p : {0.0, -1.0, 1e-300, 4e-16, std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity()})
        EXPECT_EQ(marblit_rta_level(p), kRtaFloor) << p;
}

TEST(Analyzer, BandsAboveTheTopAreNotAnalysed) {
    marblit_rta_design d{};
    // The sounding bands must be a prefix of the list, ending at 0.45 of the rate: 3600 Hz at
    // 8000, 21600 Hz at 48000. The design is reused, so each call has to overwrite the previous
    // count.
    for (float rate : {8000.0f, 44100.0f, 48000.0f, 1.0f}) {
        marblit_rta_design_for(rate, d);
        float centres[kRtaBands];
        marblit_rta_centres(centres);
        for (int i = 0; i < kRtaBands; ++i)
            EXPECT_EQ(i < d.sounding, centres[i] <= 0.45f * rate) << rate << " Hz band " << i;
    }
}

} // namespace
