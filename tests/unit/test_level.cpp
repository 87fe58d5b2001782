// Level, range and text functions.
#include "fake_host.h"
#include "bits.h"
#include "marblit_utility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

TEST(Level, DbToAExactValues) {
    EXPECT_EQ(DbToA(0.0f), 1.0f); // exact: 0 * 0.05 is 0, 10^0 is 1
    EXPECT_EQ(DbToA(-6.0f), 0.5011872f);
    EXPECT_EQ(DbToA(6.0f), 1.9952623f);
    // The exponent is -20 * 0.05 = -1, so the result must be the float nearest 0.1, with no
    // tolerance.
    EXPECT_EQ(DbToA(-20.0f), 0.1f);
    EXPECT_EQ(DbToA(20.0f), 10.0f);
    // Rounded from double: the float nearest 10^(-0.3).
    EXPECT_EQ(DbToA(-6.0f), static_cast<float>(std::pow(10.0, -0.3)));
    // Minus infinity stands for a silent band, so it has to give a true zero and not merely a tiny
    // gain.
    EXPECT_EQ(DbToA(-kInf), 0.0f);
    EXPECT_EQ(DbToA(kInf), kInf);
    EXPECT_TRUE(std::isnan(DbToA(kNan)));
}

TEST(Level, AToDb) {
    EXPECT_EQ(AToDb(1.0f), 0.0f);
    // This expectation repeats the formula in double and rounds once; the literal below checks the
    // same point independently of the formula.
    EXPECT_EQ(AToDb(0.5f), static_cast<float>(20.0 * std::log10(0.5)));
    EXPECT_NEAR(AToDb(0.5f), -6.0206f, 1e-4f);
    EXPECT_EQ(AToDb(0.0f), -kInf);
    // A negative amplitude has no logarithm, so the result is NaN, while zero above gives minus
    // infinity.
    EXPECT_TRUE(std::isnan(AToDb(-1.0f)));
    EXPECT_EQ(AToDb(10.0f), 20.0f);
}

struct ClipCase {
    float value, minimum, maximum, expected;
};

TEST(Level, ClipTable) {
    const ClipCase cases[] = {
        {5, 0, 3, 3},    {-1, 0, 3, 0},      {2, 0, 3, 2},
        {0, 0, 3, 0},    {3, 0, 3, 3},       // bounds themselves pass
        {kNan, 0, 3, 0}, {1, kNan, 3, kNan}, // NaN value or minimum: the minimum
        {1, 0, kNan, 1}, {kInf, 0, 3, 3},    {-kInf, 0, 3, 0},
        {4, 5, 2, 5}, // minimum above maximum: below the minimum gives the minimum,
        {5, 5, 2, 2},    {9, 5, 2, 2}, // at or above it the maximum
    };
    for (const ClipCase &c : cases) {
        const float got = Clip(c.value, c.minimum, c.maximum);
        // NaN compares unequal even to itself, so EXPECT_EQ would fail on a correct NaN. Only the
        // row with a NaN minimum takes this branch.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(got)) << c.value;
        else
            EXPECT_EQ(got, c.expected) << c.value << " in " << c.minimum << ".." << c.maximum;
    }
}

TEST(Level, ClipMinMax) {
    EXPECT_EQ(ClipMin(5, 3), 5);
    EXPECT_EQ(ClipMin(1, 3), 3);
    // A NaN value yields the bound in both one-sided clips, so it cannot pass through.
    EXPECT_EQ(ClipMin(kNan, 3), 3);
    EXPECT_EQ(ClipMax(5, 3), 3);
    EXPECT_EQ(ClipMax(1, 3), 1);
    EXPECT_EQ(ClipMax(kNan, 3), 3);
}

// The match is exact: case, length and a trailing space all count, and two empty strings are
// equal.
TEST(Level, StringMatch) {
    EXPECT_EQ(StringMatch("list", "list"), 1);
    EXPECT_EQ(StringMatch("list", "List"), 0);
    EXPECT_EQ(StringMatch("list", "lis"), 0);
    EXPECT_EQ(StringMatch("", ""), 1);
    EXPECT_EQ(StringMatch("reset", "reset "), 0);
}

TEST(Level, AnnounceFormatsOneLine) {
    // The console is shared between tests, so lines left in it would upset the count below.
    host::console.clear();
    Announce("abc");
    std::vector<host::ConsoleLine> lines = host::TakeConsole();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FALSE(lines[0].error);
    EXPECT_EQ(lines[0].text, "abc - Dorvanek\n");
}

TEST(Level, AnnounceCutsLongTextKeepingTheLineEnd) {
    // The suffix, newline included, is 12 characters, so 243 is the longest text that fits whole:
    // 243 + 12 = 255.
    const std::string fits(243, 'a');
    const std::string longer(1000, 'b');
    Announce(fits.c_str());
    Announce(longer.c_str());
    std::vector<host::ConsoleLine> lines = host::TakeConsole();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, fits + " - Dorvanek\n");
    EXPECT_EQ(lines[1].text, std::string(243, 'b') + " - Dorvanek\n");
    EXPECT_EQ(lines[1].text.size(), 255u);
}

} // namespace
