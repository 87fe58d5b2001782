// Blocks from the heap seam (memory.h) whose start is a multiple of
// kBlockAlignment: accurate mode's basis and workspace, whose arrays are
// aligned so that the vector routines' loads and stores never straddle a
// cache line (a quarter to a half of them did on the C library's 16-byte
// blocks). The seam's own block starts somewhere in the first
// kBlockAlignment bytes; its start is kept just before the aligned one.
#ifndef MARBLIT_ALIGNED_BLOCK_H
#define MARBLIT_ALIGNED_BLOCK_H

#include "memory.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr std::size_t kBlockAlignment = 64;

// `bytes` at an aligned start, or null when the memory cannot be had.
static inline void *marblit_allocate_aligned(std::size_t bytes) {
    void *block = marblit_allocate(bytes + kBlockAlignment + sizeof(void *));
    if (!block)
        return nullptr;
    const std::uintptr_t after = reinterpret_cast<std::uintptr_t>(block) + sizeof(void *);
    const std::uintptr_t start =
        (after + kBlockAlignment - 1) & ~std::uintptr_t(kBlockAlignment - 1);
    char *aligned = static_cast<char *>(block) + (start - reinterpret_cast<std::uintptr_t>(block));
    std::memcpy(aligned - sizeof(void *), &block, sizeof block);
    return aligned;
}

// Releases what marblit_allocate_aligned gave (null does nothing).
static inline void marblit_release_aligned(void *aligned) {
    if (!aligned)
        return;
    void *block;
    std::memcpy(&block, static_cast<char *>(aligned) - sizeof(void *), sizeof block);
    marblit_release(block);
}

#endif // MARBLIT_ALIGNED_BLOCK_H
