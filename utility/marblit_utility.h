/*
 * marblit utility functions: small numeric helpers exported by name from the
 * marblit~ module, callable from C and C++ (or found with dlsym in the loaded
 * module). All of them are stateless; most work on 32-bit floats.
 *
 * Precision: every function rounds exactly where its comment says, and the
 * module is built without fused multiply-add and without fast-math. So the
 * functions made of arithmetic alone (complex numbers, rounding, repair,
 * interpolation, arrays, Clip and its kin) give the same bits on every
 * platform; those that call a maths library function (DbToA, AToDb and the
 * scalar wrappers of powf, sinf, atan2f and the like) give what that
 * platform's library gives, which may differ in the last bit.
 */
#ifndef MARBLIT_UTILITY_H
#define MARBLIT_UTILITY_H

#include <stdint.h>

#if defined(_WIN32)
#if defined(MARBLIT_BUILDING)
#define MARBLIT_API __declspec(dllexport)
#else
#define MARBLIT_API
#endif
#else
#define MARBLIT_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Level, range and text ------------------------------------------------ */

/* Level in dB of a linear amplitude: 20 * log10(amplitude), in double,
 * rounded to float. 0 gives -inf, a negative amplitude NaN. */
MARBLIT_API float AToDb(float amplitude);
/* Linear gain of a level in dB: 10^(level * 0.05), in double, rounded to
 * float. DbToA(0) is exactly 1. */
MARBLIT_API float DbToA(float level);
/* minimum if value < minimum or either is NaN; else maximum if value > maximum;
 * else value. The minimum is tested first. */
MARBLIT_API float Clip(float value, float minimum, float maximum);
/* value if value > minimum, else minimum (NaN value gives minimum). */
MARBLIT_API float ClipMin(float value, float minimum);
/* value if value < maximum, else maximum (NaN value gives maximum). */
MARBLIT_API float ClipMax(float value, float maximum);
/* 1 when the two zero-terminated texts are equal byte for byte, else 0. */
MARBLIT_API int StringMatch(const char *a, const char *b);
/* Posts "<text> - Dorvanek" and a line end to the Pd console. A text longer
 * than 243 bytes is cut there so that the line always ends properly. */
MARBLIT_API void Announce(const char *text);

/* ---- Scalar math and angles ------------------------------------------------ */

MARBLIT_API float Absolute(float x);                 /* |x|, sign bit cleared */
MARBLIT_API float Power(float base, float exponent); /* powf */
MARBLIT_API float Sine(float x);                     /* sinf, radians */
MARBLIT_API float Cosine(float x);                   /* cosf, radians */
MARBLIT_API float ArcCosine(float x);                /* acosf */
MARBLIT_API float HyperbolicCosine(float x);         /* coshf */
MARBLIT_API float ArcHyperbolicCosine(float x);      /* acoshf */
MARBLIT_API float ArcTangent(float x);               /* atanf */
MARBLIT_API float ArcTangent2(float y, float x);     /* atan2f(y, x) */
MARBLIT_API float SquareRoot(float x);               /* single-precision sqrt */
MARBLIT_API float Modulo(float a, float b);          /* fmodf, sign of a */
MARBLIT_API float Reciprocal(float x);               /* 1 / x in float */

/* Angle units: Deg (degrees), Rad (radians), Turn (whole turns). All but
 * TurnToDeg multiply in double by a double factor and round to float;
 * TurnToDeg multiplies by 360 in float. */
MARBLIT_API float DegToRad(float x);
MARBLIT_API float DegToTurn(float x);
MARBLIT_API float RadToDeg(float x);
MARBLIT_API float RadToTurn(float x);
MARBLIT_API float TurnToDeg(float x);
MARBLIT_API float TurnToRad(float x);

/* sin(pi x) / (pi x): pi x in double, its sine in float, the quotient in
 * double rounded to float. Of +0 and -0 it is 1, the limit. */
MARBLIT_API float NormalizedSinc(float x);
/* x folded into one turn around zero: positive x lands in [-pi, pi), zero and
 * negative x in (-pi, pi]. The shifted value is rounded to float first. */
