// Level changes that glide: every routine's output against a model of the
// bank written from the glide's formula (glide.h), through single-band and
// whole-bank changes, changes during a glide, a DSP restart at
// another rate and a return to steps; the output equal to the step's outside
// the glide; the refused glide times.
#include "bits.h"
#include "accurate/accurate.h"
#include "glide.h"
#include "fake_host.h"
#include "routine_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <complex>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// The bank as the formula has it: each band's direct-form filter, in double,
// from the object's designed coefficients, and each band's weight at each
// sample from its own glide, started whenever the object's gains change.
class Model {
  public:
    // After a DSP start: the coefficients and the rate it designed for.
    void Design(const t_marblit *x) {
        rate_ = x->sample_rate;
        for (int i = 0; i < kBandCount; ++i) {
            b0_[i] = x->b0[i], b1_[i] = x->b1[i], b2_[i] = x->b2[i];
            a1_[i] = x->a1[i], a2_[i] = x->a2[i];
        }
    }
    // After a message: each band whose gain is new glides there over the
    // glide time from where it is.
    void Follow(const t_marblit *x) {
        const double length = std::floor(double(x->glide.ms) * double(rate_) / 1000.0 + 0.5);
        for (int i = 0; i < kBandCount; ++i) {
            if (Bits(x->gains[i]) == Bits(target_[i]))
                continue;
            from_[i] = Weight(i, position_[i]);
            slope_[i] = (double(x->gains[i]) - from_[i]) / length;
            length_[i] = length;
            position_[i] = 0;
            target_[i] = x->gains[i];
        }
    }
    // One block of input through the bank.
    std::vector<t_sample> Run(const std::vector<t_sample> &in) {
        std::vector<t_sample> out(in.size());
        for (size_t j = 0; j < in.size(); ++j) {
            t_sample sum = 0;
            for (int i = 0; i < kBandCount; ++i) {
                const double y = ((b1_[i] * x1_ + b0_[i] * double(in[j])) + b2_[i] * x2_) -
                                 a1_[i] * y1_[i] - a2_[i] * y2_[i];
                y2_[i] = y1_[i];
                y1_[i] = y;
                sum = t_sample(double(sum) + Weight(i, position_[i] + double(j + 1)) * y);
            }
            x2_ = x1_;
            x1_ = double(in[j]);
            out[j] = sum;
        }
        for (int i = 0; i < kBandCount; ++i)
            position_[i] += double(in.size());
        return out;
    }

