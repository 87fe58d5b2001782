// Matching a measured response (match.h).
#include "match.h"
#include "curve.h"
#include "messages.h"

void marblit_match_levels(const marblit_matching &m, const float *levels, float *out) {
    double readings = 0.0, targets = 0.0;
    int sounding = 0;
    for (int i = 0; i < kBandCount; ++i)
        if (m.reading[i] > kMatchSilent) {
            readings = readings + double(m.reading[i]);
            targets = targets + double(m.target[i]);
            sounding = sounding + 1;
        }
    // Copied first, so silent bands, and all bands when none sounds, keep their levels, even ones
    // outside the range.
    for (int i = 0; i < kBandCount; ++i)
        out[i] = levels[i];
    if (sounding == 0)
        return;
    const double mean = readings / double(sounding), shape = targets / double(sounding);
    for (int i = 0; i < kBandCount; ++i) {
        if (!(m.reading[i] > kMatchSilent))
            continue;
        // Readings of -20 and -30 with a flat target have mean -25, so from levels of 0 the two
        // bands move to -5 and +5.
        const double wanted = (mean + double(m.target[i])) - shape;
        const double level = double(levels[i]) + (wanted - double(m.reading[i]));
        // The range holds the resulting level, not the move: with boost 6, a band at 10 whose
        // reading already fits comes down to 6. cut is stored positive and negated here.
        out[i] = level < -double(m.cut) ? -m.cut : level > double(m.boost) ? m.boost : float(level);
    }
}

void marblit_measured_message(t_marblit *x, int argc, t_atom *argv) {
    bool fine = argc == kBandCount;
    // A wrong count ends the loop before argv is read, and nothing is stored until all 31 values
    // pass.
    for (int i = 0; fine && i < kBandCount; ++i)
        fine = marblit_finite_number(argv[i]);
    if (!fine)
        return pd_error(x, "marblit~: measured takes 31 band levels in dB (an analyzer's reading)");
    for (int i = 0; i < kBandCount; ++i)
        x->matching.reading[i] = float(argv[i].a_w.w_float);
    x->matching.has_reading = 1;
}

void marblit_target_message(t_marblit *x, int argc, t_atom *argv) {
    // With no arguments this stays all zero, a flat target; a refused curve has touched only this
    // local array.
    float shape[kBandCount] = {};
    if (argc > 0) {
        const marblit_curve_fault fault = marblit_curve_levels(x->frequencies, argc, argv, shape);
        if (fault != kCurveFine)
            return pd_error(x, "marblit~: target %s", marblit_curve_fault_text(fault));
    }
    for (int i = 0; i < kBandCount; ++i)
        x->matching.target[i] = shape[i];
}

void marblit_matchrange_message(t_marblit *x, int argc, t_atom *argv) {
    // Types are tested before w_float is read, and the negated range tests also refuse NaN.
    if (argc != 2 || argv[0].a_type != A_FLOAT || argv[1].a_type != A_FLOAT ||
        !(argv[0].a_w.w_float >= 0 && argv[0].a_w.w_float <= kCurveHighest) ||
        !(argv[1].a_w.w_float >= 0 && argv[1].a_w.w_float <= -kCurveLowest))
        return pd_error(x, "marblit~: matchrange takes the most boost (0 to 40 dB) and the most "
                           "cut (0 to 100 dB)");
    x->matching.boost = float(argv[0].a_w.w_float);
    x->matching.cut = float(argv[1].a_w.w_float);
}

void marblit_match_message(t_marblit *x, int argc, t_atom *) {
    if (argc != 0)
        return pd_error(x, "marblit~: invalid message");
    // A match doesn't clear the reading, so another match without a new one applies the same
    // correction again, to the levels already moved.
    if (!x->matching.has_reading)
        return pd_error(x, "marblit~: match needs a reading first (measured with 31 levels)");
    float levels[kBandCount];
    marblit_match_levels(x->matching, x->levels, levels);
    for (int i = 0; i < kBandCount; ++i)
        x->levels[i] = levels[i];
    marblit_update_gains(x);
}
