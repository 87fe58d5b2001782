// Matching a measured response: "measured" takes an analyzer's 31 band
// levels (marblit-rta~'s reading, in dB), "target" the curve they should
// follow (by default flat), "matchrange BOOST CUT" how far the levels may
// go, and "match" moves each band's level by what the reading misses.
//
// The rule, in double precision and a fixed order: over the bands whose
// reading is above kMatchSilent (bands with no energy are left alone), the
// readings' mean m and the target's mean t; for each such band i,
//   level_i = level_i + ((m + target_i - t) - reading_i)
// held to -CUT..+BOOST dB. The target is the levels a "curve" with the same
// pairs would choose (curve.h), so a target's shape is that of accurate
// mode's own target, and only its shape counts (its mean is taken off).
// A reading taken after the change shows what this one left, so repeated
// matches converge on the target, each correcting the last.
#ifndef MARBLIT_MATCH_H
#define MARBLIT_MATCH_H

#include "marblit.h"

constexpr float kMatchSilent = -150.0f; // marblit-rta~'s floor
constexpr float kMatchBoost = 6.0f;     // the default range, dB
constexpr float kMatchCut = 12.0f;

// The four messages; each refused one gets its line and changes nothing.
void marblit_measured_message(t_marblit *x, int argc, t_atom *argv);
void marblit_target_message(t_marblit *x, int argc, t_atom *argv);
void marblit_matchrange_message(t_marblit *x, int argc, t_atom *argv);
void marblit_match_message(t_marblit *x, int argc, t_atom *argv);

// The levels a match of `levels` to the reading gives (the rule above).
void marblit_match_levels(const marblit_matching &m, const float *levels, float *out);

#endif // MARBLIT_MATCH_H
