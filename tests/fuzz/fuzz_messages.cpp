// libFuzzer target: arbitrary creation argument lists and messages, through
// the host double, under ASan and UBSan. The input is read as a sequence of
// operations; after each one the instance must be exactly as the rules say:
//  - creation: unity gains, or the 31 levels when given 31 usable levels;
//    one error line exactly when 31 atoms hold one that is not, none
//    otherwise;
//  - a message: if refused, exactly one "marblit~: invalid message" line and
//    not one level or gain changed; if taken, no line and only the levels it
//    names changed; the gains are DbToA of the levels; in accurate mode
//    (after "accurate" with a non-zero number, once a DSP start has designed
//    the bands) the resonators' coefficients, after the refit's clock, are the
//    fit of the levels computed afresh: the same bits, whatever came before,
//    and finite.
// "curve" sets the levels marblit_curve_levels chooses (each within
// -100..+40 dB), or posts its own line for a bad curve.
// A usable level is a number whose gain DbToA is finite (not NaN, not above
// about 770 dB); any other level makes its message or creation refused.
// DSP blocks between them run on signals of one to four channels; "glide"
// sets the glide time (0 to kLongestGlide ms), and the glides in progress
// stay whole (CheckGlides).
// Out-of-bounds access anywhere shows as an ASan report.
#include "plain/bank.h"
#include "accurate/accurate.h"
#include "curve.h"
#include "glide.h"
#include "match.h"
#include "fake_host.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Input {
    const uint8_t *data;
    size_t size;
    size_t at = 0;
    bool Empty() const { return at >= size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    uint32_t Word() {
        uint32_t w = 0;
        for (int i = 0; i < 4; ++i)
            w = w << 8 | Byte();
        return w;
    }
};

const float kSpecial[] = {
    NAN,           -NAN,           INFINITY,      -INFINITY,      1e30f,         -1e30f,
    9.223372e18f,  -9.223372e18f,  9.2233715e18f, -9.2233715e18f, 1.8446744e19f, 2147483648.0f,
    -0.0f,         0.0f,           0.5f,          -0.5f,          30.0f,         30.999998f,
    31.0f,         -1.0f,          3.9f,          2.99f,          1e-45f,        -1e-45f,
    3.4028235e38f, -3.4028235e38f, 770.0f,        771.0f,         800.0f,        -800.0f,
};
const char *const kSymbols[] = {"list",   "reset",    "List",     "RESET", "",       "x",
                                "dsp",    "float",    "bang",     "set",   "signal", "anything",
                                "symbol", "marblit~", "accurate", "glide", "curve"};

