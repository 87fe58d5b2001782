// The block routines this module is built with, in one table: a row per
// instruction set, each with its name, the plain bank's two routines (every
// gain at rest, a glide in progress: plain/bank.h), accurate mode's two
// (coefficients at rest and gliding: accurate/resonators.h), its refit's
// solve (accurate/fit_lanes.h), and whether this processor runs it. CMake
// builds the file of each instruction set the target processor can have
// (simd/<name>.cpp) and defines MARBLIT_ROUTINE_<NAME> for it; a row is in
// the table exactly when its file is in the build.
//
// Adding an instruction set: its file, defining its lane set and the five
// entries over the three templates (plain/bank_lanes.h,
// accurate/resonators_lanes.h, accurate/fit_lanes.h) as simd/sse2.cpp does;
// one MARBLIT_ROUTINE_ENTRIES line and one row in simd/routines.cpp; one
// marblit_routine line in CMakeLists.txt.
#ifndef MARBLIT_SIMD_ROUTINES_H
#define MARBLIT_SIMD_ROUTINES_H

#include "marblit.h"
#include "accurate/fit.h"

struct marblit_routine {
    const char *name;
    marblit_block plain_rest;     // the plain bank, every gain at rest
    marblit_block plain_glide;    // the plain bank, a glide in progress
    marblit_block accurate_rest;  // accurate mode, coefficients at rest
    marblit_block accurate_glide; // accurate mode, a coefficient glide in progress
    marblit_fit_solver fit;       // accurate mode's refit solve
    bool (*runs_here)();          // whether this processor runs it (asked once, see below)
};

// The table's rows: the reference first, then the vector routines, each
// wider than the one before.
struct marblit_routine_table {
    const marblit_routine *rows;
    int count;
    const marblit_routine *begin() const { return rows; }
    const marblit_routine *end() const { return rows + count; }
};
marblit_routine_table marblit_routines();

// The row of that name, or null when this build has none.
const marblit_routine *marblit_routine_named(const char *name);

// Asks the processor once, at setup, which rows it runs (as the host's
// functions are found once); the answers below are those.
void marblit_find_routines();
// Whether this processor runs the row.
bool marblit_runs_here(const marblit_routine &routine);
// The routine a DSP start schedules: the widest row this processor runs.
const marblit_routine &marblit_best_routine();

// What a DSP start that could not have its memory schedules: silence.
extern const marblit_routine marblit_silent_routine;

#endif // MARBLIT_SIMD_ROUTINES_H
