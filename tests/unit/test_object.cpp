// Registration, creation arguments, the band table, free, and allocation
// failures, through the host double.
#include "plain/bank.h"
#include "aligned_block.h"
#include "bits.h"
#include "host_features.h"
#include "fake_host.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

class Object : public ::testing::Test {
  protected:
    void SetUp() override {
        host::Load();
        heap::FailAfter(-1);
        live_blocks = heap::Live();
        live_objects = host::live_objects;
    }
    void TearDown() override {
        heap::FailAfter(-1);
        EXPECT_EQ(heap::Live(), live_blocks) << "every block taken is released";
        EXPECT_EQ(host::live_objects, live_objects);
    }
    int live_blocks = 0;
    int live_objects = 0;
};

TEST_F(Object, SetupRegistersTheClassOnceAndAnnounces) {
    ASSERT_EQ(host::classes.size(), 1u);
    const t_class *c = host::classes[0];
    EXPECT_EQ(c, marblit_class);
    EXPECT_EQ(c->name, "marblit~");
    EXPECT_EQ(c->size, sizeof(t_marblit));
    // The double acts as a Pd with multichannel signals.
    EXPECT_EQ(c->flags, kClassMultichannel);
    EXPECT_EQ(c->arguments, std::vector<int>{A_GIMME});
    EXPECT_EQ(c->signal_onset, int(offsetof(t_marblit, signal_float)));
    ASSERT_EQ(c->methods.size(), 2u);
    EXPECT_EQ(c->methods[0].selector, "dsp");
    EXPECT_EQ(c->methods[0].arguments, std::vector<int>{A_CANT});
    EXPECT_EQ(c->methods[1].selector, "anything");
    EXPECT_EQ(c->methods[1].arguments, std::vector<int>{A_GIMME});

    // The announcement, seen by a fresh load.
    host::console.clear();
    std::vector<t_class *> loaded;
    loaded.swap(host::classes);
    marblit_tilde_setup();
    std::vector<host::ConsoleLine> lines = host::TakeConsole();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FALSE(lines[0].error);
    EXPECT_EQ(lines[0].text, "marblit~: 31 band 1/3 octave equalizer - v1.0 - Dorvanek\n");
    delete host::classes[0];
    host::classes.swap(loaded);
    marblit_class = host::classes[0];
}

// In a Pd without multichannel signals (0.53) the class is registered with
// the default flags, the output is the host's, and the field where newer Pd
// keeps the channel count (another field there) is never read.
TEST_F(Object, AHostWithoutMultichannelSignalsGetsOneChannel) {
    std::vector<t_class *> loaded;
    loaded.swap(host::classes);
    host::SetMultichannelHost(false);
    marblit_tilde_setup();
    host::TakeConsole();
    EXPECT_EQ(host::classes.back()->flags, CLASS_DEFAULT);
    t_marblit *x = host::Create();
    std::vector<t_sample> in(64, 0.25f), out(64);
    host::RunBlock(host::StartDsp(x, 48000, 64, in.data(), out.data()));
    EXPECT_EQ(host::multiout_calls, 0);
    EXPECT_EQ(x->channels, 1);
    EXPECT_EQ(x->scheduled_channels, 1);
    EXPECT_NE(out[63], 0.0f);
    host::Destroy(x);
    for (t_class *c : host::classes)
        delete c;
    host::classes.swap(loaded);
    host::SetMultichannelHost(true);
    marblit_tilde_setup(); // finds the multichannel host again
    delete host::classes.back();
    host::classes.pop_back();
    marblit_class = host::classes[0];
    host::TakeConsole();
}

// A Pd built for the other sample size refuses the class: the setup then
// adds nothing to it and announces nothing.
TEST_F(Object, SetupStopsWhenTheHostRefusesTheClass) {
    t_class *const loaded = marblit_class;
    host::console.clear();
    host::RefuseClasses(true);
    marblit_tilde_setup();
    host::RefuseClasses(false);
    EXPECT_EQ(marblit_class, nullptr);
    EXPECT_TRUE(host::TakeConsole().empty());
    ASSERT_EQ(host::classes.size(), 1u);
    EXPECT_EQ(host::classes[0]->methods.size(), 2u);
    marblit_class = loaded;
}

