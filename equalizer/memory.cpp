// The module's heap: the C library's allocator. (The unit tests link their own
// version of this file, which can be told to fail.)
#include "marblit.h"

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
