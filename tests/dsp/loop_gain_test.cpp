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
