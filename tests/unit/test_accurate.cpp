// Accurate mode: the resonators' response, computed independently from their
// coefficients (the C library's complex arithmetic, nothing the fit uses),
// against the levels; the fit's range; flat settings as the identity; when
// refits happen and what they depend on; the plain mode's bits after it;
// levels the structure cannot follow; refused messages and memory. And the
// fit's own maths functions.
#include "accurate/accurate.h"
#include "accurate/workspace.h"
#include "bits.h"
#include "exact_each.h"
#include "exact_math.h"
#include "fake_host.h"
#include "fit_errors.h"
#include "simd/lanes_scalar.h"
#if defined(__SSE2__)
#include "simd/lanes_x86.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Levels = std::vector<float>;

Levels Flat(float level) {
    return Levels(kBandCount, level);
}
Levels Smile() {
    return {6, 6, 5, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
            0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 6};
}
Levels Telephone() {
    Levels l = Flat(0);
    const float edge[] = {-18, -18, -18, -18, -18, -18, -9, -3};
    for (int i = 0; i < 8; ++i)
        l[size_t(i)] = l[size_t(30 - i)] = edge[i];
    return l;
}
Levels With(Levels l, int band, float level) {
    l[size_t(band)] = level;
    return l;
}
Levels Zigzag(float level, int first) {
    Levels l;
    for (int i = 0; i < kBandCount; ++i)
        l.push_back((i + first) % 2 == 0 ? level : -level);
    return l;
}
// A random walk: each band within 3 dB of the one before.
Levels Walk(std::mt19937 &g) {
    std::uniform_real_distribution<float> step(-3, 3);
    Levels l{0};
    for (int i = 1; i < kBandCount; ++i)
        l.push_back(l.back() + step(g));
    return l;
}
// A cliff: `low` dB up to band 14, `high` from band 15.
Levels Cliff(float low, float high) {
    Levels l = Flat(high);
    std::fill(l.begin(), l.begin() + 15, low);
    return l;
}
Levels Rough(std::mt19937 &g) {
    std::uniform_real_distribution<float> level(-12, 12);
    Levels l;
    for (int i = 0; i < kBandCount; ++i)
        l.push_back(level(g));
    return l;
}

// How far below the highest level the levels are followed: 60 dB (the
// documented figure, written here as itself).
constexpr double kRange = 60.0;

using fit_errors::Db;
using fit_errors::Errors;
Errors Measure(const t_marblit *x) {
    return fit_errors::Measure(x, kRange);
}

class Accurate : public ::testing::Test {
  protected:
    void SetUp() override {
        host::Load();
        heap::FailAfter(-1);
    }
    t_marblit *Make(const Levels &levels, float rate) {
        t_marblit *x = host::Create(host::Floats(levels));
        host::StartDsp(x, rate, 64, in, out);
        host::Send(x, "accurate", host::Floats({1}));
        return x;
    }
    t_sample in[64] = {}, out[64] = {};
};

