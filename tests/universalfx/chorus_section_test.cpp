#include "platform/rounding.h"
#include "section_fixture.h"
#include "universalfx/chorus_section.h"

#include <gtest/gtest.h>

#include <array>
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

// The input read at Delay samples back, between samples, with linear interpolation; the line
// holds zeros before the input's start.
double ReadBack(const std::vector<double>& in, size_t i, double delay) {
    const double x = static_cast<double>(i) - delay;
    const double j = std::floor(x);
    const auto at = [&](double n) { return n < 0 ? 0.0 : in[static_cast<size_t>(n)]; };
    return at(j) + (at(j + 1) - at(j)) * (x - j);
}

// LFOs that stand still at their start with some amplitude hold each tap at a delay between
// samples, and lines of a few milliseconds make the reads cross the line's end every few blocks:
// each channel is the input read back at the mean of its two taps' delays. A tap less than a
// sample ahead of the write position reads the oldest values of the line, a whole line back.
TEST_F(ChorusSectionTest, StillLfosReadBetweenSamplesAcrossTheLinesEnd) {
    struct Case {
        float LengthMs;
        float SizeMs;
        double AmplitudeMs[4];
    };
    const Case cases[] = {
        {3, 1, {0, 0, 0, 0}},
        {3, 1, {0.01, 0.01, 0.3, 0.3}},
        {2.5f, 1, {0.013, 0.4, 0.2, 0.021}},
        {100, 1, {0.25, 0.05, 0.1, 0.7}},
        {3, 0, {0.99, 0.5, -0.01, 0.2}},
        {2.5f, 0, {-0.005, 0.98, 0.5, 0.97}},
        {3, 0, {0.99, 0.985, 0.995, 0.98}},
    };
    for (const Case& c : cases) {
        TZulkChorus still;
        still.SetContext(&context);
        still.SetLengthLeft(c.LengthMs);
        still.SetLengthRight(c.LengthMs);
        still.SetSizeLeft(c.SizeMs);
        still.SetSizeRight(c.SizeMs * 1.5f);
        still.SetFeedbackLeft(0);
        still.SetFeedbackRight(0);
        still.SetLeftToRight(0);
        still.SetRightToLeft(0);
        still.SetMix(1);
        still.SetPan(0.5);
        still.SetWetGain(1);
        for (int k = 0; k < 4; ++k) {
            still.Lfo(k).SetAmplitude(c.AmplitudeMs[k]);
            still.Lfo(k).SetFrequency(0);
        }
        std::vector<double> left(44 * 40), right(44 * 40);
        for (size_t i = 0; i < left.size(); ++i) {
            left[i] = std::sin(0.05 * i) + 0.3 * std::sin(0.31 * i);
            right[i] = std::cos(0.02 * i) - 0.2 * std::sin(0.7 * i);
        }
        const auto inLeft = left, inRight = right;
        RunBlocks(still, left, right);
        // A new LFO is a saw that starts at phase 0.001, where it gives 2 x 0.001 of its
        // amplitude A. Standing still there, a tap's delay is A + 0.25 x 0.002 A milliseconds
        // (44 samples each) past its channel's size (the left size, the right one 1.5 times it),
        // and a delay below 0 reads a whole line back.
        std::array<double, 4> delay{};
        for (int k = 0; k < 4; ++k) {
            const double tapMs = c.AmplitudeMs[k] * (1 + 0.25 * 0.002);
            delay[k] = tapMs * 44 + (k < 2 ? c.SizeMs : c.SizeMs * 1.5) * 44;
            if (delay[k] < 0)
                delay[k] += c.LengthMs * 44.0;
        }
        if (c.AmplitudeMs[0] != 0) {
            ASSERT_NE(delay[0], std::floor(delay[0])) << "the taps read between samples";
        }
        for (size_t i = 0; i < left.size(); ++i) {
            ASSERT_NEAR(left[i], (ReadBack(inLeft, i, delay[0]) + ReadBack(inLeft, i, delay[1])) * 0.5, 1e-9)
                << c.LengthMs << " ms, sample " << i;
            ASSERT_NEAR(right[i], (ReadBack(inRight, i, delay[2]) + ReadBack(inRight, i, delay[3])) * 0.5,
                        1e-9)
                << c.LengthMs << " ms, sample " << i;
        }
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
