// Whether the curves a patch draws are the response: the help patch's and
// the panel's curve arrays, every point from 20 Hz to 20 kHz, against the
// response computed here from the object's own impulse response (its
// discrete-time Fourier transform at each point's frequency, exactly), on
// settings with steep slopes, in both modes.
//
//   check_curve_truth make DIR         writes DIR/truth_driver.pd, which
//                                      sets each setting through hlp-eq and
//                                      prints both curves 4 s later
//   check_curve_truth check LOG RATE   reads the printed curves
//   check_curve_truth make-panel DIR   writes DIR/panel_truth_driver.pd, which
//                                      opens typed_parent.pd (one panel),
//                                      switches its curve on and sets each
//                                      setting in each mode through its inlet
//   check_curve_truth panel LOG RATE   reads the panel's printed curves (its
//                                      range -24 to +24 dB)
//
// A drawn point counts within 0.5 dB of the truth, both held to the curve's
// range (-30 to +30 dB); the worst error of each setting and mode is printed.
#include "checker.h"
#include "fake_host.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using check::Fail;

namespace {

// PointHz steps the exponent by 0.0231049, which is ln 2 / 30, so there are 30 points to the
// octave: points 0 to 300 span ten octaves, 20 Hz to about 20480 Hz. A printed curve with any
// other count is reported and not compared.
constexpr int kPoints = 301;
constexpr double kTolerance = 0.5;
constexpr double kLowest = -30, kHighest = 30; // the curve's range
// A multiple of Truth's 64-sample block (4096 blocks), about 5.5 s at 48000 Hz. Whatever still
// rings after that is missing from the transform, and narrow low bands ring longest.
constexpr int kResponse = 1 << 18;             // samples of impulse response

struct Setting {
    std::string name;
    std::vector<float> levels;
};

// The order matters: a setting's index names its printed curves (plain-0, accurate-0) and is what
// kPanelCases refers to. The make and check runs each call this afresh, so both must get the same
// 31 levels per setting.
std::vector<Setting> Settings() {
    std::vector<float> zigzag, cliffs(31, 0.0f), smile, rough;
    for (int i = 0; i < 31; ++i)
        zigzag.push_back(i % 2 ? -24.0f : 24.0f);
    // Bands 0 to 5 alternate between +40 and -100 dB, a step of 140 dB between neighbours; the
    // other 25 stay at 0 dB.
    for (int i = 0; i < 6; ++i)
        cliffs[size_t(i)] = i % 2 ? -100.0f : 40.0f;
    const float s[31] = {6, 6, 5, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                         0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 6};
    smile.assign(s, s + 31);
    // The fixed seed lets the driver and the later check agree on the levels. The standard fixes
    // the numbers mt19937 gives but not how uniform_int_distribution maps them, so make and check
    // should be built with the same standard library.
    std::mt19937 random(5);
    std::uniform_int_distribution<int> level(-12, 12);
    for (int i = 0; i < 31; ++i)
        rough.push_back(float(level(random)));
    return {{"zigzag +-24", zigzag},
            {"+40 and -100 on low bands", cliffs},
            {"smile", smile},
            {"rough", rough}};
}

// The point k's frequency as the patches make it: 20 e^(0.0231049 k), in
// float as Pd's objects compute it.
double PointHz(int k) {
    // Point 30 comes out near 40 Hz. Truth evaluates the response at this same rounded value, so
    // float rounding does not shift the two curves against each other.
    return double(std::exp(float(k) * 0.0231049f) * 20.0f);
}

// Pd numbers objects by their order in the file and connections refer to those numbers, so adding
// or moving an object line means changing the offsets in the connections and the step of eight.
// Setting s is sent at 500 + 4500 s ms and read 4000 ms later: setting 1 goes out at 5000 and is
// read at 9000, and setting 2 follows at 9500.
int Make(const std::string &dir) {
    std::ofstream p(dir + "/truth_driver.pd");
    p << "#N canvas 0 50 900 600 10;\n";
    const std::vector<Setting> settings = Settings();
    int object = 0;
    std::vector<std::string> connections;
    for (size_t s = 0; s < settings.size(); ++s) {
        const int y = 10 + 130 * int(s);
        const double at = 500 + 4500 * double(s);
        p << "#X obj 10 " << y << " loadbang;\n";
        p << "#X obj 10 " << y + 25 << " delay " << at << ";\n";
        p << "#X msg 10 " << y + 50 << " \\; hlp-eq list";
        for (float l : settings[s].levels)
            p << " " << l;
        p << ";\n";
        p << "#X obj 300 " << y + 25 << " delay " << at + 4000 << ";\n";
        p << "#X obj 300 " << y + 50 << " array get hlp-curve;\n";
        p << "#X obj 300 " << y + 75 << " print plain-" << s << ";\n";
        p << "#X obj 500 " << y + 50 << " array get hlp-curve-accurate;\n";
        p << "#X obj 500 " << y + 75 << " print accurate-" << s << ";\n";
        // b is this group's loadbang. It starts both delays, b+1 for the message and b+3 for the
        // reading; b+3 then bangs the two [array get]s, b+4 and b+6, each with its own print.
        const int b = object;
        for (auto c :
             {std::make_pair(b, b + 1), std::make_pair(b + 1, b + 2), std::make_pair(b, b + 3),
              std::make_pair(b + 3, b + 4), std::make_pair(b + 4, b + 5),
              std::make_pair(b + 3, b + 6), std::make_pair(b + 6, b + 7)})
            connections.push_back("#X connect " + std::to_string(c.first) + " 0 " +
                                  std::to_string(c.second) + " 0;");
        object += 8;
    }
    // With four settings these are objects 32 to 35. The patch quits at 18500 ms, 500 ms after the
    // last reading, while DSP is switched on straight from the loadbang, ahead of the first
    // setting.
    p << "#X obj 700 10 loadbang;\n#X obj 700 35 delay " << 500 + 4500 * settings.size() << ";\n";
    p << "#X msg 700 60 \\; pd quit;\n";
    p << "#X msg 700 100 \\; pd dsp 1;\n";
    connections.push_back("#X connect " + std::to_string(object) + " 0 " +
                          std::to_string(object + 1) + " 0;");
    connections.push_back("#X connect " + std::to_string(object + 1) + " 0 " +
                          std::to_string(object + 2) + " 0;");
    connections.push_back("#X connect " + std::to_string(object) + " 0 " +
                          std::to_string(object + 3) + " 0;");
    for (const std::string &c : connections)
        p << c << "\n";
    return p ? 0 : 1;
}

// The response in dB at each point: the impulse response of a [marblit~]
// with these levels (accurate mode or not), its transform at the point.
std::vector<double> Truth(const std::vector<float> &levels, bool accurate, float rate) {
    // The host must be loaded and the routine forced before this is called. A new object for each
    // call means no earlier setting rings on into this response.
    t_marblit *x = host::Create(host::Floats(levels));
    if (accurate)
        host::Send(x, "accurate", host::Floats({1}));
    const int n = 64;
    std::vector<t_sample> in(n), out(n);
    const host::Scheduled s = host::StartDsp(x, rate, n, in.data(), out.data());
    std::vector<double> h;
    for (int start = 0; start < kResponse; start += n) {
        // The input is refilled for every block, so the single 1 is heard once, at the very first
        // sample, and not again every 64 samples.
        for (int j = 0; j < n; ++j)
            in[size_t(j)] = start + j == 0 ? t_sample(1) : t_sample(0);
        host::RunBlock(s);
        for (int j = 0; j < n; ++j)
            h.push_back(double(host::Recorded(out[size_t(j)])));
    }
    host::Destroy(x);
    std::vector<double> db;
    // The sum is taken point by point instead of with an FFT, because the points are spaced
    // logarithmically and would fall between an FFT's evenly spaced bins.
    for (int k = 0; k < kPoints; ++k) {
        const double w = 2 * M_PI * PointHz(k) / double(rate);
        double re = 0, im = 0;
        for (size_t j = 0; j < h.size(); ++j) {
            re += h[j] * std::cos(w * double(j));
            im -= h[j] * std::sin(w * double(j));
        }
        // re * re + im * im is a power, hence 10 and not 20 times the logarithm. The floor of
        // 1e-30 keeps log10 away from zero and makes -300 dB the lowest result.
        db.push_back(10 * std::log10(std::max(re * re + im * im, 1e-30)));
    }
    return db;
}

// Takes the first line that starts with the name, a colon and a space; the colon keeps panel-1
// from matching a panel-10. Reading stops at the first word that is not a number, and a missing
// line gives an empty list, so either shows up in the callers as a wrong count.
std::vector<double> Printed(const std::string &log, const std::string &name) {
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(name + ": ", 0) == 0) {
            std::stringstream words(line.substr(name.size() + 2));
            std::vector<double> v;
            for (double d; words >> d;)
                v.push_back(d);
            return v;
        }
    return {};
}

