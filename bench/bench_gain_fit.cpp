// What accurate mode's refit costs where it runs, on Pd's audio thread, at
// 48000 Hz: one band's level changing as a slider drag sends it (band 17
// swept over the slider's range in its pixel steps, on the smile and on a
// flat setting), and a whole new list of 31 levels (settings with and
// without a deep dip: a dip's fit has a second start). Prints Google
// Benchmark's lines with the median of the repetitions; the figures are in
// docs/performance.md.
#include "gain_fit.h"
#include "host_double.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr float kRate = 48000;
constexpr int kRepetitions = 15;

std::vector<float> Smile() {
    return {6, 6, 5, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
            0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 6};
}

// The slider's positions: -24 to +24 dB in 110 pixels.
std::vector<float> SliderLevels() {
    std::vector<float> levels;
    for (int pixel = 0; pixel <= 110; ++pixel)
        levels.push_back(-24.0f + 48.0f * float(pixel) / 110.0f);
    return levels;
}

t_marblit *Accurate(const std::vector<float> &levels, t_sample *in, t_sample *out) {
    host::Load();
    t_marblit *x = host::Create(host::Floats(levels));
    host::StartDsp(x, kRate, 64, in, out);
    host::Send(x, "accurate", host::Floats({1}));
    return x;
}

void OneBand(benchmark::State &state, std::vector<float> setting) {
    t_sample in[64] = {}, out[64] = {};
    t_marblit *x = Accurate(setting, in, out);
    const std::vector<float> positions = SliderLevels();
    size_t next = 0;
    for (auto _ : state) {
        host::Send(x, "list", host::Floats({17, positions[next]}));
        next = (next + 1) % positions.size();
        benchmark::DoNotOptimize(x->gains[17]);
    }
    host::Destroy(x);
}

void WholeList(benchmark::State &state, std::vector<float> setting) {
    t_sample in[64] = {}, out[64] = {};
    t_marblit *x = Accurate(setting, in, out);
    for (auto _ : state) {
        host::Send(x, "list", host::Floats(setting));
        benchmark::DoNotOptimize(x->gains[17]);
    }
    host::Destroy(x);
}

std::vector<float> Dip() {
    std::vector<float> levels(kBandCount, 0.0f);
    levels[17] = -24;
    return levels;
}

std::vector<float> MadeUp() {
    return {0, 2,   4.5, 6,   3.5, 1,    -2, -4, -6.5, -9, -11, -12, -10,  -7.5, -5, -3,
            0, 1.5, 4,   6.5, 9,   11.5, 12, 10, 8,    5,  2.5, 0,   -1.5, -4,   -6};
}

// Every refit figure in microseconds, aggregated over kRepetitions.
void Measure(benchmark::internal::Benchmark *b) {
    b->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
}

} // namespace

BENCHMARK_CAPTURE(OneBand, smile, Smile())->Apply(Measure);
BENCHMARK_CAPTURE(OneBand, flat, std::vector<float>(kBandCount, 0.0f))->Apply(Measure);
BENCHMARK_CAPTURE(WholeList, smile, Smile())->Apply(Measure);
BENCHMARK_CAPTURE(WholeList, made_up, MadeUp())->Apply(Measure);
BENCHMARK_CAPTURE(WholeList, band_17_at_minus_24, Dip())->Apply(Measure);

BENCHMARK_MAIN();
