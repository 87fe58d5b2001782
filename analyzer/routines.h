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

// Group k's first `lanes` lanes over its `count` samples x.
using marblit_rta_group = void (*)(const marblit_rta_design &d, int k, int lanes,
                                   const double *weighting, bool leq, marblit_rta_channel &ch,
                                   const double *x, int count);

// One halving of `count` samples (block.h), `scratch` room for twice the
// outputs and 16 more; returns the outputs made.
using marblit_rta_decimator = int (*)(const double *taps, int &phase, const double *in, int count,
                                      double *out, double *scratch);

struct marblit_rta_routine {
    const char *name;
    marblit_rta_group group;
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
