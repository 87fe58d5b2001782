// The module's heap: the C library's allocator (memory.h).
#include "memory.h"

#include <cstdlib>

void *marblit_allocate(std::size_t bytes) {
    return std::malloc(bytes);
}
void *marblit_reallocate(void *block, std::size_t bytes) {
    return std::realloc(block, bytes);
}
void marblit_release(void *block) {
    std::free(block);
}