// The largest errors each kind of setting may have (dB), and everywhere:
// within +-1.5 dB of the two neighbours' range between centres, no more
// than 3 dB above the highest level below 20 Hz. Every case at 48 kHz, the
// first of each kind at the other rates (pd.accuracy measures them all at
// every rate, in the host).
TEST_F(Accurate, FollowsTheLevelsWithinItsBounds) {
    std::mt19937 g(29);
    struct Case {
        std::string name;
        Levels levels;
        double bound;
        bool every_rate;
        double between = 1.5; // from the neighbours' range, between two centres
    };
    std::vector<Case> cases = {
        {"every band 0 dB", Flat(0), 0.05, true},
        {"every band +12 dB", Flat(12), 0.05, false},
        {"every band -60 dB", Flat(-60), 0.05, false},
        {"smile", Smile(), 0.15, true},
        {"telephone", Telephone(), 0.15, false},
        {"band 17 at -24 dB", With(Flat(0), 17, -24), 0.2, true},
        {"band 10 at +12 dB", With(Flat(0), 10, 12), 0.2, false},
        {"band 12 at -11 dB (a dip of 10 to 12 dB)", With(Flat(0), 12, -11), 0.2, false},
        {"band 5 at -18 dB, the rest +3", With(Flat(3), 5, -18), 0.2, false},
        {"zigzag +-12 from band 0", Zigzag(12, 0), 0.6, true},
        {"zigzag +-12 from band 1", Zigzag(12, 1), 0.6, false},
        {"zigzag +-6", Zigzag(6, 0), 0.6, false},
        {"a cliff between the slider's ends, -24 to +24 dB", Cliff(-24, 24), 0.5, true},
    };
    for (int i = 0; i < 3; ++i)
        cases.push_back({"random walk " + std::to_string(i), Walk(g), 0.15, false});
    for (int i = 0; i < 6; ++i)
        cases.push_back({"rough " + std::to_string(i), Rough(g), 0.5, i == 0});
    // Deep single dips, every band in turn, and the lowest two together: the
    // settings whose solve comes nearest to leaving a step out (the largest
    // rotation the fit takes, 1 - 1e-9), and that lose the most digits
    // without the refinement. (every band at 48 kHz; at the other rates the
    // two at each end)
    for (int band = 0; band < kBandCount; ++band)
        cases.push_back({"band " + std::to_string(band) + " at -60 dB", With(Flat(0), band, -60),
                         0.2, band < 2 || band > kBandCount - 3});
    cases.push_back({"bands 0 and 1 at -60 dB", With(With(Flat(0), 0, -60), 1, -60), 0.2, true});
    for (float rate : {32000.0f, 44100.0f, 48000.0f, 96000.0f}) {
        for (const Case &c : cases) {
            if (rate != 48000.0f && !c.every_rate)
                continue;
            t_marblit *x = Make(c.levels, rate);
            const Errors e = Measure(x);
            const std::string what = c.name + " at " + std::to_string(int(rate)) + " Hz";
            EXPECT_LE(e.points, c.bound) << what;
            EXPECT_LE(e.between, c.between) << what;
            EXPECT_LE(e.below, 3.0) << what;
            host::Destroy(x);
        }
    }
    EXPECT_TRUE(host::TakeConsole().empty());
}

// Every band at one level is that level's gain and nothing else: flat is the
// identity, bit for bit.
TEST_F(Accurate, FlatIsThePlainGain) {
    for (float level : {0.0f, 12.0f, -60.0f}) {
        t_marblit *x = Make(Flat(level), 48000);
        const marblit_accurate &a = *x->accurate;
        for (int q = 0; q < kResonatorLanes; ++q)
            ASSERT_TRUE(a.target.b0[q] == 0.0 && a.target.b1[q] == 0.0) << "resonator " << q;
        EXPECT_NEAR(a.target.d, std::pow(10.0, level / 20.0), 1e-15 * a.target.d);
        if (level == 0.0f) {
            EXPECT_EQ(a.target.d, 1.0);
        }
        std::mt19937 g(3);
        std::uniform_real_distribution<t_sample> noise(-1, 1);
        host::Scheduled s = host::StartDsp(x, 48000, 64, in, out);
        for (int block = 0; block < 20; ++block) {
            for (t_sample &v : in)
                v = noise(g);
            host::RunBlock(s);
            for (int j = 0; j < 64; ++j)
                ASSERT_EQ(Bits(out[j]), Bits(t_sample(a.target.d * double(in[j])))) << level;
        }
        host::Destroy(x);
    }
}

// Levels far below the highest are followed as 60 dB below it: -200 dB is
// fitted as -60, and -59 is not. A cliff of the whole range, the fit's
// worst-conditioned setting, is still followed at the 61 points.
TEST_F(Accurate, FollowsSixtyDecibelsBelowTheHighest) {
    t_marblit *deep = Make(With(Flat(0), 10, -200), 48000);
    t_marblit *range = Make(With(Flat(0), 10, -60), 48000);
    t_marblit *inside = Make(With(Flat(0), 10, -59), 48000);
    const auto same = [](const t_marblit *a, const t_marblit *b) {
        return !std::memcmp(&a->accurate->target, &b->accurate->target,
                            sizeof(marblit_coefficients));
    };
    EXPECT_TRUE(same(deep, range));
    EXPECT_FALSE(same(inside, range));
    EXPECT_NEAR(Db(deep, deep->frequencies[10]), -60.0, 0.2);
    for (t_marblit *x : {deep, range, inside})
        host::Destroy(x);
    for (float rate : {32000.0f, 96000.0f}) {
        t_marblit *cliff = Make(Cliff(-60, 0), rate);
        EXPECT_LE(Measure(cliff).points, 1.0) << "-60 to 0 dB at " << rate << " Hz";
        host::Destroy(cliff);
    }
}

