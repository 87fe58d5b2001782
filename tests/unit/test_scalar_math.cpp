// Scalar math, angle conversion and special functions.
#include "bits.h"
#include "marblit_utility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// Checks the scalar helpers against known values, mostly to the exact float, so that a change of
// precision or of rounding order shows. Tables drive the angle conversions and the wrapping, while
// sweeps cover the ranges of the wrapping and of the Bessel function, where a relative tolerance
// replaces exact equality.
const float kPiF = 3.1415927f;

TEST(ScalarMath, LibraryWrappers) {
    EXPECT_EQ(Bits(Absolute(-0.0f)), Bits(0.0f));
    EXPECT_EQ(Absolute(-3.0f), 3.0f);
    EXPECT_EQ(ArcTangent2(1.0f, 0.0f), 1.5707964f);
    EXPECT_EQ(ArcTangent2(0.0f, -1.0f), kPiF); // y first, then x
    // The remainder takes the sign of the first argument: -7 = -2 * 3 - 1, and below 7 = -2 * -3 +
    // 1.
    EXPECT_EQ(Modulo(-7.0f, 3.0f), -1.0f);
    EXPECT_EQ(Modulo(7.0f, -3.0f), 1.0f);
    EXPECT_EQ(Reciprocal(4.0f), 0.25f);
    EXPECT_EQ(Reciprocal(-0.0f), -kInf);
    EXPECT_EQ(SquareRoot(2.0f), std::sqrt(2.0f));
    EXPECT_TRUE(std::isnan(SquareRoot(-1.0f)));
    EXPECT_EQ(Power(2.0f, 10.0f), 1024.0f);
    EXPECT_EQ(Sine(0.5f), sinf(0.5f));
    EXPECT_EQ(Cosine(0.5f), cosf(0.5f));
    EXPECT_EQ(ArcCosine(-1.0f), kPiF);
    EXPECT_EQ(HyperbolicCosine(0.0f), 1.0f);
    EXPECT_EQ(ArcHyperbolicCosine(1.0f), 0.0f);
    EXPECT_EQ(ArcTangent(1.0f), atanf(1.0f));
}

struct Conversion {
    const char *name;
    // All the conversions share this signature, so one loop can call each through the pointer.
    float (*function)(float);
    float argument, expected;
};

TEST(ScalarMath, AngleConversions) {
    const Conversion cases[] = {
        {"DegToRad 180", DegToRad, 180.0f, kPiF},
        {"RadToDeg pi", RadToDeg, kPiF, 180.0f},
        {"RadToTurn pi", RadToTurn, kPiF, 0.5f},
        {"TurnToRad 0.5", TurnToRad, 0.5f, kPiF},
        {"TurnToDeg 0.25", TurnToDeg, 0.25f, 90.0f},
        {"DegToTurn 90", DegToTurn, 90.0f, 0.25f},
        {"DegToRad -90", DegToRad, -90.0f, -1.5707964f},
        {"TurnToDeg -1", TurnToDeg, -1.0f, -360.0f},
        // The product is formed in double and rounded once.
        {"DegToRad 1", DegToRad, 1.0f, float(1.0 * 0.017453292519943295)},
        {"RadToDeg 1", RadToDeg, 1.0f, float(57.29577951308232)},
    };
    for (const Conversion &c : cases)
        EXPECT_EQ(Bits(c.function(c.argument)), Bits(c.expected)) << c.name;
}

