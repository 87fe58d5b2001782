// The plain mode's filter bank: band design at DSP start (prepare) and the
// reference block routines (process), with the state flush they share.
//
// Band i is the second-order band-pass (RBJ cookbook form, 0 dB peak gain)
//   H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2)
// centred at frequencies[i] Hz and `bandwidth` octaves wide, run in direct
// form I in double precision. The output sample is the sum over the bands, in
// band order 0..30, of gains[i] * y_i, rounded to the host's sample type after
// every band (float; in a double-precision Pd, double: no rounding). During
// a glide band i's weight at each sample is its gain on the glide line
// (glide.h), not gains[i].
#ifndef MARBLIT_PLAIN_BANK_H
#define MARBLIT_PLAIN_BANK_H

#include "marblit.h"

// Designs the 31 band-passes for the record's sample rate into b0..a2. A band
// centred at or above half the sample rate, or whose coefficients come out
// non-finite, is made silent (coefficients 0, its y1 and y2 cleared in every
// channel). Copies the coefficients into the vector routines' lanes too.
void marblit_plain_prepare(t_marblit *x);

// Sets every filter state value of a channel that is not finite, or smaller
// in magnitude than kFlushFloor (below), to zero. Run at the end of every
// block: it keeps a single NaN or infinite input from poisoning the filters
// for good, and keeps decaying state out of the slow subnormal range.
// Ordinary input loses no output bit.
void marblit_flush_state(const marblit_state &state);
// The flush limits: state is kept where kFlushFloor <= |v| <= kLargestFinite.
// The floor lies far below anything audible (decaying state reaches it long
// after it stopped changing an output bit) and far above the subnormals.
constexpr double kFlushFloor = 1e-150;
constexpr double kLargestFinite = 1.7976931348623157e308; // DBL_MAX
// Whether v is a finite number (NaN fails the test). Static, like the next:
// each file, whatever its instruction set, has its own copy.
static inline bool marblit_finite(double v) {
    return __builtin_fabs(v) <= kLargestFinite;
}
// The flush of one value: v when kFlushFloor <= |v| <= kLargestFinite, else +0.
static inline double marblit_flushed(double v) {
    return (__builtin_fabs(v) >= kFlushFloor && marblit_finite(v)) ? v : 0.0;
}

// The reference block routines (the first row of simd/routines.h), for
// gains at rest and during a glide; the vector routines give the same bits.
// And the routine of a DSP start that could not have its memory: silence.
void marblit_plain_rest_reference(t_marblit *x, const marblit_state &state, const t_sample *in,
                                  t_sample *out, int n);
void marblit_plain_glide_reference(t_marblit *x, const marblit_state &state, const t_sample *in,
                                   t_sample *out, int n);
void marblit_silent_block(t_marblit *x, const marblit_state &state, const t_sample *in,
                          t_sample *out, int n);

#endif // MARBLIT_PLAIN_BANK_H
