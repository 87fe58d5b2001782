// The table of block routines, and the processor checks behind it.
#include "simd/routines.h"
#include "plain/bank.h"
#include "accurate/resonators.h"

#include <cstring>

#include "processor.h"

// An instruction set's five entries, defined in its own file (simd/NAME.cpp).
#define MARBLIT_ROUTINE_ENTRIES(name)                                                              \
    void marblit_plain_rest_##name(t_marblit *, const marblit_state &, const t_sample *,           \
                                   t_sample *, int);                                               \
    void marblit_plain_glide_##name(t_marblit *, const marblit_state &, const t_sample *,          \
                                    t_sample *, int);                                              \
    void marblit_accurate_rest_##name(t_marblit *, const marblit_state &, const t_sample *,        \
                                      t_sample *, int);                                            \
    void marblit_accurate_glide_##name(t_marblit *, const marblit_state &, const t_sample *,       \
                                       t_sample *, int);                                           \
    void marblit_fit_solve_##name(const marblit_basis &, marblit_fit_scratch &);
#if MARBLIT_ROUTINE_SSE2
// Builds the table of block routines from the instruction sets compiled in and records which rows
// this processor can run. The macro lines declare each set's entries, kRows pairs them with a name
// and a check, and marblit_find_routines stores the outcome in runs and best. The queries that
// need those answers trigger that pass themselves while best is null, so an early call still
// works; lookup by name depends on neither.
MARBLIT_ROUTINE_ENTRIES(sse2)
#endif
#if MARBLIT_ROUTINE_AVX2
MARBLIT_ROUTINE_ENTRIES(avx2)
#endif
#if MARBLIT_ROUTINE_NEON
MARBLIT_ROUTINE_ENTRIES(neon)
#endif
#if MARBLIT_ROUTINE_WASM_SIMD
MARBLIT_ROUTINE_ENTRIES(wasm_simd)
#endif

namespace {

// A routine every processor of its build's kind runs: the reference
// anywhere, SSE2 on every x86-64, NEON on every AArch64, wasm SIMD in every
// engine that loads a module built with it.
bool Everywhere() {
    return true;
}

// Row order decides the choice, since the last row whose check passes becomes best. With sse2 and
// avx2 built in, a processor without AVX2 gives runs = {true, true, false} and best is the sse2
// row. The four block entries share one type, so swapping two of them would still compile.
const marblit_routine kRows[] = {
    {"reference", marblit_plain_rest_reference, marblit_plain_glide_reference,
     marblit_accurate_rest_reference, marblit_accurate_glide_reference, marblit_fit_solve_reference,
     Everywhere},
#if MARBLIT_ROUTINE_SSE2
    {"sse2", marblit_plain_rest_sse2, marblit_plain_glide_sse2, marblit_accurate_rest_sse2,
     marblit_accurate_glide_sse2, marblit_fit_solve_sse2, Everywhere},
#endif
#if MARBLIT_ROUTINE_AVX2
    {"avx2", marblit_plain_rest_avx2, marblit_plain_glide_avx2, marblit_accurate_rest_avx2,
     marblit_accurate_glide_avx2, marblit_fit_solve_avx2, marblit_processor_has_avx2},
#endif
#if MARBLIT_ROUTINE_NEON
    {"neon", marblit_plain_rest_neon, marblit_plain_glide_neon, marblit_accurate_rest_neon,
     marblit_accurate_glide_neon, marblit_fit_solve_neon, Everywhere},
#endif
#if MARBLIT_ROUTINE_WASM_SIMD
    {"wasm_simd", marblit_plain_rest_wasm_simd, marblit_plain_glide_wasm_simd,
     marblit_accurate_rest_wasm_simd, marblit_accurate_glide_wasm_simd, marblit_fit_solve_wasm_simd,
     Everywhere},
#endif
};
constexpr int kRowCount = int(sizeof kRows / sizeof kRows[0]);

// The processor's answers, one per row, and the widest row it runs.
bool runs[kRowCount];
// Null doubles as the mark that the processor has not been asked yet; until then runs holds only
// false.
const marblit_routine *best = nullptr;

} // namespace

// Kept out of kRows, so it is never chosen as best or found by name.
const marblit_routine marblit_silent_routine = {"silent",
                                                marblit_silent_block,
                                                marblit_silent_block,
                                                marblit_silent_block,
                                                marblit_silent_block,
                                                marblit_fit_solve_reference,
                                                Everywhere};

marblit_routine_table marblit_routines() {
    return {kRows, kRowCount};
}

// Matches the exact, case-sensitive name. A row found may still be one this processor cannot run,
// so check it with marblit_runs_here before calling its entries.
const marblit_routine *marblit_routine_named(const char *name) {
    for (const marblit_routine &row : kRows)
        if (!std::strcmp(row.name, name))
            return &row;
    return nullptr;
}

void marblit_find_routines() {
    for (int i = 0; i < kRowCount; ++i) {
        runs[i] = kRows[i].runs_here();
        if (runs[i])
            best = &kRows[i];
    }
}

bool marblit_runs_here(const marblit_routine &routine) {
    if (!best)
        marblit_find_routines();
    // Rows are matched by address, not name: a copy of a row falls through to its own check.
    for (int i = 0; i < kRowCount; ++i)
        if (&routine == &kRows[i])
            return runs[i];
    return routine.runs_here(); // a routine outside the table: silence
}

const marblit_routine &marblit_best_routine() {
    if (!best)
        marblit_find_routines();
    // Not null here, because the reference row's check always passes.
    return *best;
}
