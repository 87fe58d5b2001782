// Control messages: every accepted form, every rejected one, and the band
// numbers that lie outside any band.
#include "bits.h"
#include "fake_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Sends control messages to one equalizer object through the host double, then checks the console
// and the gain of every band. The fixture creates the object with all bands at -3 dB, and both
// tests pass a table of cases through Check, which sends, compares and restores -3 dB. The cases
// of a test share that object, so each depends on the restore before it, which in turn needs the
// 31-level list form to work.
constexpr int kNone = -1;        // no band changes
constexpr int kAll = kBandCount; // every band changes

struct MessageCase {
    const char *name;
    const char *selector;
    std::vector<t_atom> args;
    int band; // the band that changes, kNone or kAll
    // Linear gain, not dB. With kNone no band is compared with it, so the refused cases just hold
    // 0.
    float gain;
};

class Messages : public ::testing::Test {
  protected:
    void SetUp() override {
        host::Load();
        // Start away from unity, so a reset and a refused message both show.
        x = host::Create(host::Floats(std::vector<float>(kBandCount, -3.0f)));
        // The stored gain for -3 dB, about 0.708, got by the same conversion so that untouched
        // bands can be compared exactly.
        before = DbToA(-3.0f);
    }
    void TearDown() override { host::Destroy(x); }

    void Check(const MessageCase &c, bool rejected) {
        host::Send(x, c.selector, c.args);
        // Taken before the restoring message below, so the lines counted are those of the case
        // alone.
        std::vector<host::ConsoleLine> lines = host::TakeConsole();
        if (rejected) {
            // An assertion rather than an expectation: lines[0] is read next and must exist.
            ASSERT_EQ(lines.size(), 1u) << c.name;
            EXPECT_TRUE(lines[0].error);
            EXPECT_EQ(lines[0].object, x);
            EXPECT_EQ(lines[0].text, "marblit~: invalid message");
        } else {
            EXPECT_TRUE(lines.empty()) << c.name;
        }
        for (int i = 0; i < kBandCount; ++i) {
            // The loop runs over 0 to 30, so neither kNone (-1) nor kAll (31) can match a band by
            // number. With band 3, only i = 3 expects c.gain and the other 30 bands expect the old
            // gain, which catches a write to the wrong band.
            const float expected = (c.band == kAll || c.band == i) ? c.gain : before;
            EXPECT_EQ(x->gains[i], expected) << c.name << ", band " << i;
        }
        // Put everything back for the next case.
        host::Send(x, "list", host::Floats(std::vector<float>(kBandCount, -3.0f)));
    }

    t_marblit *x = nullptr;
    float before = 0;
};

