// Compares channels of the panel tests' recordings (float WAV files).
//   check_panel same FILE I J            channels I and J equal, bit for bit
//   check_panel differ FILE I J          channels I and J not equal (the
//                                        setting under test shows)
//   check_panel across FILE1 I FILE2 J   channel I of FILE1 equal to channel
//                                        J of FILE2, bit for bit
//   check_panel scaled FILE I J FACTOR   channel I is channel J times FACTOR
//                                        (to within a float's rounding)
// Each check also asks that the channels are not silent.
#include "wav.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool Load(const char *path, FloatWav &wav) {
    wav = ReadFloatWav(path);
    if (!wav.error.empty()) {
        std::fprintf(stderr, "FAIL: %s\n", wav.error.c_str());
        return false;
    }
    return true;
}

const std::vector<float> *Channel(const FloatWav &wav, const char *number, const char *path) {
    const int c = std::atoi(number);
    if (c < 0 || c >= wav.channels) {
        std::fprintf(stderr, "FAIL: %s has no channel %d\n", path, c);
        return nullptr;
    }
    const std::vector<float> &samples = wav.samples[size_t(c)];
    for (float s : samples)
        if (s != 0.0f)
            return &samples;
    std::fprintf(stderr, "FAIL: channel %d of %s is silent\n", c, path);
    return nullptr;
}

int Same(const std::vector<float> &a, const std::vector<float> &b, const std::string &what) {
    size_t differing = 0, first = 0;
    for (size_t j = 0; j < a.size() && j < b.size(); ++j)
        if (std::memcmp(&a[j], &b[j], sizeof(float)) != 0 && differing++ == 0)
            first = j;
    if (differing || a.size() != b.size()) {
        std::fprintf(stderr, "FAIL: %s: %zu samples differ (first at %zu: %.9g against %.9g)\n",
                     what.c_str(), differing, first, double(a[first]), double(b[first]));
        return 1;
    }
    std::printf("%s: %zu samples, equal bit for bit\n", what.c_str(), a.size());
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    FloatWav one, two;
    if ((mode == "same" || mode == "differ") && argc == 5) {
        if (!Load(argv[2], one))
            return 1;
        const std::vector<float> *a = Channel(one, argv[3], argv[2]);
        const std::vector<float> *b = Channel(one, argv[4], argv[2]);
        if (!a || !b)
            return 1;
        const std::string what = std::string(argv[2]) + " channels " + argv[3] + " and " + argv[4];
        if (mode == "same")
            return Same(*a, *b, what);
        if (std::memcmp(a->data(), b->data(), a->size() * sizeof(float)) == 0) {
            std::fprintf(stderr, "FAIL: %s are equal\n", what.c_str());
            return 1;
        }
        std::printf("%s: differ\n", what.c_str());
        return 0;
    }
    if (mode == "across" && argc == 6) {
        if (!Load(argv[2], one) || !Load(argv[4], two))
            return 1;
        const std::vector<float> *a = Channel(one, argv[3], argv[2]);
        const std::vector<float> *b = Channel(two, argv[5], argv[4]);
        if (!a || !b)
            return 1;
        return Same(*a, *b,
                    std::string(argv[2]) + " channel " + argv[3] + " and " + argv[4] + " channel " +
                        argv[5]);
    }
    if (mode == "scaled" && argc == 6) {
        if (!Load(argv[2], one))
            return 1;
        const std::vector<float> *a = Channel(one, argv[3], argv[2]);
        const std::vector<float> *b = Channel(one, argv[4], argv[2]);
        if (!a || !b)
            return 1;
        const double factor = std::atof(argv[5]);
        for (size_t j = 0; j < a->size(); ++j) {
            const double want = double((*b)[j]) * factor;
            if (std::fabs(double((*a)[j]) - want) > 1e-6 * std::fabs(want) + 1e-30) {
                std::fprintf(stderr, "FAIL: sample %zu: %.9g, not %.9g times %.9g\n", j,
                             double((*a)[j]), double((*b)[j]), factor);
                return 1;
            }
        }
        std::printf("%s channel %s: channel %s times %s\n", argv[2], argv[3], argv[4], argv[5]);
        return 0;
    }
    std::fprintf(stderr, "usage: check_panel same|differ FILE I J\n"
                         "       check_panel across FILE1 I FILE2 J\n"
                         "       check_panel scaled FILE I J FACTOR\n");
    return 2;
}
