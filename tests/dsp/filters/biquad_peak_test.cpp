#include "dsp/filters/biquad_peak.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct TSection {
    double b0, b1, b2, a1, a2;
};

// The bilinear transform of 1 / (s^2 + r s + 1) (low-pass) or s^2 / (s^2 + r s + 1) (high-pass)
// with the cutoff warped to c = tan(pi f / rate).
TSection Resonant(double r, double c, bool highPass) {
    const double n = 1 / (1 + r * c + c * c);
    if (highPass)
        return {n, -2 * n, n, 2 * (c * c - 1) * n, (1 - r * c + c * c) * n};
    return {c * c * n, 2 * c * c * n, c * c * n, 2 * (c * c - 1) * n, (1 - r * c + c * c) * n};
}

double Peak(const TSection& s) {
    return BiquadPeakGain(s.b0, s.b1, s.b2, s.a1, s.a2);
}

} // namespace

// The transform keeps every gain of the analog section, whose resonant peak is
// 1 / (r sqrt(1 - r^2 / 4)) below r = sqrt 2 and 1 (its pass band) above. A resonance as sharp
// as r = 0.001 a few hertz above 0 Hz is found to within 2 parts in 10000, well inside the margin
// a loop keeps below unity.
TEST(BiquadPeak, ResonantSectionsPeakAsTheirAnalogPrototype) {
    struct TCase {
        double R;
        double Expected;
    };
    const TCase cases[] = {{1.299, 1 / (1.299 * std::sqrt(1 - 1.299 * 1.299 / 4))},
                           {0.7, 1 / (0.7 * std::sqrt(1 - 0.49 / 4))},
                           {0.001, 1 / (0.001 * std::sqrt(1 - 1e-6 / 4))},
                           {2.0, 1.0}};
    for (const TCase& c : cases) {
        for (const double warped : {0.0004, 0.01, 0.3, 2.5}) {
            for (const bool highPass : {false, true}) {
                EXPECT_NEAR(Peak(Resonant(c.R, warped, highPass)), c.Expected, c.Expected * 2e-4)
                    << "r " << c.R << " c " << warped << (highPass ? " high-pass" : " low-pass");
            }
        }
    }
}

TEST(BiquadPeak, APoleOnOrOutsideTheUnitCircleHasNoFinitePeak) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    EXPECT_EQ(Peak(Resonant(0.0, 0.3, false)), kInfinity);
    EXPECT_EQ(Peak({1, 0, 0, -1.0, 0}), kInfinity); // an integrator
    EXPECT_EQ(Peak({1, 0, 0, 0, 1.2}), kInfinity);
    EXPECT_DOUBLE_EQ(Peak({0.5, 0, 0, 0, 0}), 0.5);
    EXPECT_DOUBLE_EQ(Peak({1, 0, 0, -0.5, 0}), 2.0); // 1 / (1 - 0.5) at 0 Hz
}
