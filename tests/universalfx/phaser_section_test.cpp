#include "section_fixture.h"
#include "universalfx/phaser_section.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <utility>
#include <vector>

namespace {

class PhaserSectionTest : public SectionTest {
protected:
    void SetUp() override {
        SectionTest::SetUp();
        phaser.SetContext(&context);
    }

    TZulkPhaser phaser;
};

TEST_F(PhaserSectionTest, StageCountsAreEvenFromTwoToSixtyFour) {
    for (auto [asked, kept] : {std::pair<int, int>{7, 6}, {1, 2}, {100, 64}, {0, 2}, {12, 12}}) {
        phaser.SetStagesLeft(static_cast<uint8_t>(asked));
        EXPECT_EQ(phaser.StagesLeft, kept) << asked;
    }
    phaser.SetShift(300);
    EXPECT_EQ(phaser.Shift, 254.5);
}

// The dry part alone (mix 0) shows the shift lines: each channel is delayed by its line.
TEST_F(PhaserSectionTest, ShiftDelaysOneChannel) {
    struct Case {
        float shift;
        size_t left, right;
    };
    for (const Case& c : {Case{10, 1, 440}, Case{-5, 220, 1}, Case{0.04f, 1, 1}}) {
        SCOPED_TRACE(c.shift);
        TZulkPhaser dryPhaser;
        dryPhaser.SetContext(&context);
        dryPhaser.SetMix(0);
        dryPhaser.SetShift(c.shift);
        std::vector<double> left(44 * 12, 0.0), right(left.size(), 0.0);
        left[3] = 1.0;
        right[3] = -1.0;
        RunBlocks(dryPhaser, left, right);
        EXPECT_DOUBLE_EQ(left[3 + c.left], 1.0);
        EXPECT_DOUBLE_EQ(right[3 + c.right], -1.0);
    }
}

// Depth 0 holds the coefficient at 1 - phase; without feedback each chain is then a fixed
// all-pass: a flat magnitude and the phase of ((-c + z^-1) / (1 - c z^-1))^stages, one sample
// later through the shift line.
TEST_F(PhaserSectionTest, FixedCoefficientGivesAnAllPass) {
    phaser.SetDepthLeft(0);
    phaser.SetPhaseLeft(0.5);
    phaser.SetFeedbackLeft(0);
    phaser.SetFeedbackRight(0);
    phaser.SetLeftToRight(0);
    phaser.SetRightToLeft(0);
    phaser.SetStagesLeft(6);
    phaser.SetMix(1);
    phaser.SetPan(0.5);
    phaser.SetWetGain(0.5);
    const size_t length = 44 * 100;
    std::vector<double> left(length, 0.0), right(length, 0.0);
    left[44] = 1.0; // after the first block, over which the coefficient moves from 0 to its value
    RunBlocks(phaser, left, right);
    const double c = 0.5;
    for (double w : {0.05, 0.4, 1.1, 2.0, 3.0}) {
        std::complex<double> response = 0;
        for (size_t n = 44; n < length; ++n)
            response += left[n] * std::polar(1.0, -w * static_cast<double>(n - 44));
        const std::complex<double> z1 = std::polar(1.0, -w);
        const std::complex<double> expected = std::pow((-c + z1) / (1.0 - c * z1), 6) * z1;
        EXPECT_NEAR(std::abs(response) / phaser.OutWetLeft, 1.0, 1e-9) << w;
        EXPECT_NEAR(std::abs(response / phaser.OutWetLeft - expected), 0.0, 1e-9) << w;
    }
}

// Each stage written out as its own recurrence, t := state; state := c t + x; x := t - c state,
// with the feedback and cross-feed around the chains and each block's coefficient moving in
// equal steps from the one the block before ended on. The section must give the same output
// while its LFOs sweep the coefficients and a strong feedback keeps every rounding going round
// the loop.
TEST_F(PhaserSectionTest, SweptChainsWithFeedbackFollowTheStageRecurrence) {
    phaser.SetPhaseLeft(0.6f);
    phaser.SetPhaseRight(0.8f);
    phaser.SetDepthLeft(0.9f);
    phaser.SetDepthRight(0.7f);
    phaser.SetFeedbackLeft(0.9f);
    phaser.SetFeedbackRight(-0.8f);
    phaser.SetLeftToRight(0.3f);
    phaser.SetRightToLeft(-0.2f);
    phaser.SetStagesLeft(6);
    phaser.SetStagesRight(12);
    phaser.SetMix(0.5);
    phaser.SetPan(0.4);
    for (TDSPOscillator* lfo : {&phaser.Lfo1, &phaser.Lfo2}) {
        lfo->SetWaveform(30);
        lfo->SetAmplitude(1.0);
        lfo->SetFrequency(lfo == &phaser.Lfo1 ? 20.0 : 33.0);
    }
    const size_t block = static_cast<size_t>(context.MsLength);
    const size_t length = block * 2000;
    RandomGenerator noise(58);
    std::vector<double> left(length), right(length);
    for (size_t i = 0; i < length; ++i) {
        left[i] = noise.NextDouble() * 2 - 1;
        right[i] = noise.NextDouble() * 2 - 1;
    }

    struct Chain {
        std::array<double, TZulkPhaser::kMaxStages> state{};
        int stages;
        double from = 0, to = 0, fb = 0, line = 0;
        double Run(double x, double c) {
            for (int s = 0; s < stages; ++s) {
                const double t = state[s];
                state[s] = c * t + x;
                x = t - c * state[s];
            }
            return x;
        }
    } chainL{{}, 6}, chainR{{}, 12};
    std::vector<double> outL(length), outR(length);
    double loudest = 0, furthest = 0, lowest = 1, highest = 0;
    for (size_t start = 0; start < length; start += block) {
        std::copy_n(left.begin() + start, block, outL.begin() + start);
        std::copy_n(right.begin() + start, block, outR.begin() + start);
        phaser.ProcessStereo(outL.data() + start, outR.data() + start);
        chainL.to = phaser.GainPrevLeft;
        chainR.to = phaser.GainPrevRight;
        lowest = std::min(lowest, chainL.to);
        highest = std::max(highest, chainL.to);
        for (size_t i = 0; i < block; ++i) {
            const double along = static_cast<double>(i + 1) / static_cast<double>(block);
            const size_t n = start + i;
            const double w = chainL.Run(left[n] * phaser.InputGain + chainL.fb + DenormalNoise[i],
                                        chainL.from + (chainL.to - chainL.from) * along);
            double xR = chainR.Run(right[n] * phaser.InputGain + chainR.fb + DenormalNoise[i],
                                   chainR.from + (chainR.to - chainR.from) * along);
            const double xL = w + xR * phaser.CrossRightToLeft;
            xR += w * phaser.CrossLeftToRight;
            chainL.fb = xL * phaser.LoopFeedbackLeft;
            chainR.fb = xR * phaser.LoopFeedbackRight;
            const double expectedL =
                std::exchange(chainL.line, left[n] * phaser.OutDryLeft + xL * phaser.OutWetLeft);
            const double expectedR =
                std::exchange(chainR.line, right[n] * phaser.OutDryRight + xR * phaser.OutWetRight);
            loudest = std::max({loudest, std::abs(expectedL), std::abs(expectedR)});
            furthest = std::max({furthest, std::abs(outL[n] - expectedL), std::abs(outR[n] - expectedR)});
        }
        chainL.from = chainL.to;
        chainR.from = chainR.to;
    }
    EXPECT_GT(highest - lowest, 0.1);
    EXPECT_GT(loudest, 1.0);
    EXPECT_LT(furthest, 1e-12 * loudest);
}

} // namespace
