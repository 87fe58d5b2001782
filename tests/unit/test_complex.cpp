// Complex arithmetic.
#include "bits.h"
#include "marblit_utility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace {

// Checks the complex routines on results worked out by hand and then on random operands against
// std::complex<double>. Bits packs both parts into one integer, so exact comparisons tell -0 from
// 0, and Wide lifts a value to double so that the reference's own rounding stays far below the
// tolerances. Seeds are fixed, so a failing operand comes back on the next run.
uint64_t Bits(ComplexFloat c) {
    uint64_t b;
    std::memcpy(&b, &c, sizeof b);
    return b;
}

// Each float converts to double exactly, so no error enters here.
std::complex<double> Wide(ComplexFloat c) {
    return {c.real, c.imaginary};
}

struct Case {
    ComplexFloat a, b, expected;
};

TEST(Complex, RecordLayoutAndConstruction) {
    // Bits copies eight bytes out of the struct, so padding or a wider member would break its
    // comparisons.
    static_assert(sizeof(ComplexFloat) == 2 * sizeof(float), "two floats, no padding");
    const ComplexFloat c = Complex(1.5f, -2.0f);
    EXPECT_EQ(c.real, 1.5f);
    EXPECT_EQ(c.imaginary, -2.0f);
}

TEST(Complex, AddSubtractMultiply) {
    // These operands give exact products: the real part is 0.375 + 8 = 8.375 and the imaginary
    // part 6 - 0.5 = 5.5.
    const ComplexFloat a{1.5f, -2.0f}, b{0.25f, 4.0f};
    EXPECT_EQ(Bits(ComplexAdd(a, b)), Bits(ComplexFloat{1.75f, 2.0f}));
    EXPECT_EQ(Bits(ComplexSubtract(a, b)), Bits(ComplexFloat{1.25f, -6.0f}));
    EXPECT_EQ(Bits(ComplexMultiply(a, b)), Bits(ComplexFloat{1.5f * 0.25f + 8.0f, 6.0f - 0.5f}));
    EXPECT_EQ(Bits(RealComplexMultiply(2.0f, a)), Bits(ComplexFloat{3.0f, -4.0f}));
    // Each product is rounded to float before the sum (no fused multiply-add).
    const ComplexFloat p{0.1f, 0.3f}, q{0.7f, 0.9f};
    const float re = float(p.real * q.real) - float(p.imaginary * q.imaginary);
    const float im = float(p.real * q.imaginary) + float(p.imaginary * q.real);
    EXPECT_EQ(Bits(ComplexMultiply(p, q)), Bits(ComplexFloat{re, im}));
}

TEST(Complex, Divide) {
    // The first row multiplies by the conjugate: (1+2i)(3-4i) = 11+2i, over 9 + 16 = 25, gives
    // 0.44 and 0.08.
    const Case cases[] = {
        {{1, 2}, {3, 4}, {0.44f, 0.08f}},
        {{1, 0}, {0, 1}, {0, -1}},
        {{7, 1}, {1, 0}, {7, 1}},
        {{-2, 6}, {2, 0}, {-1, 3}},
    };
    for (const Case &c : cases) {
        const ComplexFloat got = ComplexDivide(c.a, c.b);
        EXPECT_NEAR(got.real, c.expected.real, 1e-7f);
        EXPECT_NEAR(got.imaginary, c.expected.imaginary, 1e-7f);
    }
    // The scaling keeps huge divisors from overflowing.
    const ComplexFloat big = ComplexDivide({1e30f, 1e30f}, {2e30f, 2e30f});
    EXPECT_NEAR(big.real, 0.5f, 1e-7f);
    EXPECT_NEAR(big.imaginary, 0.0f, 1e-7f);
    const ComplexFloat zero = ComplexDivide({1, 2}, {0, 0});
    EXPECT_TRUE(std::isnan(zero.real) && std::isnan(zero.imaginary));
    // Against std::complex on random values.
    std::mt19937 generator(11);
    std::uniform_real_distribution<float> uniform(-100.0f, 100.0f);
    for (int i = 0; i < 2000; ++i) {
        const ComplexFloat a{uniform(generator), uniform(generator)};
        const ComplexFloat b{uniform(generator), uniform(generator)};
        const std::complex<double> expected = Wide(a) / Wide(b);
        // The error is measured against the size of the whole result, since cancellation can leave
        // one part with few correct digits. The small constant keeps the strict comparison
        // passable for a zero quotient.
        EXPECT_LT(std::abs(Wide(ComplexDivide(a, b)) - expected),
                  1e-6 * std::abs(expected) + 1e-30);
        EXPECT_LT(std::abs(Wide(ComplexMultiply(a, b)) - Wide(a) * Wide(b)),
                  1e-6 * std::abs(Wide(a) * Wide(b)));
    }
}

