// Array and spectrum-layout routines. They work in place on caller-owned
// arrays and allocate nothing.
#include "marblit_utility.h"

#include <cstring>
#include <utility>

namespace {

// Half of a Mayer FFT length: halved in double and truncated toward zero.
int64_t HalfLength(int64_t size) {
    return static_cast<int64_t>(double(size) / 2.0);
}

// Partition [begin, end) around values[begin]; returns the pivot's final
// place l. Afterwards [begin, l) and [l + 1, end) remain to be sorted.
int64_t Partition(float *values, int64_t begin, int64_t end) {
    const float pivot = values[begin];
    int64_t l = begin + 1;
    int64_t r = end;
    while (l < r) {
        if (values[l] <= pivot) {
            ++l;
        } else {
            --r;
            std::swap(values[l], values[r]);
        }
    }
    --l;
    std::swap(values[l], values[begin]);
    return l;
}

} // namespace

extern "C" {

void RotateArray(float *array, float *scratch, int64_t shift, int64_t size) {
    if (size < 1)
        return;
    int64_t s = shift % size;
    if (s < 0)
        s += size;
    if (s == 0)
        return;
    std::memcpy(scratch + s, array, sizeof(float) * size_t(size - s));
    std::memcpy(scratch, array + (size - s), sizeof(float) * size_t(s));
    std::memcpy(array, scratch, sizeof(float) * size_t(size));
}

void MayerRealFFTUnpack(const float *packed, float *real, float *imag, int64_t size) {
    if (size < 2)
        return;
    const int64_t h = HalfLength(size);
    std::memcpy(real, packed, sizeof(float) * size_t(h + 1));
    for (int64_t k = 1; k < h; ++k)
        imag[k] = -packed[2 * h - k];
}

void MayerRealIFFTPack(float *packed, const float *real, const float *imag, int64_t size) {
    if (size < 2)
        return;
    const int64_t h = HalfLength(size);
    std::memcpy(packed, real, sizeof(float) * size_t(h + 1));
    for (int64_t k = 1; k < h; ++k)
        packed[2 * h - k] = -imag[k];
}

void BubbleSort(float *values, int64_t count) {
    // The end of the walk is kept in 64 bits, so every count sorts fully.
    for (int64_t end = count - 1; end > 0; --end) {
        bool swapped = false;
        for (int64_t i = 0; i < end; ++i) {
            if (values[i] > values[i + 1]) {
                std::swap(values[i], values[i + 1]);
                swapped = true;
            }
        }
        if (!swapped)
            break;
    }
}

void QuickSort(float *values, int64_t begin, int64_t end) {
    // Recurse into the shorter side and loop over the longer one, so the
    // nesting depth stays below log2 of the range length.
    while (end > begin + 1) {
        const int64_t l = Partition(values, begin, end);
        if (l - begin < end - (l + 1)) {
            QuickSort(values, begin, l);
            begin = l + 1;
        } else {
            QuickSort(values, l + 1, end);
            end = l;
        }
    }
}

} // extern "C"