// Levels the structure cannot follow: finite coefficients, no console line,
// and the output of long noise bounded.
TEST_F(Accurate, LevelsItCannotFollowStayFiniteAndBounded) {
    Levels mixed = Flat(0);
    mixed[0] = -std::numeric_limits<float>::infinity(); // gain 0: the object takes it
    mixed[30] = 770.0f;                                 // just below the refused levels
    const std::vector<std::pair<const char *, Levels>> cases = {
        {"band 10 at -200 dB", With(Flat(0), 10, -200)},
        {"band 10 at +100 dB", With(Flat(0), 10, 100)},
        {"zigzag +-40", Zigzag(40, 0)},
        {"-inf and 770 dB", mixed},
        {"every band at -200 dB", Flat(-200)},
        {"every band at -inf", Flat(-std::numeric_limits<float>::infinity())},
    };
    // 10 Hz: no band sounds, nor any resonator.
    for (float rate : {10.0f, 8000.0f, 22050.0f, 48000.0f, 192000.0f}) {
        for (const auto &c : cases) {
            t_marblit *x = Make(c.second, rate);
            const marblit_accurate &a = *x->accurate;
            double largest = std::fabs(a.target.d);
            for (int q = 0; q < kResonatorLanes; ++q)
                largest = std::max({largest, std::fabs(a.target.b0[q]), std::fabs(a.target.b1[q])});
            EXPECT_TRUE(std::isfinite(largest)) << c.first << " at " << rate;
            host::Scheduled s = host::StartDsp(x, rate, 64, in, out);
            std::mt19937 g(5);
            std::uniform_real_distribution<t_sample> noise(-1, 1);
            double peak = 0;
            bool finite = true;
            for (int block = 0; block < 60; ++block) {
                for (t_sample &v : in)
                    v = noise(g);
                host::RunBlock(s);
                for (t_sample v : out) {
                    peak = std::max(peak, std::fabs(double(v)));
                    finite = finite && std::isfinite(v);
                }
            }
            // 770 dB is 3e38: the float range's end, where the output may overflow.
            if (c.first[0] != '-') {
                EXPECT_LT(peak, 1e8) << c.first << " at " << rate;
                EXPECT_TRUE(finite) << c.first << " at " << rate;
            }
            EXPECT_TRUE(host::TakeConsole().empty()) << c.first;
            host::Destroy(x);
        }
    }
}

