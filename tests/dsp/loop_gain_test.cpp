#include "dsp/loop_gain.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

// Spectral radii worked by hand: each is the largest magnitude of an eigenvalue of the matrix
// of the gains' magnitudes.
TEST(LoopGainTest, IsTheSpectralRadiusOfTheGainsMagnitudes) {
    struct TCase {
        const char* What;
        TLoopGains Gains;
        double Expected;
    };
    const TCase cases[] = {
        {"no feedback", {}, 0.0},
        {"two lines on their own, the larger magnitude", {{{0.5, 0, 0}, {0, -0.3, 0}, {0, 0, 0}}}, 0.5},
        {"full feedback and full cross-feed: eigenvalues 2 and 0", {{{1, 1, 0}, {1, 1, 0}, {0, 0, 0}}}, 2.0},
        {"an exchange with signs: eigenvalues 1 and -1", {{{0, -1, 0}, {1, 0, 0}, {0, 0, 0}}}, 1.0},
        {"a cycle through three lines: the cube root of 2 x 0.5 x 1",
         {{{0, 0, 2}, {0.5, 0, 0}, {0, 1, 0}}},
         1.0},
        // Columns 2 and 3 are equal, so the radius is that of [[0.75, 0.5], [1, 0.75]] on the
        // first value and the sum of the others: 0.75 + sqrt(0.5).
        {"three lines whose last two are read alike",
         {{{-0.75, 0.5, -0.5}, {0, -0.25, -0.25}, {1, -0.5, 0.5}}},
         0.75 + std::sqrt(0.5)},
    };
    for (const TCase& c : cases) {
        EXPECT_NEAR(LoopGain(c.Gains), c.Expected, 1e-12) << c.What;
    }
}

TEST(LoopGainTest, ScalesOnlyALoopAboveUnity) {
    EXPECT_EQ(LoopScale({{{0.5, 0.2, 0}, {0.2, 0.5, 0}, {0, 0, 0}}}), 1.0);
    EXPECT_EQ(LoopScale({{{1, 0, 0}, {0, 1, 0}, {0, 0, 0}}}), 1.0);
    EXPECT_NEAR(LoopScale({{{1, 1, 0}, {1, 1, 0}, {0, 0, 0}}}), 0.5, 1e-12);
}

// Four lines: radii worked by hand, among them a radius that two lines share when one feeds the
// other only one way (a triangle of gains), which power steps reach only slowly.
TEST(LoopGainTest, FindsTheRadiusOfFourLines) {
    struct TCase {
        const char* What;
        TNetworkGains<4> Gains;
        double Expected;
    };
    const TCase cases[] = {
        {"no feedback", {}, 0.0},
        {"line 1 feeds line 2 only, both at unity", {{{1, 0.5, 0, 0}, {0, 1, 0, 0}, {}, {}}}, 1.0},
        {"a triangle of four lines at 0.9",
         {{{0.9, 1, 1, 1}, {0, 0.9, 1, 1}, {0, 0, 0.9, 1}, {0, 0, 0, -0.9}}},
         0.9},
        {"every line into every other at 1: 3, whatever the signs",
         {{{0, -1, 1, 1}, {1, 0, -1, 1}, {1, 1, 0, 1}, {1, 1, 1, 0}}},
         3.0},
        {"a cycle through the four lines: the fourth root of 2 x 2 x 0.5 x 0.25",
         {{{0, 0, 0, 2}, {2, 0, 0, 0}, {0, 0.5, 0, 0}, {0, 0, 0.25, 0}}},
         std::pow(0.5, 0.25)},
    };
    for (const TCase& c : cases) {
        EXPECT_NEAR(NetworkLoopGain4(c.Gains), c.Expected, 1e-14) << c.What;
        EXPECT_GE(NetworkLoopGain4(c.Gains), c.Expected) << c.What << ": found from above";
    }
}

