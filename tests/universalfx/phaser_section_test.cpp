#include "section_fixture.h"
#include "universalfx/phaser_section.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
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

} // namespace