// Several Pd instances, each on a thread of its own (a plug-in host's):
// each instance's refits use its own workspace, so none waits on another's,
// and each gets its own levels' coefficients, bit for bit. Meanwhile the
// same threads drive the shared caches: each round acquires and releases
// its instance's workspace, the basis at 48 kHz (which objects hold) and
// one at 32 or 22.05 kHz (which nobody else holds: the threads make, share
// and free them in turn); every acquire gets the one basis of its rate and
// its own instance's workspace, every fit with a basis its coefficients,
// and nothing is left over at the end.
TEST_F(Accurate, InstancesOnThreadsRefitAndShareTheCaches) {
    constexpr int kThreads = 6, kRounds = 60;
    // The bases' cache keeps the last basis nobody uses: one at 8 kHz before
    // and after, so that what is left over shows in the heap's count.
    const auto keep_one = [this] {
        t_marblit *x = host::Create();
        host::StartDsp(x, 8000, 64, in, out);
        marblit_basis_release(marblit_basis_acquire(x));
        host::Destroy(x);
    };
    keep_one();
    const int live = heap::Live();
    int tags[kThreads];
    t_marblit *objects[kThreads];
    std::mt19937 g(41);
    Levels levels[kThreads];
    marblit_coefficients expected[kThreads];
    for (int t = 0; t < kThreads; ++t) {
        host::SetInstance(&tags[t]);
        levels[t] = t == 0 ? Zigzag(12, 0) : Rough(g);
        objects[t] = Make(Smile(), 48000);
        marblit_accurate_fit(*objects[t]->accurate->basis, *objects[t]->accurate->workspace,
                             levels[t].data(), marblit_fit_solve_reference, expected[t]);
    }
    host::SetInstance(nullptr);
    // designed at the other rates, holding no basis
    const float other_rates[2] = {32000, 22050};
    t_marblit *others[2];
    marblit_coefficients expected_other[2];
    for (int k = 0; k < 2; ++k) {
        others[k] = host::Create(host::Floats(Smile()));
        host::StartDsp(others[k], other_rates[k], 64, in, out);
        marblit_basis *b = marblit_basis_acquire(others[k]);
        ASSERT_NE(b, nullptr);
        marblit_accurate_fit(*b, *objects[0]->accurate->workspace, levels[0].data(),
                             marblit_fit_solve_reference, expected_other[k]);
        marblit_basis_release(b);
    }
    int wrong[kThreads] = {};
    auto run = [&](int t) {
        host::SetInstance(&tags[t]);
        const marblit_accurate &a = *objects[t]->accurate;
        for (int round = 0; round < kRounds; ++round) {
            const int k = (round + t) % 2;
            marblit_fit_scratch *w = marblit_workspace_acquire();
            marblit_basis *b48 = marblit_basis_acquire(objects[t]);
            marblit_basis *other = marblit_basis_acquire(others[k]);
            wrong[t] +=
                w != a.workspace || b48 != a.basis || !other || other->rate != other_rates[k];
            marblit_coefficients got;
            marblit_accurate_fit(*a.basis, *a.workspace, levels[t].data(),
                                 marblit_fit_solve_reference, got);
            wrong[t] += std::memcmp(&got, &expected[t], sizeof got) != 0;
            if (other) {
                marblit_accurate_fit(*other, *a.workspace, levels[0].data(),
                                     marblit_fit_solve_reference, got);
                wrong[t] += std::memcmp(&got, &expected_other[k], sizeof got) != 0;
            }
            marblit_basis_release(other);
            marblit_basis_release(b48);
            marblit_workspace_release(w);
        }
    };
    std::vector<std::thread> threads;
    for (int t = 1; t < kThreads; ++t)
        threads.emplace_back(run, t);
    run(0);
    for (std::thread &thread : threads)
        thread.join();
    host::SetInstance(nullptr);
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(wrong[t], 0) << "thread " << t;
        for (int u = 0; u < t; ++u)
            EXPECT_NE(objects[t]->accurate->workspace, objects[u]->accurate->workspace);
    }
    for (t_marblit *x : objects)
        host::Destroy(x);
    for (t_marblit *x : others)
        host::Destroy(x);
    keep_one();
    EXPECT_EQ(heap::Live(), live) << "a basis or a workspace left over";
}

// A level message refits once the logical time is over (its clock), one
// refit for every message at that time; the coefficients depend on the
// levels alone. A DSP start at a new rate refits (new poles, a step); at the
// same rate it changes nothing.
TEST_F(Accurate, RefitsAtTheEndOfTheLogicalTime) {
    Levels final = Smile();
    final[17] = -6;
    t_marblit *reference = Make(final, 48000);

    t_marblit *x = host::Create();
    host::Send(x, "accurate", host::Floats({1})); // before any DSP start: nothing to fit with
    host::Send(x, "list", host::Floats(With(Flat(0), 3, -20)));
    host::StartDsp(x, 96000, 64, in, out);
    host::StartDsp(x, 48000, 64, in, out);
    const marblit_coefficients before = x->accurate->target;
    host::Send(x, "reset", {});
    host::Send(x, "list", host::Floats(Smile()));
    host::Send(x, "list", host::Floats({17, -6}));
    EXPECT_EQ(host::set_clocks.size(), 1u) << "one refit for the three messages";
    EXPECT_EQ(std::memcmp(&before, &x->accurate->target, sizeof before), 0)
        << "no refit before the logical time is over";
    host::RunClocks();
    EXPECT_EQ(std::memcmp(&reference->accurate->target, &x->accurate->target, sizeof before), 0);

    const marblit_coefficients fitted = x->accurate->target;
    host::StartDsp(x, 48000, 64, in, out);
    EXPECT_EQ(std::memcmp(&fitted, &x->accurate->target, sizeof fitted), 0);
    host::StartDsp(x, 44100, 64, in, out);
    EXPECT_NE(std::memcmp(&fitted, &x->accurate->target, sizeof fitted), 0);
    EXPECT_EQ(x->accurate->length, 0.0) << "new poles: a step";
    EXPECT_LE(Measure(x).points, 0.15);
    host::Destroy(x);
    host::Destroy(reference);
    EXPECT_EQ(host::live_clocks, 0);
}

