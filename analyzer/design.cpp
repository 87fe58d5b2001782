// The analyzer's band and half-band design (design.h).
#include "design.h"
#include "exact_math.h"

namespace {

// Kaiser window's beta for the half-band filter.
constexpr double kKaiserBeta = 10.0;
// Octaves from a band's centre to each of its edges.
constexpr double kHalfWidth = 1.0 / 6.0;

// tan x for 0 < x < pi/2.
double Tan(double x) {
    double s, c;
    exact::SinCos(x, s, c);
    return s / c;
}

// The modified Bessel function I0 by its power series, a fixed 40 terms
// (far more than the window's arguments up to 10 need).
double BesselI0(double x) {
    const double quarter = 0.25 * x * x;
    double term = 1.0, sum = 1.0;
    for (int k = 1; k <= 40; ++k) {
        term = term * (quarter / (double(k) * double(k)));
        sum = sum + term;
    }
    return sum;
}

void HalfbandTaps(double *taps) {
    const double window = BesselI0(kKaiserBeta);
    double sum = 0.0;
    for (int j = 0; j < kHalfbandTaps; ++j) {
        const double n = double(2 * j + 1);
        const double ratio = n / double(kHalfbandReach);
        const double sinc = (j % 2 == 0 ? 1.0 : -1.0) / (exact::kPi * n);
        taps[j] = sinc * (BesselI0(kKaiserBeta * __builtin_sqrt(1.0 - ratio * ratio)) / window);
        sum = sum + taps[j];
    }
    // The gain at 0 Hz exactly 1: 1/2 + 2 (sum of the odd taps).
    for (int j = 0; j < kHalfbandTaps; ++j)
        taps[j] = taps[j] * (0.25 / sum);
}

// The poles of an analog section B s / (s^2 + c1 s + c0), by the bilinear
// transform s = (1 - z^-1) / (1 + z^-1) (the frequencies prewarped), into
// lane i; its zeros and gain are the band's (Band).
void Section(marblit_rta_design &d, int section, int i, double c1, double c0) {
    const double d0 = (1.0 + c1) + c0;
    d.a1[section][i] = (2.0 * c0 - 2.0) / d0;
    d.a2[section][i] = ((1.0 - c1) + c0) / d0;
}

// Each root of s^2 - p B s + W0^2 for a prototype pole p = pr + j pi
// (pi > 0), with its conjugate (the conjugate pole's root): the sections
// s^2 - 2 Re(r) s + |r|^2.
void PolePair(marblit_rta_design &d, int &section, int i, double b, double w0w0, double pr,
              double pi) {
    const double qr = pr * b, qi = pi * b;
    const double dr = (qr * qr - qi * qi) - 4.0 * w0w0, di = 2.0 * (qr * qi);
    const double m = __builtin_sqrt(dr * dr + di * di);
    const double sr = __builtin_sqrt(0.5 * (m + dr));
    const double si = (di < 0.0 ? -1.0 : 1.0) * __builtin_sqrt(0.5 * (m - dr));
    for (int k = 0; k < 2; ++k) {
        const double rr = 0.5 * (k == 0 ? qr + sr : qr - sr);
        const double ri = 0.5 * (k == 0 ? qi + si : qi - si);
        Section(d, section++, i, -2.0 * rr, rr * rr + ri * ri);
    }
}

// The magnitude of lane i's cascade with G = 1 at the angle w (0 < w < pi).
double Magnitude(const marblit_rta_design &d, int i, int sections, double w) {
    double s1, c1, s2, c2;
    exact::SinCos(w, s1, c1);
    exact::SinCos(2.0 * w, s2, c2);
    double gain = 1.0;
    for (int s = 0; s < sections; ++s) {
        // (1 - z^-2) / (1 + a1 z^-1 + a2 z^-2) at z^-1 = e^(-jw)
        const double nr = 1.0 - c2, ni = s2;
        const double dr = (1.0 + d.a1[s][i] * c1) + d.a2[s][i] * c2;
        const double di = -(d.a1[s][i] * s1) - d.a2[s][i] * s2;
        gain = gain * __builtin_sqrt((nr * nr + ni * ni) / (dr * dr + di * di));
    }
    return gain;
}

// Band i's sections at rate r, from the prototype of order `order` (3: the
// poles -1 and -1/2 +- j sqrt(3)/2; 4: -sin(pi/8) +- j cos(pi/8) and
// -cos(pi/8) +- j sin(pi/8)), both edges exact, its gain G making it
// exactly 1 at the centre.
void Band(marblit_rta_design &d, int i, double fc, double r, int order) {
    const double w1 = Tan(exact::kPi * (fc * exact::Pow2(-kHalfWidth)) / r);
    const double w2 = Tan(exact::kPi * (fc * exact::Pow2(kHalfWidth)) / r);
    const double w0w0 = w1 * w2;
    const double b = w2 - w1;
    int section = 0;
    if (order == 3) {
        Section(d, section++, i, b, w0w0); // p = -1: s^2 + B s + W0^2
        PolePair(d, section, i, b, w0w0, -0.5, 0.8660254037844386);
    } else {
        PolePair(d, section, i, b, w0w0, -0.38268343236508977, 0.9238795325112867);
        PolePair(d, section, i, b, w0w0, -0.9238795325112867, 0.38268343236508977);
    }
    const double gain = 1.0 / Magnitude(d, i, order, exact::kTwoPi * fc / r);
    d.square_gain[i] = gain * gain;
}

// Padding lanes read nothing: G = 0 (and a1 = a2 = 0, a stable recursion).
void Silent(marblit_rta_design &d, int i) {
    for (int s = 0; s < kRtaSections; ++s)
        d.a1[s][i] = d.a2[s][i] = 0.0;
    d.square_gain[i] = 0.0;
    d.lane_rate[i] = 0.0;
}

// Group g: 0 and 1 at the full rate (above and below kWarpFraction), then
// group k + 1 at k decimations. Its first lane.
int GroupLane(int g) {
    return g == 0 ? 0 : g == 1 ? 4 : 12 + 4 * (g - 2);
}

} // namespace