// The callers pass only the truth through this and take the drawn value as printed. A response of
// +38 dB matches a point drawn at 30, but a point drawn at 31 would be 1 dB off.
double Held(double db, double range = kHighest) {
    return std::min(std::max(db, -range), range);
}

// The panel's cases: each setting in accurate mode (a new panel's), then
// in plain mode.
struct PanelCase {
    size_t setting;
    bool accurate;
};
// MakePanel and Panel both walk this table, and the position k gives the print name panel-k, so a
// log must be read with the same table that wrote its driver.
const PanelCase kPanelCases[] = {{0, true},  {1, true},  {2, true},  {3, true},
                                 {0, false}, {1, false}, {2, false}, {3, false}};

// One loadbang, object 0, starts every delay, so all times count from loading. Case k is set at
// 300 + 4500 k ms and read 4000 ms later: case 1 is set at 4800 and read at 8800.
int MakePanel(const std::string &dir) {
    std::ofstream p(dir + "/panel_truth_driver.pd");
    const std::vector<Setting> settings = Settings();
    p << "#N canvas 0 50 900 600 10;\n";
    p << "#X obj 10 10 loadbang;\n";                                   // 0
    p << "#X msg 10 35 \\; pd open typed_parent.pd . \\; pd dsp 1;\n"; // 1
    p << "#X obj 300 10 r typed-dollar;\n";                            // 2
    // Every [v panel] shares one value. The number received from typed-dollar is stored here, and
    // the later ones are banged to build receiver and array names from it, so it must have arrived
    // before the first delay ends at 100 ms.
    p << "#X obj 300 35 v panel;\n";                                   // 3
    p << "#X obj 10 70 delay 100;\n";                                  // 4
    p << "#X obj 10 95 v panel;\n";                                    // 5
    p << "#X obj 10 120 makefilename %d-curve-set;\n";                 // 6
    p << "#X msg 10 145 \\; \\$1 1;\n";                                // 7
    std::vector<std::string> c = {"0 0 1 0", "2 0 3 0", "0 0 4 0", "4 0 5 0", "5 0 6 0", "6 0 7 0"};
    int object = 8;
    const size_t cases = sizeof kPanelCases / sizeof kPanelCases[0];
    for (size_t k = 0; k < cases; ++k) {
        const Setting &s = settings[kPanelCases[k].setting];
        const double at = 300 + 4500 * double(k);
        const int y = 180 + 60 * int(k);
        // the levels and the mode through the panel's inlet (its request receiver)
        p << "#X obj 10 " << y << " delay " << at << ";\n";       // b
        p << "#X obj 120 " << y << " v panel;\n";                 // b+1
        p << "#X obj 200 " << y << " makefilename %d-request;\n"; // b+2
        p << "#X msg 360 " << y << " \\; \\$1 accurate " << (kPanelCases[k].accurate ? 1 : 0)
          << " \\; \\$1 list";
        for (float l : s.levels)
            p << " " << l;
        p << ";\n";                                                     // b+3
        p << "#X obj 10 " << y + 25 << " delay " << at + 4000 << ";\n"; // b+4
        p << "#X obj 120 " << y + 25 << " v panel;\n";                  // b+5
        p << "#X obj 200 " << y + 25 << " makefilename %d-curve;\n";    // b+6
        // [t b s] fires from right to left, so the name leaves outlet 1 before the bang leaves
        // outlet 0. The other way round, [array get] would read before it knew which array.
        p << "#X obj 360 " << y + 25 << " t b s;\n";                    // b+7
        p << "#X obj 500 " << y + 25 << " array get;\n";                // b+8
        p << "#X obj 600 " << y + 25 << " print panel-" << k << ";\n";  // b+9
        const int b = object;
        // (the array's name into [array get]'s right inlet, then a bang)
        for (const char *e : {"0 0 1 0", "1 0 2 0", "2 0 3 0", "4 0 5 0", "5 0 6 0", "6 0 7 0",
                              "7 1 8 2", "7 0 8 0", "8 0 9 0"}) {
            int from, out, to, in;
            // Only the two object numbers are shifted by b; outlet and inlet stay as written. In
            // case 1, b is 18 and "7 1 8 2" becomes "25 1 26 2".
            std::sscanf(e, "%d %d %d %d", &from, &out, &to, &in);
            c.push_back(std::to_string(b + from) + " " + std::to_string(out) + " " +
                        std::to_string(b + to) + " " + std::to_string(in));
        }
        c.push_back("0 0 " + std::to_string(b) + " 0");
        c.push_back("0 0 " + std::to_string(b + 4) + " 0");
        object += 10;
    }
    // With eight cases this is 36300 ms, 500 ms after the last reading at 35800.
    p << "#X obj 700 10 delay " << 300 + 4500 * double(cases) << ";\n";
    p << "#X msg 700 35 \\; pd quit;\n";
    c.push_back("0 0 " + std::to_string(object) + " 0");
    c.push_back(std::to_string(object) + " 0 " + std::to_string(object + 1) + " 0");
    for (const std::string &e : c)
        p << "#X connect " << e << ";\n";
    return p ? 0 : 1;
}

