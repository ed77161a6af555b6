#include "platform/rounding.h"
#include "section_fixture.h"
#include "universalfx/chorus_section.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A chorus whose LFOs stand still, so each tap delays by its size alone; no feedback, no
// cross-feed, and wet gains of 1 with no dry part.
class ChorusSectionTest : public SectionTest {
protected:
    void SetUp() override {
        SectionTest::SetUp();
        chorus.SetContext(&context);
        for (int k = 0; k < 4; ++k)
            chorus.Lfo(k).SetAmplitude(0.0);
        chorus.SetLengthLeft(100);
        chorus.SetLengthRight(100);
        chorus.SetSizeLeft(2);
        chorus.SetSizeRight(3);
        chorus.SetFeedbackLeft(0);
        chorus.SetFeedbackRight(0);
        chorus.SetLeftToRight(0);
        chorus.SetRightToLeft(0);
        chorus.SetMix(1);
        chorus.SetPan(0.5);
        chorus.SetWetGain(1);
    }

    TZulkChorus chorus;
};

TEST_F(ChorusSectionTest, StillLfosDelayEachChannelByItsSize) {
    std::vector<double> left(44 * 20), right(44 * 20);
    for (size_t i = 0; i < left.size(); ++i) {
        left[i] = std::sin(0.05 * i);
        right[i] = std::cos(0.02 * i);
    }
    const auto inLeft = left, inRight = right;
    RunBlocks(chorus, left, right);
    for (size_t i = 0; i < left.size(); ++i) {
        ASSERT_NEAR(left[i], i < 88 ? 0.0 : inLeft[i - 88], 1e-12) << i;
        ASSERT_NEAR(right[i], i < 132 ? 0.0 : inRight[i - 132], 1e-12) << i;
    }
}

TEST_F(ChorusSectionTest, FeedbackAndCrossFeedReturnTheTapOutput) {
    chorus.SetFeedbackLeft(0.5);
    chorus.SetLeftToRight(0.25);
    std::vector<double> left(44 * 10, 0.0), right(44 * 10, 0.0);
    left[0] = 1.0;
    RunBlocks(chorus, left, right);
    EXPECT_NEAR(left[88], 1.0, 1e-12);
    EXPECT_NEAR(left[176], 0.5, 1e-12) << "the tap's output goes back into its own line";
    EXPECT_NEAR(right[132], 0.25, 1e-12) << "the left line's new sample goes across into the right line";
    EXPECT_NEAR(right[88 + 132], 0.5 * 0.25, 1e-12) << "and so does the fed-back echo";
}

TEST_F(ChorusSectionTest, LengthsAndValuesStayInTheirRanges) {
    chorus.SetLengthLeft(2000);
    EXPECT_EQ(chorus.LineLenLeft, 1050 * 44 - 1);
    chorus.SetLengthRight(1);
    chorus.SetSizeRight(5);
    EXPECT_EQ(chorus.LineLenRight, 44);
    EXPECT_EQ(chorus.SizeRightSamples, 43.0f) << "a size beyond the line is cut to the line less one sample";
    chorus.SetFeedbackLeft(2);
    EXPECT_EQ(chorus.FeedbackLeft, 1.0);
    chorus.SetRightToLeft(-3);
    EXPECT_EQ(chorus.CrossRightToLeft, -1.0);
}

// Full feedback with full cross-feed doubles what the lines hold on every trip round the loop:
// the output grew to infinity and then NaN within half a minute before.
TEST_F(ChorusSectionTest, ALoopPastUnityLevelsOffAtTheLineLimit) {
    chorus.SetFeedbackLeft(1);
    chorus.SetFeedbackRight(1);
    chorus.SetLeftToRight(1);
    chorus.SetRightToLeft(1);
    const double loudest = LoudestOverNoise(chorus, 7);
    EXPECT_LE(loudest, TZulkChorus::kLineLimit + 1e-9);
    EXPECT_GT(loudest, 40.0) << "the loop did run up to the limit";
}

TEST_F(ChorusSectionTest, TicksFollowTheTempo) {
    chorus.SetTempo(60);
    chorus.SetTempoSync(true);
    chorus.SetLengthLeft(12);
    EXPECT_EQ(chorus.LineLenLeft, RoundToInt3(12 * 44 * static_cast<double>(chorus.MsPerTick)));
    EXPECT_NEAR(chorus.LineLenLeft, 12 * 44 * 1000.0 / 120, 1.0);
}

} // namespace
