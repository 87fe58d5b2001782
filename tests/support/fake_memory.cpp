// The heap seam for unit tests: the C library's allocator, with a countdown
// that makes one chosen allocation fail, and a count of live blocks. Every
// new block (an allocation, or a reallocation of none) is filled with 0xFF
// bytes, a NaN as a double and as a float, so that code reading memory it
// never wrote gives itself away (the C library's own blocks are often
// zeroed, which would hide it). The part a reallocation adds is not filled.
#include "fake_host.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {
// (atomic: the tests of several instances allocate on several threads)
std::atomic<int> countdown{-1};
std::atomic<int> live{0};

bool Refuse() {
    if (countdown < 0)
        return false;
    return countdown-- == 0;
}
} // namespace

namespace heap {
void FailAfter(int n) {
    countdown = n;
}
int Live() {
    return live;
}
} // namespace heap

void *marblit_allocate(std::size_t bytes) {
    if (Refuse())
        return nullptr;
    void *p = std::malloc(bytes);
    if (p) {
        std::memset(p, 0xFF, bytes);
        ++live;
    }
    return p;
}

void *marblit_reallocate(void *block, std::size_t bytes) {
    if (!block)
        return marblit_allocate(bytes);
    if (Refuse())
        return nullptr;
    return std::realloc(block, bytes);
}

void marblit_release(void *block) {
    if (block) {
        --live;
        std::free(block);
    }
}