int Panel(const std::string &log, float rate) {
    host::Load();
    host::ForceRoutine("reference");
    const std::vector<Setting> settings = Settings();
    const size_t cases = sizeof kPanelCases / sizeof kPanelCases[0];
    for (size_t k = 0; k < cases; ++k) {
        const Setting &s = settings[kPanelCases[k].setting];
        const std::string name = "panel-" + std::to_string(k);
        const std::vector<double> drawn = Printed(log, name);
        // A curve that is missing or cut short is recorded as a failure and the loop goes on, so
        // one bad case does not hide the results of the others.
        if (drawn.size() != size_t(kPoints)) {
            Fail(name + ": " + std::to_string(drawn.size()) + " points printed, not 301");
            continue;
        }
        const std::vector<double> truth = Truth(s.levels, kPanelCases[k].accurate, rate);
        double worst = 0;
        int at = 0, off = 0;
        for (int i = 0; i < kPoints; ++i) {
            // This leaves out points 299 and 300, at about 20012 and 20480 Hz; point 298, near
            // 19555 Hz, is the last one compared.
            if (PointHz(i) > 20000.5)
                continue;
            // The panel draws to 24 dB either way, not the 30 that Held takes by default.
            const double error = std::fabs(drawn[size_t(i)] - Held(truth[size_t(i)], 24));
            if (error > worst)
                worst = error, at = i;
            off += error > kTolerance;
        }
        // The response is printed as computed, not held to the range, so a line may show drawn
        // 24.00 against a response of 31.00 and still report no error there.
        std::printf("panel: %-28s %-8s worst %.2f dB at %.1f Hz (drawn %.2f, the response %.2f), "
                    "%d points off\n",
                    s.name.c_str(), kPanelCases[k].accurate ? "accurate" : "plain", worst,
                    PointHz(at), drawn[size_t(at)], truth[size_t(at)], off);
        if (off)
            Fail("the panel, " + s.name + ": " + std::to_string(off) +
                 " points more than 0.5 dB off the response");
    }
    return check::Status();
}

