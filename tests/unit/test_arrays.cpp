// Array rotation, the Mayer spectrum layout, and the two sorts.
#include "bits.h"
#include "marblit_utility.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

namespace {

// Checks the rotation, the spectrum packing and the sorts first on hand-worked tables, then
// against the standard library or by a round trip over many sizes. Cells holding this value
// surround the output buffers or mark places a routine must leave alone, so a changed one reveals
// a stray write. The value lies outside the test data and is exact in float, which lets it be
// compared with ==. Bits is used where the sign of zero or a NaN matters. The last test sorts on a
// separate thread, which hands its verdict back through its return value.
const float kCanary = -12345.0f;

// Comparing float vectors directly would call NaN unequal to itself and -0 equal to 0; their bit
// patterns avoid both. The empty case is skipped because data() may then be null, which memcpy
// does not allow even for zero bytes.
std::vector<uint32_t> Bits(const std::vector<float> &v) {
    std::vector<uint32_t> b(v.size());
    if (!v.empty())
        std::memcpy(b.data(), v.data(), v.size() * sizeof(float));
    return b;
}

TEST(Arrays, RotateTable) {
    // A positive shift moves elements towards the end, wrapping round: 2 brings 4 and 5 to the
    // front. Shifts count modulo the size, so 7 acts as 2 and -6 as -1.
    const struct {
        int64_t shift;
        std::vector<float> expected;
    } cases[] = {
        {2, {4, 5, 1, 2, 3}}, {-1, {2, 3, 4, 5, 1}}, {7, {4, 5, 1, 2, 3}},
        {5, {1, 2, 3, 4, 5}}, {0, {1, 2, 3, 4, 5}},  {-6, {2, 3, 4, 5, 1}},
    };
    for (const auto &c : cases) {
        std::vector<float> array = {1, 2, 3, 4, 5}, scratch(5, kCanary);
        RotateArray(array.data(), scratch.data(), c.shift, 5);
        EXPECT_EQ(array, c.expected) << "shift " << c.shift;
        if (c.shift % 5 == 0) {
            EXPECT_EQ(scratch, std::vector<float>(5, kCanary)) << "scratch untouched";
        }
    }
}

TEST(Arrays, RotateAgainstStdRotate) {
    for (int64_t size : {1, 2, 3, 8, 31}) {
        // The two int64_t extremes catch a shift that is negated or added to before it is reduced,
        // which would overflow.
        for (int64_t shift :
             {int64_t(-100), int64_t(-1), int64_t(1), int64_t(13), int64_t(1000003),
              std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()}) {
            std::vector<float> array(size_t(size) + 2, kCanary), scratch(size_t(size) + 2, kCanary);
            std::iota(array.begin() + 1, array.end() - 1, 1.0f);
            std::vector<float> expected = array;
            // In C++ the remainder takes the sign of the dividend, so the size is added and the
            // result reduced again: -100 % 31 is -7, which becomes 24.
            int64_t s = ((shift % size) + size) % size;
            // std::rotate names the element that becomes first, so a right shift by s starts at
            // the s-th element from the end.
            std::rotate(expected.begin() + 1, expected.end() - 1 - s, expected.end() - 1);
            RotateArray(array.data() + 1, scratch.data() + 1, shift, size);
            EXPECT_EQ(array, expected) << "size " << size << " shift " << shift;
            EXPECT_EQ(scratch.front(), kCanary);
            EXPECT_EQ(scratch.back(), kCanary);
        }
    }
    // Sizes below 1 touch nothing (null pointers would crash if touched).
    RotateArray(nullptr, nullptr, 3, 0);
    RotateArray(nullptr, nullptr, 3, -5);
}

TEST(Arrays, MayerLayoutForEight) {
    // Indices 0 to 4 hold the real parts. The imaginary parts follow in reverse with flipped sign,
    // so packed[7] = 21 becomes imag[1] = -21 and packed[5] = 23 becomes imag[3] = -23. Bins 0 and
    // 4 have no imaginary part stored, hence the canaries there.
    const std::vector<float> packed = {10, 11, 12, 13, 14, 23, 22, 21};
    std::vector<float> real(5, kCanary), imag(5, kCanary);
    MayerRealFFTUnpack(packed.data(), real.data(), imag.data(), 8);
    EXPECT_EQ(real, (std::vector<float>{10, 11, 12, 13, 14}));
    EXPECT_EQ(imag, (std::vector<float>{kCanary, -21, -22, -23, kCanary}));
}

TEST(Arrays, UnpackThenPackRestoresAndStaysInRange) {
    std::mt19937 generator(21);
    std::uniform_real_distribution<float> uniform(-1, 1);
    for (int64_t n : {2, 3, 4, 5, 8, 9, 16, 1024, 1025}) {
        const int64_t h = n / 2;
        // One guard element before and after each array.
        std::vector<float> packed(size_t(n) + 2, kCanary);
        for (int64_t i = 0; i < n; ++i)
            packed[size_t(i) + 1] = uniform(generator);
        packed[2] = -0.0f; // signs flip exactly, zeros and NaN included
        // For even n, index n-1 holds imag[1], so the NaN is negated on unpacking and again on
        // packing and must return with the same bits. For odd n that cell lies past the packed
        // part.
        if (n > 4)
            packed[size_t(n)] = kNan;
        // Room for bins 0 to h plus a guard at each end.
        std::vector<float> real(size_t(h) + 3, kCanary), imag(size_t(h) + 3, kCanary);
        MayerRealFFTUnpack(packed.data() + 1, real.data() + 1, imag.data() + 1, n);
        EXPECT_EQ(real[0], kCanary);
        EXPECT_EQ(real[size_t(h) + 2], kCanary) << "real[0..h] only";
        EXPECT_EQ(imag[1], kCanary) << "imag[0] not written";
        EXPECT_EQ(imag[size_t(h) + 1], kCanary) << "imag[h] not written";
        std::vector<float> repacked(size_t(n) + 2, kCanary);
        MayerRealIFFTPack(repacked.data() + 1, real.data() + 1, imag.data() + 1, n);
        // An odd n rounds down: for 9, h is 4, so indices 0 to 7 make the round trip and index 8
        // stays a canary.
        for (int64_t i = 0; i < 2 * h; ++i)
            EXPECT_EQ(Bits({repacked[size_t(i) + 1]}), Bits({packed[size_t(i) + 1]}))
                << "n " << n << " index " << i;
        EXPECT_EQ(repacked[0], kCanary);
        for (size_t i = size_t(2 * h) + 1; i < repacked.size(); ++i)
            EXPECT_EQ(repacked[i], kCanary) << "n " << n << ": packed[N-1] of odd N untouched";
    }
    // Sizes below 2 touch nothing.
    MayerRealFFTUnpack(nullptr, nullptr, nullptr, 1);
    MayerRealIFFTPack(nullptr, nullptr, nullptr, 0);
    MayerRealIFFTPack(nullptr, nullptr, nullptr, -4);
}

TEST(Arrays, SortsFixedCases) {
    const float z = 0.0f, m = -0.0f;
    struct Case {
        std::vector<float> input, bubble, quick;
    };
    // QuickSort is not stable, and its results with NaN or mixed zeros depend on the order of its
    // comparisons and swaps. These rows pin that order, so a different pivot or partition can fail
    // here while still sorting ordinary numbers correctly.
    const Case cases[] = {
        {{3, 1, 2}, {1, 2, 3}, {1, 2, 3}},
        {{3, kNan, 1, 2}, {3, kNan, 1, 2}, {1, 2, 3, kNan}}, // no pair with NaN compares greater
        {{kNan, 3, 1, 2}, {kNan, 1, 2, 3}, {kNan, 1, 2, 3}},
        {{m, z, m, z}, {m, z, m, z}, {z, m, z, m}},
        {{2, 2, 1, 1, 2}, {1, 1, 2, 2, 2}, {1, 1, 2, 2, 2}},
        {{}, {}, {}},
        {{5}, {5}, {5}},
    };
    for (const Case &c : cases) {
        std::vector<float> bubble = c.input, quick = c.input;
        // BubbleSort takes a count, QuickSort a first index and an index one past the last.
        BubbleSort(bubble.data(), int64_t(bubble.size()));
        QuickSort(quick.data(), 0, int64_t(quick.size()));
        EXPECT_EQ(Bits(bubble), Bits(c.bubble));
        EXPECT_EQ(Bits(quick), Bits(c.quick));
    }
}

TEST(Arrays, QuickSortSortsOnlyItsRange) {
    std::vector<float> v = {9, 8, 7, 6, 5, 4, 3};
    // Indices 2, 3 and 4 are sorted, turning 7, 6, 5 into 5, 6, 7; index 5 is outside the range.
    QuickSort(v.data(), 2, 5);
    EXPECT_EQ(v, (std::vector<float>{9, 8, 5, 6, 7, 4, 3}));
    QuickSort(v.data(), 4, 4); // empty ranges do nothing
    QuickSort(v.data(), 5, 2);
    EXPECT_EQ(v, (std::vector<float>{9, 8, 5, 6, 7, 4, 3}));
}

TEST(Arrays, SortsAgainstTheStandardLibrary) {
    std::mt19937 generator(22);
    std::uniform_int_distribution<int> small(-20, 20);
    for (int round = 0; round < 200; ++round) {
        // Lengths run from 0 to 59, each at least three times in 200 rounds.
        std::vector<float> v(size_t(round % 60));
        for (float &x : v)
            x = float(small(generator)) * 0.5f; // many repeats
        std::vector<float> bubble = v, quick = v, expected = v;
        std::stable_sort(expected.begin(), expected.end());
        BubbleSort(bubble.data(), int64_t(bubble.size()));
        QuickSort(quick.data(), 0, int64_t(quick.size()));
        // Plain == is enough: the input has no NaN or -0, so equal values cannot be told apart and
        // an unstable order does not show.
        EXPECT_EQ(bubble, expected);
        EXPECT_EQ(quick, expected);
    }
    // An already sorted array: the bubble sort's first walk finds nothing.
    std::vector<float> sorted(1000);
    std::iota(sorted.begin(), sorted.end(), 0.0f);
    BubbleSort(sorted.data(), 1000);
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
    BubbleSort(sorted.data(), 0);
    BubbleSort(sorted.data(), -3);
}

// Descending and all-equal ranges leave one side nearly the whole range at
// every step; the sort must still nest only shallowly. It runs here on a
// thread with a small stack that a recursion as deep as the range would burst.
void *SortWorstCases(void *) {
    // The vectors keep their elements on the heap, leaving the small stack to the sort's own
    // calls.
    std::vector<float> descending(20000), equal(20000, 1.0f);
    for (size_t i = 0; i < descending.size(); ++i)
        descending[i] = float(descending.size() - i);
    QuickSort(descending.data(), 0, int64_t(descending.size()));
    QuickSort(equal.data(), 0, int64_t(equal.size()));
    const bool ok = std::is_sorted(descending.begin(), descending.end()) &&
                    std::all_of(equal.begin(), equal.end(), [](float x) { return x == 1.0f; });
    // The pointer is just a flag for pthread_join and is never dereferenced.
    return ok ? reinterpret_cast<void *>(1) : nullptr;
}

TEST(Arrays, QuickSortNestingIsBounded) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // 256 KiB over 20000 nested calls would leave about 13 bytes for each, less than a call needs.
    // Recursion that deep would crash the program rather than fail the check below.
    pthread_attr_setstacksize(&attributes, 256 * 1024);
    pthread_t thread;
    // An assertion, because joining a thread that was never created is undefined.
    ASSERT_EQ(pthread_create(&thread, &attributes, SortWorstCases, nullptr), 0);
    void *result = nullptr;
    pthread_join(thread, &result);
    pthread_attr_destroy(&attributes);
    EXPECT_NE(result, nullptr);
}

} // namespace