// Sequences of a switch, a fade, a refit and a glide, each arriving during
// another: once everything has ended, the object is accurate mode at the
// fit of its last levels; where accurate mode ran all along it sounds bit
// for bit as an object that had those levels from the start (the
// recursions' state never depends on the coefficients; switched on again,
// its resonators start from cleared state); and a glide or fade ends when
// its own time is up (the same levels sent again do not start it again).
TEST_F(Accurate, SequencesEndOnTheFitOfTheLastLevels) {
    using Step = std::pair<int, std::vector<std::pair<const char *, Levels>>>; // block, messages
    const Levels a = With(Flat(0), 10, 12), b = With(Smile(), 20, -9);
    const struct {
        const char *name;
        std::vector<Step> steps;
        int ends;         // the block from which nothing glides or fades
        bool bit_for_bit; // accurate mode ran all along
    } cases[] = {
        {"levels changed while off, then on",
         {{2, {{"accurate", {0}}}}, {20, {{"list", b}}}, {22, {{"accurate", {1}}}}},
         22 + 15,
         false},
        {"a change five blocks into a glide",
         {{2, {{"list", a}}}, {7, {{"list", b}}}},
         7 + 15,
         true},
        {"the same levels again during a glide",
         {{2, {{"list", b}}}, {7, {{"list", b}}}},
         2 + 15,
         true},
        {"a change during a fade to accurate",
         {{2, {{"accurate", {0}}}}, {20, {{"accurate", {1}}}}, {25, {{"list", b}}}},
         25 + 15,
         false},
        {"off and on again during a fade",
         {{2, {{"accurate", {0}}}}, {7, {{"accurate", {1}}}}, {9, {{"list", b}}}},
         9 + 15,
         false},
    };
    std::mt19937 random(11);
    std::uniform_real_distribution<t_sample> noise(-0.5f, 0.5f);
    for (const auto &c : cases) {
        t_sample in_x[64], out_x[64], out_r[64];
        t_marblit *x = host::Create(host::Floats(Smile()));
        t_marblit *reference = host::Create(host::Floats(b));
        host::Send(x, "accurate", host::Floats({1}));
        host::Send(reference, "accurate", host::Floats({1}));
        host::Send(x, "glide", host::Floats({20})); // 960 samples: 15 blocks
        const host::Scheduled sx = host::StartDsp(x, 48000, 64, in_x, out_x);
        const host::Scheduled sr = host::StartDsp(reference, 48000, 64, in_x, out_r);
        for (int block = 0; block < 60; ++block) {
            for (const Step &step : c.steps)
                if (step.first == block)
                    for (const auto &m : step.second)
                        host::Send(x, m.first, host::Floats(m.second));
            for (t_sample &v : in_x)
                v = noise(random);
            host::RunBlock(sx);
            host::RunBlock(sr);
            const bool moving = x->accurate->length > 0.0 || x->accurate->fade_length > 0.0;
            if (block >= c.ends) {
                EXPECT_FALSE(moving) << c.name << ": still moving at block " << block;
            }
            if (c.bit_for_bit && block > c.ends) {
                EXPECT_EQ(std::memcmp(out_x, out_r, sizeof out_x), 0)
                    << c.name << ", block " << block;
            }
        }
        EXPECT_EQ(std::memcmp(&x->accurate->target, &reference->accurate->target,
                              sizeof reference->accurate->target),
                  0)
            << c.name;
        host::Destroy(x);
        host::Destroy(reference);
    }
}