// RATE must be the rate Pd ran at, since both the object's filters and the transform's frequencies
// are worked out from it. The curves are found by the names Make gave its prints.
int Check(const std::string &log, float rate) {
    host::Load();
    host::ForceRoutine("reference");
    const std::vector<Setting> settings = Settings();
    for (size_t s = 0; s < settings.size(); ++s)
        for (bool accurate : {false, true}) {
            const std::string name = (accurate ? "accurate-" : "plain-") + std::to_string(s);
            const std::vector<double> drawn = Printed(log, name);
            if (drawn.size() != size_t(kPoints)) {
                Fail(name + ": " + std::to_string(drawn.size()) + " points printed, not 301");
                continue;
            }
            const std::vector<double> truth = Truth(settings[s].levels, accurate, rate);
            double worst = 0;
            int at = 0, off = 0;
            for (int k = 0; k < kPoints; ++k) {
                if (PointHz(k) > 20000.5)
                    continue;
                const double error = std::fabs(drawn[size_t(k)] - Held(truth[size_t(k)]));
                if (error > worst)
                    worst = error, at = k;
                // The comparison adds 0 or 1, and an error of exactly 0.5 dB still passes.
                off += error > kTolerance;
            }
            std::printf("%-28s %-8s worst %.2f dB at %.1f Hz (drawn %.2f, the response %.2f), "
                        "%d points off\n",
                        settings[s].name.c_str(), accurate ? "accurate" : "plain", worst,
                        PointHz(at), drawn[size_t(at)], truth[size_t(at)], off);
            if (off)
                Fail(settings[s].name + (accurate ? ", accurate: " : ", plain: ") +
                     std::to_string(off) + " points more than 0.5 dB off the response");
        }
    return check::Status();
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::string(argv[1]) == "make")
        return Make(argv[2]);
    if (argc == 4 && std::string(argv[1]) == "check")
        return Check(argv[2], float(std::atof(argv[3])));
    if (argc == 3 && std::string(argv[1]) == "make-panel")
        return MakePanel(argv[2]);
    if (argc == 4 && std::string(argv[1]) == "panel")
        return Panel(argv[2], float(std::atof(argv[3])));
    std::fprintf(
        stderr,
        "usage: check_curve_truth make DIR | check LOG RATE | make-panel DIR | panel LOG RATE\n");
    return 2;
}
