// What accurate mode costs, on each row of the routine table this processor
// runs, at 48000 Hz:
//  - a refit after one band changed, as a slider drag sends it (band 17
//    swept over the slider's range in its pixel steps, on the smile), and
//    after a new list of 31 levels (the made-up setting and rough ones),
//    each message followed by the end of its logical time (the refit);
//  - the per-rate basis, made at a DSP start at a new rate;
//  - a block of 64 samples (and 16, 256) in accurate mode against the
//    plain routine's block, side by side.
// Prints Google Benchmark's lines with the median of the repetitions; the
// figures are in docs/performance.md.
#include "accurate/accurate.h"
#include "fake_host.h"
#include "simd/routines.h"
#include "setting.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kRepetitions = 15;

std::vector<float> Smile() {
    return {6, 6, 5, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
            0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 6};
}

std::vector<float> MadeUp() {
    return {0, 2,   4.5, 6,   3.5, 1,    -2, -4, -6.5, -9, -11, -12, -10,  -7.5, -5, -3,
            0, 1.5, 4,   6.5, 9,   11.5, 12, 10, 8,    5,  2.5, 0,   -1.5, -4,   -6};
}

// The slider's positions: -24 to +24 dB in 110 pixels.
std::vector<float> SliderLevels() {
    std::vector<float> levels;
    for (int pixel = 0; pixel <= 110; ++pixel)
        levels.push_back(-24.0f + 48.0f * float(pixel) / 110.0f);
    return levels;
}

t_marblit *Accurate(const marblit_routine &row, const std::vector<float> &levels,
                    std::vector<t_sample> &in, std::vector<t_sample> &out, host::Scheduled &s) {
    host::Load();
    t_marblit *x = host::Create(host::Floats(levels));
    host::ForceRoutine(row.name);
    s = host::StartDsp(x, kBenchRate, int(in.size()), in.data(), out.data());
    host::Send(x, "accurate", host::Floats({1}));
    host::ForceRoutine(nullptr);
    return x;
}

// One band swept over the slider's positions; with `deep`, band 5 typed
// to -70 dB, so that every solve is refined (a target beyond 48 dB down).
void OneBand(benchmark::State &state, const marblit_routine *row, bool deep) {
    std::vector<t_sample> in(64), out(64);
    host::Scheduled s;
    std::vector<float> levels = Smile();
    if (deep)
        levels[5] = -70.0f;
    t_marblit *x = Accurate(*row, levels, in, out, s);
    const std::vector<float> positions = SliderLevels();
    size_t next = 0;
    for (auto _ : state) {
        x->accurate->refit_debt = 0.0; // no DSP time runs here: every change refits
        host::Send(x, "list", host::Floats({17, positions[next]}));
        host::RunClocks();
        next = (next + 1) % positions.size();
        benchmark::DoNotOptimize(x->accurate->target.d);
    }
    host::Destroy(x);
}

void WholeList(benchmark::State &state, const marblit_routine *row) {
    std::vector<t_sample> in(64), out(64);
    host::Scheduled s;
    t_marblit *x = Accurate(*row, Smile(), in, out, s);
    std::mt19937 generator(3);
    std::uniform_real_distribution<float> level(-12, 12);
    std::vector<std::vector<float>> settings = {MadeUp()};
    for (int i = 0; i < 7; ++i) {
        std::vector<float> rough;
        for (int b = 0; b < kBandCount; ++b)
            rough.push_back(level(generator));
        settings.push_back(rough);
    }
    size_t next = 0;
    for (auto _ : state) {
        x->accurate->refit_debt = 0.0; // no DSP time runs here: every change refits
        host::Send(x, "list", host::Floats(settings[next]));
        host::RunClocks();
        next = (next + 1) % settings.size();
        benchmark::DoNotOptimize(x->accurate->target.d);
    }
    host::Destroy(x);
}

// A DSP start at a new rate, each time: the basis made afresh (the rates
// alternate, and only the last unused basis is kept).
void Basis(benchmark::State &state) {
    std::vector<t_sample> in(64), out(64);
    host::Scheduled s;
    t_marblit *x = Accurate(marblit_best_routine(), Smile(), in, out, s);
    const float rates[] = {44100, 48000, 96000};
    int next = 0;
    for (auto _ : state) {
        host::StartDsp(x, rates[next], 64, in.data(), out.data());
        next = (next + 1) % 3;
    }
    host::Destroy(x);
}

void Block(benchmark::State &state, const marblit_routine *row, bool accurate) {
    const int n = int(state.range(0));
    std::vector<t_sample> in = BenchInput(size_t(n)), out(in.size());
    host::Scheduled s;
    t_marblit *x = Accurate(*row, BenchLevels(), in, out, s);
    if (!accurate)
        host::Send(x, "accurate", host::Floats({0}));
    host::RunBlock(s); // the refit's clock
    std::vector<t_int> words = s.words;
    for (auto _ : state) {
        s.routine(words.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    host::Destroy(x);
}

void Measure(benchmark::internal::Benchmark *b) {
    b->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
}

void Register() {
    for (const marblit_routine &row : marblit_routines()) {
        if (!marblit_runs_here(row))
            continue;
        const std::string name = row.name;
        benchmark::RegisterBenchmark(("Refit/one_band/" + name).c_str(), OneBand, &row, false)
            ->Apply(Measure);
        benchmark::RegisterBenchmark(("Refit/one_band_deep_dip/" + name).c_str(), OneBand, &row,
                                     true)
            ->Apply(Measure);
        benchmark::RegisterBenchmark(("Refit/list_of_31/" + name).c_str(), WholeList, &row)
            ->Apply(Measure);
        for (bool accurate : {false, true})
            benchmark::RegisterBenchmark(
                ("Block/" + std::string(accurate ? "accurate/" : "plain/") + name).c_str(), Block,
                &row, accurate)
                ->Arg(16)
                ->Arg(64)
                ->Arg(256)
                ->Unit(benchmark::kNanosecond)
                ->Repetitions(kRepetitions)
                ->ReportAggregatesOnly(true);
    }
    benchmark::RegisterBenchmark("Basis/new_rate", Basis)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    Register();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
