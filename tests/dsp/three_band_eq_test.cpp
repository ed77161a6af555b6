/*
 * Drives the equaliser through its setters and looks at both the coefficients they compute and the
 * buffer that ProcessBuffer rewrites in place. The fixture first builds the signal constants, then
 * fills a context for 44100 Hz and hands the equaliser its address. The context is declared before
 * the equaliser and so outlives it.
 */
#include "dsp/signal_constants.h"
#include "dsp/three_band_eq.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class ThreeBandEqTest : public testing::Test {
protected:
    void SetUp() override {
        CreateSignalConstants();
        SetupDSPContext(context, 44100, 44);
        eq.SetContext(&context);
    }
    void TearDown() override { FreeSignalConstants(); }

    TDSPContext context{};
    TDSP3BandEQ eq;
};

TEST_F(ThreeBandEqTest, FlatGainsPassTheInputUnchanged) {
    EXPECT_EQ(eq.b0, 0.0) << "nothing is computed before the first setter";
    eq.SetLowGain(0);
    eq.SetMidGain(0);
    eq.SetHighGain(0);
    EXPECT_DOUBLE_EQ(eq.b0, 1.0);
    // Equal numerator and denominator coefficients, with b0 at 1, cancel in the transfer function,
    // so the output equals the input apart from rounding.
    EXPECT_DOUBLE_EQ(eq.b1, eq.a1);
    EXPECT_DOUBLE_EQ(eq.b2, eq.a2);
    std::vector<double> buffer = {1.0, -0.5, 0.25, 0.0, 0.75};
    buffer.resize(context.MsLength, 0.125);
    const auto input = buffer;
    eq.ProcessBuffer(buffer.data());
    for (size_t i = 0; i < buffer.size(); ++i)
        EXPECT_NEAR(buffer[i], input[i], 1e-12) << i;
}

TEST_F(ThreeBandEqTest, SettersLimitTheirValues) {
    eq.SetLowGain(20);
    EXPECT_EQ(eq.LowGain, 15.0);
    eq.SetHighGain(-20);
    EXPECT_EQ(eq.HighGain, -15.0);
    eq.SetFrequency(0);
    EXPECT_EQ(eq.Frequency, 1.0);
    eq.SetQ(1);
    EXPECT_EQ(eq.Q, 0.99);
    eq.SetFrequency(40000);
    EXPECT_EQ(eq.Frequency, 32767.0);
    for (double c : {eq.a1, eq.a2, eq.b0, eq.b1, eq.b2})
        EXPECT_TRUE(std::isfinite(c)) << "a frequency above the top of the rate is limited there";
}

TEST_F(ThreeBandEqTest, DisabledEqualiserLeavesTheBufferAlone) {
    // With flat gains the buffer would pass unchanged anyway; 12 makes the check depend on
    // Enabled.
    eq.SetMidGain(12);
    eq.Enabled = false;
    std::vector<double> buffer(context.MsLength, 0.5);
    eq.ProcessBuffer(buffer.data());
    EXPECT_EQ(buffer, std::vector<double>(context.MsLength, 0.5));
}

} // namespace
