// The heap seam for unit tests: the C library's allocator, with a countdown
// that makes one chosen allocation fail, and a count of live blocks.
#include "host_double.h"

#include <cstdlib>

namespace {
int countdown = -1;
int live = 0;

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
    if (p)
        ++live;
    return p;
}

void *marblit_reallocate(void *block, std::size_t bytes) {
    if (Refuse())
        return nullptr;
    void *p = std::realloc(block, bytes);
    if (p && !block)
        ++live;
    return p;
}

void marblit_release(void *block) {
    if (block) {
        --live;
        std::free(block);
    }
}
