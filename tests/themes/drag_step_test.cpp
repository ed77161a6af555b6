#include <gtest/gtest.h>

#include "themes/theme_drag_step.h"

namespace {

TEST(DragStep, TheIncrementsFractionIsZeroOnlyForEvenWholeNumbers) {
    for (const auto& [increment, frac] :
         {std::pair{0.1, 0.1}, {0.5, 0.5}, {1.0, 1.0}, {1.5, 0.5}, {2.0, 0.0}, {3.0, 1.0}, {4.0, 0.0}})
        EXPECT_NEAR(DragIncrementFrac(increment), frac, 1e-6) << increment;
}

TEST(DragStep, EachMoveStepsFromTheNearestStepAndFurtherForAFastMove) {
    struct Case {
        double value, range, increment;
        int dy;
        double expected;
    };
    const Case cases[] = {
        {0.5, 1, 0.1, 1, 0.6},  {0.5, 1, 0.1, 20, 0.7}, {0.5, 1, 0.1, -1, 0.4},  {0.5, 1, 0.1, -20, 0.3},
        {0.53, 1, 0.1, 1, 0.6}, {0.5, 1, 0.1, 0, 0.5},  {0.0, 2, 1, 1, 1.0},     {1.0, 2, 1, 1, 2.0},
        {2.0, 2, 1, -1, 1.0},   {0.0, 4, 2, 1, 2.0},    {0.0, 100, 2, 51, 22.0}, {0.0, 100, 1, 51, 21.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(DragStepValue(c.value, c.range, c.increment, c.dy), c.expected, 1e-9)
            << c.value << " " << c.range << " " << c.increment << " " << c.dy;
}

TEST(DragStep, FineMovesStepFourTimesAndHoldTheFifth) {
    int count = 0;
    double value = 0.2;
    std::vector<double> seen;
    for (int move = 0; move < 6; ++move) {
        value = FineStepValue(value, 0.1, 1, count);
        seen.push_back(value);
    }
    const std::vector<double> expected{0.3, 0.4, 0.5, 0.6, 0.6, 0.7};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(seen[i], expected[i], 1e-9) << i;
    EXPECT_EQ(count, 1);
    EXPECT_NEAR(FineStepValue(0.5, 0.1, -3, count), 0.4, 1e-9);
    EXPECT_NEAR(FineStepValue(0.5, 0.1, 0, count), 0.5, 1e-9);
}

} // namespace