TEST_F(Object, BandTable) {
    t_marblit *x = host::Create();
    ASSERT_NE(x, nullptr);
    // A third of an octave apart from 20 Hz, each the previous times the float
    // cube root of two; from band 6 on exactly twice the centre three below.
    EXPECT_EQ(x->frequencies[0], 20.0f);
    EXPECT_EQ(x->frequencies[1], 25.198421f);
    EXPECT_EQ(x->frequencies[2], 31.748022f);
    EXPECT_EQ(x->frequencies[3], std::nextafter(40.0f, 100.0f));
    EXPECT_EQ(x->frequencies[6], std::nextafter(80.0f, 100.0f));
    EXPECT_EQ(x->frequencies[9], std::nextafter(160.0f, 1000.0f));
    EXPECT_EQ(x->frequencies[30], std::nextafter(20480.0f, 1e6f));
    for (int i = 6; i < kBandCount; ++i)
        EXPECT_EQ(x->frequencies[i], 2.0f * x->frequencies[i - 3]) << "band " << i;
    for (int i = 0; i < kBandCount; ++i)
        EXPECT_NEAR(x->frequencies[i], 20.0 * std::pow(2.0, i / 3.0),
                    20.0 * std::pow(2.0, i / 3.0) * 1e-6);
    EXPECT_EQ(x->bandwidth, 1.0f / 3.0f);
    EXPECT_EQ(x->bandwidth, 0.33333334f);
    EXPECT_EQ(x->block_buffer, nullptr);
    for (const double *state : {x->x1, x->x2, x->y1, x->y2})
        for (int i = 0; i < kBandCount; ++i)
            EXPECT_EQ(state[i], 0.0);
    host::Destroy(x);
}

struct ArgumentCase {
    const char *name;
    std::vector<t_atom> args;
    float expected_gain; // every band
    int error_lines;
};

TEST_F(Object, CreationArguments) {
    std::vector<t_atom> with_symbol = host::Floats(std::vector<float>(30, -6.0f));
    with_symbol.push_back(host::Symbol("loud"));
    std::vector<t_atom> symbol_first = host::Floats(std::vector<float>(30, -6.0f));
    symbol_first.insert(symbol_first.begin(), host::Symbol("loud"));
    // A level whose gain leaves the float range (above about 770 dB), or a
    // NaN level, is refused like a symbol; very negative levels silence.
    auto with_level = [](float level) {
        std::vector<float> levels(kBandCount, -6.0f);
        levels[12] = level;
        return host::Floats(levels);
    };
    const ArgumentCase cases[] = {
        {"none", {}, 1.0f, 0},
        {"30 numbers", host::Floats(std::vector<float>(30, -6.0f)), 1.0f, 0},
        {"32 numbers", host::Floats(std::vector<float>(32, -6.0f)), 1.0f, 0},
        {"31 zeros", host::Floats(std::vector<float>(kBandCount, 0.0f)), 1.0f, 0},
        {"31 times -6", host::Floats(std::vector<float>(kBandCount, -6.0f)), 0.5011872f, 0},
        {"31 with a symbol last", with_symbol, 1.0f, 1},
        {"31 with a symbol first", symbol_first, 1.0f, 1},
        {"one symbol", {host::Symbol("x")}, 1.0f, 0},
        {"31 with 800 dB", with_level(800.0f), 1.0f, 1},
        {"31 with 771 dB", with_level(771.0f), 1.0f, 1},
        {"31 with +inf dB", with_level(kInf), 1.0f, 1},
        {"31 with a NaN level", with_level(kNan), 1.0f, 1},
        {"31 times -1e30 dB", host::Floats(std::vector<float>(kBandCount, -1e30f)), 0.0f, 0},
    };
    for (const ArgumentCase &c : cases) {
        t_marblit *x = host::Create(c.args);
        ASSERT_NE(x, nullptr) << c.name;
        for (int i = 0; i < kBandCount; ++i)
            EXPECT_EQ(x->gains[i], c.expected_gain) << c.name << ", band " << i;
        std::vector<host::ConsoleLine> lines = host::TakeConsole();
        ASSERT_EQ(int(lines.size()), c.error_lines) << c.name;
        for (const host::ConsoleLine &line : lines) {
            EXPECT_TRUE(line.error);
            EXPECT_EQ(line.object, x);
            EXPECT_EQ(line.text, "marblit~: invalid initialization arguments");
        }
        host::Destroy(x);
    }
}