TEST_F(Messages, Accepted) {
    std::vector<float> ramp;
    for (int i = 0; i < kBandCount; ++i)
        ramp.push_back(-6.0f);
    // A two-number list is a band and a level in dB, the gain being 10^(dB/20). For {45, -20},
    // band 45 is clamped to 30 and the gain is 10^-1 = 0.1. At the top, 770 dB gives about
    // 3.16e38, still below the largest float, 3.4e38.
    const MessageCase cases[] = {
        {"31 levels", "list", host::Floats(ramp), kAll, 0.5011872f},
        {"3.9 -6: truncated to band 3", "list", host::Floats({3.9f, -6}), 3, 0.5011872f},
        {"-0.5 6: truncated to band 0", "list", host::Floats({-0.5f, 6}), 0, 1.9952623f},
        {"-4 0: clamped to band 0", "list", host::Floats({-4, 0}), 0, 1.0f},
        {"45 -20: clamped to band 30", "list", host::Floats({45, -20}), 30, 0.1f},
        {"2.99 0: truncated, not rounded", "list", host::Floats({2.99f, 0}), 2, 1.0f},
        {"30 6: the last band", "list", host::Floats({30, 6}), 30, 1.9952623f},
        {"-inf dB silences a band", "list", host::Floats({7, -kInf}), 7, 0.0f},
        {"-200 dB: a gain of 1e-10", "list", host::Floats({7, -200}), 7, 1e-10f},
        {"-1e30 dB silences a band", "list", host::Floats({7, -1e30f}), 7, 0.0f},
        {"770 dB is still a finite gain", "list", host::Floats({7, 770}), 7, DbToA(770)},
        {"reset", "reset", {}, kAll, 1.0f},
        {"reset ignores its arguments", "reset", host::Floats({4, 5}), kAll, 1.0f},
        {"reset with a symbol", "reset", {host::Symbol("now")}, kAll, 1.0f},
        // Band numbers without a whole 64-bit value: NaN is band 0, large
        // positive values band 30, large negative band 0.
        {"NaN band", "list", host::Floats({kNan, -6}), 0, 0.5011872f},
        {"+inf band", "list", host::Floats({kInf, -6}), 30, 0.5011872f},
        {"-inf band", "list", host::Floats({-kInf, -6}), 0, 0.5011872f},
        {"1e30 band", "list", host::Floats({1e30f, -6}), 30, 0.5011872f},
        {"-1e30 band", "list", host::Floats({-1e30f, -6}), 0, 0.5011872f},
        {"2^63 band", "list", host::Floats({9.223372e18f, -6}), 30, 0.5011872f},
        {"-2^63 band", "list", host::Floats({-9.223372e18f, -6}), 0, 0.5011872f},
    };
    for (const MessageCase &c : cases)
        Check(c, false);
}

TEST_F(Messages, RejectedChangeNothing) {
    // The three lists built here have the accepted length and one bad atom each, in the middle, at
    // the end and at the start. Their good levels are 6 dB, not -3, so a list applied in part
    // would show in the gains.
    std::vector<t_atom> symbol_among_31 = host::Floats(std::vector<float>(kBandCount, 6.0f));
    symbol_among_31[17] = host::Symbol("loud");
    std::vector<t_atom> overflow_among_31 = host::Floats(std::vector<float>(kBandCount, 6.0f));
    // 800 dB would be a gain of 1e40, beyond the float range. In the last place it also shows that
    // no earlier band is written before the whole list is checked.
    overflow_among_31[30] = host::Float(800);
    std::vector<t_atom> nan_among_31 = host::Floats(std::vector<float>(kBandCount, 6.0f));
    nan_among_31[0] = host::Float(kNan);
    const MessageCase cases[] = {
        {"three numbers", "list", host::Floats({1, 2, 3}), kNone, 0},
        {"one number as a list", "list", host::Floats({1}), kNone, 0},
        {"empty list", "list", {}, kNone, 0},
        {"30 numbers", "list", host::Floats(std::vector<float>(30, 6.0f)), kNone, 0},
        {"32 numbers", "list", host::Floats(std::vector<float>(32, 6.0f)), kNone, 0},
        {"a number and a symbol", "list", {host::Float(3), host::Symbol("up")}, kNone, 0},
        {"a symbol and a number", "list", {host::Symbol("up"), host::Float(3)}, kNone, 0},
        {"31 atoms, one a symbol", "list", symbol_among_31, kNone, 0},
        {"another selector", "set", host::Floats({3, 6}), kNone, 0},
        {"selector case matters", "Reset", {}, kNone, 0},
        {"List", "List", host::Floats({3, 6}), kNone, 0},
        {"float selector", "float", host::Floats({3}), kNone, 0},
        {"bang", "bang", {}, kNone, 0},
        // Levels whose gain would not be finite.
        {"800 dB", "list", host::Floats({5, 800}), kNone, 0},
        {"771 dB", "list", host::Floats({5, 771}), kNone, 0},
        {"+inf dB", "list", host::Floats({5, kInf}), kNone, 0},
        {"NaN dB", "list", host::Floats({5, kNan}), kNone, 0},
        {"31 levels, one of 800 dB", "list", overflow_among_31, kNone, 0},
        {"31 levels, one NaN", "list", nan_among_31, kNone, 0},
    };
    for (const MessageCase &c : cases)
        Check(c, true);
}

} // namespace
