// Scalar math, angle conversion and special functions.
#include "marblit_utility.h"

#include <cmath>
#include <limits>

namespace {
constexpr double kPi = 3.141592653589793;
}

extern "C" {

float Absolute(float x) {
    return std::fabs(x);
}
float Power(float base, float exponent) {
    return powf(base, exponent);
}
float Sine(float x) {
    return sinf(x);
}
float Cosine(float x) {
    return cosf(x);
}
float ArcCosine(float x) {
    return acosf(x);
}
float HyperbolicCosine(float x) {
    return coshf(x);
}
float ArcHyperbolicCosine(float x) {
    return acoshf(x);
}
float ArcTangent(float x) {
    return atanf(x);
}
float ArcTangent2(float y, float x) {
    return atan2f(y, x);
}
float SquareRoot(float x) {
    return sqrtf(x);
}
float Modulo(float a, float b) {
    return fmodf(a, b);
}
float Reciprocal(float x) {
    return 1.0f / x;
}

float DegToRad(float x) {
    return static_cast<float>(double(x) * 0.017453292519943295);
}
float DegToTurn(float x) {
    return static_cast<float>(double(x) * 0.002777777777777778);
}
float RadToDeg(float x) {
    return static_cast<float>(double(x) * 57.29577951308232);
}
float RadToTurn(float x) {
    return static_cast<float>(double(x) * 0.15915494309189535);
}
float TurnToDeg(float x) {
    return x * 360.0f;
}
float TurnToRad(float x) {
    return static_cast<float>(double(x) * 6.283185307179586);
}

float NormalizedSinc(float x) {
    if (x == 0.0f)
        return 1.0f; // the limit; the quotient below would be 0 / 0
    const double t = double(x) * kPi;
    const float s = sinf(static_cast<float>(t));
    return static_cast<float>(double(s) / t);
}

float WrapPosNegPi(float x) {
    if (x > 0.0f) {
        const float shifted = static_cast<float>(double(x) + kPi);
        return static_cast<float>(double(fmodf(shifted, 6.2831855f)) - kPi);
    }
    const float shifted = static_cast<float>(double(x) - kPi);
    return static_cast<float>(double(fmodf(shifted, 6.2831855f)) + kPi);
}

float Polynomial(const float *coefficients, int64_t order, float x) {
    if (order < 0)
        return std::numeric_limits<float>::quiet_NaN(); // no such polynomial
    float result = coefficients[order];
    for (int64_t i = 0; i < order; ++i)
        result *= coefficients[i] + x;
    return result;
}

// I0(x) = sum over k of ((x/2)^2)^k / (k!)^2. Every term is positive, so the
// series summed in double has no cancellation: its relative error stays near
// 1e-15 over the whole float range of I0 (|x| up to ~91.9, about 130 terms),
// far inside the 1e-6 promised. Beyond |x| = 100 the float result is +inf.
float BesselI0(float x) {
    const double ax = std::fabs(double(x));
    if (std::isnan(ax))
        return x;
    if (ax > 100.0)
        return std::numeric_limits<float>::infinity();
    const double q = 0.25 * ax * ax;
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; k < 400; ++k) {
        term *= q / (double(k) * double(k));
        sum += term;
        if (term < sum * 1e-17)
            break;
    }
    return static_cast<float>(sum);
}

} // extern "C"