// Heavy automation: a band's level changed every block (750 a second) for
// 0.8 s at 48 kHz. After the first kRefitBurst, the object refits at most once
// every kRefitSpacing ms; the last change waits for its turn and then
// fits, so the object ends on the fit of the last levels, the same bits as
// another object given them at once, and sounds as that one once both
// glides are over.
TEST_F(Accurate, HeavyAutomationRefitsAtMostSoOftenAndEndsOnTheLastLevels) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> band(0, kBandCount - 1);
    std::uniform_real_distribution<float> level(-24, 24);
    t_sample in_x[64] = {}, out_x[64], out_r[64];
    t_marblit *x = host::Create(host::Floats(Smile()));
    t_marblit *reference = host::Create(host::Floats(Smile()));
    for (t_marblit *o : {x, reference}) {
        host::Send(o, "accurate", host::Floats({1}));
        host::Send(o, "glide", host::Floats({5}));
    }
    const host::Scheduled sx = host::StartDsp(x, 48000, 64, in_x, out_x);
    const host::Scheduled sr = host::StartDsp(reference, 48000, 64, in_x, out_r);
    const int changing = 600;
    int refits = 0;
    marblit_coefficients before = x->accurate->target;
    for (int block = 0; block < changing + 40; ++block) {
        if (block < changing)
            host::Send(x, "list", host::Floats({float(band(random)), level(random)}));
        if (block == changing) // the last levels, all at once
            host::Send(reference, "list", host::Floats(Levels(x->levels, x->levels + kBandCount)));
        in_x[block % 64] = 0.25f; // a click a block, something to hear
        host::RunBlock(sx);
        host::RunBlock(sr);
        in_x[block % 64] = 0.0f;
        if (std::memcmp(&before, &x->accurate->target, sizeof before) != 0)
            refits = refits + 1;
        before = x->accurate->target;
        if (block > changing + 25) {
            EXPECT_EQ(std::memcmp(out_x, out_r, sizeof out_x), 0) << "block " << block;
        }
    }
    // 600 blocks of 64 samples are 800 ms: at most one refit a 10 ms, and the burst
    const double ms = changing * 64 / 48.0;
    EXPECT_LE(refits, int(ms / kRefitSpacing) + kRefitBurst + 1);
    EXPECT_GE(refits, int(ms / kRefitSpacing) - 1);
    EXPECT_EQ(std::memcmp(&x->accurate->target, &reference->accurate->target,
                          sizeof reference->accurate->target),
              0);
    EXPECT_TRUE(host::TakeConsole().empty());
    host::Destroy(x);
    host::Destroy(reference);
}

// Switched off, the object sounds as a plain one that starts then: the plain
// bank restarts from cleared state, its gains the levels' DbToA.
TEST_F(Accurate, OffIsThePlainBankBitForBit) {
    t_marblit *x = Make(Smile(), 48000);
    std::mt19937 g(7);
    std::uniform_real_distribution<t_sample> noise(-1, 1);
    t_sample plain_out[64];
    host::Scheduled s = host::StartDsp(x, 48000, 64, in, out);
    for (int block = 0; block < 10; ++block) {
        for (t_sample &v : in)
            v = noise(g);
        host::RunBlock(s);
    }
    host::Send(x, "accurate", host::Floats({0}));
    t_marblit *plain = host::Create(host::Floats(Smile()));
    host::Scheduled p = host::StartDsp(plain, 48000, 64, in, plain_out);
    for (int block = 0; block < 10; ++block) {
        for (t_sample &v : in)
            v = noise(g);
        host::RunBlock(s);
        host::RunBlock(p);
        for (int j = 0; j < 64; ++j)
            ASSERT_EQ(Bits(out[j]), Bits(plain_out[j])) << "block " << block;
    }
    for (int i = 0; i < kBandCount; ++i)
        EXPECT_EQ(Bits(x->gains[i]), Bits(DbToA(Smile()[size_t(i)])));
    host::Destroy(x);
    host::Destroy(plain);
}

