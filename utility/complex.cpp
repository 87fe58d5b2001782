// Single-precision complex arithmetic on ComplexFloat values. Every product is
// rounded to float before it is added (the build forbids contraction to FMA).
#include "marblit_utility.h"

#include <cmath>

extern "C" {

ComplexFloat Complex(float real, float imaginary) {
    return ComplexFloat{real, imaginary};
}

ComplexFloat ComplexAdd(ComplexFloat a, ComplexFloat b) {
    return ComplexFloat{a.real + b.real, a.imaginary + b.imaginary};
}

ComplexFloat ComplexSubtract(ComplexFloat a, ComplexFloat b) {
    return ComplexFloat{a.real - b.real, a.imaginary - b.imaginary};
}

ComplexFloat ComplexMultiply(ComplexFloat a, ComplexFloat b) {
    return ComplexFloat{a.real * b.real - a.imaginary * b.imaginary,
                        a.real * b.imaginary + a.imaginary * b.real};
}

ComplexFloat RealComplexMultiply(float factor, ComplexFloat a) {
    return ComplexFloat{a.real * factor, a.imaginary * factor};
}

// Smith's method: divide through by the larger part of the divisor.
ComplexFloat ComplexDivide(ComplexFloat a, ComplexFloat b) {
    if (std::fabs(b.real) >= std::fabs(b.imaginary)) {
        const float r = b.imaginary / b.real;
        const float d = b.real + b.imaginary * r;
        return ComplexFloat{(a.real + a.imaginary * r) / d, (a.imaginary - a.real * r) / d};
    }
    const float r = b.real / b.imaginary;
    const float d = b.real * r + b.imaginary;
    return ComplexFloat{(a.real * r + a.imaginary) / d, (a.imaginary * r - a.real) / d};
}

// w = sqrt((|x| + |a|) / 2) formed from the larger part, so nothing overflows;
// the root is (w, y / 2w) for x >= 0 and (y / 2w', w') with w' = +-w otherwise.
ComplexFloat ComplexSquareRoot(ComplexFloat a) {
    const float x = a.real;
    const float y = a.imaginary;
    if (x == 0.0f && y == 0.0f)
        return ComplexFloat{0.0f, 0.0f};
    const float ax = std::fabs(x);
    const float ay = std::fabs(y);
    float w;
    if (ax >= ay) {
        const float t = ay / ax;
        const float t2 = t * t;
        w = static_cast<float>(std::sqrt(double(ax)) *
                               std::sqrt((1.0 + std::sqrt(1.0 + t2)) / 2.0));
    } else {
        const float t = ax / ay;
        const float t2 = t * t;
        w = static_cast<float>(std::sqrt(double(ay)) *
                               std::sqrt((double(t) + std::sqrt(1.0 + t2)) / 2.0));
    }
    if (x >= 0.0f)
        return ComplexFloat{w, static_cast<float>(double(y) / (2.0 * double(w)))};
    const float wp = y >= 0.0f ? w : -w;
    return ComplexFloat{static_cast<float>(double(y) / (2.0 * double(wp))), wp};
}

float ComplexAbsolute(ComplexFloat a) {
    if (a.real == 0.0f)
        return std::fabs(a.imaginary);
    if (a.imaginary == 0.0f)
        return std::fabs(a.real);
    const float ax = std::fabs(a.real);
    const float ay = std::fabs(a.imaginary);
    if (ax > ay) {
        const float r = ay / ax;
        const float r2 = r * r;
        return static_cast<float>(double(ax) * std::sqrt(1.0 + double(r2)));
    }
    const float r = ax / ay;
    const float r2 = r * r;
    return static_cast<float>(double(ay) * std::sqrt(1.0 + double(r2)));
}

} // extern "C"
