// Non-finite repair, rounding and interpolation of samples.
#include "marblit_utility.h"

#include <cmath>

extern "C" {

float FixNan(float x) {
    return std::isnan(x) ? 0.0f : x;
}

float FixInf(float x) {
    static const float kLargest[2] = {-3.4028235e38f, 3.4028235e38f};
    return std::isinf(x) ? kLargest[x > 0.0f] : x;
}

float FixNanInf(float x) {
    if (std::isinf(x))
        return FixInf(x);
    return FixNan(x);
}

float Round(float x) {
    const double shifted = double(x) + (x >= 0.0f ? 0.5 : -0.5);
    const double whole = std::trunc(shifted);
    // Only a whole number in the 32-bit signed range converts; NaN and
    // everything outside give the integer-indefinite value, without an
    // undefined conversion.
    if (!(whole >= -2147483648.0 && whole <= 2147483647.0))
        return -2147483648.0f;
    return static_cast<float>(static_cast<int32_t>(whole));
}

float Lerp(float start, float end, float fraction) {
    const float difference = end - start;
    const float step = difference * fraction;
    return start + step;
}

float Hermite(float fraction, float ym1, float y0, float y1, float y2) {
    const float c = (y1 - ym1) * 0.5f;
    const float v = y0 - y1;
    const float w = v + c;
    const float a = static_cast<float>(double(w + v) + double(y2 - y0) * 0.5);
    const float b = w + a;
    return ((a * fraction - b) * fraction + c) * fraction + y0;
}

} // extern "C"
