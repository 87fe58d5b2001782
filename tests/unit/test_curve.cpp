// The "curve" message: the levels it chooses for curves whose answer is
// known, the range they are held to, and each bad curve's line; "get",
// which reads the levels back.
#include "bits.h"
#include "fake_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class Curve : public ::testing::Test {
  protected:
    void SetUp() override {
        host::Load();
        x = host::Create(host::Floats(std::vector<float>(kBandCount, -3.0f)));
        host::TakeConsole();
    }
    void TearDown() override { host::Destroy(x); }
    // The levels after "curve" with these numbers; no console line expected.
    std::vector<float> Levels(const std::vector<float> &pairs) {
        host::Send(x, "curve", host::Floats(pairs));
        EXPECT_TRUE(host::TakeConsole().empty());
        return std::vector<float>(x->levels, x->levels + kBandCount);
    }
    t_marblit *x = nullptr;
};

TEST_F(Curve, ChoosesTheLevelsOfCurvesWithAKnownAnswer) {
    // A constant curve, however it is given: every level that constant.
    for (const std::vector<float> &flat :
         {std::vector<float>{20, 6, 20480, 6}, {1000, 6, 2000, 6}, {5, 6, 10, 6}}) {
        for (float level : Levels(flat))
            EXPECT_NEAR(level, 6.0f, 1e-5f);
    }
    // A curve through the centres at levels that form a line in log frequency
    // (the target is that line): those levels back. So does a ramp given at
    // two points only, between 20 Hz and 20 kHz.
    std::vector<float> through;
    for (int i = 0; i < kBandCount; ++i) {
        through.push_back(x->frequencies[i]);
        through.push_back(float(i % 5) - 2.0f);
    }
    const std::vector<float> got = Levels(through);
    for (int i = 0; i < kBandCount; ++i)
        EXPECT_NEAR(got[size_t(i)], float(i % 5) - 2.0f, 1e-4f) << "band " << i;
    const std::vector<float> ramp = Levels({x->frequencies[0], -9, x->frequencies[30], 21});
    for (int i = 0; i < kBandCount; ++i)
        EXPECT_NEAR(ramp[size_t(i)], -9.0f + float(i), 1e-4f) << "band " << i;
}

TEST_F(Curve, HoldsTheLevelsToTheirRange) {
    for (float level : Levels({20, 90, 20480, 90}))
        EXPECT_EQ(level, 40.0f);
    for (float level : Levels({20, -500, 20480, -500}))
        EXPECT_EQ(level, -100.0f);
}

TEST_F(Curve, ABadCurveGetsItsLineAndChangesNothing) {
    const struct {
        std::vector<t_atom> args;
        const char *line;
    } cases[] = {
        {host::Floats({20, 0, 100}), "an odd count of numbers"},
        {host::Floats({}), "takes at least two"},
        {host::Floats({1000, 3}), "takes at least two"},
        {{host::Float(20), host::Symbol("loud"), host::Float(100), host::Float(3)}, "not a finite"},
        {host::Floats({20, kNan, 100, 3}), "not a finite"},
        {host::Floats({20, 0, kInf, 3}), "not a finite"},
        {host::Floats({0, 0, 100, 3}), "above 0 Hz"},
        {host::Floats({-20, 0, 100, 3}), "above 0 Hz"},
        {host::Floats({100, 0, 100, 3}), "rise from pair to pair"},
        {host::Floats({100, 0, 50, 3}), "rise from pair to pair"},
    };
    for (const auto &c : cases) {
        host::Send(x, "curve", c.args);
        const std::vector<host::ConsoleLine> lines = host::TakeConsole();
        ASSERT_EQ(lines.size(), 1u) << c.line;
        EXPECT_TRUE(lines[0].error);
        EXPECT_EQ(lines[0].text.rfind("marblit~: curve ", 0), 0u) << lines[0].text;
        EXPECT_NE(lines[0].text.find(c.line), std::string::npos) << lines[0].text;
        for (int i = 0; i < kBandCount; ++i)
            EXPECT_EQ(x->levels[i], -3.0f) << c.line << ", band " << i;
    }
}

// "get NAME": the 31 levels as a list to what receives NAME; nothing
// receiving it, a line; anything but one name, refused.
TEST_F(Curve, GetSendsTheLevelsToAName) {
    host::Receive("levels-here");
    Levels({20, -9, 20480, 21});
    host::Send(x, "get", {host::Symbol("levels-here")});
    EXPECT_TRUE(host::TakeConsole().empty());
    const std::vector<std::vector<t_atom>> lists = host::TakeReceived();
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0].size(), size_t(kBandCount));
    for (int i = 0; i < kBandCount; ++i) {
        ASSERT_EQ(lists[0][size_t(i)].a_type, A_FLOAT);
        EXPECT_EQ(lists[0][size_t(i)].a_w.w_float, x->levels[i]) << "band " << i;
    }
    const struct {
        std::vector<t_atom> args;
        const char *line;
    } refused[] = {
        {{host::Symbol("nobody-here")}, "marblit~: get: nothing receives 'nobody-here'"},
        {{}, "marblit~: invalid message"},
        {host::Floats({3}), "marblit~: invalid message"},
        {{host::Symbol("levels-here"), host::Symbol("too")}, "marblit~: invalid message"},
    };
    for (const auto &c : refused) {
        host::Send(x, "get", c.args);
        const std::vector<host::ConsoleLine> lines = host::TakeConsole();
        ASSERT_EQ(lines.size(), 1u) << c.line;
        EXPECT_EQ(lines[0].text, c.line);
        EXPECT_TRUE(host::TakeReceived().empty()) << c.line;
    }
}

} // namespace
