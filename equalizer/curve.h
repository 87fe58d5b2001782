// The "curve" message: the 31 levels for a curve given as frequency and gain
// pairs (Hz, dB), so that accurate mode follows the curve.
//
// Accurate mode's fit follows a target that is the line through the levels
// in dB against log frequency, through each band's centre and constant
// beyond the outer centres (accurate/basis.h). The levels chosen make that
// target closest to the curve by least squares over points from kCurveLow
// to kCurveHigh Hz: the curve's own points there, and wherever two of them
// lie more than kCurveStep octaves apart, points every kCurveStep octaves
// between them, on the curve's line in dB against log frequency (beyond its
// first and last points the curve holds their gains). Each level is then
// held to kCurveLowest..kCurveHighest dB.
//
// Each point's target is a weighted sum of at most two neighbouring levels,
// so the normal equations are tridiagonal; they are summed as the pairs
// are read and solved by elimination, in double precision and a fixed
// order, the logarithms by exact_math.h: the same levels on every platform.
// Nothing is allocated, whatever the number of pairs.
#ifndef MARBLIT_CURVE_H
#define MARBLIT_CURVE_H

#include "marblit.h"

constexpr double kCurveLow = 20.0;
constexpr double kCurveHigh = 20480.0;
constexpr double kCurveStep = 1.0 / 12.0;
constexpr float kCurveLowest = -100.0f;
constexpr float kCurveHighest = 40.0f;

// What was wrong with a curve's atoms (kCurveFine: nothing).
enum marblit_curve_fault {
    kCurveFine,
    kCurveOdd,         // an odd count of numbers
    kCurveFew,         // fewer than two pairs
    kCurveNotNumber,   // a symbol, or a number that is not finite
    kCurveNotPositive, // a frequency of 0 Hz or less
    kCurveNotRising,   // a frequency not above the one before it
};

// The levels for the curve in argv (centres: the bands' centre frequencies,
// rising); written only when the curve is fine.
marblit_curve_fault marblit_curve_levels(const float *centres, int argc, const t_atom *argv,
                                         float *levels);

// The console line's text for a fault (after "marblit~: curve ").
const char *marblit_curve_fault_text(marblit_curve_fault fault);

#endif // MARBLIT_CURVE_H
