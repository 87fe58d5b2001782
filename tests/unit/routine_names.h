// The routines a parameterized test runs: every row of the routine table, or
// the vector rows, named as the table names them.
#ifndef MARBLIT_TESTS_ROUTINE_NAMES_H
#define MARBLIT_TESTS_ROUTINE_NAMES_H

#include "simd/routines.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

inline std::vector<const marblit_routine *> Routines(bool with_reference) {
    std::vector<const marblit_routine *> rows;
    for (const marblit_routine &row : marblit_routines())
        if (with_reference || &row != marblit_routines().begin())
            rows.push_back(&row);
    return rows;
}

// What a failing test prints for its routine: the row's name.
inline void PrintTo(const marblit_routine *routine, std::ostream *os) {
    *os << routine->name;
}

inline std::string RoutineName(const ::testing::TestParamInfo<const marblit_routine *> &info) {
    return info.param->name;
}

#endif // MARBLIT_TESTS_ROUTINE_NAMES_H