  private:
    // g(k): the line while k < length, then the target.
    double Weight(int i, double k) const {
        return k < length_[i] ? from_[i] + slope_[i] * k : double(target_[i]);
    }
    double b0_[kBandCount], b1_[kBandCount], b2_[kBandCount], a1_[kBandCount], a2_[kBandCount];
    double y1_[kBandCount] = {}, y2_[kBandCount] = {}, x1_ = 0, x2_ = 0;
    double from_[kBandCount] = {}, slope_[kBandCount] = {}, length_[kBandCount] = {};
    double position_[kBandCount] = {};
    float target_[kBandCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    float rate_ = 0;
};

std::vector<float> RandomLevels(std::mt19937 &generator) {
    std::uniform_real_distribution<float> level(-30.0f, 12.0f);
    std::vector<float> levels(kBandCount);
    for (float &l : levels)
        l = level(generator);
    return levels;
}

class Glide : public ::testing::TestWithParam<const marblit_routine *> {
  protected:
    void SetUp() override {
        host::Load();
        if (!marblit_runs_here(*GetParam()))
            GTEST_SKIP() << "this processor cannot run the routine";
        host::ForceRoutine(GetParam()->name);
    }
    void TearDown() override {
        host::ForceRoutine(nullptr);
        EXPECT_TRUE(host::TakeConsole().empty());
    }
};

// At each block of the script, its messages (a DSP restart among them), then
// the block through the object and through the model, bit for bit.
TEST_P(Glide, EverySampleIsTheFormulas) {
    std::mt19937 generator(24);
    std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
    for (int n : {64, 17, 1024}) {
        const bool in_place = n == 17;
        t_marblit *x = host::Create();
        Model model;
        std::vector<t_sample> in(static_cast<size_t>(n)), out(in.size());
        float rate = 44100;
        host::Scheduled s;
        auto start = [&](float r) {
            rate = r;
            s = host::StartDsp(x, rate, n, in_place ? out.data() : in.data(), out.data());
            model.Design(x);
            model.Follow(x);
        };
        auto send = [&](const char *selector, const std::vector<float> &args) {
            host::Send(x, selector, host::Floats(args));
            model.Follow(x);
        };
        // When, in blocks of 64 samples; the other lengths take each message
        // at the first block boundary at or after that sample.
        const std::vector<std::pair<int, std::function<void()>>> script = {
            {0, [&] { send("glide", {5}); }},
            {0,
             [&] {
                 send("list", {17, -24});
             }},                                                 // one band
            {2, [&] { send("list", RandomLevels(generator)); }}, // all, band 17 mid-glide
            {5, [&] { start(48000); }},                          // a restart mid-glide at 48 kHz
            {6, [&] { send("glide", {0}); }},
            {6,
             [&] {
                 send("list", {5, 6});
             }},                                  // a step while the rest glide
            {9, [&] { send("glide", {0.01f}); }}, // under a sample: a step
            {9,
             [&] {
                 send("list", {3, -6});
             }},
            {12, [&] { send("glide", {1000}); }},
            {12, [&] { send("reset", {}); }}, // every band, a long glide
        };
        start(rate);
        size_t next = 0;
        const long blocks = std::max(20L * 64 / n, 4L);
        for (long b = 0; b < blocks; ++b) {
            for (; next < script.size() && script[next].first * 64 <= b * n; ++next)
                script[next].second();
            for (t_sample &v : in)
                v = uniform(generator);
            if (in_place)
                out = in;
            const std::vector<t_sample> expected = model.Run(in);
            host::RunBlock(s);
            for (int j = 0; j < n; ++j)
                ASSERT_EQ(Bits(out[size_t(j)]), Bits(expected[size_t(j)]))
                    << "block length " << n << ", block " << b << ", sample " << j;
        }
        EXPECT_GT(x->glide.bands, 0) << "the long glide still under way";
        host::Destroy(x);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, Glide, ::testing::ValuesIn(Routines(true)), RoutineName);

// The gains do not touch the filters: a glide changes the output only while
// it lasts, and from its end on the output is the step's, bit for bit. Then
// "glide 0" makes changes steps again.
TEST(GlideSteps, OutsideTheGlideTheOutputIsTheSteps) {
    host::Load();
    const int n = 64;
    t_marblit *gliding = host::Create();
    t_marblit *stepping = host::Create();
    host::Send(gliding, "glide", host::Floats({20}));
    std::vector<t_sample> in(n), out_glide(n), out_step(n);
    const host::Scheduled g = host::StartDsp(gliding, 48000, n, in.data(), out_glide.data());
    const host::Scheduled s = host::StartDsp(stepping, 48000, n, in.data(), out_step.data());
    std::mt19937 generator(5);
    std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
    const int change = 10, glide_blocks = 960 / n; // 20 ms at 48 kHz: 960 samples
    for (int b = 0; b < 40; ++b) {
        if (b == change) {
            for (t_marblit *x : {gliding, stepping})
                host::Send(x, "list", host::Floats({17, -24}));
            EXPECT_EQ(gliding->glide.bands, 1);
            EXPECT_EQ(stepping->glide.bands, 0);
        }
        if (b == 30) {
            host::Send(gliding, "glide", host::Floats({0}));
            for (t_marblit *x : {gliding, stepping})
                host::Send(x, "list", host::Floats({3, 6}));
            EXPECT_EQ(gliding->glide.bands, 0);
        }
        for (t_sample &v : in)
            v = uniform(generator);
        host::RunBlock(g);
        host::RunBlock(s);
        const bool same = std::equal(out_glide.begin(), out_glide.end(), out_step.begin(),
                                     [](t_sample a, t_sample b) { return Bits(a) == Bits(b); });
        const bool gliding_now = b >= change && b < change + glide_blocks;
        EXPECT_EQ(same, !gliding_now) << "block " << b;
    }
    EXPECT_EQ(gliding->glide.bands, 0);
    host::Destroy(gliding);
    host::Destroy(stepping);
}

// A change glides with the glide time in force when it was requested, in
// both modes: "list 17 -24, glide 20" steps (the same bits as an object
// that never glides), "glide 20, list 17 -24" glides (it differs during
// the glide). Accurate mode refits once the logical time is over, and then
// the glide time set after the change is already there.
TEST(GlideSteps, AChangeGlidesWithTheGlideTimeInForceWhenRequested) {
    host::Load();
    const int n = 64;
    for (bool accurate : {false, true}) {
        t_marblit *after = host::Create(), *before = host::Create(), *steps = host::Create();
        for (t_marblit *x : {after, before, steps})
            host::Send(x, "accurate", host::Floats({accurate ? 1.0f : 0.0f}));
        std::vector<t_sample> in(n), out_after(n), out_before(n), out_steps(n);
        const host::Scheduled a = host::StartDsp(after, 48000, n, in.data(), out_after.data());
        const host::Scheduled b = host::StartDsp(before, 48000, n, in.data(), out_before.data());
        const host::Scheduled s = host::StartDsp(steps, 48000, n, in.data(), out_steps.data());
        std::mt19937 generator(9);
        std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
        for (int block = 0; block < 30; ++block) {
            if (block == 5) {
                host::Send(after, "list", host::Floats({17, -24}));
                host::Send(after, "glide", host::Floats({20}));
                host::Send(before, "glide", host::Floats({20}));
                host::Send(before, "list", host::Floats({17, -24}));
                host::Send(steps, "list", host::Floats({17, -24}));
            }
            for (t_sample &v : in)
                v = uniform(generator);
            host::RunBlock(a);
            host::RunBlock(b);
            host::RunBlock(s);
            const auto same = [](const std::vector<t_sample> &x, const std::vector<t_sample> &y) {
                return std::equal(x.begin(), x.end(), y.begin(),
                                  [](t_sample p, t_sample q) { return Bits(p) == Bits(q); });
            };
            EXPECT_TRUE(same(out_after, out_steps))
                << (accurate ? "accurate" : "plain") << ", block " << block;
            if (block == 5) {
                EXPECT_FALSE(same(out_before, out_steps)) << (accurate ? "accurate" : "plain");
            }
        }
        for (t_marblit *x : {after, before, steps})
            host::Destroy(x);
    }
}

// Accurate mode's coefficients glide too, and the recursions never see
// them: at the first DSP start the fit is a step; a change glides for its
// glide time and ends on its own some blocks after it started, from where
// on the output is the step's, bit for bit.
TEST(GlideSteps, AccurateGlidesEndOnTheirOwnOnTheStepsOutput) {
    host::Load();
    const int n = 64;
    std::vector<t_marblit *> objects;
    for (int i = 0; i < 2; ++i) {
        t_marblit *x = host::Create(host::Floats(std::vector<float>(kBandCount, -6.0f)));
        host::Send(x, "accurate", host::Floats({1}));
        objects.push_back(x);
    }
    t_marblit *gliding = objects[0], *stepping = objects[1];
    host::Send(gliding, "glide", host::Floats({20}));
    std::vector<t_sample> in(n), out_glide(n), out_step(n);
    const host::Scheduled g = host::StartDsp(gliding, 48000, n, in.data(), out_glide.data());
    const host::Scheduled s = host::StartDsp(stepping, 48000, n, in.data(), out_step.data());
    std::mt19937 generator(9);
    std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
    const int change = 5, glide_blocks = 960 / n; // 20 ms at 48 kHz: 960 samples
    for (int b = 0; b < 30; ++b) {
        if (b == change)
            for (t_marblit *x : objects)
                host::Send(x, "list", host::Floats({12, 9}));
        for (t_sample &v : in)
            v = uniform(generator);
        host::RunBlock(g);
        host::RunBlock(s);
        const bool same = std::equal(out_glide.begin(), out_glide.end(), out_step.begin(),
                                     [](t_sample a, t_sample b) { return Bits(a) == Bits(b); });
        const bool gliding_now = b >= change && b < change + glide_blocks;
        EXPECT_EQ(same, !gliding_now) << "block " << b;
        if (b == change) {
            EXPECT_GT(gliding->accurate->length, 0.0) << "under way";
        }
    }
    EXPECT_EQ(gliding->accurate->length, 0.0) << "ended on its own";
    for (t_marblit *x : objects)
        host::Destroy(x);
}

// The energy above 5 kHz of a Hann-windowed stretch of output (a power of
// two long), from its spectrum by a radix-2 transform.
double EnergyAbove5k(const std::vector<t_sample> &x, double rate) {
    const size_t n = x.size();
    std::vector<std::complex<double>> v(n);
    for (size_t j = 0, r = 0; j < n; ++j) { // in bit-reversed order
        v[r] = (0.5 - 0.5 * std::cos(2.0 * M_PI * double(j) / double(n))) * double(x[j]);
        size_t bit = n >> 1;
        for (; r & bit; bit >>= 1)
            r ^= bit;
        r |= bit;
    }
    for (size_t half = 1; half < n; half <<= 1)
        for (size_t start = 0; start < n; start += 2 * half)
            for (size_t k = 0; k < half; ++k) {
                const std::complex<double> t =
                    std::polar(1.0, -M_PI * double(k) / double(half)) * v[start + half + k];
                v[start + half + k] = v[start + k] - t;
                v[start + k] += t;
            }
    double energy = 0;
    for (size_t k = size_t(5000.0 / rate * double(n)); k <= n / 2; ++k)
        energy += std::norm(v[k]);
    return energy;
}

// A change with a glide time set moves without a click: on a steady 300 Hz
// sine, the energy above 5 kHz around the change is at least 40 dB below
// that of the same messages as steps. A mode switch fades from one
// structure to the other (both ways, and turned around 320 samples in,
// where u becomes 1 - u); a level change five blocks into a glide starts
// from where the glide is, in either mode. Once everything has settled the
// output is the steps' alone, bit for bit.
TEST(GlideSteps, ChangesDuringGlidesAndFadesDoNotClick) {
    host::Load();
    const int n = 64, first = 200, before = 32, after = 32; // blocks around the change
    const double rate = 48000;
    const std::vector<float> smile = {6, 6, 5, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                      0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 6};
    using Event = std::pair<int, std::pair<const char *, std::vector<float>>>; // block, message
    const struct {
        const char *name;
        float accurate; // the mode before the events
        std::vector<Event> events;
        int settled; // the block from which the output is the steps', or 0 (a
                     // step restarts the plain bank)
    } cases[] = {
        {"switching on with a 20 ms fade", 0, {{first, {"accurate", {1}}}}, first + 960 / n},
        {"switching off with a 20 ms fade", 1, {{first, {"accurate", {0}}}}, first + 960 / n},
        {"switching on, then back 320 samples in",
         0,
         {{first, {"accurate", {1}}}, {first + 5, {"accurate", {0}}}},
         0},
        {"accurate: 320 Hz to +12 dB, then to -12 dB 320 samples in",
         1,
         {{first, {"list", {12, 12}}}, {first + 5, {"list", {12, -12}}}},
         first + 5 + 960 / n},
        {"plain: 320 Hz to +12 dB, then to -12 dB 320 samples in",
         0,
         {{first, {"list", {12, 12}}}, {first + 5, {"list", {12, -12}}}},
         first + 5 + 960 / n},
    };
    for (const auto &c : cases) {
        std::vector<t_marblit *> objects;
        std::vector<std::vector<t_sample>> outs(2, std::vector<t_sample>(n)), taken(2);
        std::vector<t_sample> in(n);
        std::vector<host::Scheduled> runs;
        for (int i = 0; i < 2; ++i) { // gliding, then stepping
            t_marblit *x = host::Create(host::Floats(smile));
            host::Send(x, "accurate", host::Floats({c.accurate}));
            host::Send(x, "glide", host::Floats({i == 0 ? 20.0f : 0.0f}));
            runs.push_back(host::StartDsp(x, float(rate), n, in.data(), outs[size_t(i)].data()));
            objects.push_back(x);
        }
        long sample = 0;
        for (int b = 0; b < first + after; ++b) {
            for (const Event &e : c.events)
                if (e.first == b)
                    for (t_marblit *x : objects)
                        host::Send(x, e.second.first, host::Floats(e.second.second));
            for (t_sample &v : in)
                v = t_sample(0.5 * std::sin(2.0 * M_PI * 300.0 * double(sample++) / rate));
            for (int i = 0; i < 2; ++i) {
                host::RunBlock(runs[size_t(i)]);
                if (b >= first - before)
                    taken[size_t(i)].insert(taken[size_t(i)].end(), outs[size_t(i)].begin(),
                                            outs[size_t(i)].end());
            }
            if (!c.settled || b < c.settled)
                continue;
            for (int j = 0; j < n; ++j)
                ASSERT_EQ(Bits(outs[0][size_t(j)]), Bits(outs[1][size_t(j)]))
                    << c.name << ", block " << b;
        }
        const double quieter =
            10.0 * std::log10(EnergyAbove5k(taken[1], rate) / EnergyAbove5k(taken[0], rate));
        std::printf("%s: %.1f dB less energy above 5 kHz than steps\n", c.name, quieter);
        EXPECT_GE(quieter, 40.0) << c.name;
        for (t_marblit *x : objects)
            host::Destroy(x);
    }
}

// A refused glide time is the invalid-message line and changes nothing.
TEST(GlideSteps, RefusedTimesChangeNothing) {
    host::Load();
    t_marblit *x = host::Create();
    host::Send(x, "glide", host::Floats({7}));
    const std::vector<std::vector<t_atom>> refused = {
        {},
        {host::Symbol("fast")},
        {host::Float(5), host::Float(6)},
        {host::Float(-1)},
        {host::Float(-1e-30f)},
        {host::Float(kNan)},
        {host::Float(kInf)},
        {host::Float(kLongestGlide * 1.0001f)},
    };
    for (const std::vector<t_atom> &args : refused) {
        host::Send(x, "glide", args);
        const std::vector<host::ConsoleLine> lines = host::TakeConsole();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0].error);
        EXPECT_EQ(lines[0].text, "marblit~: invalid message");
        EXPECT_EQ(x->glide.ms, 7.0f);
    }
    for (float accepted : {0.0f, kLongestGlide}) {
        host::Send(x, "glide", host::Floats({accepted}));
        EXPECT_TRUE(host::TakeConsole().empty());
        EXPECT_EQ(x->glide.ms, accepted);
    }
    host::Destroy(x);
}

} // namespace
