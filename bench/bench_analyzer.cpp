// The analyzer's block beside the plain equalizer's, in one run: one channel,
// 64-sample blocks at 44.1, 48 and 96 kHz, the equalizer with the routine a
// DSP start schedules on this processor, the analyzer's block routine
// (marblit_rta_block, all its decimations and bands, in Fast). Prints Google
// Benchmark's lines, then a table of ns per block and the ratio.
#include "block.h"
#include "fake_host.h"
#include "setting.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr int kBlock = 64;
// Both the registration and the final table loop over these, so a rate added here gets its runs
// and its row together.
const int kRates[] = {44100, 48000, 96000};

// The DSP start runs once, outside the timed loop; the loop then calls the scheduled routine
// directly with its argument words, so no message or clock handling is timed.
void Equalizer(benchmark::State &state) {
    const float rate = float(state.range(0));
    host::Load();
    t_marblit *x = host::Create(host::Floats(BenchLevels()));
    std::vector<t_sample> in = BenchInput(kBlock), out(in.size());
    host::Scheduled s = host::StartDsp(x, rate, kBlock, in.data(), out.data());
    std::vector<t_int> words = s.words;
    for (auto _ : state) {
        s.routine(words.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    host::Destroy(x);
}

void Analyzer(benchmark::State &state, const marblit_rta_routine *row) {
    // A null row stands for the routine chosen for this processor, looked up when the benchmark
    // runs.
    const marblit_rta_routine &routine = row ? *row : marblit_rta_best_routine();
    const float rate = float(state.range(0));
    static marblit_rta_design d;
    marblit_rta_design_for(rate, d);
    static marblit_rta_channel channel;
    // The static channel outlives each call, and the library calls this function again for every
    // repetition, so the filter state and powers are cleared to give each one the same start.
    channel = marblit_rta_channel{};
    std::vector<double> work(size_t(marblit_rta_work_length(kBlock)));
    double decay[kRtaLanes];
    // Lanes run at different rates after the halvings, so the same 125 ms needs a decay of its own
    // in each lane.
    for (int lane = 0; lane < kRtaLanes; ++lane)
        decay[lane] = marblit_rta_decay(0.125, d.lane_rate[lane]);
    std::vector<t_sample> in = BenchInput(kBlock);
    int counts[kRtaStageLimit + 1];
    for (auto _ : state) {
        marblit_rta_block(d, routine, decay, channel, in.data(), kBlock, work.data(), counts);
        benchmark::DoNotOptimize(channel.power);
        benchmark::ClobberMemory();
    }
}

// Prints the usual console lines and also keeps the shortest time for each kind and rate, which
// the table in main reads after the runs.
struct Fastest : benchmark::ConsoleReporter {
    std::map<std::pair<std::string, int>, double> ns;
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // Repetitions also yield aggregate runs such as the mean and standard deviation; a
            // small deviation would otherwise pass for the fastest time.
            if (run.run_type != Run::RT_Iteration)
                continue;
            const std::string name = run.benchmark_name();
            const std::string kind = name.substr(0, name.find('/'));
            // For "analyzer/48000/repeats:30" the kind is "analyzer", and stoi stops at the second
            // slash, giving 48000.
            const int rate = std::stoi(name.substr(name.find('/') + 1));
            const double t = run.GetAdjustedRealTime();
            auto key = std::make_pair(kind, rate);
            // The first time is stored as it is, since a missing key would read as 0 and win every
            // minimum.
            ns[key] = ns.count(key) ? std::min(ns[key], t) : t;
        }
    }
};

} // namespace

int main(int argc, char **argv) {
    for (int rate : kRates) {
        benchmark::RegisterBenchmark("equalizer", Equalizer)->Arg(rate)->Repetitions(30);
        benchmark::RegisterBenchmark("analyzer", Analyzer, nullptr)->Arg(rate)->Repetitions(30);
        benchmark::RegisterBenchmark("analyzer-reference", Analyzer,
                                     marblit_rta_routine_named("reference"))
            ->Arg(rate)
            ->Repetitions(30);
    }
    benchmark::Initialize(&argc, argv);
    Fastest reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n64-sample block, one channel, fastest of 30 (ns):\n");
    std::printf("| rate | plain marblit~ | marblit-rta~ (%s) | analyzer / equalizer | reference "
                "routine |\n|---|---|---|---|---|\n",
                marblit_rta_best_routine().name);
    for (int rate : kRates) {
        // These keys must match the registered names. With e = 400 and a = 600 the ratio column
        // shows 1.50: the analyzer takes half as long again.
        const double e = reporter.ns[{"equalizer", rate}], a = reporter.ns[{"analyzer", rate}];
        const double r = reporter.ns[{"analyzer-reference", rate}];
        std::printf("| %d Hz | %.0f | %.0f | %.2f | %.0f |\n", rate, e, a, a / e, r);
    }
    return 0;
}