MARBLIT_API float WrapPosNegPi(float x);
/* coefficients[order] * (coefficients[0] + x) * ... * (coefficients[order-1] + x)
 * in float; the array holds order + 1 values. A negative order gives NaN. */
MARBLIT_API float Polynomial(const float *coefficients, int64_t order, float x);
/* Modified Bessel function of the first kind, order zero, of |x|: relative
 * error at most 1e-6 wherever I0 is a finite float (|x| up to about 91.9),
 * +inf beyond, NaN for NaN. */
MARBLIT_API float BesselI0(float x);

/* ---- Non-finite repair, rounding and interpolation ------------------------ */

MARBLIT_API float FixNan(float x);    /* +0 for NaN, else x */
MARBLIT_API float FixInf(float x);    /* +-FLT_MAX for +-inf, else x */
MARBLIT_API float FixNanInf(float x); /* both of the above */
/* Nearest whole number, halves away from zero (the half added in double).
 * NaN, or a result outside the 32-bit signed range, gives -2147483648. */
MARBLIT_API float Round(float x);
/* start + (end - start) * fraction, each step in float. */
MARBLIT_API float Lerp(float start, float end, float fraction);
/* Four-point cubic Hermite between y0 (fraction 0) and y1 (fraction 1). */
MARBLIT_API float Hermite(float fraction, float ym1, float y0, float y1, float y2);

/* ---- Complex arithmetic ---------------------------------------------------- */

typedef struct ComplexFloat {
    float real;
    float imaginary;
} ComplexFloat;

MARBLIT_API ComplexFloat Complex(float real, float imaginary);
MARBLIT_API ComplexFloat ComplexAdd(ComplexFloat a, ComplexFloat b);
MARBLIT_API ComplexFloat ComplexSubtract(ComplexFloat a, ComplexFloat b);
MARBLIT_API ComplexFloat ComplexMultiply(ComplexFloat a, ComplexFloat b);
MARBLIT_API ComplexFloat RealComplexMultiply(float factor, ComplexFloat a);
/* dividend / divisor, scaled by the larger part of the divisor so that no
 * intermediate overflows; a zero divisor gives NaN in both parts. */
MARBLIT_API ComplexFloat ComplexDivide(ComplexFloat dividend, ComplexFloat divisor);
/* Principal square root, computed without overflow. NaN parts give NaN. */
MARBLIT_API ComplexFloat ComplexSquareRoot(ComplexFloat a);
/* Magnitude, computed without intermediate overflow. NaN parts give NaN. */
MARBLIT_API float ComplexAbsolute(ComplexFloat a);

/* ---- Arrays and spectrum layout -------------------------------------------- */

/* Rotates array[0 .. size-1] by shift places toward higher indices (negative
 * shift: toward lower), wrapping; scratch holds size floats and does not
 * overlap array. size below 1 does nothing. */
MARBLIT_API void RotateArray(float *array, float *scratch, int64_t shift, int64_t size);
/* Packed spectrum of a size-point Mayer real FFT (h = size / 2): packed[k] is
 * the real part of bin k for k = 0..h, packed[2h - k] minus the imaginary part
 * for k = 1..h-1. Touches real[0..h], imag[1..h-1], packed[0..2h-1] only.
 * size below 2 does nothing. */
MARBLIT_API void MayerRealFFTUnpack(const float *packed, float *real, float *imag, int64_t size);
MARBLIT_API void MayerRealIFFTPack(float *packed, const float *real, const float *imag,
                                   int64_t size);
/* Stable ascending bubble sort of values[0 .. count-1] (IEEE comparisons: a
 * pair holding NaN is never swapped). */
MARBLIT_API void BubbleSort(float *values, int64_t count);
/* Ascending quicksort of the half-open range [begin, end), first element as
 * pivot; nesting depth is bounded by recursing into the shorter side. */
MARBLIT_API void QuickSort(float *values, int64_t begin, int64_t end);

#ifdef __cplusplus
}
#endif

#endif /* MARBLIT_UTILITY_H */
