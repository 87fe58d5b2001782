// The analyzer's routine table (routines.h).
#include "routines.h"
#include "processor.h"

#include <cstring>

// Pasting the name after each prefix gives one instruction set's three prototypes, so sse2 yields
// marblit_rta_bands_sse2; their signatures must match the pointer types in routines.h for kRows to
// compile.
#define MARBLIT_RTA_ENTRY(name)                                                                    \
    void marblit_rta_zeros_##name(const double *, int, int, double *);                             \
    void marblit_rta_bands_##name(const marblit_rta_design &, const marblit_rta_run *, int,        \
                                  const double *, marblit_rta_channel &);                          \
    int marblit_rta_decimate_##name(const double *, int &, const double *, int, double *, double *);
// Declared without a guard, as its row is, so the table has at least one row in every build.
MARBLIT_RTA_ENTRY(reference)
#if MARBLIT_RTA_ROUTINE_SSE2
MARBLIT_RTA_ENTRY(sse2)
#endif
#if MARBLIT_RTA_ROUTINE_AVX2
MARBLIT_RTA_ENTRY(avx2)
#endif
#if MARBLIT_RTA_ROUTINE_NEON
MARBLIT_RTA_ENTRY(neon)
#endif
#if MARBLIT_RTA_ROUTINE_WASM_SIMD
MARBLIT_RTA_ENTRY(wasm_simd)
#endif

namespace {

// For rows that need no processor check at run time once they are built in.
bool Everywhere() {
    return true;
}

// Order matters: marblit_rta_best_routine keeps the last row that runs, so a wider row goes after
// the narrower ones.
const marblit_rta_routine kRows[] = {
    {"reference", marblit_rta_zeros_reference, marblit_rta_bands_reference,
     marblit_rta_decimate_reference, false, Everywhere},
#if MARBLIT_RTA_ROUTINE_SSE2
    {"sse2", marblit_rta_zeros_sse2, marblit_rta_bands_sse2, marblit_rta_decimate_sse2, true,
     Everywhere},
#endif
#if MARBLIT_RTA_ROUTINE_AVX2
    {"avx2", marblit_rta_zeros_avx2, marblit_rta_bands_avx2, marblit_rta_decimate_avx2, true,
     marblit_processor_has_avx2},
#endif
#if MARBLIT_RTA_ROUTINE_NEON
    {"neon", marblit_rta_zeros_neon, marblit_rta_bands_neon, marblit_rta_decimate_neon, true,
     Everywhere},
#endif
#if MARBLIT_RTA_ROUTINE_WASM_SIMD
    {"wasm_simd", marblit_rta_zeros_wasm_simd, marblit_rta_bands_wasm_simd,
     marblit_rta_decimate_wasm_simd, true, Everywhere},
#endif
};
constexpr int kRowCount = int(sizeof kRows / sizeof kRows[0]);
const marblit_rta_routine *best = nullptr;

} // namespace

const marblit_rta_routine *marblit_rta_routines(int &count) {
    count = kRowCount;
    return kRows;
}

const marblit_rta_routine *marblit_rta_routine_named(const char *name) {
    // An exact, case-sensitive match that does not ask runs_here, so a caller must do so before
    // using the row found.
    for (const marblit_rta_routine &row : kRows)
        if (!std::strcmp(row.name, name))
            return &row;
    return nullptr;
}

const marblit_rta_routine &marblit_rta_best_routine() {
    // No early exit: with sse2 and avx2 both runnable, avx2 overwrites sse2. The reference runs
    // everywhere, so best is set before it is dereferenced.
    if (!best)
        for (const marblit_rta_routine &row : kRows)
            if (row.runs_here())
                best = &row;
    return *best;
}
