// Blocks from the heap seam (memory.h) with a start on a multiple of
// kBlockAlignment inside them: accurate mode's basis, workspace and record
// and the plain bank's per-band arrays, aligned so that the vector
// routines' loads and stores never straddle a cache line (a quarter to a
// half of them did on the C library's 16-byte blocks). The owner keeps the
// seam's block beside the aligned start and releases that with
// marblit_release: a block is then always held by a pointer to its own
// start (a leak checker counts one held only by a pointer into it as
// possibly lost).
#ifndef MARBLIT_ALIGNED_BLOCK_H
#define MARBLIT_ALIGNED_BLOCK_H

#include "memory.h"

#include <cstddef>
#include <cstdint>

constexpr std::size_t kBlockAlignment = 64;

// `bytes` at an aligned start, the seam's block into `block`; null (and
// block null) when the memory cannot be had.
static inline void *marblit_allocate_aligned(std::size_t bytes, void *&block) {
    block = marblit_allocate(bytes + kBlockAlignment - 1);
    if (!block)
        return nullptr;
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t start = (at + kBlockAlignment - 1) & ~std::uintptr_t(kBlockAlignment - 1);
    return static_cast<char *>(block) + (start - at);
}

#endif // MARBLIT_ALIGNED_BLOCK_H
