// Accurate mode: its switch, the resonators' coefficients (fit.h) and how
// they glide, and the fade between the two modes when the mode changes.
//
// A refit glides along the glide line (glide_line.h): every coefficient
// moves from where it is to its fitted value over the glide time, with one
// clock for all of them. The recursions' state never depends on the
// coefficients, so once a glide has ended the output is the step's, bit
// for bit.
//
// A change of mode fades from the structure that sounded to the other over
// the glide time: both run, the other from cleared state, and at the k-th
// sample of the fade's clock (a line's, glide_line.h)
//   u = k / length;  out = old + (new - old) u   while k < length
// each output widened to double, the result rounded to the sample type;
// from k = length on only the new one runs. A change back during a fade
// turns it around where it is (u becomes 1 - u). With a glide time of 0, or
// at the first DSP start, the change is a step.
//
// Its life, as the plain bank's (plain/bank.h): prepared at each DSP start
// (marblit_accurate_prepare), processed by the block routines
// (resonators.h), advanced once a block, released with the object.
#ifndef MARBLIT_ACCURATE_H
#define MARBLIT_ACCURATE_H

#include "marblit.h"
#include "accurate/fit.h"

struct marblit_accurate {
    marblit_basis *basis;           // for the sample rate of the last DSP start; null before
    marblit_fit_scratch *workspace; // the refit's, its Pd instance's (workspace.h)
    alignas(kVectorAlignment) double a1[kResonatorLanes]; // the basis's poles, where the block
                                                          // routines read them
    double a2[kResonatorLanes];
    marblit_coefficients target; // the fit of the levels
    marblit_coefficients from;   // the coefficient glide (above)
    marblit_coefficients slope;
    double length;        // the glide's length in samples; 0: at rest
    double position;      // its samples played before the coming block
    double fade_length;   // the fade's length in samples; 0: no fade
    double fade_position; // its samples played before the coming block
    int fade_to_accurate; // the structure the fade goes to
    int channels;         // channels accurate_state is sized for
    double refit_debt;    // samples of refit cost not yet earned back (marblit_schedule_refit)
    int refit_waiting;    // a refit waits for DSP time
    // The chunk's sums of the resonators, four per sample (the block routines'
    // scratch; the sum order of resonators.h).
    alignas(kVectorAlignment) double partial[kChunkLength * 4];
    double inputs[kChunkLength];
};

// Switches accurate mode on or off (a fade, see above); false, with nothing
// changed, when its memory cannot be had.
bool marblit_set_accurate(t_marblit *x, bool on);
// At DSP start, after the band design: the basis of the new sample rate
// (shared; made at the first DSP start at that rate), the state sized for
// the channels, and a refit, which is a step. False when the memory cannot
// be had: accurate mode then sounds as plain until the next DSP start.
bool marblit_accurate_prepare(t_marblit *x, int channels);
// Whether the resonators sound: accurate mode on (or fading) with a basis.
bool marblit_accurate_ready(const t_marblit *x);
// The refit at the end of the logical time of a level change, as long as
// the object's refits are not ahead of DSP time: each costs kRefitSpacing
// ms, DSP time pays it back, and at most kRefitBurst may be unpaid. Beyond
// that the refit waits until DSP time has paid for it (the block that does
// schedules it), and fits the levels then in force: under heavy
// automation (a level change every block) an object refits every
// kRefitSpacing ms and its glide carries the sound between, and after the
// last change it ends on that change's fit, the same bits as one refit.
// Steps (a DSP start, a switch to accurate mode) cost nothing.
constexpr double kRefitSpacing = 10.0; // ms
constexpr int kRefitBurst = 4;
void marblit_schedule_refit(t_marblit *x);
// Releases what accurate mode holds (marblit_free).
void marblit_accurate_release(t_marblit *x);

// In perform: the coefficient glide and the fade moved on by one block.
void marblit_accurate_advance(t_marblit *x, int n);
// During a fade, one channel's block: the plain bank's output in `plain`,
// the resonators' in `accurate`, their mix (above) into `accurate`.
void marblit_fade_mix(const t_marblit *x, const t_sample *plain, t_sample *accurate, int n);

#endif // MARBLIT_ACCURATE_H
