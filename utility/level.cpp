// Level, range and text functions: the helpers the equalizer object itself
// uses (DbToA, Clip, StringMatch, Announce) and their companions.
#include "marblit_utility.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include <m_pd.h>

extern "C" {

float AToDb(float amplitude) {
    return static_cast<float>(20.0 * std::log10(double(amplitude)));
}

// Multiplies by 0.05 rather than dividing by 20, so DbToA(0) is exactly 1.
float DbToA(float level) {
    return static_cast<float>(std::pow(10.0, double(level) * 0.05));
}

float Clip(float value, float minimum, float maximum) {
    // !(value >= minimum) is also true when either side is NaN.
    if (!(value >= minimum))
        return minimum;
    if (value > maximum)
        return maximum;
    return value;
}

float ClipMin(float value, float minimum) {
    return value > minimum ? value : minimum;
}

float ClipMax(float value, float maximum) {
    return value < maximum ? value : maximum;
}

int StringMatch(const char *a, const char *b) {
    return std::strcmp(a, b) == 0 ? 1 : 0;
}

void Announce(const char *text) {
    // 243 text bytes + " - Dorvanek\n" (12) + the terminating zero fill the
    // 256-byte line; longer text is cut so the line end is never lost.
    char line[256];
    std::snprintf(line, sizeof line, "%.243s - Dorvanek\n", text);
    poststring(line);
}

} // extern "C"