TEST(ScalarMath, WrapPosNegPi) {
    // The row for 7 spells out the steps: 7 + pi = 10.1416, less one turn is 3.8584, less pi is
    // 0.7168. Zero does not come back as zero: the shift by pi is rounded to float, and taking pi
    // off in double leaves that rounding error, 8.7e-8.
    const struct {
        float x, expected;
    } cases[] = {
        {4.0f, -2.2831857f},
        {-4.0f, 2.2831857f},
        {kPiF, -kPiF},
        {-kPiF, kPiF},
        {0.0f, -8.742278e-8f},
        {1.0f, 0.9999998f},
        {-1.0f, -0.9999998f},
        {7.0f,
         float(double(fmodf(float(7.0 + 3.141592653589793), 6.2831855f)) - 3.141592653589793)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Bits(WrapPosNegPi(c.x)), Bits(c.expected)) << c.x;
    // Positive inputs land in [-pi, pi), zero and negative ones in (-pi, pi].
    for (float x = -40.0f; x <= 40.0f; x += 0.37f) {
        const float w = WrapPosNegPi(x);
        if (x > 0)
            EXPECT_TRUE(w >= -3.1415927f && w < 3.1415927f) << x;
        else
            EXPECT_TRUE(w > -3.1415927f && w <= 3.1415927f) << x;
        // Wrapping may only remove whole turns. std::remainder measures the signed distance to the
        // nearest multiple of 2 pi, so a tiny negative error stays tiny instead of reading as
        // almost a full turn.
        EXPECT_NEAR(std::remainder(double(w) - x, 6.283185307179586), 0.0, 4e-6) << x;
    }
    EXPECT_TRUE(std::isnan(WrapPosNegPi(kNan)));
}

TEST(ScalarMath, NormalizedSinc) {
    EXPECT_EQ(NormalizedSinc(0.5f), 0.63661975f);
    // Not exactly zero, because the float nearest pi is slightly too large: its sine is about
    // -8.7e-8, and dividing by pi gives this value.
    EXPECT_EQ(NormalizedSinc(1.0f), -2.7827534e-8f);
    EXPECT_EQ(NormalizedSinc(2.0f), 2.7827534e-8f);
    EXPECT_EQ(NormalizedSinc(-0.5f), 0.63661975f);
    EXPECT_EQ(NormalizedSinc(0.0f), 1.0f); // the limit, not 0 / 0
    EXPECT_EQ(NormalizedSinc(-0.0f), 1.0f);
    EXPECT_NEAR(NormalizedSinc(1e-20f), 1.0f, 1e-7f);
    EXPECT_TRUE(std::isnan(NormalizedSinc(kNan)));
}

TEST(ScalarMath, Polynomial) {
    // The last entry used is a factor and the ones before it are added to x, so these are not
    // weights of powers, which would give 1 + 2 + 3 = 6 at x = 1.
    const float c[] = {1, 2, 3};
    EXPECT_EQ(Polynomial(c, 2, 1.0f), 18.0f); // 3 * (1 + 1) * (2 + 1)
    EXPECT_EQ(Polynomial(c, 0, 5.0f), 1.0f);  // the leading factor alone
    EXPECT_EQ(Polynomial(c, 1, -1.0f), 0.0f); // 2 * (1 - 1)
    EXPECT_EQ(Polynomial(c, 2, 0.5f), 3.0f * 1.5f * 2.5f);
    EXPECT_TRUE(std::isnan(Polynomial(c, -1, 1.0f))); // refused, reads nothing
}

TEST(ScalarMath, BesselI0AgainstIndependentValues) {
    // Published values.
    EXPECT_NEAR(BesselI0(1.0f), 1.2660658777520082, 1.2660658777520082 * 1e-6);
    EXPECT_NEAR(BesselI0(10.0f), 2815.7166284662512, 2815.7166284662512 * 1e-6);
    EXPECT_EQ(BesselI0(0.0f), 1.0f);
    // libstdc++'s own I0 over the whole finite range, even in |x|.
    for (double x = 0.0; x <= 91.8; x += 0.0731) {
        // The reference is taken at the rounded float that BesselI0 receives. I0 grows almost like
        // e^x, so near x = 90 a rounding of 3.8e-6 in x alone would exceed the relative tolerance
        // of 1e-6.
        const double expected = std::cyl_bessel_i(0.0, double(float(x)));
        EXPECT_NEAR(BesselI0(float(x)), expected, expected * 1e-6) << x;
        EXPECT_EQ(BesselI0(-float(x)), BesselI0(float(x)));
    }
    // 15 and the float just below it, then points up to near the limit: I0(91.8) is about 3.1e38
    // and still fits a float, while I0(92) does not.
    for (float x : {15.0f, 14.999999f, 50.5f, 88.0f, 91.5f}) {
        const double expected = std::cyl_bessel_i(0.0, double(x));
        EXPECT_NEAR(BesselI0(x), expected, expected * 1e-6) << x;
    }
    // Beyond the float range of I0, +inf.
    for (float x : {92.0f, 100.0f, 1e30f, kInf, -kInf, -200.0f})
        EXPECT_EQ(BesselI0(x), kInf) << x;
    EXPECT_TRUE(std::isnan(BesselI0(kNan)));
}

} // namespace