// A loop that a filter lifts to Gain, whose feedbacks alone give Unfiltered, is held at
// Unfiltered + (1 - Unfiltered) / Gain (Unfiltered taken at most at 1); the scale is that over
// Gain. Each value below is worked by hand from those numbers.
TEST(LoopGainTest, HoldsALoopThatAFilterLiftsPastUnity) {
    struct TCase {
        const char* What;
        double Gain;
        double Unfiltered;
        double Scale;
    };
    const TCase cases[] = {
        {"below unity: left as set", 0.9, 0.3, 1.0},
        {"at unity: left as set", 1.0, 0.5, 1.0},
        // Held at 0.5 + 0.5 / 2 = 0.75: the scale is 0.75 / 2.
        {"a filter doubling feedbacks of a half", 2.0, 0.5, 0.375},
        // Held at 0.25 + 0.75 / 4 = 0.4375: the scale is 0.4375 / 4.
        {"a peak of 4 over feedbacks of a quarter", 4.0, 0.25, 0.109375},
        // Held at 0.5 + 0.5 / 1000 = 0.5005, a hair above the feedbacks' own gain.
        {"a sharp resonance", 1000.0, 0.5, 0.0005005},
        // Feedbacks of 1.4 count as 1: held at 1 + 0 / 700 = 1.
        {"feedbacks at unity or scaled to it", 700.0, 1.4, 1.0 / 700},
        // Gain 1 + e: the scale is 0.5 / (1 + e) + 0.5 / (1 + e)^2, to the second order
        // 1 - 3 e / 2 + 2 e^2: no step where the filter first lifts the loop past unity.
        {"just past unity", 1.0 + 0x1p-20, 0.5, 1.0 - 1.5 * 0x1p-20 + 2 * 0x1p-40},
    };
    for (const TCase& c : cases) {
        EXPECT_NEAR(HeldLoopScale(c.Gain, c.Unfiltered), c.Scale, 1e-12 * c.Scale) << c.What;
    }
    EXPECT_EQ(HeldLoopScale(0.999, 0.999), 1.0) << "a loop below unity keeps its output to the bit";
}

// Each line's factor, worked by hand: a loop is held on its own gains alone, whatever the other
// lines' filters do. Filtered is Unfiltered with each line's filter on its row.
TEST(LoopGainTest, HoldsEachLoopOfFourLinesOnItsOwn) {
    struct TCase {
        const char* What;
        TNetworkGains<4> Filtered;
        TNetworkGains<4> Unfiltered;
        std::array<double, 4> Scales;
    };
    const TCase cases[] = {
        // Line 1's filter lifts its 0.5 to 50: held at (0.5 + 0.5 / 50) / 50 = 0.0102.
        {"line 1 resonant, the others on their own",
         {{{50, 0, 0, 0}, {0, 0.5, 0, 0}, {0, 0, 0.5, 0}, {0, 0, 0, 0.5}}},
         {{{0.5, 0, 0, 0}, {0, 0.5, 0, 0}, {0, 0, 0.5, 0}, {0, 0, 0, 0.5}}},
         {0.0102, 1, 1, 1}},
        // Line 2 takes line 1's output, but gives nothing back: no loop runs through both.
        {"line 1 resonant and routed into line 2",
         {{{50, 0, 0, 0}, {1, 0.5, 0, 0}, {0, 0, 0.5, 0}, {0, 0, 0, 0.5}}},
         {{{0.5, 0, 0, 0}, {1, 0.5, 0, 0}, {0, 0, 0.5, 0}, {0, 0, 0, 0.5}}},
         {0.0102, 1, 1, 1}},
        // Lines 1 and 2 feed each other at 1, a loop at unity; line 1's filter peak of 4 makes its
        // gain sqrt(4 x 1) = 2, held at 1: both lines at a half.
        {"lines 1 and 2 feeding each other",
         {{{0, 4, 0, 0}, {1, 0, 0, 0}, {0, 0, 0.5, 0}, {0, 0, 0, 0.5}}},
         {{{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0.5, 0}, {0, 0, 0, 0.5}}},
         {0.5, 0.5, 1, 1}},
        // Lines 1, 2, 3 in a ring at 0.5 each, line 1's filter at 8: the ring gains the cube root
        // of 4 x 0.5 x 0.5 = 1, not above unity. Line 4's filter lifts its 0.5 to 4: held at
        // (0.5 + 0.5 / 4) / 4 = 0.15625.
        {"a ring of three and a resonant line beside it",
         {{{0, 0, 4, 0}, {0.5, 0, 0, 0}, {0, 0.5, 0, 0}, {0, 0, 0, 4}}},
         {{{0, 0, 0.5, 0}, {0.5, 0, 0, 0}, {0, 0.5, 0, 0}, {0, 0, 0, 0.5}}},
         {1, 1, 1, 0.15625}},
    };
    for (const TCase& c : cases) {
        const std::array<double, 4> scales = HeldLoopScales(c.Filtered, c.Unfiltered);
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_NEAR(scales[k], c.Scales[k], 1e-12) << c.What << ", line " << k + 1;
        }
    }
}
