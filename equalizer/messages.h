// Control messages to the inlet, and the levels they set (messages.cpp).
#ifndef MARBLIT_MESSAGES_H
#define MARBLIT_MESSAGES_H

#include "marblit.h"

void marblit_messages(t_marblit *x, t_symbol *s, int argc, t_atom *argv);

// The gains of the record's levels (DbToA of each), stepped or glided to,
// and in accurate mode a refit of them at the end of the logical time (one
// for all the changes made at it).
void marblit_update_gains(t_marblit *x);

// Whether the atom is a finite number.
bool marblit_finite_number(const t_atom &atom);
// The gain of a level in dB: false, and gain unusable, when the atom is not a
// number or its gain is not finite (a NaN level, or one above about 770 dB,
// where 10^(level/20) leaves the float range). Very negative levels give 0.
bool marblit_level_gain(const t_atom &level, float &gain);
// The kBandCount levels of argv into levels, only when argc is kBandCount
// and every level has a gain (creation arguments and messages).
bool marblit_take_levels(int argc, const t_atom *argv, float *levels);

#endif // MARBLIT_MESSAGES_H
