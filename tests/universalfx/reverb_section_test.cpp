/*
 * Checks the reverb's line lengths, decay time, silence, parameter limits and idle behaviour.
 * Lengths and limits are read straight from the section's fields after a setter, while decay and
 * silence are measured on signals sent through it in blocks. The fixture sets the mix fully wet,
 * so whatever comes out is the reverb's own part unless a test changes the mix.
 */
#include "section_fixture.h"
#include "universalfx/reverb_section.h"

#include "platform/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class ReverbSectionTest : public SectionTest {
protected:
    // The base SetUp must come first, as it fills the context the reverb is given here.
    void SetUp() override {
        SectionTest::SetUp();
        reverb.SetContext(&context);
        reverb.SetPan(0.5);
        reverb.SetWetGain(0.5);
        reverb.SetMix(1.0);
    }

    TDSPReverbX reverb;
};

TEST_F(ReverbSectionTest, TuningTwoAtNormalSizeGivesTheClassicLengths) {
    reverb.SetMode(2);
    reverb.SetSize(64);
    const std::vector<int32_t> combs(reverb.CombLength.begin(), reverb.CombLength.end());
    const std::vector<int32_t> allPasses(reverb.AllPassLength.begin(), reverb.AllPassLength.end());
    // The second eight are the first eight plus 23 samples (1188 and 1211, 1277 and 1300), except
    // that both start with 1116. The all-passes follow the same pattern in fours.
    EXPECT_EQ(combs, (std::vector<int32_t>{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617, 1116, 1211, 1300,
                                           1379, 1445, 1514, 1580, 1640}));
    EXPECT_EQ(allPasses, (std::vector<int32_t>{225, 341, 441, 556, 225, 364, 464, 579}));
}

TEST_F(ReverbSectionTest, ModeZeroDrawsItsLengthsFromTheSeededGenerator) {
    RandomSeed(1234);
    reverb.SetSize(64);
    const auto first = reverb.CombLength;
    // SetSize drew the first set, so the seed is put back right before SetMode draws the second;
    // any draw in between would change the lengths.
    RandomSeed(1234);
    reverb.SetMode(0);
    EXPECT_EQ(reverb.CombLength, first) << "the same seed gives the same room";
    for (int i = 0; i < TDSPReverbX::kCombs; ++i) {
        EXPECT_GE(reverb.CombLength[i], 800) << i;
        EXPECT_LT(reverb.CombLength[i], 2200 + 23) << i;
    }
}

// One comb, undamped, no all-pass and no pre-delay feedback: an impulse comes back once per comb
// period, and the echoes reach 0.001 of the first after the time law's seconds.
TEST_F(ReverbSectionTest, CombEchoesFallBySixtyDecibelsInTheSetTime) {
    for (double time : {0.0, 20.0, 40.0}) {
        SCOPED_TRACE(time);
        reverb.SetMode(2);
        reverb.SetSize(64);
        reverb.SetDamping(127);
        reverb.SetFeedback(0);
        reverb.SetPreDelay(0);
        reverb.SetCombCount(1);
        reverb.SetAllPassCount(0);
        reverb.SetTime(time);
        // Time 0 gives 60^0 - 0.97 = 0.03 s, 20 about 0.94 s and 40 about 2.66 s.
        const double seconds = std::pow(60.0, time / 127) - 0.97;
        const int32_t period = reverb.CombLength[0];
        // Rounded to whole blocks of 44, since RunBlocks leaves out a partial one, with about two
        // comb periods to spare after the decay.
        const size_t frames = (static_cast<size_t>(seconds * 44100) / 44 + 2 * period / 44 + 2) * 44;
        std::vector<double> left(frames, 0.0), right(frames, 0.0);
        left[0] = 1.0;
        RunBlocks(reverb, left, right);
        // The impulse reaches the comb through the two-sample pre-delay.
        const size_t firstEcho = 2 + static_cast<size_t>(period);
        const double first = std::abs(left[firstEcho]);
        ASSERT_GT(first, 0.0);
        size_t k = 1;
        while (firstEcho + k * period < frames && std::abs(left[firstEcho + k * period]) > 0.001 * first)
            ++k;
        // The loop also ends when the signal runs out; this makes sure it ended on a quiet echo.
        ASSERT_LT(firstEcho + k * period, frames);
        // Echoes come only once per period, so the time is known to one period. At time 0, 1323
        // samples are 1.19 periods of 1116, so k is 2: 0.0506 s against 0.03 s, within 0.0253 s.
        EXPECT_NEAR(k * period / 44100.0, seconds, period / 44100.0);
    }
}

struct SilentCase {
    const char* what;
    uint8_t combs;
    double damping;
};

// No comb, or combs held by full damping (a damping of 0 silences the reverb).
TEST_F(ReverbSectionTest, WetPartIsExactlySilent) {
    for (const SilentCase& c : {SilentCase{"no comb", 0, 80.0}, SilentCase{"damping 0", 8, 0.0}}) {
        SCOPED_TRACE(c.what);
        reverb.SetMode(2);
        reverb.SetSize(64);
        reverb.SetTime(100);
        reverb.SetDamping(c.damping);
        // One reverb serves both cases, so comb count and damping are both set each time.
        reverb.SetCombCount(c.combs);
        std::vector<double> left(4400), right(4400);
        for (size_t i = 0; i < left.size(); ++i) {
            left[i] = std::sin(0.01 * i);
            right[i] = std::cos(0.03 * i);
        }
        RunBlocks(reverb, left, right);
        for (size_t i = 0; i < left.size(); ++i) {
            // Compared exactly, so even a tiny noise added against denormals must not reach the
            // output.
            ASSERT_EQ(left[i], 0.0) << i;
            ASSERT_EQ(right[i], 0.0) << i;
        }
    }
}

TEST_F(ReverbSectionTest, SettersKeepTheirRanges) {
    reverb.SetPreDelay(0);
    EXPECT_EQ(reverb.PreDelayLength, 2) << "-1 ms is raised to two samples";
    reverb.SetPreDelay(127);
    // Integer division cuts 110205.9 samples down to 110205.
    EXPECT_EQ(reverb.PreDelayLength, 44100 * 2499 / 1000);
    reverb.SetFeedback(1);
    // Held below 1 so that what goes round the pre-delay loop dies away.
    EXPECT_EQ(reverb.PreDelayFeedback, 0.985);
    reverb.SetCombCount(9);
    EXPECT_EQ(reverb.CombCount, 8);
    reverb.SetAllPassCount(5);
    EXPECT_EQ(reverb.AllPassCount, 4);
    reverb.SetMode(7);
    EXPECT_EQ(reverb.Mode, 6);
}

TEST_F(ReverbSectionTest, IdleOwnerGetsTheDryPartOnly) {
    const int32_t idleBlocks = 381;
    // The reverb keeps a pointer to this local, so it must not process anything after the test
    // body ends.
    reverb.IdleCounter = &idleBlocks;
    reverb.SetMode(2);
    reverb.SetSize(64);
    reverb.SetMix(0.25);
    std::vector<double> left(44, 0.5), right(44, -0.25);
    reverb.ProcessStereo(left.data(), right.data());
    // A mix of 0.25 leaves 0.75 of the input, here 0.375, with nothing wet added.
    EXPECT_DOUBLE_EQ(left[0], 0.5 * 0.75);
    EXPECT_DOUBLE_EQ(right[43], -0.25 * 0.75);
}

} // namespace
