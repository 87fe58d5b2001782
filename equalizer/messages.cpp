// Control messages to the inlet: "list" of 31 levels, "list" of band and
// level, "reset", "accurate" with a number (non-zero: on), "glide" with a
// time in ms (0 to kLongestGlide; 0: changes are steps), "curve" with
// frequency and gain pairs (the levels that follow it, curve.h), "get"
// with a name (the 31 levels sent there as a list), and matching a measured
// response: "measured", "target", "matchrange", "match" (match.h), and
// curve files: "read" and "write" (curve_file.h). Levels are in
// dB; the record keeps them and the linear gains made of them.
// A rejected message posts one error line and changes nothing; so does a
// level whose gain would not be a finite number (NaN, or above about 770 dB).
// From the levels to what the block routines apply: each band's gain (its
// level's DbToA), and in accurate mode the resonators' coefficients,
// refitted once the logical time of the change is over.
#include "messages.h"
#include "accurate/accurate.h"
#include "curve.h"
#include "curve_file.h"
#include "glide.h"
#include "match.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

void Reject(t_marblit *x) {
    pd_error(x, "marblit~: invalid message");
}

// The band number truncated toward zero to a signed 64-bit whole number,
// without an undefined conversion: NaN gives 0, values beyond the 64-bit
// range give its ends.
int64_t WholeBand(t_float number) {
    const double v = double(number);
    if (std::isnan(v))
        return 0;
    if (v >= 9223372036854775808.0)
        return INT64_MAX;
    if (v < -9223372036854775808.0)
        return INT64_MIN;
    return static_cast<int64_t>(v);
}

} // namespace

void marblit_update_gains(t_marblit *x) {
    float gains[kBandCount];
    for (int i = 0; i < kBandCount; ++i)
        gains[i] = DbToA(x->levels[i]);
    marblit_glide_to(x, gains);       // a step, or a glide when a glide time is set
    x->glide.change_ms = x->glide.ms; // the refit's, when it comes
    marblit_schedule_refit(x);
}

bool marblit_finite_number(const t_atom &atom) {
    if (atom.a_type != A_FLOAT)
        return false;
    const t_float v = atom.a_w.w_float;
    return v - v == 0; // NaN and the infinities fail
}

bool marblit_level_gain(const t_atom &level, float &gain) {
    if (level.a_type != A_FLOAT)
        return false;
    gain = DbToA(level.a_w.w_float);
    return std::isfinite(gain);
}

bool marblit_take_levels(int argc, const t_atom *argv, float *levels) {
    if (argc != kBandCount)
        return false;
    float gain;
    for (int i = 0; i < kBandCount; ++i)
        if (!marblit_level_gain(argv[i], gain))
            return false;
    for (int i = 0; i < kBandCount; ++i)
        levels[i] = argv[i].a_w.w_float;
    return true;
}

namespace {

// "list": 31 levels, or a band and its level.
void ListMessage(t_marblit *x, int argc, t_atom *argv) {
    if (argc == kBandCount) {
        if (!marblit_take_levels(argc, argv, x->levels))
            return Reject(x);
    } else if (argc == 2) {
        float gain;
        if (argv[0].a_type != A_FLOAT || !marblit_level_gain(argv[1], gain))
            return Reject(x);
        const float whole = static_cast<float>(WholeBand(argv[0].a_w.w_float));
        const int band = static_cast<int>(Clip(whole, 0.0f, float(kBandCount - 1)));
        x->levels[band] = argv[1].a_w.w_float;
    } else {
        return Reject(x);
    }
    marblit_update_gains(x);
}

// "accurate" with one number: non-zero switches accurate mode on.
void AccurateMessage(t_marblit *x, int argc, t_atom *argv) {
    if (argc != 1 || argv[0].a_type != A_FLOAT)
        return Reject(x);
    if (!marblit_set_accurate(x, argv[0].a_w.w_float != 0.0f))
        pd_error(x, "marblit~: out of memory");
}

// "glide" with one number, the glide time in ms of the changes to come.
void GlideMessage(t_marblit *x, int argc, t_atom *argv) {
    if (argc != 1 || argv[0].a_type != A_FLOAT)
        return Reject(x);
    const t_float ms = argv[0].a_w.w_float;
    if (!(ms >= 0 && ms <= kLongestGlide)) // NaN fails too
        return Reject(x);
    x->glide.ms = float(ms);
}

// "curve" with frequency and gain pairs: the levels that follow it, or a
// line saying what was wrong with it (the levels stay).
void CurveMessage(t_marblit *x, int argc, t_atom *argv) {
    float levels[kBandCount];
    const marblit_curve_fault fault = marblit_curve_levels(x->frequencies, argc, argv, levels);
    if (fault != kCurveFine)
        return pd_error(x, "marblit~: curve %s", marblit_curve_fault_text(fault));
    for (int i = 0; i < kBandCount; ++i)
        x->levels[i] = levels[i];
    marblit_update_gains(x);
}

// "get" with one name: the 31 levels in dB, as a list, to whatever receives
// that name (a [receive], a [value] does not). The object has no message
// outlet, so this is how a patch (the panel among them) reads the levels a
// "curve" chose.
void GetMessage(t_marblit *x, int argc, t_atom *argv) {
    if (argc != 1 || argv[0].a_type != A_SYMBOL)
        return Reject(x);
    t_symbol *name = argv[0].a_w.w_symbol;
    if (!name->s_thing)
        return pd_error(x, "marblit~: get: nothing receives '%s'", name->s_name);
    t_atom levels[kBandCount];
    for (int i = 0; i < kBandCount; ++i)
        SETFLOAT(&levels[i], t_float(x->levels[i]));
    pd_list(name->s_thing, gensym("list"), kBandCount, levels);
}

void ResetMessage(t_marblit *x, int, t_atom *) {
    for (int i = 0; i < kBandCount; ++i)
        x->levels[i] = 0.0f;
    marblit_update_gains(x);
}

// Each selector the inlet takes, and its handler.
struct Handler {
    const char *selector;
    void (*handle)(t_marblit *x, int argc, t_atom *argv);
};
const Handler kHandlers[] = {
    {"list", ListMessage},
    {"reset", ResetMessage},
    {"accurate", AccurateMessage},
    {"glide", GlideMessage},
    {"curve", CurveMessage},
    {"get", GetMessage},
    {"measured", marblit_measured_message},
    {"target", marblit_target_message},
    {"matchrange", marblit_matchrange_message},
    {"match", marblit_match_message},
    {"read", marblit_read_message},
    {"write", marblit_write_message},
};

} // namespace

void marblit_messages(t_marblit *x, t_symbol *s, int argc, t_atom *argv) {
    for (const Handler &h : kHandlers)
        if (StringMatch(s->s_name, h.selector))
            return h.handle(x, argc, argv);
    Reject(x);
}