// Refused: "accurate" without exactly one number; a level the object
// refuses. Each gets the invalid message line and changes nothing. Refused
// memory at the first switch-on: the out of memory line, the mode stays off.
TEST_F(Accurate, RefusalsChangeNothing) {
    t_marblit *x = Make(Smile(), 48000);
    const marblit_coefficients before = x->accurate->target;
    const std::vector<std::pair<const char *, std::vector<t_atom>>> refused = {
        {"accurate", {}},
        {"accurate", {host::Symbol("on")}},
        {"accurate", host::Floats({1, 2})},
        {"list", host::Floats({17, 800})},
        {"list", host::Floats({17, kNan})},
    };
    for (const auto &m : refused) {
        host::Send(x, m.first, m.second);
        host::RunClocks();
        const std::vector<host::ConsoleLine> lines = host::TakeConsole();
        ASSERT_EQ(lines.size(), 1u) << m.first;
        EXPECT_EQ(lines[0].text, "marblit~: invalid message");
        EXPECT_EQ(x->accurate_on, 1);
        EXPECT_EQ(std::memcmp(&before, &x->accurate->target, sizeof before), 0) << m.first;
    }
    host::Destroy(x);

    for (int fail = 0; fail < 3; ++fail) {
        t_marblit *y = host::Create(host::Floats(Smile()));
        host::StartDsp(y, 48000, 64, in, out);
        heap::FailAfter(fail);
        host::Send(y, "accurate", host::Floats({1}));
        heap::FailAfter(-1);
        const std::vector<host::ConsoleLine> lines = host::TakeConsole();
        if (y->accurate_on) { // the allocations it needed were fewer than `fail`
            host::Destroy(y);
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << fail;
        EXPECT_EQ(lines[0].text, "marblit~: out of memory");
        for (int i = 0; i < kBandCount; ++i)
            EXPECT_EQ(Bits(y->gains[i]), Bits(DbToA(Smile()[size_t(i)])));
        host::Destroy(y);
    }
}

// A DSP start that could not size its buffers for a longer block is silent,
// through a mode switch's fade too (the fade's buffer of the shorter block is
// not written past its end), until the next start.
TEST_F(Accurate, ARefusedDspStartIsSilentThroughAFade) {
    t_marblit *x = Make(Smile(), 48000);
    host::Send(x, "glide", host::Floats({20}));
    std::vector<t_sample> long_in(256, 0.5f), long_out(256, 1.0f);
    heap::FailAfter(1); // the block buffer grows, the fade buffer does not
    const host::Scheduled s = host::StartDsp(x, 48000, 256, long_in.data(), long_out.data());
    heap::FailAfter(-1);
    host::Send(x, "accurate", host::Floats({0}));
    host::RunBlock(s);
    for (t_sample v : long_out)
        ASSERT_EQ(v, 0.0f);
    const std::vector<host::ConsoleLine> lines = host::TakeConsole();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "marblit~: out of memory, output is silent until DSP restarts");
    host::RunBlock(host::StartDsp(x, 48000, 256, long_in.data(), long_out.data()));
    EXPECT_NE(long_out[255], 0.0f);
    host::Destroy(x);
}

// The fit's logarithm, exponential, sine and cosine against the C library's
// over the ranges the fit uses them in: within a few units in the last place.
TEST(ExactMath, AgreesWithTheLibraryToAFewUlp) {
    double worst_ln = 0, worst_exp = 0, worst_sin = 0, worst_cos = 0;
    for (int i = 0; i <= 20000; ++i) {
        const double x = std::ldexp(1.0 + i / 20000.0, i % 1200 - 600); // 2^-600 .. 2^600
        worst_ln = std::max(worst_ln, std::fabs(exact::Ln(x) - std::log(x)) /
                                          std::max(std::fabs(std::log(x)), 1e-300));
        const double e = -115.0 + 230.0 * i / 20000.0; // +-1000 dB
        worst_exp = std::max(worst_exp, std::fabs(exact::Exp(e) - std::exp(e)) / std::exp(e));
        const double w = M_PI * i / 20000.0;
        double s, c;
        exact::SinCos(w, s, c);
        worst_sin = std::max(worst_sin, std::fabs(s - std::sin(w)));
        worst_cos = std::max(worst_cos, std::fabs(c - std::cos(w)));
    }
    const double ulp = std::numeric_limits<double>::epsilon();
    EXPECT_LT(worst_ln, 4 * ulp);
    EXPECT_LT(worst_exp, 8 * ulp);
    EXPECT_LT(worst_sin, 4 * ulp);
    EXPECT_LT(worst_cos, 4 * ulp);
    EXPECT_EQ(exact::Ln(1.0), 0.0);
    EXPECT_EQ(exact::Exp(0.0), 1.0);
}

