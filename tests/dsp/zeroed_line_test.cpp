#include "dsp/zeroed_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

namespace {

bool AllZero(const TZeroedLine& Line) {
    return std::all_of(Line.begin(), Line.end(), [](double v) { return v == 0.0; });
}

} // namespace

// A new line reads zeros wherever its memory was before, also where a line just freed had left
// values, and a cleared line reads zeros again, at sizes that do and do not cover whole pages.
TEST(ZeroedLineTest, NewAndClearedLinesReadZerosOverMemoryThatHeldValues) {
    for (const std::size_t count :
         {std::size_t{1}, std::size_t{511}, std::size_t{8192}, std::size_t{100003}}) {
        for (int round = 0; round < 3; ++round) {
            TZeroedLine line(count);
            ASSERT_EQ(line.size(), count);
            EXPECT_TRUE(AllZero(line)) << count << " values, round " << round;
            std::fill(line.begin(), line.end(), 1.5);
            line.Clear();
            EXPECT_TRUE(AllZero(line)) << count << " values cleared, round " << round;
            std::fill(line.begin(), line.end(), -2.5);
        }
    }
    TZeroedLine empty;
    empty.Clear();
    EXPECT_EQ(empty.size(), 0u);
}
