// The analyzer's filters: one-third-octave band-passes to IEC 61260-1:2014
// class 1, and the half-band decimators that let the lower octaves run at
// lower rates.
//
// Band i is centred exactly at the equalizer's centre (20 x 2^(i/3) Hz, the
// same float values), its edges a sixth of an octave either side. Its
// filter is a Butterworth band-pass of order 2N, N second-order sections,
// made from the N-th order Butterworth low-pass prototype by the low-pass
// to band-pass transform s -> (s^2 + W0^2) / (B s), then the bilinear
// transform, with W0 = tan(pi fc / r) (so the gain is exactly 1 at the
// centre, r the rate the band runs at), the lower edge f1 exact,
// W1 = tan(pi f1 / r), and B = W0^2 / W1 - W1. The decimated groups, whose
// centres lie at 1/16 to 1/8 of their rate, take N = 3 (sixth order); the
// full-rate group takes N = 4: near half the rate the bilinear transform
// widens a band's lower side, which the steeper eighth order keeps within
// the mask. Each section is
//   H(z) = g (1 - z^-2) / (1 + a1 z^-1 + a2 z^-2)
// run as w = (x - a1 w1) - a2 w2, y = g (w - w2). Its response lies within
// the class-1 mask with a few dB to spare at every breakpoint where the
// rate leaves room (the tests print the margins).
//
// Rates: band i runs at the highest decimation r = rate / 2^k at which its
// centre is at most kCentreFraction of r. The bands of one k form a group,
// except at the full rate, which has two: the bands centred above
// kWarpFraction of the rate take the eighth order, those below the sixth.
// Each decimation halves the rate through a half-band FIR of 27 taps
// (Kaiser window, beta 10; below -100 dB from 0.3825 of its input rate on,
// flat within 1e-4 dB below 0.1175), which keeps every group's band and the
// images that would fold onto it apart. A band centred above kTopFraction
// of the sample rate is not analysed (it reads the floor).
//
// Every coefficient comes from exact maths (exact_math.h): the same bits
// on every platform.
#ifndef MARBLIT_ANALYZER_DESIGN_H
#define MARBLIT_ANALYZER_DESIGN_H

constexpr int kRtaBands = 31;
constexpr int kRtaSections = 4;      // sections at most (the full-rate group's)
constexpr int kRtaGroupSections = 3; // the decimated groups'
// Decimations at most: 2^14 from 768 kHz still leaves 20 Hz room.
constexpr int kRtaStageLimit = 14;
// The bands' lanes, group by group, each group padded to whole vectors of
// four: at the full rate the bands above kWarpFraction (at most four, to
// 0.45 of the rate) in lanes 0..3 and those below (at most six, from 1/16)
// in lanes 4..11; every decimated group (one octave of centres, 1/16 to 1/8
// of its rate: three bands) in four lanes after them. Padding lanes pass
// nothing.
constexpr int kRtaGroupLimit = kRtaStageLimit + 2;
constexpr int kRtaLanes = 12 + 4 * kRtaStageLimit;
// The half-band filter: taps -kHalfbandReach..kHalfbandReach, of which the
// odd ones and the centre are not zero.
constexpr int kHalfbandReach = 13;
constexpr int kHalfbandTaps = (kHalfbandReach + 1) / 2; // odd taps on one side
constexpr int kHalfbandHistory = 2 * kHalfbandReach;
// Where a band runs, and which are analysed, as fractions of a rate.
constexpr double kCentreFraction = 0.125;
constexpr double kWarpFraction = 0.2;
constexpr double kTopFraction = 0.45;

// What a sample rate makes of the bands, shared by every channel.
struct marblit_rta_design {
    float rate;
    int stages;                         // decimations in use
    int sounding;                       // bands analysed: 0 .. sounding - 1
    int groups;                         // groups in use
    int lane[kRtaBands];                // each analysed band's lane
    int lane_stage[kRtaLanes];          // the decimations a lane's samples have had
    int group_stage[kRtaGroupLimit];    // group g's decimations (its samples' rate)
    int group_lane[kRtaGroupLimit];     // its first lane
    int group_lanes[kRtaGroupLimit];    // its lane count (a multiple of 4)
    int group_bands[kRtaGroupLimit];    // its bands (its first lanes)
    int group_sections[kRtaGroupLimit]; // its sections per band
    double g[kRtaSections][kRtaLanes];
    double a1[kRtaSections][kRtaLanes];
    double a2[kRtaSections][kRtaLanes];
    double lane_rate[kRtaLanes]; // the rate a lane runs at (0: padding)
    double taps[kHalfbandTaps];  // the half-band's odd taps h1, h3, ..., h13 (h0 = 1/2)
};

// The band centres in Hz, as the equalizer's: each the previous times the
// float cube root of two, rounded to float.
void marblit_rta_centres(float *centres);

// The design for a sample rate (positive).
void marblit_rta_design_for(float rate, marblit_rta_design &design);

// The exponential time weighting's factor for a time constant of tau
// seconds at a rate: 1 - e^(-1 / (tau rate)).
double marblit_rta_weighting(double tau, double rate);

// 10 log10(2 p): the level in dB of a mean square p, 0 for a full-scale
// sine; kRtaFloor where that is below it (or p is not a number).
constexpr double kRtaFloor = -150.0;
double marblit_rta_level(double p);

#endif // MARBLIT_ANALYZER_DESIGN_H
