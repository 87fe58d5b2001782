// Checks what the real host recorded from tests/pd/equalize.pd: the console,
// and every output sample against the reference routine fed the recorded
// input through the host double, with the same arguments and messages at the
// same blocks (the marker channel shows where the patch sent them).
//
//   check_equalize RESULT.wav CONSOLE.log
#include "checker.h"
#include "plain/bank.h"
#include "fake_host.h"
#include "sound_files.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using check::Fail;

// Counts lines, not occurrences: a line holding the text twice adds one. Matching is by substring,
// so whatever the host prints around a message does not matter.
int Count(const std::vector<std::string> &lines, const std::string &text) {
    int n = 0;
    for (const std::string &line : lines)
        n += line.find(text) != std::string::npos;
    return n;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: check_equalize RESULT.wav CONSOLE.log\n");
        return 2;
    }
    // A log that cannot be opened leaves this empty, and the announcement's count of 0 then fails
    // the check.
    std::vector<std::string> console;
    std::ifstream log(argv[2]);
    for (std::string line; std::getline(log, line);)
        console.push_back(line);

    // The console: the announcement once, each refusal once.
    if (Count(console, "marblit~: 31 band 1/3 octave equalizer - v1.0 - Dorvanek") != 1)
        Fail("the announcement appears exactly once");
    if (Count(console, "error: marblit~: invalid initialization arguments") != 1)
        Fail("one line for the refused argument list");
    if (Count(console, "error: marblit~: invalid message") != 3)
        Fail("one line for each of the three refused messages");
    // Looked for on its own because such a line need not contain "error", which the total below
    // counts.
    if (Count(console, "couldn't create") != 0)
        Fail("every object was created");
    // The one refused argument list and the three refused messages contain "error" themselves, so
    // 1 + 3 = 4; a fifth line is an error nobody expected.
    if (Count(console, "error") != 4)
        Fail("no other error lines");

    const FloatSound wav = ReadFloatSound(argv[1]);
    // Channel 0 is the input, 1 to 4 are the objects' outputs and 5 is the marker. The return
    // keeps the indexing below within the channels read.
    if (!wav.error.empty() || wav.channels != 6) {
        Fail("reading the recording: " + (wav.error.empty() ? "not 6 channels" : wav.error));
        return 1;
    }
    const std::vector<float> &input = wav.samples[0];
    const std::vector<float> &marker = wav.samples[5];
    const size_t frames = input.size();
    // The length is tested first, so input[0] is not read from an empty recording. 8192 samples
    // are 128 whole blocks of 64.
    if (frames != 8192 || input[0] != 1.0f)
        Fail("the recording starts with the impulse and runs 8192 samples");

    host::Load();
    host::ForceRoutine("reference");
    const std::vector<float> curve = {6, 6, 6, 3,  0,  -3, -6,  -9,  -12, -12, -9, -6, -3, 0, 3,  6,
                                      6, 3, 0, -3, -6, -9, -12, -12, -9,  -6,  -3, 0,  3,  6, -24};
    // The creation order matters: objects[k] is compared with channel k + 1.
    t_marblit *a = host::Create(host::Floats(curve));
    t_marblit *b = host::Create();
    t_marblit *c = host::Create(host::Floats({1, 2, 3}));
    // 31 atoms, the right number for the bands, but the last one is not a number.
    std::vector<t_atom> thirty_and_symbol = host::Floats(std::vector<float>(30, 0));
    thirty_and_symbol.push_back(host::Symbol("oops"));
    t_marblit *d = host::Create(thirty_and_symbol);
    // Sent before the first block runs, so whatever these change already holds at sample 0.
    host::Send(b, "list", host::Floats({3, -12}));
    host::Send(b, "list", host::Floats({20, 6}));
    host::Send(b, "list", host::Floats({1, 2, 3}));
    host::Send(b, "foo", {});
    host::Send(b, "list", {host::Float(5), host::Symbol("up")});

    const int n = 64;
    t_marblit *objects[4] = {a, b, c, d};
    // StartDsp is given these buffers' addresses: each is sized before that call and only
    // overwritten in place afterwards. The four objects share one input.
    std::vector<t_sample> in(n), out[4];
    host::Scheduled scheduled[4];
    for (int k = 0; k < 4; ++k) {
        out[k].resize(n);
        scheduled[k] =
            host::StartDsp(objects[k], float(wav.sample_rate), n, in.data(), out[k].data());
    }
    std::vector<float> ramp;
    for (int i = 0; i < 31; ++i)
        ramp.push_back(-float(i));

    float last_marker = 0;
    int mismatches = 0, nonfinite = 0;
    double energy = 0;
    for (size_t start = 0; start + n <= frames; start += n) {
        const float now = marker[start];
        for (int j = 1; j < n; ++j)
            if (marker[start + size_t(j)] != now)
                Fail("the marker changes only at block boundaries");
        // Acts on a change of the marker, not on its value, so each group is sent once although
        // the marker keeps its value over many blocks. The messages go out before RunBlock, so
        // they count from the block where the marker changes.
        if (now != last_marker) {
            if (now == 1) {
                host::Send(b, "list", host::Floats(ramp));
                host::Send(b, "list", host::Floats({10, -60}));
            } else if (now == 2) {
                host::Send(b, "reset", host::Floats({4, 5}));
            }
            last_marker = now;
        }
        std::copy(input.begin() + long(start), input.begin() + long(start) + n, in.begin());
        for (int k = 0; k < 4; ++k) {
            host::RunBlock(scheduled[k]);
            for (int j = 0; j < n; ++j) {
                const float got = wav.samples[size_t(k) + 1][start + size_t(j)];
                energy += double(got) * got;
                if (!std::isfinite(got) && nonfinite++ == 0)
                    std::fprintf(stderr, "object %d sample %zu is not finite\n", k,
                                 start + size_t(j));
                const float expected = host::Recorded(out[k][size_t(j)]);
                // Compares bits, so even 0 and -0 differ. Every mismatch is counted, but only the
                // first ten are printed.
                if (std::memcmp(&got, &expected, 4) != 0 && mismatches++ < 10)
                    std::fprintf(stderr, "object %d sample %zu: host %.9g, expected %.9g\n", k,
                                 start + size_t(j), double(got), double(expected));
            }
        }
    }
    // The double gets only the messages the marker announces, so a patch that sent none could
    // still match it in every sample; this catches that.
    if (last_marker != 2)
        Fail("the patch sent both mid-run message groups");
    if (mismatches)
        Fail(std::to_string(mismatches) + " output samples differ from the expected bits");
    if (nonfinite)
        Fail(std::to_string(nonfinite) + " output samples are not finite");
    // Silence on both sides would also match bit for bit. Written as a negation so that a NaN sum
    // fails too.
    if (!(energy > 1.0))
        Fail("the outputs carry sound");
    for (t_marblit *x : objects)
        host::Destroy(x);
    // The same four refusals as counted in the real console above.
    if (host::TakeConsole().size() != 4)
        Fail("the double saw the same refusals as the host");
    std::printf("%s: %zu frames at %u Hz, %s\n", argv[1], frames, wav.sample_rate,
                check::Failures() ? "FAILED" : "all samples equal");
    return check::Status();
}
