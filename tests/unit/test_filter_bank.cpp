// The filter bank through the host double: band design, the block routine's
// properties, and the guards on bands and state.
#include "plain/bank.h"
#include "bits.h"
#include "fake_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the input through x in blocks of n (the last one may be shorter, as
// after a change of block length), starting DSP once per distinct length.
std::vector<float> Render(t_marblit *x, float sample_rate, int n, const std::vector<float> &input) {
    std::vector<float> output(input.size());
    std::vector<t_sample> in(static_cast<size_t>(n)), out(static_cast<size_t>(n));
    host::Scheduled s = host::StartDsp(x, sample_rate, n, in.data(), out.data());
    for (size_t start = 0; start + size_t(n) <= input.size(); start += size_t(n)) {
        std::copy(input.begin() + long(start), input.begin() + long(start) + n, in.begin());
        host::RunBlock(s);
        std::copy(out.begin(), out.end(), output.begin() + long(start));
    }
    return output;
}

std::vector<float> Noise(size_t length, unsigned seed, float amplitude = 0.5f) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> uniform(-amplitude, amplitude);
    std::vector<float> v(length);
    for (float &s : v)
        s = uniform(generator);
    return v;
}

// Two instances at the same rate and block length, run block by block on the
// same input: `a` into out_a, `b` into out_b, where `b` may work in place
// (its output vector is also its input).
struct SideBySide {
    SideBySide(t_marblit *a_object, t_marblit *b_object, float rate, int n, bool b_in_place)
        : in(size_t(n)), out_a(size_t(n)), out_b(size_t(n)), in_place(b_in_place) {
        a = host::StartDsp(a_object, rate, n, in.data(), out_a.data());
        b = host::StartDsp(b_object, rate, n, in_place ? out_b.data() : in.data(), out_b.data());
    }
    // One block of both, from input[start] on.
    void Run(const std::vector<float> &input, size_t start) {
        std::copy(input.begin() + long(start), input.begin() + long(start + in.size()), in.begin());
        if (in_place)
            std::copy(in.begin(), in.end(), out_b.begin());
        host::RunBlock(a);
        host::RunBlock(b);
    }
    std::vector<t_sample> in, out_a, out_b;
    bool in_place;
    host::Scheduled a, b;
};

class FilterBank : public ::testing::Test {
  protected:
    void SetUp() override {
        host::Load();
        host::ForceRoutine("reference");
    }
    void TearDown() override {
        for (t_marblit *x : made)
            host::Destroy(x);
        host::ForceRoutine(nullptr);
        EXPECT_TRUE(host::TakeConsole().empty());
    }
    t_marblit *Make(const std::vector<t_atom> &args = {}) {
        made.push_back(host::Create(args));
        return made.back();
    }
    // An instance with band `band` at 0 dB and every other band silent.
    t_marblit *Solo(int band) {
        t_marblit *x = Make();
        for (int i = 0; i < kBandCount; ++i)
            x->gains[i] = i == band ? 1.0f : 0.0f;
        return x;
    }
    std::vector<t_marblit *> made;
};

// The coefficients of every band at every standard rate, to the bit, against
// the table tests/golden/coefficients.txt (see make_coefficients.py there).
TEST_F(FilterBank, CoefficientsMatchTheGoldenTableToTheBit) {
    std::ifstream table(MARBLIT_SOURCE_DIR "/tests/golden/coefficients.txt");
    ASSERT_TRUE(table.good());
    t_marblit *x = Make();
    std::vector<t_sample> in(64), out(64);
    float current_rate = 0;
    int rows = 0;
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream row(line);
        float rate;
        int band;
        std::string hex[5];
        row >> rate >> band >> hex[0] >> hex[1] >> hex[2] >> hex[3] >> hex[4];
        if (rate != current_rate) {
            host::StartDsp(x, rate, 64, in.data(), out.data());
            current_rate = rate;
        }
        const double *got[5] = {x->b0, x->b1, x->b2, x->a1, x->a2};
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(Bits(got[c][band]), Bits(std::strtod(hex[c].c_str(), nullptr)))
                << "rate " << rate << " band " << band << " coefficient " << c;
        ++rows;
    }
    EXPECT_EQ(rows, 12 * kBandCount);
}

