// The block routines side by side: the reference (band by band over the
// block), each vector routine this processor runs, and the routine a DSP
// start schedules, at several block lengths, at rest and with every gain
// gliding, in the host's sample type (a build with MARBLIT_FLOATSIZE=64
// measures the double-precision routines), 48000 Hz, every band sounding.
// Prints Google Benchmark's own lines, then tables of ns per band and
// sample, the speed-up over the reference, and the cost of a block during a
// glide against one at rest.
#include "plain/bank.h"
#include "fake_host.h"
#include "simd/routines.h"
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

// Every row of the routine table this processor runs, and "scheduled", what
// a DSP start picks on this machine (at every length).
std::vector<const marblit_routine *> Rows() {
    std::vector<const marblit_routine *> rows;
    for (const marblit_routine &row : marblit_routines())
        if (marblit_runs_here(row))
            rows.push_back(&row);
    return rows;
}

// Puts every band in a glide that lasts longer than any measurement: each
// block then runs the routine's glide variant, every gain moving.
void GlideForever(t_marblit *x) {
    for (int i = 0; i < kBandCount; ++i) {
        x->glide.from[i] = 0.5 * double(x->gains[i]);
        x->glide.slope[i] = 1e-12;
        x->glide.length[i] = 1e300;
        x->glide.position[i] = 0.0;
    }
    x->glide.bands = kBandCount;
}

// routine: a table row, or null for the one a DSP start schedules.
void BlockRoutine(benchmark::State &state, const marblit_routine *routine, bool glide) {
    const int n = int(state.range(0));
    host::Load();
    t_marblit *x = host::Create(host::Floats(BenchLevels()));
    std::vector<t_sample> in = BenchInput(size_t(n)), out(in.size());
    host::ForceRoutine(routine ? routine->name : nullptr);
    host::Scheduled s = host::StartDsp(x, kBenchRate, n, in.data(), out.data());
    if (glide)
        GlideForever(x);
    std::vector<t_int> words = s.words;
    for (auto _ : state) {
        s.routine(words.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_band_sample"] =
        benchmark::Counter(double(state.iterations()) * n * kBandCount,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    host::ForceRoutine(nullptr);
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

std::string Name(const marblit_routine *routine, bool glide) {
    return std::string(routine ? routine->name : "scheduled") + (glide ? "_glide" : "");
}

int main(int argc, char **argv) {
    std::vector<const marblit_routine *> measured = Rows();
    measured.push_back(nullptr);
    for (bool glide : {false, true}) {
        for (const marblit_routine *routine : measured) {
            auto *b = benchmark::RegisterBenchmark(Name(routine, glide).c_str(), BlockRoutine,
                                                   routine, glide);
            Repeat(b);
            for (int n : kLengths)
                b->Arg(n);
        }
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

    const std::vector<const marblit_routine *> vector_rows(measured.begin() + 1, measured.end());
    std::printf("\n| block length | reference ns/band-sample |");
    for (const marblit_routine *r : vector_rows)
        std::printf(" %s ns/band-sample | %s speed-up |", Name(r, false).c_str(),
                    Name(r, false).c_str());
    std::printf("\n|---|---|");
    for (size_t k = 0; k < vector_rows.size(); ++k)
        std::printf("---|---|");
    std::printf("\n");
    for (int n : kLengths) {
        const double reference = reporter.ns[{"reference", n}];
        std::printf("| %d | %.3f |", n, reference);
        for (const marblit_routine *r : vector_rows) {
            const double v = reporter.ns[{Name(r, false), n}];
            std::printf(" %.3f | %.2fx |", v, v > 0 ? reference / v : 0.0);
        }
        std::printf("\n");
    }
    // A block with every gain gliding against one at rest, routine by routine.
    std::printf("\n| block length |");
    for (const marblit_routine *r : measured)
        std::printf(" %s glide ns/band-sample | %s glide / at rest |", Name(r, false).c_str(),
                    Name(r, false).c_str());
    std::printf("\n|---|");
    for (size_t k = 0; k < measured.size(); ++k)
        std::printf("---|---|");
    std::printf("\n");
    for (int n : kLengths) {
        std::printf("| %d |", n);
        for (const marblit_routine *r : measured) {
            const double rest = reporter.ns[{Name(r, false), n}];
            const double glide = reporter.ns[{Name(r, true), n}];
            std::printf(" %.3f | %.2f |", glide, rest > 0 ? glide / rest : 0.0);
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
