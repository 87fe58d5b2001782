// Curve files: the two formats as users have them (a GraphicEQ of 127
// points over several lines, a two-column export with comments), broken
// ones with the line of their fault, the GraphicEQ written from the levels
// read back to the same levels over many settings, and the messages.
#include "bits.h"
#include "curve.h"
#include "curve_file.h"
#include "fake_host.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// The outcome of one parse, held together so a test can check the fault, the numbers and the line
// separately.
struct Parsed {
    marblit_file_fault fault;
    std::vector<float> values;
    int line;
};

// Runs the parser on text held in memory and copies the atoms it counted into plain floats, in
// file order: frequency, gain, frequency, gain.
Parsed Parse(const std::string &text) {
    // Numbers parted by at least one character number at most (size + 1) / 2, so this always has
    // room: "20 -3" is 5 characters, giving 4 atoms for 2 numbers. The + 2 also keeps the array
    // from being empty for an empty text.
    std::vector<t_atom> atoms(text.size() / 2 + 2);
    int count = 0, line = 0;
    // A braced list is evaluated left to right, so the last member reads line after the call has
    // set it.
    Parsed p{
        marblit_curve_text(text.c_str(), atoms.data(), int(atoms.size()), count, line), {}, line};
    for (int k = 0; k < count; ++k)
        p.values.push_back(atoms[size_t(k)].a_w.w_float);
    return p;
}

TEST(CurveFile, ReadsAGraphicEqOfItsPointsOverLines) {
    std::string text = "GraphicEQ: ";
    std::vector<float> expected;
    for (int j = 0; j < 127; ++j) {
        // Log-spaced from 20 (j = 0) to 20000 (j = 126), rounded to whole numbers. The ratio is
        // about 1.056, so even the first step, 20 to 21.13, exceeds 1 and the rounded values still
        // rise.
        const float f = float(int(20.0 * std::pow(1000.0, j / 126.0) + 0.5));
        const float g = float(int(j % 17) - 8) / 10.0f;
        text += std::to_string(int(f)) + " " + std::to_string(g) + (j < 126 ? "; " : "");
        // Breaks after points 40, 80 and 120, so the one curve runs over four lines.
        if (j % 40 == 39)
            text += "\n";
        expected.push_back(f);
        expected.push_back(g);
    }
    const Parsed p = Parse("# from a tracker\n" + text + "\n");
    ASSERT_EQ(p.fault, kFileFine);
    ASSERT_EQ(p.values.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_FLOAT_EQ(p.values[k], expected[k]) << k;
}

TEST(CurveFile, ReadsTwoColumnsWithComments) {
    const Parsed p = Parse("* Measurement data exported\n* Freq(Hz) SPL(dB) Phase(degrees)\n"
                           "; another comment\n\n# and another\n20.000\t-3.5\t12.0\n"
                           "  40, -2.25\r\n80 0\n\n160 1.5 -90\n");
    ASSERT_EQ(p.fault, kFileFine);
    // The third column is dropped: neither 12 nor -90 appears here.
    const std::vector<float> expected = {20, -3.5f, 40, -2.25f, 80, 0, 160, 1.5f};
    EXPECT_EQ(p.values, expected);
}

TEST(CurveFile, RefusesWhatIsNotACurveWithItsLine) {
    const struct {
        const char *text;
        marblit_file_fault fault;
        int line;
    } cases[] = {
        {"GraphicEQ: 20 -3; 25 x; 31 2", kFileNotCurve, 1},
        {"GraphicEQ: 20 -3;\n25 -2 7; 31 2", kFileNotCurve, 2},
        {"GraphicEQ:", kFileNoPoints, 0},
        {"20 -3\nFrequency Gain\n40 2\n", kFileNotCurve, 2},
        {"20\n", kFileNotCurve, 1},
        {"* only\n# comments\n\n", kFileNoPoints, 0},
        {"", kFileNoPoints, 0},
    };
    for (const auto &c : cases) {
        const Parsed p = Parse(c.text);
        EXPECT_EQ(p.fault, c.fault) << c.text;
        // Lines count from 1. The 0 in the cases without points is only a filler and is not
        // compared.
        if (c.fault == kFileNotCurve) {
            EXPECT_EQ(p.line, c.line) << c.text;
        }
    }
}

class CurveFileObject : public ::testing::Test {
  protected:
    void SetUp() override {
        host::Load();
        x = host::Create();
        // Taking the console also empties it, so each test sees only the lines its own messages
        // cause.
        host::TakeConsole();
    }
    void TearDown() override {
        host::Destroy(x);
        std::remove(file.c_str());
    }
    // A file of each test's own (CTest runs the tests side by side).
    const std::string file = std::string("marblit-test-") +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                             ".txt";
    t_marblit *x = nullptr;
};

// What "write" writes, "read" takes back to the same levels.
TEST_F(CurveFileObject, WrittenLevelsReadBackExactly) {
    std::mt19937 random(61);
    // Hundredths of a dB, from -24.00 to 24.00: a draw of 1234 gives 12.34. Setting 0 instead
    // alternates -100 and 40, well outside that range.
    std::uniform_int_distribution<int> hundredths(-2400, 2400);
    for (int setting = 0; setting < 1000; ++setting) {
        std::vector<float> levels;
        for (int i = 0; i < kBandCount; ++i)
            levels.push_back(setting == 0 ? (i % 2 ? 40.0f : -100.0f)
                                          : hundredths(random) / 100.0f);
        host::Send(x, "list", host::Floats(levels));
        host::Send(x, "write", {host::Symbol(file.c_str())});
        // Without this, a read that changed nothing would pass, as the list already set the
        // expected levels.
        host::Send(x, "reset", {});
        host::Send(x, "read", {host::Symbol(file.c_str())});
        ASSERT_TRUE(host::TakeConsole().empty());
        for (int i = 0; i < kBandCount; ++i)
            ASSERT_EQ(x->levels[i], levels[size_t(i)]) << "setting " << setting << ", band " << i;
    }
}

// The example the package ships reads without a line.
TEST_F(CurveFileObject, TheShippedExampleReads) {
    host::Send(x, "read", {host::Symbol(MARBLIT_EXAMPLE_CURVE)});
    EXPECT_TRUE(host::TakeConsole().empty());
    // A new object's levels are 0, so a nonzero one shows that the file was applied.
    EXPECT_NE(x->levels[0], 0.0f);
}

TEST_F(CurveFileObject, AFileThatIsNoCurveGetsItsLine) {
    host::Send(x, "read", {host::Symbol("no-such-file.txt")});
    std::FILE *out = std::fopen(file.c_str(), "w");
    // Well formed, but the third pair falls from 25 back to 20. The valid pairs before it must not
    // reach the levels either.
    std::fputs("GraphicEQ: 20 -3; 25 -2; 20 1", out);
    std::fclose(out);
    host::Send(x, "read", {host::Symbol(file.c_str())});
    host::Send(x, "read", {});
    const std::vector<host::ConsoleLine> lines = host::TakeConsole();
    // Stops here on a wrong count, since the checks below index three lines.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "marblit~: read no-such-file.txt: cannot open it");
    EXPECT_EQ(lines[1].text, "marblit~: read " + file +
                                 ": its curve takes frequencies that rise from pair to pair");
    EXPECT_EQ(lines[2].text, "marblit~: read takes one file name");
    for (int i = 0; i < kBandCount; ++i)
        EXPECT_EQ(x->levels[i], 0.0f);
}

} // namespace
