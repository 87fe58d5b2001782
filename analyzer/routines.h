// The analyzer's block routines in one table, as the equalizer's
// (simd/routines.h): a row per instruction set, each with its name, its
// routine for one group's bands over its samples and its halving
// (block_lanes.h), and
// whether this processor runs it. CMake builds the file of each instruction
// set the target can have (analyzer/simd/NAME.cpp) and defines
// MARBLIT_RTA_ROUTINE_<NAME> for it; every row gives the same bits.
#ifndef MARBLIT_ANALYZER_ROUTINES_H
#define MARBLIT_ANALYZER_ROUTINES_H

#include "rta.h"

// A run: lanes from `lane` (one band in the reference, a vector of four in
// the others) with `sections` sections each, over `count` zeros u of their
// group's samples.
struct marblit_rta_run {
    int lane;
    int sections;
    const double *u;
    int count;
};

// The zeros (1 - z^-2)^N (N = sections) of `count` samples x, their history
// before them, into u.
using marblit_rta_zeros = void (*)(const double *x, int count, int sections, double *u);

// The runs' bands over their zeros, each power moved on.
using marblit_rta_bands = void (*)(const marblit_rta_design &d, const marblit_rta_run *runs,
                                   int count, const double *decay, marblit_rta_channel &ch);

// One halving of `count` samples (block.h), `scratch` room for twice the
// outputs and 16 more; returns the outputs made.
using marblit_rta_decimator = int (*)(const double *taps, int &phase, const double *in, int count,
                                      double *out, double *scratch);

struct marblit_rta_routine {
    const char *name;
    marblit_rta_zeros zeros;
    marblit_rta_bands bands;
    marblit_rta_decimator decimate;
    bool vector; // runs whole vectors of four (padding lanes too)
    bool (*runs_here)();
};

// The rows: the reference first, then each wider than the one before.
const marblit_rta_routine *marblit_rta_routines(int &count);
// The row of that name, or null.
const marblit_rta_routine *marblit_rta_routine_named(const char *name);
// The widest row this processor runs (asked once).
const marblit_rta_routine &marblit_rta_best_routine();

#endif // MARBLIT_ANALYZER_ROUTINES_H