TEST(Complex, SquareRoot) {
    // The root with a non-negative real part is expected, and its imaginary part takes the sign of
    // the input's: -3-4i gives 1-2i. Comparing bits also checks the -0 real part in the root of
    // -4-0i.
    const struct {
        ComplexFloat a, expected;
    } cases[] = {
        {{4, 0}, {2, 0}},   {{-4, 0}, {0, 2}},         {{0, 2}, {1, 1}},
        {{3, 4}, {2, 1}},   {{-3, 4}, {1, 2}},         {{-3, -4}, {1, -2}},
        {{0, 0}, {0, 0}},   {{-4, -0.0f}, {-0.0f, 2}}, // -0 counts as >= 0
        {{0, -2}, {1, -1}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Bits(ComplexSquareRoot(c.a)), Bits(c.expected))
            << c.a.real << " " << c.a.imaginary;
    // No overflow for parts near the float limit.
    const ComplexFloat huge = ComplexSquareRoot({3e38f, 3e38f});
    EXPECT_TRUE(std::isfinite(huge.real) && std::isfinite(huge.imaginary));
    EXPECT_LT(std::abs(Wide(huge) - std::sqrt(std::complex<double>(3e38, 3e38))),
              1e-6 * std::sqrt(4.3e38));
    // NaN parts give NaN, not a silent zero.
    for (ComplexFloat a : {ComplexFloat{kNan, 0}, ComplexFloat{0, kNan}, ComplexFloat{kNan, 3}}) {
        const ComplexFloat r = ComplexSquareRoot(a);
        EXPECT_TRUE(std::isnan(r.real) || std::isnan(r.imaginary));
    }
    std::mt19937 generator(12);
    std::uniform_real_distribution<float> uniform(-1e6f, 1e6f);
    for (int i = 0; i < 2000; ++i) {
        const ComplexFloat a{uniform(generator), uniform(generator)};
        const std::complex<double> expected = std::sqrt(Wide(a));
        EXPECT_LT(std::abs(Wide(ComplexSquareRoot(a)) - expected), 1e-6 * std::abs(expected));
    }
}

TEST(Complex, Absolute) {
    EXPECT_EQ(ComplexAbsolute({3, 4}), 5.0f);
    EXPECT_EQ(ComplexAbsolute({0, -5}), 5.0f);
    EXPECT_EQ(ComplexAbsolute({-2, 0}), 2.0f);
    // The squares would be 1e60, beyond float. At 1e-30 they would be 1e-60, below the smallest
    // float, and a plain sum would give 0.
    EXPECT_EQ(ComplexAbsolute({1e30f, 1e30f}), 1.4142135e30f); // no overflow
    EXPECT_EQ(ComplexAbsolute({3e38f, 3e38f}), kInf);          // beyond the float range
    EXPECT_EQ(ComplexAbsolute({1e-30f, 1e-30f}),
              float(double(1e-30f) * std::sqrt(2.0))); // no underflow
    // A NaN in either part must come through, whatever the other part holds.
    EXPECT_TRUE(std::isnan(ComplexAbsolute({kNan, 3})));
    EXPECT_TRUE(std::isnan(ComplexAbsolute({3, kNan})));
    std::mt19937 generator(13);
    std::uniform_real_distribution<float> uniform(-1e3f, 1e3f);
    for (int i = 0; i < 2000; ++i) {
        const ComplexFloat a{uniform(generator), uniform(generator)};
        // The tolerance grows with the magnitude, as float rounding does.
        EXPECT_NEAR(ComplexAbsolute(a), std::abs(Wide(a)), 1e-6 * std::abs(Wide(a)));
    }
}

} // namespace
