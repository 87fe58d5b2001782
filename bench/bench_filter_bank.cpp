// The block routines side by side: the reference (band by band over the
// block), each vector path this processor runs, and the routine a DSP start
// schedules, at several block lengths, in the host's sample type (a build
// with MARBLIT_FLOATSIZE=64 measures the double-precision routines),
// 48000 Hz, every band sounding. Prints Google Benchmark's own lines, then a
// table of ns per band and sample and the speed-up over the reference.
#include "filter_bank.h"
#include "host_double.h"
#include "setting.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

const int kLengths[] = {1, 2, 4, 8, 16, 64, 256, 1024};
const int kRepetitions = 30;

struct PathName {
    marblit_path path;
    const char *name;
};
// "scheduled" is what a DSP start picks on this machine (at every length).
const PathName kPaths[] = {{marblit_path::reference, "reference"},
                           {marblit_path::sse2, "sse2"},
                           {marblit_path::avx2, "avx2"},
                           {marblit_path::neon, "neon"},
                           {marblit_path::automatic, "scheduled"}};

void BlockRoutine(benchmark::State &state, marblit_path path) {
    const int n = int(state.range(0));
    host::Load();
    t_marblit *x = host::Create(host::Floats(BenchLevels()));
    std::vector<t_sample> in = BenchInput(size_t(n)), out(in.size());
    host::ForcePath(path);
    host::Scheduled s = host::StartDsp(x, kBenchRate, n, in.data(), out.data());
    std::vector<t_int> words = s.words;
    for (auto _ : state) {
        s.routine(words.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_band_sample"] =
        benchmark::Counter(double(state.iterations()) * n * kBandCount,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    host::ForcePath(marblit_path::automatic);
    host::Destroy(x);
}

// A multichannel signal of `channels` channels, 64-sample blocks at 48000
// Hz, through one object (one_object) or through one one-channel object per
// channel (separate), with the routine a DSP start schedules.
const int kChannelCounts[] = {2, 8};

void Channels(benchmark::State &state, bool one_object) {
    const int channels = int(state.range(0)), n = 64;
    host::Load();
    const std::vector<float> levels = BenchLevels();
    std::vector<t_sample> in = BenchInput(size_t(channels * n), 2), out(in.size());
    std::vector<t_marblit *> objects;
    std::vector<host::Scheduled> runs;
    for (int c = 0; c < (one_object ? 1 : channels); ++c) {
        objects.push_back(host::Create(host::Floats(levels)));
        const size_t at = one_object ? 0 : size_t(c * n);
        runs.push_back(host::StartDsp(objects.back(), kBenchRate, n, one_object ? channels : 1,
                                      in.data() + at, out.data() + at));
    }
    std::vector<std::vector<t_int>> words;
    for (const host::Scheduled &r : runs)
        words.push_back(r.words);
    for (auto _ : state) {
        for (size_t k = 0; k < runs.size(); ++k)
            runs[k].routine(words[k].data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_band_sample"] =
        benchmark::Counter(double(state.iterations()) * n * channels * kBandCount,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (t_marblit *x : objects)
        host::Destroy(x);
}

// Keeps the fastest repetition's ns per band-sample for the closing table:
// on a shared machine the minimum is the figure least disturbed by others.
class TableReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::pair<std::string, int>, double> ns;
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "min")
                continue;
            const std::string path = run.run_name.function_name;
            const int n = std::stoi(run.run_name.args);
            auto found = run.counters.find("ns_per_band_sample");
            if (found != run.counters.end())
                ns[{path, n}] = found->second.value * 1e9;
        }
    }
};

} // namespace

// Every figure the fastest of kRepetitions.
void Repeat(benchmark::internal::Benchmark *b) {
    b->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", [](const std::vector<double> &v) {
            return *std::min_element(v.begin(), v.end());
        });
}

int main(int argc, char **argv) {
    for (const PathName &p : kPaths) {
        if (!marblit_path_supported(p.path))
            continue;
        auto *b = benchmark::RegisterBenchmark(p.name, BlockRoutine, p.path);
        Repeat(b);
        for (int n : kLengths)
            b->Arg(n);
    }
    for (bool one_object : {false, true}) {
        auto *b = benchmark::RegisterBenchmark(one_object ? "one_object" : "separate", Channels,
                                               one_object);
        Repeat(b);
        for (int channels : kChannelCounts)
            b->Arg(channels);
    }
    benchmark::Initialize(&argc, argv);
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n| block length | reference ns/band-sample |");
    for (const PathName &p : kPaths)
        if (p.path != marblit_path::reference && marblit_path_supported(p.path))
            std::printf(" %s ns/band-sample | %s speed-up |", p.name, p.name);
    std::printf("\n|---|---|");
    for (const PathName &p : kPaths)
        if (p.path != marblit_path::reference && marblit_path_supported(p.path))
            std::printf("---|---|");
    std::printf("\n");
    for (int n : kLengths) {
        const double reference = reporter.ns[{"reference", n}];
        std::printf("| %d | %.3f |", n, reference);
        for (const PathName &p : kPaths) {
            if (p.path == marblit_path::reference || !marblit_path_supported(p.path))
                continue;
            const double v = reporter.ns[{p.name, n}];
            std::printf(" %.3f | %.2fx |", v, v > 0 ? reference / v : 0.0);
        }
        std::printf("\n");
    }
    std::printf("\n| channels (64-sample blocks) | one object per channel | one object, all "
                "channels | ratio |\n|---|---|---|---|\n");
    for (int channels : kChannelCounts) {
        const double separate = reporter.ns[{"separate", channels}];
        const double one = reporter.ns[{"one_object", channels}];
        std::printf("| %d | %.3f | %.3f | %.2f |\n", channels, separate, one,
                    separate > 0 ? one / separate : 0.0);
    }
    return 0;
}
