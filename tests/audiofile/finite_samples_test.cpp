/*
 * Checks that SilenceNonFinite zeroes the NaN and infinite values in a buffer and returns how many
 * it replaced, and that FiniteOrSilence agrees with it value by value. One bad value at a time
 * goes through each position of buffers of several lengths, and the rest must stay as they were.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "audiofile/finite_samples.h"

namespace {

// Every place in a run of four and in the tail after the runs, with the values at the edge of
// finite: only NaN and the infinities become 0, and they are counted.
TEST(FiniteSamples, OnlyValuesThatAreNotFiniteBecomeSilenceAndAreCounted) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kMax = std::numeric_limits<float>::max();
    constexpr float kTiny = std::numeric_limits<float>::denorm_min();
    const std::vector<float> odd = {kNaN, -kNaN, kInf, -kInf};
    const std::vector<float> kept = {kMax, -kMax, kTiny, -0.0f, 0.5f};
    // These lengths give a tail alone, one run of four, a run with a tail of three, and three runs
    // with a tail of one.
    for (size_t length : {size_t{1}, size_t{4}, size_t{7}, size_t{13}}) {
        for (size_t at = 0; at < length; ++at) {
            for (const float bad : odd) {
                std::vector<float> values(length);
                for (size_t i = 0; i < length; ++i) {
                    values[i] = kept[i % kept.size()];
                }
                const std::vector<float> before = values;
                values[at] = bad;
                ASSERT_EQ(1, SilenceNonFinite(values.data(), static_cast<int64_t>(length)))
                    << "length " << length << ", at " << at;
                for (size_t i = 0; i < length; ++i) {
                    const float expected = i == at ? 0.0f : before[i];
                    // -0.0f equals 0.0f, so only the sign bit shows that a kept -0.0f survives and
                    // that a replaced -infinity becomes +0.
                    ASSERT_EQ(std::signbit(expected), std::signbit(values[i])) << i;
                    ASSERT_EQ(expected, values[i]) << "length " << length << ", at " << at << ", " << i;
                    ASSERT_EQ(expected, FiniteOrSilence(i == at ? bad : before[i]));
                }
            }
        }
    }
    std::vector<float> all(9, kNaN);
    EXPECT_EQ(9, SilenceNonFinite(all.data(), 9));
    EXPECT_EQ(std::vector<float>(9, 0.0f), all);
}

} // namespace
