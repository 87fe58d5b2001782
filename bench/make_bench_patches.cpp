// Writes the patches for the CPU comparison in the real host:
//   marblit.pd  CHANNELS channels, each [marblit~ levels...]
//   gliding.pd  the same, every band of every channel gliding throughout:
//               right after the DSP start each object gets "glide" with the
//               whole render's length and 31 other levels
//   vanilla.pd  the same channels built from Pd's own objects: per channel 31
//               [biquad~] with the coefficients marblit~ designs, each into a
//               [*~ gain], summed at one inlet.
// All take one shared [noise~], send the sum to [dac~], and quit after
// SECONDS of audio at RATE Hz.
//   make_bench_patches DIR CHANNELS SECONDS RATE
#include "plain/bank.h"
#include "fake_host.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<float> Levels() {
    std::vector<float> levels(31);
    for (int i = 0; i < 31; ++i)
        levels[size_t(i)] = float((i * 7) % 13) - 6.0f;
    return levels;
}

void Header(FILE *f, double seconds) {
    std::fprintf(f, "#N canvas 0 50 900 700 12;\n");
    std::fprintf(f, "#X obj 10 10 loadbang;\n");                      // 0
    std::fprintf(f, "#X msg 10 40 \\; pd dsp 1;\n");                  // 1
    std::fprintf(f, "#X obj 200 10 delay %.0f;\n", seconds * 1000.0); // 2
    std::fprintf(f, "#X msg 200 40 \\; pd quit;\n");                  // 3
    std::fprintf(f, "#X obj 10 80 noise~;\n");                        // 4
    std::fprintf(f, "#X obj 10 600 dac~;\n");                         // 5
    std::fprintf(f, "#X connect 0 0 1 0;\n#X connect 0 0 2 0;\n#X connect 2 0 3 0;\n");
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: make_bench_patches DIR CHANNELS SECONDS RATE\n");
        return 2;
    }
    const std::string dir = argv[1];
    const int channels = std::atoi(argv[2]);
    const double seconds = std::atof(argv[3]);
    const float rate = float(std::atof(argv[4]));
    const std::vector<float> levels = Levels();

    // The coefficients and gains exactly as the object designs them.
    host::Load();
    t_marblit *x = host::Create(host::Floats(levels));
    std::vector<t_sample> in(64), out(64);
    host::StartDsp(x, rate, 64, in.data(), out.data());

    FILE *m = std::fopen((dir + "/marblit.pd").c_str(), "w");
    FILE *v = std::fopen((dir + "/vanilla.pd").c_str(), "w");
    FILE *g = std::fopen((dir + "/gliding.pd").c_str(), "w");
    if (!m || !v || !g) {
        std::fprintf(stderr, "make_bench_patches: cannot write into %s\n", dir.c_str());
        return 1;
    }
    Header(m, seconds);
    Header(v, seconds);
    std::string arguments;
    for (float l : levels)
        arguments += " " + std::to_string(l);
    int object = 6;
    for (int c = 0; c < channels; ++c) {
        std::fprintf(m, "#X obj 10 %d marblit~%s;\n#X connect 4 0 %d 0;\n#X connect %d 0 5 0;\n",
                     100 + c * 30, arguments.c_str(), object, object);
        ++object;
    }
    // [delay 0] fires once the loadbang's DSP start is done: the glides
    // then have a sample rate.
    Header(g, seconds);
    std::string glide = "glide " + std::to_string(seconds * 1000.0) + " \\, list";
    for (float l : levels)
        glide += " " + std::to_string(1.0f - l);
    std::fprintf(g,
                 "#X obj 400 10 delay 0;\n#X msg 400 40 %s;\n#X connect 0 0 6 0;\n"
                 "#X connect 6 0 7 0;\n",
                 glide.c_str());
    object = 8;
    for (int c = 0; c < channels; ++c) {
        std::fprintf(g,
                     "#X obj 10 %d marblit~%s;\n#X connect 4 0 %d 0;\n#X connect %d 0 5 0;\n"
                     "#X connect 7 0 %d 0;\n",
                     100 + c * 30, arguments.c_str(), object, object, object);
        ++object;
    }
    object = 6;
    for (int c = 0; c < channels; ++c) {
        for (int i = 0; i < kBandCount; ++i) {
            // biquad~ runs w = x + fb1 w1 + fb2 w2, y = ff1 w + ff2 w1 + ff3 w2.
            std::fprintf(v, "#X obj %d %d biquad~ %.9g %.9g %.9g %.9g %.9g;\n", 10 + i * 25,
                         100 + c * 30, -x->a1[i], -x->a2[i], x->b0[i], x->b1[i], x->b2[i]);
            std::fprintf(v, "#X obj %d %d *~ %.9g;\n", 10 + i * 25, 115 + c * 30,
                         double(x->gains[i]));
            std::fprintf(v, "#X connect 4 0 %d 0;\n#X connect %d 0 %d 0;\n#X connect %d 0 5 0;\n",
                         object, object, object + 1, object + 1);
            object += 2;
        }
    }
    std::fclose(m);
    std::fclose(v);
    std::fclose(g);
    host::Destroy(x);
    return 0;
}
