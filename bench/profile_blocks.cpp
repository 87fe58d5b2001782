// Runs a number of blocks through one block routine, with the benchmark's
// setting (48000 Hz, every band sounding, uniform noise), for the
// instruction-level estimate of bench/estimate.sh, which runs it under qemu
// twice with different block counts: what differs between the two runs is
// the work of the extra blocks alone.
//   profile_blocks reference|sse2|avx2|neon BLOCK_LENGTH BLOCKS
#include "filter_bank.h"
#include "host_double.h"
#include "setting.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: profile_blocks reference|sse2|avx2|neon BLOCK_LENGTH BLOCKS\n");
        return 2;
    }
    const struct {
        const char *name;
        marblit_path path;
    } paths[] = {{"reference", marblit_path::reference},
                 {"sse2", marblit_path::sse2},
                 {"avx2", marblit_path::avx2},
                 {"neon", marblit_path::neon}};
    marblit_path path = marblit_path::automatic;
    for (const auto &p : paths)
        if (!std::strcmp(argv[1], p.name))
            path = p.path;
    const int n = std::atoi(argv[2]), blocks = std::atoi(argv[3]);
    if (path == marblit_path::automatic || !marblit_path_supported(path) || n < 1 || blocks < 0) {
        std::fprintf(stderr, "profile_blocks: no such path here, or a bad count\n");
        return 2;
    }
    host::Load();
    t_marblit *x = host::Create(host::Floats(BenchLevels()));
    std::vector<t_sample> in = BenchInput(size_t(n)), out(in.size());
    host::ForcePath(path);
    host::Scheduled s = host::StartDsp(x, kBenchRate, n, in.data(), out.data());
    std::vector<t_int> words = s.words;
    for (int b = 0; b < blocks; ++b)
        s.routine(words.data());
    host::Destroy(x);
    return 0;
}
