// Compares channels of the panel tests' recordings (float WAV files).
//   check_panel same FILE I J            channels I and J equal, bit for bit
//   check_panel differ FILE I J          channels I and J not equal (the
//                                        setting under test shows)
//   check_panel across FILE1 I FILE2 J   channel I of FILE1 equal to channel
//                                        J of FILE2, bit for bit
//   check_panel scaled FILE I J FACTOR   channel I is channel J times FACTOR
//                                        (to within a float's rounding)
// Each check also asks that the channels are not silent.
#include "sound_files.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool Load(const char *path, FloatSound &wav) {
    wav = ReadFloatSound(path);
    if (!wav.error.empty()) {
        std::fprintf(stderr, "FAIL: %s\n", wav.error.c_str());
        return false;
    }
    return true;
}

const std::vector<float> *Channel(const FloatSound &wav, const char *number, const char *path) {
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

// Channel I of FILE1 and channel J of FILE2 (the same file when the paths
// are), both loaded and not silent.
struct Pair {
    FloatSound one, two;
    const std::vector<float> *a = nullptr, *b = nullptr;
};

bool LoadPair(const char *path1, const char *i, const char *path2, const char *j, Pair &p) {
    if (!Load(path1, p.one) || !Load(path2, p.two))
        return false;
    p.a = Channel(p.one, i, path1);
    p.b = Channel(p.two, j, path2);
    return p.a && p.b;
}

int Differ(const Pair &p, const std::string &what) {
    if (std::memcmp(p.a->data(), p.b->data(), p.a->size() * sizeof(float)) == 0) {
        std::fprintf(stderr, "FAIL: %s are equal\n", what.c_str());
        return 1;
    }
    std::printf("%s: differ\n", what.c_str());
    return 0;
}

int Scaled(const Pair &p, double factor, const std::string &what) {
    for (size_t j = 0; j < p.a->size(); ++j) {
        const double want = double((*p.b)[j]) * factor;
        if (std::fabs(double((*p.a)[j]) - want) > 1e-6 * std::fabs(want) + 1e-30) {
            std::fprintf(stderr, "FAIL: %s: sample %zu is %.9g, not %.9g times %.9g\n",
                         what.c_str(), j, double((*p.a)[j]), double((*p.b)[j]), factor);
            return 1;
        }
    }
    std::printf("%s: the first is the second times %g\n", what.c_str(), factor);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    Pair p;
    if ((mode == "same" || mode == "differ") && argc == 5) {
        if (!LoadPair(argv[2], argv[3], argv[2], argv[4], p))
            return 1;
        const std::string what = std::string(argv[2]) + " channels " + argv[3] + " and " + argv[4];
        return mode == "same" ? Same(*p.a, *p.b, what) : Differ(p, what);
    }
    if (mode == "across" && argc == 6) {
        if (!LoadPair(argv[2], argv[3], argv[4], argv[5], p))
            return 1;
        return Same(*p.a, *p.b,
                    std::string(argv[2]) + " channel " + argv[3] + " and " + argv[4] + " channel " +
                        argv[5]);
    }
    if (mode == "scaled" && argc == 6) {
        if (!LoadPair(argv[2], argv[3], argv[2], argv[4], p))
            return 1;
        return Scaled(p, std::atof(argv[5]),
                      std::string(argv[2]) + " channels " + argv[3] + " and " + argv[4]);
    }
    std::fprintf(stderr, "usage: check_panel same|differ FILE I J\n"
                         "       check_panel across FILE1 I FILE2 J\n"
                         "       check_panel scaled FILE I J FACTOR\n");
    return 2;
}
