// Matching a measured response: the rule on readings whose answer is
// known, the range, bands with no energy, a target's shape, convergence
// through a known "room", and each refusal's line.
#include "bits.h"
#include "fake_host.h"
#include "match.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Match : public ::testing::Test {
  protected:
    void SetUp() override {
        host::Load();
        x = host::Create();
        host::TakeConsole();
    }
    void TearDown() override { host::Destroy(x); }
    void Reading(const std::vector<float> &levels) {
        host::Send(x, "measured", host::Floats(levels));
        EXPECT_TRUE(host::TakeConsole().empty());
    }
    void Matched() {
        host::Send(x, "match", {});
        EXPECT_TRUE(host::TakeConsole().empty());
    }
    t_marblit *x = nullptr;
};

TEST_F(Match, MovesEachBandByWhatTheReadingMisses) {
    // Flat at -20 but band 5 at -14 and band 9 silent: band 9 stays, the
    // others move to the mean of the 30 that sound.
    std::vector<float> reading(kBandCount, -20.0f);
    reading[5] = -14.0f;
    reading[9] = -150.0f;
    Reading(reading);
    Matched();
    const double mean = (29.0 * -20.0 + -14.0) / 30.0;
    for (int i = 0; i < kBandCount; ++i)
        EXPECT_EQ(x->levels[i], i == 9 ? 0.0f : float(mean - reading[size_t(i)])) << "band " << i;
}

TEST_F(Match, HoldsTheLevelsToTheRange) {
    std::vector<float> reading(kBandCount, -20.0f);
    reading[3] = -60.0f; // wants +39 or so: at most +6
    reading[20] = 20.0f; // wants -41 or so: at most -12
    Reading(reading);
    Matched();
    EXPECT_EQ(x->levels[3], 6.0f);
    EXPECT_EQ(x->levels[20], -12.0f);
    host::Send(x, "matchrange", host::Floats({3, 20}));
    Matched();
    EXPECT_EQ(x->levels[3], 3.0f);
    EXPECT_EQ(x->levels[20], -20.0f);
}

TEST_F(Match, FollowsATargetsShape) {
    Reading(std::vector<float>(kBandCount, -30.0f));
    // A ramp from 0 at 20 Hz to +12 at 20480 Hz, a third of an octave a band:
    // its levels less their mean.
    host::Send(x, "target", host::Floats({x->frequencies[0], 0, x->frequencies[30], 12}));
    EXPECT_TRUE(host::TakeConsole().empty());
    Matched();
    for (int i = 0; i < kBandCount; ++i)
        EXPECT_NEAR(x->levels[i], 0.4f * float(i) - 6.0f, 1e-4f) << "band " << i;
    // Flat again, with a reading of what the ramp made: back to flat.
    host::Send(x, "target", {});
    std::vector<float> heard;
    for (int i = 0; i < kBandCount; ++i)
        heard.push_back(-30.0f + x->levels[i]);
    Reading(heard);
    Matched();
    for (int i = 0; i < kBandCount; ++i)
        EXPECT_NEAR(x->levels[i], 0.0f, 1e-4f) << "band " << i;
}

// A "room" that adds a known response to the levels: each match corrects
// what the last left, and the reading comes out flat.
TEST_F(Match, RepeatedMatchesConverge) {
    std::vector<float> room(kBandCount);
    for (int i = 0; i < kBandCount; ++i)
        room[size_t(i)] = (i == 8 ? 8.0f : 0.0f) - (i > 17 ? 0.5f * float(i - 17) : 0.0f);
    double spread = 0;
    for (int round = 0; round < 3; ++round) {
        std::vector<float> reading;
        for (int i = 0; i < kBandCount; ++i)
            reading.push_back(-40.0f + x->levels[i] + room[size_t(i)]);
        Reading(reading);
        Matched();
        float low = 1e9f, high = -1e9f;
        for (int i = 0; i < kBandCount; ++i) {
            const float heard = x->levels[i] + room[size_t(i)];
            low = std::min(low, heard);
            high = std::max(high, heard);
        }
        spread = double(high - low);
    }
    EXPECT_LT(spread, 1e-4);
}

TEST_F(Match, RefusalsGetTheirLinesAndChangeNothing) {
    const struct {
        const char *selector;
        std::vector<t_atom> args;
        const char *line;
    } cases[] = {
        {"match", {}, "marblit~: match needs a reading first (measured with 31 levels)"},
        {"measured", host::Floats(std::vector<float>(30, 0)), "marblit~: measured takes 31"},
        {"measured", host::Floats(std::vector<float>(31, kNan)), "marblit~: measured takes 31"},
        {"target", host::Floats({20, 0, 10, 3}), "marblit~: target takes frequencies that rise"},
        {"matchrange", host::Floats({6}), "marblit~: matchrange takes"},
        {"matchrange", host::Floats({-1, 12}), "marblit~: matchrange takes"},
        {"matchrange", host::Floats({6, 101}), "marblit~: matchrange takes"},
        {"match", host::Floats({1}), "marblit~: invalid message"},
    };
    for (const auto &c : cases) {
        host::Send(x, c.selector, c.args);
        const std::vector<host::ConsoleLine> lines = host::TakeConsole();
        ASSERT_EQ(lines.size(), 1u) << c.line;
        EXPECT_TRUE(lines[0].error);
        EXPECT_EQ(lines[0].text.rfind(c.line, 0), 0u) << lines[0].text;
        for (int i = 0; i < kBandCount; ++i)
            EXPECT_EQ(x->levels[i], 0.0f) << c.line;
    }
    EXPECT_EQ(x->matching.boost, kMatchBoost);
    EXPECT_EQ(x->matching.cut, kMatchCut);
}

} // namespace
