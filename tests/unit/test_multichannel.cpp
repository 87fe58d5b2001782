// Multichannel signals: every channel of one object, bit for bit, as a
// one-channel object fed that channel alone, on every block routine; the
// channel count changing across DSP starts; memory refused at a DSP start.
#include "accurate/accurate.h"
#include "plain/bank.h"
#include "bits.h"
#include "fake_host.h"
#include "routine_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <utility>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kBlock = 64;

std::vector<float> Levels(unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> level(-24.0f, 12.0f);
    std::vector<float> levels(kBandCount);
    for (float &l : levels)
        l = level(generator);
    return levels;
}

// A different signal in each channel: noise of its own seed and loudness.
std::vector<t_sample> Channel(int c, size_t length) {
    std::mt19937 generator(100 + unsigned(c));
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    std::vector<t_sample> v(length);
    for (t_sample &s : v)
        s = uniform(generator) / float(c + 1);
    return v;
}

bool SameBits(const t_sample *a, const t_sample *b, size_t n) {
    return std::memcmp(a, b, n * sizeof(t_sample)) == 0;
}

// One object on `channels` channels beside one one-channel object per
// channel, all with the same levels, fed block by block.
class Bank {
  public:
    Bank(int channels, const std::vector<float> &levels, bool in_place)
        : channels_(channels), in_place_(in_place), levels_(levels) {
        wide_ = host::Create(host::Floats(levels));
        for (int c = 0; c < channels; ++c)
            narrow_.push_back(host::Create(host::Floats(levels)));
        Start(channels, 48000);
    }
    ~Bank() {
        host::Destroy(wide_);
        for (t_marblit *x : narrow_)
            host::Destroy(x);
    }
    // A DSP start with another channel count: channels beyond the old count
    // are compared with fresh one-channel objects, as they start from zero.
    void Start(int channels, float rate) {
        for (; int(narrow_.size()) > channels; narrow_.pop_back())
            host::Destroy(narrow_.back());
        while (int(narrow_.size()) < channels)
            narrow_.push_back(host::Create(host::Floats(levels_)));
        channels_ = channels;
        const size_t total = size_t(channels) * kBlock;
        in_.assign(total, 0);
        out_.assign(total, 0);
        narrow_in_.assign(total, 0);
        narrow_out_.assign(total, 0);
        wide_run_ = host::StartDsp(wide_, rate, kBlock, channels, in_.data(),
                                   in_place_ ? in_.data() : out_.data());
        EXPECT_EQ(host::multiout_channels, channels);
        narrow_runs_.clear();
        for (int c = 0; c < channels; ++c)
            narrow_runs_.push_back(host::StartDsp(narrow_[size_t(c)], rate, kBlock,
                                                  narrow_in_.data() + c * kBlock,
                                                  narrow_out_.data() + c * kBlock));
    }
    // One block from sample `start` of every channel's signal; true when
    // every channel equals its one-channel object.
    bool Run(const std::vector<std::vector<t_sample>> &signals, size_t start) {
        for (int c = 0; c < channels_; ++c) {
            std::copy(signals[size_t(c)].begin() + long(start),
                      signals[size_t(c)].begin() + long(start) + kBlock, in_.begin() + c * kBlock);
            std::copy(signals[size_t(c)].begin() + long(start),
                      signals[size_t(c)].begin() + long(start) + kBlock,
                      narrow_in_.begin() + c * kBlock);
        }
        host::RunBlock(wide_run_);
        for (const host::Scheduled &s : narrow_runs_)
            host::RunBlock(s);
        const t_sample *got = in_place_ ? in_.data() : out_.data();
        return SameBits(got, narrow_out_.data(), size_t(channels_) * kBlock);
    }
    t_marblit *wide() { return wide_; }
    // A message to every object, wide and one-channel alike.
    void Send(const char *selector, const std::vector<float> &args) {
        host::Send(wide_, selector, host::Floats(args));
        for (t_marblit *x : narrow_)
            host::Send(x, selector, host::Floats(args));
    }

  private:
    int channels_;
    bool in_place_;
    std::vector<float> levels_;
    t_marblit *wide_;
    std::vector<t_marblit *> narrow_;
    std::vector<t_sample> in_, out_, narrow_in_, narrow_out_;
    host::Scheduled wide_run_;
    std::vector<host::Scheduled> narrow_runs_;
};

std::vector<std::vector<t_sample>> Signals(int channels, size_t length) {
    std::vector<std::vector<t_sample>> signals;
    for (int c = 0; c < channels; ++c)
        signals.push_back(Channel(c, length));
    return signals;
}