float Number(Input &in) {
    const uint8_t kind = in.Byte();
    if (kind < 96)
        return kSpecial[kind % (sizeof kSpecial / sizeof kSpecial[0])];
    if (kind < 160)
        return float(int(kind) - 128); // small whole numbers: bands and levels
    const uint32_t bits = in.Word();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// A selector or symbol: mostly the words that mean something here (and
// their near misses), sometimes any bytes at all.
const char *Text(Input &in) {
    const uint8_t pick = in.Byte();
    if (pick < 224)
        return kSymbols[pick % (sizeof kSymbols / sizeof kSymbols[0])];
    static std::string bytes;
    bytes.clear();
    for (int length = in.Byte() % 12; length > 0; --length) {
        const char c = char(in.Byte());
        if (c != 0)
            bytes += c;
    }
    return gensym(bytes.c_str())->s_name;
}

std::vector<t_atom> Atoms(Input &in) {
    const uint8_t shape = in.Byte();
    // Mostly the counts that matter (0, 1, 2, 3, 30, 31, 32), sometimes up
    // to a few hundred.
    static const int kCounts[] = {0, 1, 2, 2, 2, 3, 30, 31, 31, 31, 32};
    const int count = shape < 220 ? kCounts[shape % (sizeof kCounts / sizeof kCounts[0])]
                                  : int(in.Byte()) + int(in.Byte() & 1) * 256;
    const uint8_t symbol_rate = in.Byte(); // chance of a symbol among the atoms
    std::vector<t_atom> atoms;
    for (int i = 0; i < count; ++i) {
        if (in.Byte() < (symbol_rate >> 3))
            atoms.push_back(host::Symbol(Text(in)));
        else
            atoms.push_back(host::Float(Number(in)));
    }
    return atoms;
}

bool UsableLevel(const t_atom &a) {
    return a.a_type == A_FLOAT && std::isfinite(DbToA(a.a_w.w_float));
}

bool AllUsableLevels(const std::vector<t_atom> &atoms) {
    for (const t_atom &a : atoms)
        if (!UsableLevel(a))
            return false;
    return true;
}

bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

[[noreturn]] void Fail(const char *what) {
    std::fprintf(stderr, "fuzz_messages: %s\n", what);
    std::abort();
}

// The band a number picks: truncated to a whole 64-bit number and clamped to
// 0..30; NaN is band 0.
int ExpectedBand(float number) {
    if (std::isnan(number))
        return 0;
    const double v = std::trunc(double(number));
    return v <= 0.0 ? 0 : v >= 30.0 ? 30 : int(v);
}

void CheckGains(const t_marblit *x, const float *expected, const char *what) {
    for (int i = 0; i < kBandCount; ++i)
        if (!SameBits(x->gains[i], expected[i]))
            Fail(what);
}

// The gains the levels must have: DbToA of each.
void ExpectedGains(const t_marblit *, const float *levels, float *gains) {
    for (int i = 0; i < kBandCount; ++i)
        gains[i] = DbToA(levels[i]);
}

// In accurate mode, once the refit's clock has fired: the coefficients are
// the levels' fit, finite, and so is the glide toward them.
void CheckCoefficients(t_marblit *x) {
    if (!x->accurate_on || !marblit_accurate_ready(x))
        return;
    const marblit_accurate &a = *x->accurate;
    marblit_coefficients fitted;
    marblit_accurate_fit(*a.basis, *a.workspace, x->levels, marblit_fit_solve_reference, fitted);
    if (std::memcmp(&fitted, &a.target, sizeof fitted))
        Fail("the coefficients are not the fit of the levels");
    for (const marblit_coefficients *c : {&a.target, &a.from, &a.slope}) {
        if (!std::isfinite(c->d))
            Fail("a coefficient is not finite");
        for (int q = 0; q < kResonatorLanes; ++q)
            if (!std::isfinite(c->b0[q]) || !std::isfinite(c->b1[q]))
                Fail("a coefficient is not finite");
    }
}

// The glides in progress are whole and in order: each band at rest (all
// zero) or part way along a glide of finite gains, and the count right.
void CheckGlides(const t_marblit *x) {
    const marblit_glides &g = x->glide;
    int bands = 0;
    for (int i = 0; i < kBandCount; ++i) {
        if (g.length[i] == 0.0) {
            if (g.position[i] != 0.0 || g.from[i] != 0.0 || g.slope[i] != 0.0)
                Fail("a band at rest keeps part of a glide");
            continue;
        }
        ++bands;
        if (!(g.length[i] > 0.0 && g.length[i] == std::floor(g.length[i]) && g.position[i] >= 0.0 &&
              g.position[i] < g.length[i] && std::isfinite(g.from[i]) && std::isfinite(g.slope[i])))
            Fail("a glide in progress is not whole");
    }
    if (bands != g.bands)
        Fail("the count of bands gliding is wrong");
}

void Message(t_marblit *x, Input &in) {
    const bool list = in.Byte() < 200;
    const char *selector = list ? "list" : Text(in);
    const std::vector<t_atom> atoms = Atoms(in);
    float levels[kBandCount], original[kBandCount];
    std::memcpy(levels, x->levels, sizeof levels);
    std::memcpy(original, x->levels, sizeof original);
    const int mode = x->accurate_on;
    bool accepted = false;
    if (std::strcmp(selector, "list") == 0) {
        if (atoms.size() == 31 && AllUsableLevels(atoms)) {
            for (int i = 0; i < kBandCount; ++i)
                levels[i] = atoms[size_t(i)].a_w.w_float;
            accepted = true;
        } else if (atoms.size() == 2 && atoms[0].a_type == A_FLOAT && UsableLevel(atoms[1])) {
            levels[ExpectedBand(atoms[0].a_w.w_float)] = atoms[1].a_w.w_float;
            accepted = true;
        }
    } else if (std::strcmp(selector, "reset") == 0) {
        for (float &l : levels)
            l = 0.0f;
        accepted = true;
    } else if (std::strcmp(selector, "accurate") == 0) {
        accepted = atoms.size() == 1 && atoms[0].a_type == A_FLOAT;
    } else if (std::strcmp(selector, "glide") == 0) {
        accepted = atoms.size() == 1 && atoms[0].a_type == A_FLOAT && atoms[0].a_w.w_float >= 0 &&
                   atoms[0].a_w.w_float <= kLongestGlide;
    }
    // A curve: its own levels, each within its range, or its own line.
    // Matching: "measured", "target", "matchrange" and "get" change no
    // level (each may post its own line); "match" sets the levels
    // marblit_match_levels gives, within the range, once there is a reading.
    std::string refusal = "marblit~: invalid message";
    bool own_line = false; // a refusal posts its own line, whatever it says
    for (const char *word : {"get", "measured", "target", "matchrange"})
        if (std::strcmp(selector, word) == 0)
            own_line = true;
    if (std::strcmp(selector, "match") == 0) {
        own_line = true;
        if (atoms.empty() && x->matching.has_reading) {
            marblit_match_levels(x->matching, x->levels, levels);
            for (int i = 0; i < kBandCount; ++i)
                if (!(levels[i] >= -x->matching.cut && levels[i] <= x->matching.boost) &&
                    levels[i] != x->levels[i])
                    Fail("a match chose a level outside its range");
        }
    }
    if (std::strcmp(selector, "curve") == 0) {
        const marblit_curve_fault fault =
            marblit_curve_levels(x->frequencies, int(atoms.size()), atoms.data(), levels);
        accepted = fault == kCurveFine;
        refusal = std::string("marblit~: curve ") + marblit_curve_fault_text(fault);
        for (int i = 0; accepted && i < kBandCount; ++i)
            if (!(levels[i] >= kCurveLowest && levels[i] <= kCurveHighest))
                Fail("a curve chose a level outside its range");
    }
    const float glide_ms = x->glide.ms;
    float before[kBandCount];
    std::memcpy(before, x->gains, sizeof before);
    host::Send(x, selector, atoms);
    const std::vector<host::ConsoleLine> lines = host::TakeConsole();
    if (own_line) {
        // Accepted or not by its own checks: at most its one line, and the
        // levels as the rule says (a refused one changes none).
        if (lines.size() > 1)
            Fail("a matching message posted more than one line");
        if (!lines.empty())
            std::memcpy(levels, original, sizeof levels); // refused: not one level changed
        for (int i = 0; i < kBandCount; ++i)
            if (!SameBits(x->levels[i], levels[i]))
                Fail("a matching message set the wrong levels");
        CheckGlides(x);
        float expected[kBandCount];
        ExpectedGains(x, x->levels, expected);
        if (std::strcmp(selector, "match") == 0 && lines.empty())
            CheckGains(x, expected, "a match set the wrong gains");
        return;
    }
    if (accepted && !lines.empty())
        Fail("an accepted message posted a line");
    if (!accepted &&
        (lines.size() != 1 || lines[0].text != refusal || !lines[0].error || lines[0].object != x))
        Fail("a refused message did not post exactly one error line");
    for (int i = 0; i < kBandCount; ++i)
        if (!SameBits(x->levels[i], levels[i]))
            Fail(accepted ? "an accepted message set the wrong levels"
                          : "a refused message changed a level");
    CheckGlides(x);
    if (!SameBits(x->glide.ms, accepted && std::strcmp(selector, "glide") == 0
                                   ? float(atoms[0].a_w.w_float)
                                   : glide_ms))
        Fail("the glide time is not the one last accepted");
    if (!accepted) {
        if (x->accurate_on != mode)
            Fail("a refused message changed the mode");
        CheckGains(x, before, "a refused message changed a gain");
        return;
    }
    if (std::strcmp(selector, "accurate") == 0 &&
        x->accurate_on != (atoms[0].a_w.w_float != 0.0f ? 1 : 0))
        Fail("accurate did not set the mode");
    float expected[kBandCount];
    ExpectedGains(x, levels, expected);
    CheckGains(x, expected, "an accepted message set the wrong gains");
}

t_marblit *Create(Input &in) {
    const std::vector<t_atom> atoms = Atoms(in);
    t_marblit *x = host::Create(atoms);
    if (!x)
        Fail("creation refused without an allocation failure");
    float expected[kBandCount];
    const bool levels = atoms.size() == 31 && AllUsableLevels(atoms);
    for (int i = 0; i < kBandCount; ++i)
        expected[i] = levels ? DbToA(atoms[size_t(i)].a_w.w_float) : 1.0f;
    const std::vector<host::ConsoleLine> lines = host::TakeConsole();
    const bool refused = atoms.size() == 31 && !levels;
    if (refused != (lines.size() == 1) || lines.size() > 1)
        Fail("creation posted the wrong lines");
    if (refused && lines[0].text != "marblit~: invalid initialization arguments")
        Fail("creation posted the wrong error");
    CheckGains(x, expected, "creation set the wrong gains");
    return x;
}

// A few blocks with the current gains, on a signal of one to four channels
// (the count changing from one DSP start to the next): the record must stay
// usable.
void Blocks(t_marblit *x, Input &in) {
    static const float kRates[] = {44100, 48000, 32000, 22050, 40963, 8000, 192000};
    static const int kLengths[] = {1, 3, 64, 65};
    const float rate = kRates[in.Byte() % 7];
    const int n = kLengths[in.Byte() % 4];
    const int channels = 1 + in.Byte() % 4;
    std::vector<t_sample> buffer(static_cast<size_t>(n * channels));
    for (t_sample &s : buffer)
        s = Number(in);
    const marblit_routine_table routines = marblit_routines();
    host::ForceRoutine(routines.rows[in.Byte() % routines.count].name);
    host::Scheduled s = host::StartDsp(x, rate, n, channels, buffer.data(), buffer.data());
    host::RunBlock(s);
    host::RunBlock(s);
    host::ForceRoutine(nullptr);
    CheckGlides(x);
    CheckCoefficients(x);
    if (x->channels != channels)
        Fail("the state is not sized for the signal's channels");
    float expected[kBandCount];
    ExpectedGains(x, x->levels, expected);
    CheckGains(x, expected, "the gains after a DSP start are not the levels'");
    for (int c = 0; c < x->channels; ++c) {
        const marblit_state state = marblit_channel_state(x, c);
        for (const double *values : {state.x1, state.x2, state.y1, state.y2})
            for (int i = 0; i < kBandCount; ++i)
                if (!std::isfinite(values[i]))
                    Fail("the filter state holds a non-finite value after a block");
        for (const double *values : {state.s1, state.s2})
            for (int q = 0; values && q < kResonatorLanes; ++q)
                if (!std::isfinite(values[q]))
                    Fail("the resonators' state holds a non-finite value after a block");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    host::Load();
    Input in{data, size};
    t_marblit *x = Create(in);
    while (!in.Empty()) {
        switch (in.Byte() % 8) {
        case 0:
            host::Destroy(x);
            x = Create(in);
            break;
        case 1:
            Blocks(x, in);
            break;
        default:
            Message(x, in);
            break;
        }
    }
    host::Destroy(x);
    return 0;
}
