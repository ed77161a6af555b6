/*
 * Checks the distortion in two layers: first the bare curves, one sample at a time through
 * WaveShape, against a table of expected values and at extreme input, then the whole stereo
 * section. The section tests set up a section on the fixture's context and hand ProcessStereo
 * buffers that it overwrites with its output, so input needed later must be held in separate
 * copies.
 */
#include "section_fixture.h"
#include "universalfx/distortion_curves.h"
#include "universalfx/distortion_section.h"

#include "platform/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

using DistortionSectionTest = SectionTest;

// WaveShape works in place on an array, so the by-value parameter doubles as a one-sample buffer
// and the caller's value stays untouched.
double Shape(uint8_t type, double drive, double v) {
    WaveShape(1, &v, type, drive);
    return v;
}

// The values of make_distortion_golden.py, which evaluates each curve's formula on its own.
TEST(DistortionCurvesTest, EveryCurveMatchesItsFormula) {
    std::ifstream golden(std::string(SW_UFX_GOLDEN_DIR) + "/distortion_curves.txt");
    ASSERT_TRUE(golden) << "golden/distortion_curves.txt";
    // The type is read as an int because extracting into a uint8_t would take a single character,
    // turning "17" into '1'.
    int type = 0, lines = 0;
    double drive = 0, input = 0, expected = 0;
    while (golden >> type >> drive >> input >> expected) {
        ++lines;
        ASSERT_NEAR(Shape(static_cast<uint8_t>(type), drive, input), expected, 1e-9)
            << "curve " << type << " drive " << drive << " input " << input;
    }
    // The loop ends quietly at the first row it cannot parse, so the count of 1887 rows is what
    // catches an empty or cut-off table.
    EXPECT_EQ(lines, 17 * 3 * 37);
    for (double v : {-2.0, -1.0001, 1.0001, 2.0})
        EXPECT_EQ(Shape(1, 0.0, v), v > 0 ? 1.0 : -1.0) << "curve 1 at drive 0 clips at 1";
    EXPECT_EQ(Shape(0, 0.7, 0.3), Shape(17, 0.7, 0.3)) << "type 0 is the sigmoid";
}

// Values far outside the integer range still step and fold as the curves say, and no curve
// turns them into anything but a number.
TEST(DistortionCurvesTest, HugeInputsStayOnTheirCurves) {
    // 3e9 lies past 2147483647, the largest signed 32-bit integer, yet a double still holds it
    // exactly.
    const double huge = 3e9;
    const double step = 1.0 + 0.000001;
    EXPECT_NEAR(Shape(4, 1.0, huge), huge, step) << "curve 4 rounds to its nearest step";
    EXPECT_LE(std::abs(Shape(7, 1.0, huge)), 0.8) << "curve 7 folds into -0.8..0.8";
    for (int type = 1; type <= 17; ++type)
        for (double v : {huge, -huge})
            EXPECT_TRUE(std::isfinite(Shape(static_cast<uint8_t>(type), 1.0, v))) << type << " " << v;
}

// A section with wet gains of 1, no dry part and no surround: the outputs are the shaped work
// buffers.
class DistortionSection : public TZulkDistortion {
public:
    explicit DistortionSection(TDSPContext& context) {
        SetContext(&context);
        SetPan(0.5);
        SetWetGain(1);
        SetMix(1);
        SetSurround(0);
        // Drive 0 is not unity gain: it scales the input by 5^(-32/127), about 0.667, which a test
        // needing an exact level has to divide out.
        SetDriveLeft(0);
        SetDriveRight(0);
    }
};

TEST_F(DistortionSectionTest, ClipModesTakeOrKeepTheSign) {
    for (auto [mode, expected] : {std::pair<uint8_t, double>{1, 0.5}, {3, -0.5}}) {
        DistortionSection section(context);
        section.SetClipMode(mode);
        section.SetClipThreshold(10);
        section.SetClipTo(0.5);
        // Drive 0 amplifies by 5^(-32/127); curve 1 at drive 0 passes values within +-1.
        const double preAmp = std::pow(5.0, -32.0 / 127);
        // The input of about -18 reaches the clip stage as -12, past the threshold of 10. Mode 1
        // puts out 0.5 whatever the sign, mode 3 gives it the sample's sign, and curve 1 then
        // leaves either unchanged.
        std::vector<double> left(44, -12.0 / preAmp), right(44, 0.0);
        section.ProcessStereo(left.data(), right.data());
        EXPECT_NEAR(left[7], expected, 1e-9) << int(mode);
    }
}

TEST_F(DistortionSectionTest, HalfSurroundMakesBothWetOutputsEqual) {
    DistortionSection section(context);
    section.SetSurround(0.5);
    section.SetTypeRight(5);
    std::vector<double> left(44), right(44);
    // The channels get different signals, so equal outputs cannot come from equal inputs.
    for (size_t i = 0; i < left.size(); ++i) {
        left[i] = std::sin(0.3 * i);
        right[i] = 0.2 * std::cos(0.1 * i);
    }
    section.ProcessStereo(left.data(), right.data());
    for (size_t i = 0; i < left.size(); ++i)
        EXPECT_DOUBLE_EQ(left[i], right[i]) << i;
}

// Tracking type 2 on quiet input multiplies the drives by up to a thousand; every curve must
// still give finite output (curve 5 gave NaN and curve 7 overflowed before).
TEST_F(DistortionSectionTest, TrackedDrivesKeepEveryCurveFinite) {
    for (double level : {1e-4, 0.0023}) {
        for (int type = 1; type <= 17; ++type) {
            // A new section and a reseeded generator for each curve keep state from carrying over,
            // so every curve at a level meets the same noise.
            DistortionSection section(context);
            section.SetVolTrackType(2);
            section.SetVolTrackAmount(1);
            section.SetDriveLeft(0.5);
            section.SetDriveRight(1);
            section.SetTypeLeft(static_cast<uint8_t>(type));
            section.SetTypeRight(static_cast<uint8_t>(type));
            RandomGenerator noise(9);
            std::vector<double> left(44), right(44);
            for (int block = 0; block < 50; ++block) {
                for (size_t i = 0; i < left.size(); ++i) {
                    left[i] = (noise.NextDouble() * 2 - 1) * level;
                    right[i] = (noise.NextDouble() * 2 - 1) * level;
                }
                section.ProcessStereo(left.data(), right.data());
                for (size_t i = 0; i < left.size(); ++i)
                    ASSERT_TRUE(std::isfinite(left[i]) && std::isfinite(right[i]))
                        << "level " << level << " curve " << type << " block " << block;
            }
        }
    }
}

TEST_F(DistortionSectionTest, TrackingTypeThreeWithoutAmountChangesNothing) {
    DistortionSection plain(context), tracked(context);
    tracked.SetVolTrackType(3);
    tracked.SetVolTrackAmount(0);
    // Each section gets its own pair of buffers with the same sine, and the results are compared
    // exactly, without a tolerance.
    std::vector<double> a(44), b(44), c(44), d(44);
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = b[i] = c[i] = d[i] = 0.4 * std::sin(0.2 * i);
    plain.ProcessStereo(a.data(), b.data());
    tracked.ProcessStereo(c.data(), d.data());
    EXPECT_EQ(a, c);
    EXPECT_EQ(b, d);
}

} // namespace
