#include "dsp/loop_gain.h"

#include <gtest/gtest.h>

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

TEST(LoopGainTest, HoldsALoopThatAFilterLiftsPastUnity) {
    struct TCase {
        const char* What;
        double Gain;
        double Unfiltered;
        double Held; // the loop's gain once scaled
    };
    const TCase cases[] = {
        {"below unity: left as set", 0.9, 0.3, 0.9},
        {"at unity: left as set", 1.0, 0.5, 1.0},
        {"just past unity: held a hair below it, without a step", 1.0 + 1e-9, 0.5, 0.5 + 0.5 / (1.0 + 1e-9)},
        {"a sharp resonance: near the feedbacks' own gain", 1000, 0.5, 0.5 + 0.5 / 1000},
        {"feedbacks at unity or scaled to it: held at unity", 700, 1.4, 1.0},
    };
    for (const TCase& c : cases) {
        EXPECT_NEAR(c.Gain * HeldLoopScale(c.Gain, c.Unfiltered), c.Held, 1e-12) << c.What;
    }
    EXPECT_EQ(HeldLoopScale(0.999, 0.999), 1.0) << "a loop below unity keeps its output to the bit";
}
