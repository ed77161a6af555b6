/*
 * Runs three blocks through an equaliser section whose bands are all at gain 0 and checks that
 * each output sample is its input times a constant, so flat bands neither colour nor delay the
 * signal.
 */
#include "section_fixture.h"
#include "universalfx/eq_section.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using EqSectionTest = SectionTest;

TEST_F(EqSectionTest, FlatEqualisersPassTheInputTimesTheGains) {
    TZulkEq eq;
    eq.SetContext(&context);
    for (TDSP3BandEQ* band : {&eq.EqLeft, &eq.EqRight}) {
        band->SetLowGain(0);
        band->SetMidGain(0);
        band->SetHighGain(0);
    }
    // Off-centre, so that the sides can have different gains.
    eq.SetPan(0.3);
    // Scales the wet path only: the expected gain is 2 * wet + dry.
    eq.SetInputAmount(2);
    std::vector<double> left(44 * 3), right(left.size());
    for (size_t i = 0; i < left.size(); ++i) {
        left[i] = std::sin(0.4 * i);
        right[i] = std::cos(1.3 * i);
    }
    const auto inLeft = left, inRight = right;
    RunBlocks(eq, left, right);
    for (size_t i = 0; i < left.size(); ++i) {
        ASSERT_NEAR(left[i], inLeft[i] * (2 * eq.OutWetLeft + eq.OutDryLeft), 1e-12) << i;
        ASSERT_NEAR(right[i], inRight[i] * (2 * eq.OutWetRight + eq.OutDryRight), 1e-12) << i;
    }
}

} // namespace
