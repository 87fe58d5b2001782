// Non-finite repair, rounding and interpolation.
#include "bits.h"
#include "marblit_utility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// Checks the helpers that replace NaN and infinities, round to whole numbers and interpolate, by
// comparing single calls with worked results. Bit patterns are compared where the sign of a zero
// matters, since == takes -0 and +0 as equal; tolerances appear only where float rounding may move
// the result.
const float kMax = 3.4028235e38f;

TEST(Repair, FixNanAndInf) {
    EXPECT_EQ(Bits(FixNan(kNan)), Bits(0.0f));
    EXPECT_EQ(Bits(FixNan(-kNan)), Bits(0.0f));
    EXPECT_EQ(FixNan(5.0f), 5.0f);
    EXPECT_EQ(FixNan(kInf), kInf);
    EXPECT_EQ(FixInf(kInf), kMax);
    EXPECT_EQ(FixInf(-kInf), -kMax);
    // Each single repair leaves the other's case alone: NaN passes through here, as infinity
    // passes through FixNan above. FixNanInf must handle both.
    EXPECT_TRUE(std::isnan(FixInf(kNan)));
    EXPECT_EQ(FixInf(-2.0f), -2.0f);
    EXPECT_EQ(FixNanInf(-kInf), -kMax);
    EXPECT_EQ(FixNanInf(kInf), kMax);
    EXPECT_EQ(Bits(FixNanInf(kNan)), Bits(0.0f));
    EXPECT_EQ(Bits(FixNanInf(-0.0f)), Bits(-0.0f));
}

TEST(Repair, RoundTable) {
    // Halves go away from zero. For 0.49999997f the sum with 0.5 stays below 1 in double and
    // truncates to 0, while a float sum would round up to 1. 2147483520 is the largest float below
    // 2^31.
    const struct {
        float x, expected;
    } cases[] = {
        {2.5f, 3.0f},
        {-2.5f, -3.0f},
        {-0.4f, 0.0f},
        {1.49f, 1.0f},
        {0.49999997f, 0.0f}, // the half is added in double
        {-0.49999997f, 0.0f},
        {0.5f, 1.0f},
        {-0.5f, -1.0f},
        {-0.0f, 0.0f},
        {1e9f, 1e9f},
        {2147483520.0f, 2147483520.0f},
        {-2147483648.0f, -2147483648.0f},
        // Out of the 32-bit range, and NaN: the integer-indefinite value.
        {2147483648.0f, -2147483648.0f},
        {3e9f, -2147483648.0f},
        {-3e9f, -2147483648.0f},
        {kInf, -2147483648.0f},
        {-kInf, -2147483648.0f},
        {kNan, -2147483648.0f},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Bits(Round(c.x)), Bits(c.expected)) << c.x; // -0.4 gives +0
}

TEST(Repair, Lerp) {
    EXPECT_EQ(Lerp(2.0f, 6.0f, 0.25f), 3.0f);
    EXPECT_EQ(Lerp(2.0f, 6.0f, 0.0f), 2.0f);
    EXPECT_EQ(Lerp(2.0f, 6.0f, 1.0f), 6.0f);
    // Written as the formula because the rounded difference added back to 0.1f need not be exactly
    // 0.7f.
    EXPECT_EQ(Lerp(0.1f, 0.7f, 1.0f), 0.1f + (0.7f - 0.1f)); // end, to float rounding
    EXPECT_EQ(Lerp(-1.0f, 1.0f, 0.5f), 0.0f);
}

TEST(Repair, Hermite) {
    EXPECT_EQ(Hermite(0.5f, 0, 1, 2, 3), 1.5f);
    EXPECT_EQ(Hermite(0.5f, 0, 0, 1, 1), 0.5f);
    // The curve runs between the two middle points, and the outer ones shape its slopes. At the
    // midpoint the weights are -1, 9, 9, -1 over 16, so 1, 0, 0, 1 gives -2/16 = -0.125.
    EXPECT_EQ(Hermite(0.5f, 1, 0, 0, 1), -0.125f);
    EXPECT_EQ(Hermite(0.0f, 0.3f, 0.7f, -2.0f, 5.0f), 0.7f); // exactly y0
    EXPECT_EQ(Hermite(1.0f, 0.1f, 0.1f, 0.2f, 0.1f), 0.19999999f);
    EXPECT_NEAR(Hermite(1.0f, 0.3f, 0.7f, -2.0f, 5.0f), -2.0f, 1e-6f);
    // A cubic through four points of a straight line is the line.
    for (float t = 0.0f; t <= 1.0f; t += 0.125f)
        EXPECT_NEAR(Hermite(t, -1, 0, 1, 2), t, 1e-7f);
}

} // namespace