TEST_F(Object, ArgumentIIsTheLevelOfBandI) {
    std::vector<float> levels;
    for (int i = 0; i < kBandCount; ++i)
        levels.push_back(float(i) - 15.0f);
    t_marblit *x = host::Create(host::Floats(levels));
    for (int i = 0; i < kBandCount; ++i)
        EXPECT_EQ(x->gains[i], DbToA(levels[i]));
    host::Destroy(x);
}

TEST_F(Object, FreeClearsEveryPointer) {
    t_marblit *x = host::Create();
    std::vector<t_sample> in(64), out(64);
    host::StartDsp(x, 44100, 64, in.data(), out.data());
    ASSERT_NE(x->block_buffer, nullptr);
    marblit_free(x);
    for (const void *p : {(void *)x->b0, (void *)x->b1, (void *)x->b2, (void *)x->a1, (void *)x->a2,
                          (void *)x->x1, (void *)x->x2, (void *)x->y1, (void *)x->y2,
                          (void *)x->gains, (void *)x->frequencies, (void *)x->block_buffer})
        EXPECT_EQ(p, nullptr);
    host::Destroy(x); // a second free finds nothing left to release
}

// The aligned blocks (the per-band arrays, accurate mode's record, basis
// and workspace) start on a cache line inside the heap's block and hold all
// they were asked for; a refused one is null and takes nothing.
TEST_F(Object, AlignedBlocksStartOnACacheLineInsideTheirBlock) {
    for (std::size_t bytes : {std::size_t(1), std::size_t(63), std::size_t(64), std::size_t(248),
                              std::size_t(624832)}) {
        void *block = nullptr;
        char *p = static_cast<char *>(marblit_allocate_aligned(bytes, block));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % kBlockAlignment, 0u) << bytes;
        EXPECT_GE(p, static_cast<char *>(block));
        EXPECT_LT(p, static_cast<char *>(block) + kBlockAlignment);
        std::memset(p, 0, bytes); // the sanitizers' build would catch a short block
        EXPECT_EQ(heap::Live(), live_blocks + 1);
        marblit_release(block);
        EXPECT_EQ(heap::Live(), live_blocks) << bytes;
    }
    heap::FailAfter(0);
    void *block = &block;
    EXPECT_EQ(marblit_allocate_aligned(64, block), nullptr);
    EXPECT_EQ(block, nullptr);
    heap::FailAfter(-1);
    t_marblit *x = host::Create();
    for (const double *p : {x->b0, x->b1, x->b2, x->a1, x->a2, x->x1, x->x2, x->y1, x->y2})
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % kBlockAlignment, 0u);
    host::Destroy(x);
}

TEST_F(Object, CreationThatCannotGetItsArraysIsRefused) {
    for (int failing = 0; failing < 11; ++failing) {
        heap::FailAfter(failing);
        t_marblit *x = host::Create();
        heap::FailAfter(-1);
        EXPECT_EQ(x, nullptr) << "allocation " << failing;
        std::vector<host::ConsoleLine> lines = host::TakeConsole();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0].error);
        EXPECT_EQ(lines[0].text, "marblit~: out of memory");
        EXPECT_EQ(heap::Live(), live_blocks) << "what was taken is released";
    }
}

TEST_F(Object, DspStartWithoutABufferIsSilentUntilTheNextStart) {
    t_marblit *x = host::Create();
    std::vector<t_sample> in(64, 0.5f), out(64, 7.0f);
    heap::FailAfter(0);
    host::Scheduled s = host::StartDsp(x, 44100, 64, in.data(), out.data());
    heap::FailAfter(-1);
    std::vector<host::ConsoleLine> lines = host::TakeConsole();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].error);
    EXPECT_EQ(x->block_buffer, nullptr);
    host::RunBlock(s);
    host::RunBlock(s);
    for (float v : out)
        EXPECT_EQ(v, 0.0f);
    for (int i = 0; i < kBandCount; ++i)
        EXPECT_EQ(x->y1[i], 0.0) << "the filters did not run";

    s = host::StartDsp(x, 44100, 64, in.data(), out.data());
    EXPECT_TRUE(host::TakeConsole().empty());
    host::RunBlock(s);
    float energy = 0;
    for (float v : out)
        energy += v * v;
    EXPECT_GT(energy, 0.0f);
    host::Destroy(x);
}

} // namespace
