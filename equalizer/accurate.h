// Accurate mode: the sections' coefficients (section_fit.h), how they glide,
// and the fade between the two structures when the mode changes.
//
// A refit glides by the closed form of the gains' glides (glide.h): every
// coefficient c moves from where it is, `from`, to its fitted value over
// `length` samples, with one position for all of them:
//   slope = (target - from) / length         once, at the start
//   c(k)  = from + slope * k                 while k < length
//   c(k)  = target                           from k = length on
// at the k-th sample after the start. The recursions' state never depends
// on the coefficients, so once a glide has ended the output is the step's,
// bit for bit.
//
// A change of mode fades from the structure that sounded to the other over
// the glide time: both run, the other from cleared state, and at the k-th
// sample
//   u = k / length;  out = old + (new - old) u   while k < length
// each output widened to double, the result rounded to the sample type;
// from k = length on only the new one runs. A change back during a fade
// turns it around where it is (u becomes 1 - u). With a glide time of 0, or
// at the first DSP start, the change is a step.
#ifndef MARBLIT_ACCURATE_H
#define MARBLIT_ACCURATE_H

#include "marblit.h"
#include "section_fit.h"

struct marblit_accurate {
    marblit_basis *basis;     // for the sample rate of the last DSP start; null before
    double a1[kSectionLanes]; // the basis's poles, where the block routines read them
    double a2[kSectionLanes];
    marblit_coefficients target; // the fit of the levels
    marblit_coefficients from;   // the coefficient glide (above)
    marblit_coefficients slope;
    double length;        // the glide's length in samples; 0: at rest
    double position;      // its samples played before the coming block
    double fade_length;   // the fade's length in samples; 0: no fade
    double fade_position; // its samples played before the coming block
    int fade_to_accurate; // the structure the fade goes to
    int channels;         // channels section_state is sized for
    // The chunk's sums of the sections, four per sample (the block routines'
    // scratch; the sum order of sections.h).
    double partial[kChunkLength * 4];
    double inputs[kChunkLength];
};

// Switches accurate mode on or off (a fade, see above); false, with nothing
// changed, when its memory cannot be had.
bool marblit_set_accurate(t_marblit *x, bool on);
// At DSP start, after the band design: the basis of the new sample rate
// (shared; made at the first DSP start at that rate), the state sized for
// the channels, and a refit, which is a step. False when the memory cannot
// be had: accurate mode then sounds as plain until the next DSP start.
bool marblit_accurate_dsp(t_marblit *x, int channels);
// Whether the sections sound: accurate mode on (or fading) with a basis.
bool marblit_sections_ready(const t_marblit *x);
// The refit at the end of the logical time of a level change.
void marblit_schedule_refit(t_marblit *x);
// Releases what accurate mode holds (marblit_free).
void marblit_accurate_free(t_marblit *x);

// In perform: the coefficient glide and the fade moved on by one block.
void marblit_accurate_advance(t_marblit *x, int n);
// During a fade, one channel's block: the plain bank's output in `plain`,
// the sections' in `accurate`, their mix (above) into `accurate`.
void marblit_fade_mix(const t_marblit *x, const t_sample *plain, t_sample *accurate, int n);

#endif // MARBLIT_ACCURATE_H