TEST_F(FilterBank, RestartReproducesCoefficientsAndKeepsHistory) {
    const std::vector<float> input = Noise(512, 1);
    t_marblit *once = Make();
    const std::vector<float> whole = Render(once, 48000, 64, input);

    t_marblit *twice = Make();
    std::vector<float> first(input.begin(), input.begin() + 256);
    std::vector<float> second(input.begin() + 256, input.end());
    std::vector<float> out = Render(twice, 48000, 64, first);
    std::vector<double> b0(twice->b0, twice->b0 + kBandCount);
    std::vector<double> a2(twice->a2, twice->a2 + kBandCount);
    // A restart at another rate and back: the history runs on.
    Render(twice, 96000, 64, {});
    const std::vector<float> rest = Render(twice, 48000, 64, second);
    out.insert(out.end(), rest.begin(), rest.end());
    for (int i = 0; i < kBandCount; ++i) {
        EXPECT_EQ(Bits(twice->b0[i]), Bits(b0[size_t(i)]));
        EXPECT_EQ(Bits(twice->a2[i]), Bits(a2[size_t(i)]));
    }
    for (size_t j = 0; j < input.size(); ++j)
        ASSERT_EQ(Bits(out[j]), Bits(whole[j])) << "sample " << j;
}

// The state carries across blocks exactly: any block length gives the same
// samples as any other.
TEST_F(FilterBank, BlockLengthDoesNotChangeTheOutput) {
    const std::vector<float> input = Noise(4096, 2);
    const std::vector<float> reference = Render(Make(), 44100, 4096, input);
    for (int n : {1, 7, 64, 1024}) {
        const std::vector<float> got = Render(Make(), 44100, n, input);
        const size_t compared = input.size() / size_t(n) * size_t(n);
        for (size_t j = 0; j < compared; ++j)
            ASSERT_EQ(Bits(got[j]), Bits(reference[j])) << "block " << n << ", sample " << j;
    }
}

TEST_F(FilterBank, InPlaceEqualsSeparateVectors) {
    const std::vector<float> input = Noise(256, 3);
    SideBySide run(Make(), Make(), 44100, 64, true);
    for (size_t start = 0; start < input.size(); start += 64) {
        run.Run(input, start);
        for (size_t j = 0; j < 64; ++j)
            ASSERT_EQ(Bits(run.out_b[j]), Bits(run.out_a[j]));
    }
}

TEST_F(FilterBank, AllGainsZeroIsSilence) {
    t_marblit *x = Make(host::Floats(std::vector<float>(kBandCount, -INFINITY)));
    for (int i = 0; i < kBandCount; ++i)
        ASSERT_EQ(x->gains[i], 0.0f);
    for (float v : Render(x, 44100, 64, Noise(640, 4)))
        ASSERT_EQ(v, 0.0f);
}

// The output is the sum of the bands, each scaled by its gain: a band's
// impulse response scales with its gain, and the output with every band at
// 0 dB is the sum of the solo responses, to the float rounding of 31 sums.
TEST_F(FilterBank, OutputIsTheGainWeightedSumOfTheBands) {
    std::vector<float> impulse(1024, 0.0f);
    impulse[0] = 1.0f;
    std::vector<std::vector<float>> solo;
    for (int i = 0; i < kBandCount; ++i)
        solo.push_back(Render(Solo(i), 48000, 64, impulse));

    t_marblit *quarter = Solo(12);
    quarter->gains[12] = 0.25f; // a power of two: the scaling is exact
    const std::vector<float> scaled = Render(quarter, 48000, 64, impulse);
    for (size_t j = 0; j < impulse.size(); ++j)
        ASSERT_EQ(scaled[j], 0.25f * solo[12][j]);

    const std::vector<float> all = Render(Make(), 48000, 64, impulse);
    for (size_t j = 0; j < impulse.size(); ++j) {
        double sum = 0.0, magnitude = 0.0;
        for (int i = 0; i < kBandCount; ++i) {
            sum += solo[size_t(i)][j];
            magnitude += std::fabs(solo[size_t(i)][j]);
        }
        ASSERT_NEAR(all[j], sum, 2 * kBandCount * 6e-8 * magnitude) << "sample " << j;
    }
}