void marblit_rta_centres(float *centres) {
    float f = 20.0f;
    for (int i = 0; i < kRtaBands; ++i) {
        centres[i] = f;
        f *= 1.2599211f;
    }
}

void marblit_rta_design_for(float rate, marblit_rta_design &d) {
    float centres[kRtaBands];
    marblit_rta_centres(centres);
    const double fs = double(rate);
    d.rate = rate;
    HalfbandTaps(d.taps);
    for (int i = 0; i < kRtaLanes; ++i)
        Silent(d, i);
    d.sounding = 0;
    int stage[kRtaBands], group[kRtaBands];
    for (int i = 0; i < kRtaBands; ++i) {
        const double fc = double(centres[i]);
        const double top = fc * exact::Pow2(kHalfWidth);
        if (!(fc <= kTopFraction * fs) || !(top < 0.499 * fs))
            break;
        int k = 0;
        while (k < kRtaStageLimit && fc <= kCentreFraction * (fs / double(2 << k)))
            k = k + 1;
        stage[i] = k;
        group[i] = k > 0 ? k + 1 : fc > kWarpFraction * fs ? 0 : 1;
        d.sounding = i + 1;
    }
    d.stages = d.sounding > 0 ? stage[0] : 0;
    d.groups = d.stages + 2;
    int used[kRtaGroupLimit] = {};
    for (int g = 0; g < kRtaGroupLimit; ++g) {
        d.group_lane[g] = GroupLane(g);
        d.group_stage[g] = g < 2 ? 0 : g - 1;
        d.group_sections[g] = g == 0 ? kRtaSections : kRtaGroupSections;
    }
    for (int lane = 0; lane < kRtaLanes; ++lane)
        d.lane_stage[lane] = lane < 12 ? 0 : 1 + (lane - 12) / 4;
    // Each group's bands in order from its first lane.
    for (int i = 0; i < d.sounding; ++i) {
        const int g = group[i];
        const int lane = GroupLane(g) + used[g]++;
        d.lane[i] = lane;
        d.lane_rate[lane] = fs / double(1 << stage[i]);
        Band(d, lane, double(centres[i]), d.lane_rate[lane], d.group_sections[g]);
    }
    for (int g = 0; g < kRtaGroupLimit; ++g) {
        d.group_bands[g] = used[g];
        d.group_lanes[g] = (used[g] + 3) / 4 * 4;
    }
}

double marblit_rta_level(double p) {
    const double twice = 2.0 * p;
    // 10 log10(1e-15) is the floor; NaN and infinity fail the tests.
    if (!(twice >= 1e-15) || !(twice <= 1.7976931348623157e308))
        return kRtaFloor;
    const double level = 10.0 * (exact::Ln(twice) / exact::kLn10);
    return level < kRtaFloor ? kRtaFloor : level;
}