class Multichannel : public ::testing::TestWithParam<const marblit_routine *> {
  protected:
    void SetUp() override {
        host::Load();
        if (!marblit_runs_here(*GetParam()))
            GTEST_SKIP() << "this processor cannot run the routine";
        host::ForceRoutine(GetParam()->name);
    }
    void TearDown() override {
        host::ForceRoutine(nullptr);
        EXPECT_TRUE(host::TakeConsole().empty());
    }
};

TEST_P(Multichannel, EveryChannelIsAOneChannelObject) {
    const auto signals = Signals(8, 40 * kBlock);
    for (int channels : {1, 2, 3, 8}) {
        for (bool in_place : {false, true}) {
            Bank bank(channels, Levels(unsigned(channels)), in_place);
            for (size_t start = 0; start < signals[0].size(); start += kBlock)
                ASSERT_TRUE(bank.Run(signals, start))
                    << channels << " channels" << (in_place ? ", in place" : "") << ", block at "
                    << start;
        }
    }
}

// The count changes at DSP starts: the channels that remain keep their
// state, new ones start from zero, and the record's own arrays stay
// channel 0's.
TEST_P(Multichannel, TheChannelCountChangesAtADspStart) {
    const auto signals = Signals(8, 60 * kBlock);
    Bank bank(2, Levels(7), false);
    size_t start = 0;
    for (int channels : {2, 5, 8, 3, 1, 4}) {
        bank.Start(channels, 44100);
        EXPECT_EQ(bank.wide()->channels, channels);
        EXPECT_EQ(bank.wide()->channel_state == nullptr, channels == 1);
        for (int block = 0; block < 10; ++block, start += kBlock)
            ASSERT_TRUE(bank.Run(signals, start)) << channels << " channels, block at " << start;
    }
}

// Accurate mode on three channels: its coefficient glides (each ending on
// its own, some blocks after it started), the fades
// of the mode switches and a fade turned around, as three one-channel
// objects give them.
TEST_P(Multichannel, AccurateGlidesAndFadesOnEveryChannelAsOnOne) {
    const auto signals = Signals(3, 80 * kBlock);
    for (bool in_place : {true}) {
        Bank bank(3, Levels(11), in_place);
        bank.Send("glide", {10}); // 480 samples at 48 kHz: 7.5 blocks
        const std::vector<std::pair<int, std::function<void()>>> script = {
            {2, [&] { bank.Send("accurate", {1}); }},
            {14, [&] { bank.Send("list", Levels(12)); }},
            {30, [&] { bank.Send("list", {4, -12}); }},
            {50, [&] { bank.Send("accurate", {0}); }},
            {53, [&] { bank.Send("accurate", {1}); }},
        };
        size_t next = 0;
        for (int block = 0; block < 80; ++block) {
            for (; next < script.size() && script[next].first == block; ++next)
                script[next].second();
            ASSERT_TRUE(bank.Run(signals, size_t(block) * kBlock))
                << (in_place ? "in place, " : "") << "block " << block;
        }
        EXPECT_EQ(bank.wide()->accurate->length, 0.0);
        EXPECT_EQ(bank.wide()->accurate->fade_length, 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, Multichannel, ::testing::ValuesIn(Routines(true)), RoutineName);

// Memory for more channels refused at a DSP start: the error line, every
// channel silent until the next start, which then runs as usual; nothing
// leaks (the fixture of the object tests counts blocks; here the object's
// own arrays are checked).
TEST(MultichannelMemory, ARefusedDspStartIsSilentUntilTheNext) {
    host::Load();
    const int live = heap::Live();
    t_marblit *x = host::Create();
    std::vector<t_sample> in(4 * kBlock, 0.5f), out(4 * kBlock, 1.0f);
    host::RunBlock(host::StartDsp(x, 48000, kBlock, 2, in.data(), out.data()));
    host::TakeConsole();
    // The next allocation, the block buffer's, succeeds; the channels' fails.
    heap::FailAfter(1);
    const host::Scheduled refused = host::StartDsp(x, 48000, kBlock, 4, in.data(), out.data());
    heap::FailAfter(-1);
    const std::vector<host::ConsoleLine> lines = host::TakeConsole();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "marblit~: out of memory, output is silent until DSP restarts");
    EXPECT_EQ(x->channels, 2) << "the state it had is kept";
    host::RunBlock(refused);
    for (t_sample v : out)
        ASSERT_EQ(v, 0.0f);
    host::RunBlock(host::StartDsp(x, 48000, kBlock, 4, in.data(), out.data()));
    EXPECT_EQ(x->channels, 4);
    EXPECT_NE(out[4 * kBlock - 1], 0.0f);
    host::Destroy(x);
    EXPECT_EQ(heap::Live(), live);
    EXPECT_TRUE(host::TakeConsole().empty());
}

} // namespace