TEST_F(FilterBank, GainChangeIsAStepAtTheNextBlockAndLeavesTheFiltersAlone) {
    const std::vector<float> input = Noise(256, 5);
    t_marblit *steady = Make();
    t_marblit *stepped = Make();
    SideBySide run(steady, stepped, 44100, 64, false);
    for (int block = 0; block < 4; ++block) {
        if (block == 2)
            host::Send(stepped, "list", host::Floats({5, -120}));
        run.Run(input, size_t(block) * 64);
        int differing = 0;
        for (size_t j = 0; j < 64; ++j)
            differing += run.out_a[j] != run.out_b[j];
        if (block < 2)
            EXPECT_EQ(differing, 0);
        else
            EXPECT_GT(differing, 32) << "block " << block;
        for (int i = 0; i < kBandCount; ++i)
            ASSERT_EQ(Bits(steady->y1[i]), Bits(stepped->y1[i]));
    }
}

// Amplitude of the steady output of a sine at a band's centre, by a least
// squares fit of sine and cosine at that frequency after the transient. A
// band's transient lasts in proportion to 1/f (its bandwidth is a third of
// an octave): each band settles and is measured for as many of its time
// constants as the 20 Hz band in 1.5 s and 0.5 s, and for no fewer than
// 1024 and 4096 samples.
double CentreGain(t_marblit *x, int band, float sample_rate) {
    const double f = x->frequencies[band];
    const double scale = 20.0 / f;
    const size_t settle = std::max<size_t>(1024, size_t(double(sample_rate) * 1.5 * scale));
    const size_t measure = std::max<size_t>(4096, size_t(double(sample_rate) * 0.5 * scale));
    std::vector<float> input(settle + measure);
    for (size_t j = 0; j < input.size(); ++j)
        input[j] = static_cast<float>(std::sin(6.283185307179586 * f * double(j) / sample_rate));
    const std::vector<float> output = Render(x, sample_rate, 64, input);
    double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
    for (size_t j = settle; j + 64 <= input.size(); ++j) {
        const double phase = 6.283185307179586 * f * double(j) / sample_rate;
        const double s = std::sin(phase), c = std::cos(phase);
        ss += s * s;
        sc += s * c;
        cc += c * c;
        ys += output[j] * s;
        yc += output[j] * c;
    }
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
    return std::sqrt(a * a + b * b);
}

TEST_F(FilterBank, PeakGainAtTheBandCentre) {
    for (float rate : {44100.0f, 48000.0f})
        for (int band = 0; band < kBandCount; ++band)
            EXPECT_NEAR(CentreGain(Solo(band), band, rate), 1.0, 5e-4)
                << "band " << band << " at " << rate;
    // Rounding 1 + alpha to float lowers the lowest band's peak as alpha
    // shrinks with the rate.
    EXPECT_NEAR(CentreGain(Solo(0), 0, 44100), 0.99958, 5e-6);
    EXPECT_NEAR(CentreGain(Solo(0), 0, 96000), 0.99436, 5e-6);
    EXPECT_NEAR(CentreGain(Solo(0), 0, 192000), 0.93304, 5e-6);
    // The gain scales the band.
    t_marblit *x = Solo(17);
    x->gains[17] = 0.5011872f;
    EXPECT_NEAR(CentreGain(x, 17, 48000), 0.5011872, 5e-4);
}

