// Runs a number of blocks through one block routine, with the benchmark's
// setting (48000 Hz, every band sounding, uniform noise), for the
// instruction-level estimate of bench/estimate.sh, which runs it under qemu
// twice with different block counts: what differs between the two runs is
// the work of the extra blocks alone.
//   profile_blocks ROUTINE BLOCK_LENGTH BLOCKS [accurate]
// ROUTINE: a name in the routine table (reference, sse2, avx2, neon);
// accurate: in accurate mode (switched on, and its refit done, before the
// blocks).
#include "plain/bank.h"
#include "fake_host.h"
#include "setting.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char **argv) {
    const bool accurate = argc == 5 && std::string(argv[4]) == "accurate";
    if (argc != 4 && !accurate) {
        std::fprintf(stderr, "usage: profile_blocks ROUTINE BLOCK_LENGTH BLOCKS [accurate]\n");
        return 2;
    }
    const marblit_routine *routine = marblit_routine_named(argv[1]);
    const int n = std::atoi(argv[2]), blocks = std::atoi(argv[3]);
    if (!routine || !marblit_runs_here(*routine) || n < 1 || blocks < 0) {
        std::fprintf(stderr, "profile_blocks: no such routine here, or a bad count\n");
        return 2;
    }
    host::Load();
    t_marblit *x = host::Create(host::Floats(BenchLevels()));
    std::vector<t_sample> in = BenchInput(size_t(n)), out(in.size());
    host::ForceRoutine(routine->name);
    host::Scheduled s = host::StartDsp(x, kBenchRate, n, in.data(), out.data());
    if (accurate) {
        host::Send(x, "accurate", host::Floats({1}));
        host::RunClocks();
    }
    std::vector<t_int> words = s.words;
    for (int b = 0; b < blocks; ++b)
        s.routine(words.data());
    host::Destroy(x);
    return 0;
}
