/*
 * Checks a cross-filter section's slot layout, its fade window and its audio output. The layout
 * test reads the section's fields directly, while the audio tests set it up first, then pass
 * buffers through RunBlocks, which overwrites them with the result. Output is expected at least
 * one sample after its input.
 */
#include "section_fixture.h"
#include "universalfx/xfilter_section.h"
#include "universalfx/xfilter_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class XFilterSectionTest : public SectionTest {
protected:
    void SetUp() override {
        SectionTest::SetUp();
        xfilter.SetContext(&context);
    }

    TZulkXFilter xfilter;
};

TEST_F(XFilterSectionTest, FourEqualSlotsShareTheLoop) {
    EXPECT_EQ(xfilter.LoopLenLeft, 15840);
    EXPECT_EQ(xfilter.LoopLenRight, 15840);
    // Each phase is 0.5 minus the slot's centre, wrapped into 0..1: slot 2 is centred at 0.625,
    // giving -0.125, so 0.875.
    const float phases[] = {0.375f, 0.125f, 0.875f, 0.625f};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(xfilter.LeftSlots[k].Width, 0.25f) << k;
        EXPECT_FLOAT_EQ(xfilter.LeftSlots[k].Phase, phases[k]) << k;
    }
    xfilter.SetFilterLength(false, 3, 270);
    // Three slots of 90 plus one of 270 make 540, at 44 samples each; slot 3 then fills half the
    // loop.
    EXPECT_EQ(xfilter.LoopLenLeft, 44 * 540);
    EXPECT_FLOAT_EQ(xfilter.LeftSlots[3].Width, 0.5f);
    EXPECT_EQ(xfilter.LoopLenRight, 15840) << "each channel has its own loop";
    // A count above the four slots is clamped.
    xfilter.SetFilterCount(9);
    EXPECT_EQ(xfilter.FilterCount, 4);
}

TEST(XFilterWindowTest, RisesFromZeroToOne) {
    // 31/32 is exact in binary, so no tolerance is needed.
    EXPECT_EQ(XFilterWindow(0.5), 0.96875);
    EXPECT_EQ(XFilterWindow(0.0), 0.0);
    EXPECT_EQ(XFilterWindow(1.0), 1.0);
    EXPECT_EQ(XFilterWindow(-0.1), 0.0);
    EXPECT_EQ(XFilterWindow(1.3), 1.0);
}

TEST_F(XFilterSectionTest, PlainSumAddsEveryFilterAtFullWeight) {
    xfilter.SetLoopMode(0);
    xfilter.SetFilterCount(3);
    xfilter.SetMix(1);
    xfilter.SetPan(0.5);
    xfilter.SetWetGain(0.5);
    TDSPMultiFilter single;
    single.SetContext(&context);
    std::vector<double> left(44 * 4), right(left.size());
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = right[i] = std::sin(0.2 * i) + 0.3 * std::sin(2.1 * i);
    std::vector<double> expected(left.size());
    // The reference must be computed before RunBlocks replaces the input.
    for (size_t i = 0; i < left.size(); ++i) {
        single.Input = left[i];
        single.ProcessSample();
        expected[i] = 3 * single.Output * xfilter.OutWetLeft;
    }
    RunBlocks(xfilter, left, right);
    for (size_t i = 1; i < left.size(); ++i)
        ASSERT_NEAR(left[i], expected[i - 1], 1e-9) << i;
}

TEST_F(XFilterSectionTest, ShiftAndNoFilterLeaveTheDryPartDelayed) {
    xfilter.SetFilterCount(0);
    xfilter.SetMix(0.5);
    xfilter.SetShift(-5);
    std::vector<double> left(44 * 8, 0.0), right(left.size(), 0.0);
    left[0] = 1.0;
    right[0] = 1.0;
    RunBlocks(xfilter, left, right);
    // A shift of -5 delays only the left channel, by 5 * 44 = 220 samples.
    EXPECT_NEAR(left[220], 0.5, 1e-12);
    EXPECT_NEAR(right[1], 0.5, 1e-12);
    EXPECT_NEAR(left[1], 0.0, 1e-12);
}

} // namespace