// Bands centred at or above half the rate are silent; so is a band whose
// design is not finite (band 30 at 40963 Hz lies within 1.6e-4 of half the
// rate, where sinh overflows), and its old y1, y2 are cleared.
TEST_F(FilterBank, BandsThatCannotBeRepresentedAreSilent) {
    struct RateCase {
        float rate;
        std::vector<int> silent;
    };
    const RateCase cases[] = {{8000, {}},    {22050, {28, 29, 30}}, {32000, {29, 30}},
                              {40963, {30}}, {44100, {}},           {20480, {}}};
    std::vector<t_sample> in(64), out(64);
    for (const RateCase &c : cases) {
        t_marblit *x = Make();
        for (int i = 0; i < kBandCount; ++i) {
            x->y1[i] = 0.125;
            x->y2[i] = -0.125;
        }
        host::StartDsp(x, c.rate, 64, in.data(), out.data());
        for (int i = 0; i < kBandCount; ++i) {
            const bool above = 2.0 * x->frequencies[i] >= c.rate;
            bool silent = above;
            for (int s : c.silent)
                silent = silent || s == i;
            const double coefficients[5] = {x->b0[i], x->b1[i], x->b2[i], x->a1[i], x->a2[i]};
            for (double v : coefficients) {
                EXPECT_TRUE(std::isfinite(v)) << "rate " << c.rate << " band " << i;
                if (silent) {
                    EXPECT_EQ(v, 0.0) << "rate " << c.rate << " band " << i;
                }
            }
            if (silent) {
                EXPECT_EQ(x->y1[i], 0.0);
                EXPECT_EQ(x->y2[i], 0.0);
            } else {
                EXPECT_NE(x->b0[i], 0.0) << "rate " << c.rate << " band " << i;
                EXPECT_EQ(x->y1[i], 0.125) << "a kept band keeps its history";
            }
        }
    }
    // At 32000 Hz, noise through bands 29 and 30 alone gives silence.
    t_marblit *x = Make();
    for (int i = 0; i < 29; ++i)
        x->gains[i] = 0.0f;
    for (float v : Render(x, 32000, 64, Noise(1024, 6)))
        ASSERT_EQ(v, 0.0f);
    // At 40963 Hz the other bands still sound and nothing is NaN.
    bool sound = false;
    for (float v : Render(Make(), 40963, 64, Noise(1024, 7))) {
        ASSERT_TRUE(std::isfinite(v));
        sound = sound || v != 0.0f;
    }
    EXPECT_TRUE(sound);
}

TEST_F(FilterBank, NonFiniteInputPoisonsOnlyItsOwnBlock) {
    for (float bad : {NAN, INFINITY, -INFINITY}) {
        t_marblit *x = Make();
        std::vector<float> input = Noise(64 * 8, 8);
        input[64 + 10] = bad;
        const std::vector<float> out = Render(x, 44100, 64, input);
        for (size_t j = 0; j < 64 + 10; ++j)
            ASSERT_TRUE(std::isfinite(out[j])) << j;
        EXPECT_FALSE(std::isfinite(out[64 + 10]));
        for (size_t j = 128; j < out.size(); ++j)
            ASSERT_TRUE(std::isfinite(out[j])) << "sample " << j << " after " << bad;
        for (const double *state : {x->x1, x->x2, x->y1, x->y2})
            for (int i = 0; i < kBandCount; ++i)
                ASSERT_TRUE(std::isfinite(state[i]));
    }
}

TEST_F(FilterBank, DecayedStateIsZeroNotSubnormal) {
    std::vector<float> impulse(size_t(44100) * 20, 0.0f);
    impulse[0] = 1.0f;
    t_marblit *x = Make();
    const std::vector<float> out = Render(x, 44100, 64, impulse);
    for (const double *state : {x->x1, x->x2, x->y1, x->y2})
        for (int i = 0; i < kBandCount; ++i)
            EXPECT_TRUE(state[i] == 0.0 || std::fabs(state[i]) >= 1e-150) << state[i];
    int zero_bands = 0;
    for (int i = 0; i < kBandCount; ++i)
        zero_bands += x->y1[i] == 0.0 && x->y2[i] == 0.0;
    EXPECT_GT(zero_bands, 20) << "the faster bands have decayed to exactly zero";
    EXPECT_EQ(out.back(), 0.0f);
}

} // namespace
