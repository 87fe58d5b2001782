// The gain fit of the accurate mode: the 31 gains that make the bank's
// magnitude response follow the levels, the filters staying as designed.
//
// The bank's response at a frequency w is linear in the gains:
//   R(w) = sum over sounding bands u of g_u H_u(w)
// with H_u the band's transfer function from its designed coefficients. The
// fit's points are every sounding band's centre and the geometric midpoint
// between each two neighbouring sounding bands; a centre's target is its
// band's level, a midpoint's the mean of its two bands' levels:
//   e_k = 10 log10 |R(w_k)|^2 - T_k  (dB)
// and the fit makes the largest |e_k| as small as it can:
//   1. levels into the fit's range: relative to the highest level, and no
//      more than kFitRange dB below it;
//   2. a least-squares fit of the complex response to the targets with the
//      phases of the current response (each pass one linear solve with a
//      fixed matrix; the relative error falls at every pass);
//   3. Gauss-Newton steps on the dB errors minimising the sum of |e_k|^p
//      for ever higher p (2 to 64, kFitNorms), so that the largest errors
//      count ever more and the fit tends to the smallest largest error;
//   4. steps 2 and 3 once from the levels' own amplitudes, and where a band
//      lies far above or below its neighbours (a peak or a dip) once more
//      with those neighbours inverted (such a response is best made by
//      cancellation, which the steps do not reach from positive gains);
//   5. of every set of gains tried, the one with the smallest largest error,
//      scaled back by the highest level.
// Every step is a fixed count of additions, multiplications, divisions and
// square roots in a fixed order (the logarithm, exponential, sine and
// cosine from exact_math.h), so the gains are the same bits on every platform, and they
// depend on the levels and the designed coefficients alone.
//
// The unknowns are the columns of the response matrix (re, im): a band's
// gain is one. Further unknowns (say a band's feed-forward coefficients)
// join the fit as further columns with their own responses.
#ifndef MARBLIT_GAIN_FIT_H
#define MARBLIT_GAIN_FIT_H

#include "marblit.h"

// A centre per band and a midpoint between each two neighbours.
constexpr int kFitPoints = 2 * kBandCount - 1;
constexpr int kFitUnknowns = kBandCount;
// How far below the highest level the fit follows the levels (dB): lower
// levels are fitted as this far below it. The bank's skirts cannot make
// deeper contrasts anyway.
constexpr double kFitRange = 60.0;
// Passes of the phase-following fit (step 2).
constexpr int kFitPhasePasses = 10;
// The norms p of the Gauss-Newton steps (step 3), in turn: a step minimises
// the sum of |e_k|^p, so that the higher p, the more the largest errors
// count. Each norm takes up to kFitStepsPerNorm steps, and the next norm
// comes as soon as a step lowers that sum by less than kFitSettle of it.
constexpr int kFitNorms[] = {2, 4, 8, 16, 32, 64};
constexpr int kFitNormCount = int(sizeof kFitNorms / sizeof kFitNorms[0]);
constexpr int kFitStepsPerNorm = 6;
constexpr double kFitSettle = 1e-5;
// A step sees each point's error as changing with the gains of the bands
// within this many bands of it only: the skirts beyond change it little,
// and the step's equations become banded (cheaper by far). The errors
// themselves are always those of the whole bank.
constexpr int kFitStepReach = 5;
constexpr int kFitWindow = 2 * kFitStepReach + 1; // the unknowns a point's step sees
constexpr int kFitBand = 2 * kFitStepReach;       // the step matrix's half-bandwidth
constexpr int kFitBandWidth = kFitBand + 1;       // a band row's storage
// Band storage: the padding rows before unknown 0 and after the last.
constexpr int kFitBandRows = kFitStepReach + kFitUnknowns + kFitBandWidth;

// The fit's workspace: the response matrix for one sample rate and the
// solver's scratch. Taken from the heap when accurate mode is first switched
// on; the block routine never reads it.
struct marblit_fit {
    float rate;                              // the sample rate the responses are for; 0 before any
    int unknowns;                            // the sounding bands
    int points;                              // their centres and midpoints
    int band[kFitUnknowns];                  // the band of each unknown
    int left[kFitPoints], right[kFitPoints]; // the unknowns whose levels set a point's target
    double re[kFitPoints][kFitUnknowns]; // the real part of each unknown's response at each point
    double im[kFitPoints][kFitUnknowns]; // and its imaginary part
    // The same unknown by unknown, with zero rows up to a multiple of 4.
    double re_t[kFitUnknowns + 3][kFitPoints];
    double im_t[kFitUnknowns + 3][kFitPoints];
    // And point by point with kFitStepReach zeros before and a window after.
    double re_pad[kFitPoints][kFitBandRows];
    double im_pad[kFitPoints][kFitBandRows];

    // Scratch of one fit.
    double target[kFitPoints];                       // T_k, dB relative to the highest level
    double amplitude[kFitPoints];                    // 10^(T_k / 20)
    double rr[kFitPoints], ri[kFitPoints];           // the response of the current gains
    double error[kFitPoints];                        // its errors in dB
    double normal[kFitUnknowns][kFitUnknowns];       // the phase fit's matrix, then its factor
    double band_saved[kFitBandRows][kFitBandWidth];  // a step's matrix (band storage)
    double band_normal[kFitBandRows][kFitBandWidth]; // the same regularised, then its factor
    double saved_rhs[kFitBandRows];                  // a step's right-hand side
    double band_rhs[kFitUnknowns + kFitBand];        // the same, then the step (and padding)
    double start[kFitUnknowns];                      // where a start begins
    double gains[kFitUnknowns];                      // the current gains of a start
    double trial[kFitUnknowns];                      // a step's gains
    double local[kFitUnknowns];                      // the best of this start
    double best[kFitUnknowns];                       // the best of every start
};

// The responses of the record's designed bands (b0..a2, at sample_rate) at
// the fit's points. Bands whose b0 is not positive (silent) are left out.
void marblit_fit_responses(marblit_fit &fit, const t_marblit *x);

// The gains that follow `levels` (dB, one per band), into gains: silent
// bands get 0. Returns the largest error in dB at the fit's points (0 with
// no sounding band).
double marblit_fit_gains(marblit_fit &fit, const float *levels, float *gains);

#endif // MARBLIT_GAIN_FIT_H
