// Accurate mode: the gains the fit makes, checked against an independent
// computation of the bank's response; when they are refitted; the plain
// mode's bits when it is off; levels the bank cannot follow; refused
// messages; refused memory. And the fit's own maths functions.
#include "bits.h"
#include "exact_math.h"
#include "gain_fit.h"
#include "host_double.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <utility>
#include <string>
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
Levels Dip(int band, float level) {
    Levels l = Flat(0);
    l[size_t(band)] = level;
    return l;
}
Levels Zigzag(float level) {
    Levels l;
    for (int i = 0; i < kBandCount; ++i)
        l.push_back(i % 2 == 0 ? level : -level);
    return l;
}

// The largest error in dB of the record's gains, at the centres of the
// sounding bands and the midpoints between them, computed with the C
// library's complex arithmetic, sine, cosine and log10: nothing the fit uses.
double LargestError(const t_marblit *x) {
    std::vector<double> frequency, target;
    float highest = -1e30f;
    for (int i = 0; i < kBandCount; ++i)
        if (x->b0[i] > 0.0)
            highest = std::max(highest, x->levels[i]);
    for (int i = 0; i < kBandCount; ++i) {
        if (!(x->b0[i] > 0.0))
            continue;
        const auto clipped = [&](int b) {
            return std::max(double(x->levels[b]), double(highest) - kFitRange);
        };
        frequency.push_back(x->frequencies[i]);
        target.push_back(clipped(i));
        if (i + 1 < kBandCount && x->b0[i + 1] > 0.0) {
            frequency.push_back(std::sqrt(double(x->frequencies[i]) * x->frequencies[i + 1]));
            target.push_back(0.5 * (clipped(i) + clipped(i + 1)));
        }
    }
    double largest = 0;
    for (size_t k = 0; k < frequency.size(); ++k) {
        const std::complex<double> z =
            std::polar(1.0, -2.0 * M_PI * frequency[k] / double(x->sample_rate));
        std::complex<double> sum = 0;
        for (int i = 0; i < kBandCount; ++i)
            sum += double(x->gains[i]) * (x->b0[i] + x->b1[i] * z + x->b2[i] * z * z) /
                   (1.0 + x->a1[i] * z + x->a2[i] * z * z);
        largest = std::max(largest, std::fabs(20.0 * std::log10(std::abs(sum)) - target[k]));
    }
    return largest;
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

// The fit's worst errors over every setting, at each rate: what the README
// gives. Each is checked against the independent computation, and every
// gain is finite. (The fit's own figure, returned by marblit_fit_gains, is
// the same number: the float rounding of the gains moves it by < 1e-4 dB.)
TEST_F(Accurate, FollowsTheLevelsWithinItsBounds) {
    struct Case {
        const char *name;
        Levels levels;
        double bound; // dB, at every rate below
    };
    const Case cases[] = {
        {"every band 0 dB", Flat(0), 0.81},        {"every band +12 dB", Flat(12), 0.81},
        {"every band -60 dB", Flat(-60), 0.81},    {"smile", Smile(), 0.90},
        {"band 17 at -24 dB", Dip(17, -24), 1.43}, {"zigzag +-12", Zigzag(12), 4.9},
        {"band 17 at -12 dB", Dip(17, -12), 1.2},  {"band 10 at +12 dB", Dip(10, 12), 1.6},
    };
    for (float rate : {32000.0f, 44100.0f, 48000.0f, 96000.0f}) {
        for (const Case &c : cases) {
            t_marblit *x = Make(c.levels, rate);
            const double error = LargestError(x);
            EXPECT_LE(error, c.bound) << c.name << " at " << rate << " Hz";
            const double fitted = marblit_fit_gains(*x->fit, x->levels, x->gains);
            EXPECT_NEAR(fitted, error, 1e-4) << c.name << " at " << rate << " Hz";
            for (int i = 0; i < kBandCount; ++i)
                EXPECT_TRUE(std::isfinite(x->gains[i])) << c.name << ", band " << i;
            host::Destroy(x);
        }
    }
}

// The plain mode is the levels' DbToA, bit for bit, before accurate mode and
// after it is switched off, whatever came in between.
TEST_F(Accurate, OffIsThePlainGainsBitForBit) {
    t_marblit *x = Make(Smile(), 48000);
    host::Send(x, "list", host::Floats({17, -9.5f}));
    host::Send(x, "list", host::Floats({3.9f, 2.25f}));
    host::Send(x, "accurate", host::Floats({0}));
    Levels expected = Smile();
    expected[17] = -9.5f;
    expected[3] = 2.25f;
    for (int i = 0; i < kBandCount; ++i)
        EXPECT_EQ(Bits(x->gains[i]), Bits(DbToA(expected[size_t(i)]))) << "band " << i;
    EXPECT_TRUE(host::TakeConsole().empty());
    host::Destroy(x);
}

// Refits: at every level message, reset and switch-on; at a DSP start only
// when the rate changes; before the first DSP start there is nothing to fit
// with, and the first DSP start fits. The gains depend on the levels alone,
// not on the messages that led there.
TEST_F(Accurate, RefitsWhenTheLevelsOrTheRateChange) {
    // A fresh object told the final levels at once: the reference.
    Levels final = Smile();
    final[17] = -6;
    t_marblit *reference = Make(final, 48000);

    t_marblit *x = host::Create();
    host::Send(x, "accurate", host::Floats({1}));
    for (int i = 0; i < kBandCount; ++i)
        EXPECT_EQ(x->gains[i], 1.0f) << "no fit before the first DSP start";
    host::Send(x, "list", host::Floats(Dip(3, -20)));
    host::StartDsp(x, 96000, 64, in, out);
    host::StartDsp(x, 48000, 64, in, out);
    host::Send(x, "reset", {});
    host::Send(x, "list", host::Floats(Smile()));
    host::Send(x, "list", host::Floats({17, -6}));
    for (int i = 0; i < kBandCount; ++i)
        EXPECT_EQ(Bits(x->gains[i]), Bits(reference->gains[i])) << "band " << i;

    // A DSP start at the same rate keeps the gains; a new rate refits them.
    x->gains[0] = 123.0f;
    host::StartDsp(x, 48000, 64, in, out);
    EXPECT_EQ(x->gains[0], 123.0f);
    host::StartDsp(x, 44100, 64, in, out);
    EXPECT_NE(x->gains[0], 123.0f);
    EXPECT_LE(LargestError(x), 0.92);
    host::Destroy(x);
    host::Destroy(reference);
}

// Levels the bank cannot follow: finite gains, no console line, and the
// contrast fitted within kFitRange of the highest level.
TEST_F(Accurate, LevelsTheBankCannotFollowStayFinite) {
    Levels deep = Dip(10, -200), high = Dip(10, 100), mixed = Flat(0);
    mixed[0] = -std::numeric_limits<float>::infinity(); // gain 0: the object takes it
    mixed[30] = 770.0f;                                 // just below the refused levels
    const std::vector<std::pair<const char *, Levels>> cases = {
        {"band 10 at -200 dB", deep}, {"band 10 at +100 dB", high},
        {"zigzag +-40", Zigzag(40)},  {"every band at -60 dB", Flat(-60)},
        {"-inf and 770 dB", mixed},   {"every band at -200 dB", Flat(-200)},
    };
    for (float rate : {8000.0f, 22050.0f, 48000.0f, 192000.0f}) {
        for (const auto &c : cases) {
            t_marblit *x = Make(c.second, rate);
            EXPECT_TRUE(host::TakeConsole().empty()) << c.first;
            for (int i = 0; i < kBandCount; ++i) {
                EXPECT_TRUE(std::isfinite(x->gains[i])) << c.first << ", band " << i;
                if (!(x->b0[i] > 0.0)) {
                    EXPECT_EQ(x->gains[i], 0.0f) << "a silent band stays out of the fit";
                }
            }
            host::Destroy(x);
        }
    }
    // -200 dB is fitted as -60 dB below the rest: the same gains.
    t_marblit *a = Make(Dip(10, -200), 48000), *b = Make(Dip(10, -60), 48000);
    for (int i = 0; i < kBandCount; ++i)
        EXPECT_EQ(Bits(a->gains[i]), Bits(b->gains[i])) << "band " << i;
    // Every band at -60 dB is the flat fit 60 dB down.
    t_marblit *low = Make(Flat(-60), 48000), *flat = Make(Flat(0), 48000);
    for (int i = 0; i < kBandCount; ++i)
        EXPECT_NEAR(low->gains[i], flat->gains[i] * 1e-3f, 1e-9f) << "band " << i;
    for (t_marblit *x : {a, b, low, flat})
        host::Destroy(x);
}

// Refused: "accurate" without exactly one number; a level the object
// refuses in either mode. Each gets the invalid message line and changes
// nothing. Refused memory for the fit's workspace: the out of memory line,
// and the mode stays off.
TEST_F(Accurate, RefusalsChangeNothing) {
    t_marblit *x = Make(Smile(), 48000);
    std::vector<float> before(x->gains, x->gains + kBandCount);
    const std::vector<std::pair<const char *, std::vector<t_atom>>> refused = {
        {"accurate", {}},
        {"accurate", {host::Symbol("on")}},
        {"accurate", host::Floats({1, 2})},
        {"list", host::Floats({17, 800})},
        {"list", host::Floats({17, kNan})},
    };
    for (const auto &m : refused) {
        host::Send(x, m.first, m.second);
        const std::vector<host::ConsoleLine> lines = host::TakeConsole();
        ASSERT_EQ(lines.size(), 1u) << m.first;
        EXPECT_EQ(lines[0].text, "marblit~: invalid message");
        EXPECT_EQ(x->accurate, 1);
        for (int i = 0; i < kBandCount; ++i)
            EXPECT_EQ(Bits(x->gains[i]), Bits(before[size_t(i)])) << m.first << ", band " << i;
    }
    host::Destroy(x);

    t_marblit *y = host::Create(host::Floats(Smile()));
    heap::FailAfter(0);
    host::Send(y, "accurate", host::Floats({1}));
    heap::FailAfter(-1);
    const std::vector<host::ConsoleLine> lines = host::TakeConsole();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "marblit~: out of memory");
    EXPECT_EQ(y->accurate, 0);
    EXPECT_EQ(y->fit, nullptr);
    for (int i = 0; i < kBandCount; ++i)
        EXPECT_EQ(Bits(y->gains[i]), Bits(DbToA(Smile()[size_t(i)])));
    host::Destroy(y);
}

// The fit's logarithm, exponential, sine and cosine against the C library's
// over the ranges the fit uses them in: within a few units in the last place.
TEST(ExactMath, AgreesWithTheLibraryToAFewUlp) {
    double worst_ln = 0, worst_exp = 0, worst_sin = 0, worst_cos = 0;
    for (int i = 0; i <= 20000; ++i) {
        const double x = std::ldexp(1.0 + i / 20000.0, i % 1200 - 600); // 2^-600 .. 2^600
        worst_ln = std::max(worst_ln, std::fabs(exact::Ln(x) - std::log(x)) /
                                          std::max(std::fabs(std::log(x)), 1e-300));
        const double e = -115.0 + 230.0 * i / 20000.0; // the fit's range: +-1000 dB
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

} // namespace
