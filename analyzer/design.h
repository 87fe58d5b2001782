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
// centres lie at 0.08 to 0.16 of their rate, and the full-rate bands up to
// 0.2 of it take N = 3 (sixth order); the full-rate bands above take N = 4:
// near half the rate the bilinear transform widens a band's lower side,
// which the steeper eighth order keeps within the mask. The band's response is
//   H(z) = G (1 - z^-2)^N / product over s of (1 + a1_s z^-1 + a2_s z^-2):
// the zeros, the same for every band of a rate, are applied once to the
// group's samples (block.h), each band runs N all-pole sections, and its
// gain G scales the power it reads. Its response lies within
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
// 0.45 of the rate) in lanes 0..3 and those below (at most four, from
// kCentreFraction / 2) in lanes 4..11; every decimated group (one octave of
// centres, kCentreFraction / 2 to kCentreFraction of its rate: three bands)
// in four lanes after them. Padding lanes read nothing.
constexpr int kRtaGroupLimit = kRtaStageLimit + 2;
constexpr int kRtaLanes = 12 + 4 * kRtaStageLimit;
// The half-band filter: taps -kHalfbandReach..kHalfbandReach, of which the
// odd ones and the centre are not zero.
constexpr int kHalfbandReach = 13;
constexpr int kHalfbandTaps = (kHalfbandReach + 1) / 2; // odd taps on one side
constexpr int kHalfbandHistory = 2 * kHalfbandReach;
// Where a band runs, and which are analysed, as fractions of a rate. The
// centres' fraction keeps every decimated band's mask below the halving's
// flat part (0.235 of the lower rate) and leaves the full rate's sixth-order
// group at most four bands, one vector.
constexpr double kCentreFraction = 0.16;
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
    double a1[kRtaSections][kRtaLanes];
    double a2[kRtaSections][kRtaLanes];
    double square_gain[kRtaLanes]; // G^2: the power read times it is the band's mean square
    double lane_rate[kRtaLanes];   // the rate a lane runs at (0: padding)
    double taps[kHalfbandTaps];    // the half-band's odd taps h1, h3, ..., h13 (h0 = 1/2)
};

// The band centres in Hz, as the equalizer's: each the previous times the
// float cube root of two, rounded to float.
void marblit_rta_centres(float *centres);

// The design for a sample rate (positive).
void marblit_rta_design_for(float rate, marblit_rta_design &design);

// 10 log10(2 p): the level in dB of a mean square p, 0 for a full-scale
// sine; kRtaFloor where that is below it (or p is not a number).
constexpr double kRtaFloor = -150.0;
double marblit_rta_level(double p);

#endif // MARBLIT_ANALYZER_DESIGN_H