// The shorter series the fit's targets take: the same bits on L as on the
// reference's lanes, and within a few units in the last place of the full
// ones (which share their reductions).
template <class L>
void CheckShortSeries(const std::vector<double> &x, const std::vector<double> &w) {
    const int n = int(x.size());
    std::vector<double> e = x, sine(x.size()), cosine = w;
    std::vector<double> e1 = x, sine1(x.size()), cosine1 = w;
    ExactEach<L>::ExpShort(e.data(), e.data(), n);
    ExactEach<L>::SinCosShort(cosine.data(), sine.data(), cosine.data(), n);
    ExactEach<ScalarLanes>::ExpShort(e1.data(), e1.data(), n);
    ExactEach<ScalarLanes>::SinCosShort(cosine1.data(), sine1.data(), cosine1.data(), n);
    const double ulp = std::numeric_limits<double>::epsilon();
    for (size_t k = 0; k < x.size(); ++k) {
        ASSERT_EQ(Bits(e[k]), Bits(e1[k])) << n << " " << k;
        ASSERT_EQ(Bits(sine[k]), Bits(sine1[k])) << n << " " << k;
        ASSERT_EQ(Bits(cosine[k]), Bits(cosine1[k])) << n << " " << k;
        double s, c;
        exact::SinCosAny(w[k], s, c);
        EXPECT_LE(std::fabs(e[k] - exact::Exp(x[k])), 4 * ulp * exact::Exp(x[k])) << x[k];
        EXPECT_LE(std::fabs(sine[k] - s), 4 * ulp) << w[k];
        EXPECT_LE(std::fabs(cosine[k] - c), 4 * ulp) << w[k];
    }
}

// The refit's many exponentials, sines and cosines at once are the one at a
// time's bits, in place too, for every count (whole groups and the rest),
// over the range the fit asks for and angles of many turns: on the
// reference's lanes and, where built, SSE2's (the fit's bit comparison
// across the routine table covers the others).
template <class L> void CheckManyAtOnce() {
    std::mt19937 g(11);
    std::uniform_real_distribution<double> exponent(-116, 116), angle(-300, 300);
    for (int n : {0, 1, 3, 4, 7, 8, 15, 16, 17, 189, 205}) {
        std::vector<double> x(static_cast<size_t>(n)), w(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k) {
            x[size_t(k)] = exponent(g);
            w[size_t(k)] = angle(g);
        }
        std::vector<double> e = x, sine(static_cast<size_t>(n)), cosine = w;
        ExactEach<L>::Exp(e.data(), e.data(), n);
        ExactEach<L>::SinCosAny(cosine.data(), sine.data(), cosine.data(), n);
        for (int k = 0; k < n; ++k) {
            double s, c;
            exact::SinCosAny(w[size_t(k)], s, c);
            ASSERT_EQ(Bits(e[size_t(k)]), Bits(exact::Exp(x[size_t(k)]))) << n << " " << k;
            ASSERT_EQ(Bits(sine[size_t(k)]), Bits(s)) << n << " " << k;
            ASSERT_EQ(Bits(cosine[size_t(k)]), Bits(c)) << n << " " << k;
        }
        CheckShortSeries<L>(x, w);
    }
}
TEST(ExactMath, ManyAtOnceAreTheOneAtATimesBits) {
    CheckManyAtOnce<ScalarLanes>();
#if defined(__SSE2__)
    CheckManyAtOnce<Lanes128>();
#endif
}

} // namespace
