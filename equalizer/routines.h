// The block routines this module is built with, in one table: each row's
// name, its routines for blocks with every gain at rest and with a glide in
// progress (glide.h), accurate mode's two (sections.h: coefficients at rest
// and gliding), its refit's solve (section_fit_lanes.h), and whether this processor runs it. CMake
// builds the file of each vector routine the target processor can have and defines
// MARBLIT_ROUTINE_<NAME> for it; a row is in the table exactly when its file is in the build.
// Adding a routine is one file (over filter_bank_lanes.h and sections_lanes.h), one row in
// routines.cpp and one line in CMakeLists.txt.
#ifndef MARBLIT_ROUTINES_H
#define MARBLIT_ROUTINES_H

#include "marblit.h"
#include "section_fit.h"

struct marblit_routine {
    const char *name;
    marblit_kernel rest;           // a block with every gain at rest
    marblit_kernel glide;          // a block with a glide in progress
    marblit_kernel sections;       // accurate mode, coefficients at rest
    marblit_kernel sections_glide; // accurate mode, a coefficient glide in progress
    marblit_fit_solver fit;        // accurate mode's refit solve
    bool (*runs_here)();           // whether this processor runs it (asked once, see below)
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

#endif // MARBLIT_ROUTINES_H
