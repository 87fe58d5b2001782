// The name a parameterized test shows for the block routine it runs.
#ifndef MARBLIT_TESTS_PATH_NAMES_H
#define MARBLIT_TESTS_PATH_NAMES_H

#include "filter_bank.h"

#include <gtest/gtest.h>

#include <string>

inline std::string PathName(const ::testing::TestParamInfo<marblit_path> &info) {
    return info.param == marblit_path::sse2   ? "sse2"
           : info.param == marblit_path::avx2 ? "avx2"
           : info.param == marblit_path::neon ? "neon"
                                              : "reference";
}

#endif
