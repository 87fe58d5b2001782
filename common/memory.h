// The heap seam: the module links the C library's allocator behind these
// (memory.cpp); the unit tests link one that can be told to fail.
#ifndef MARBLIT_MEMORY_H
#define MARBLIT_MEMORY_H

#include <cstddef>

void *marblit_allocate(std::size_t bytes);
void *marblit_reallocate(void *block, std::size_t bytes);
void marblit_release(void *block);

#endif // MARBLIT_MEMORY_H
