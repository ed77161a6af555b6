/*
 * Checks the test tone against a sine computed here in long double, and the dither noise against
 * its scale limits. Tone samples are compared exactly, so the generator must round to the same
 * float or integer as the reference.
 */
#include "engine/dither_noise.h"
#include "engine/test_tone.h"
#include "platform/random.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

long double Sine(int64_t n) {
    return std::sin(static_cast<long double>(n) * 6264.3359375f / 44100.0L);
}

TEST(TestTone, TheFirstValuesFollowTheFormula) {
    TTestToneGenerator tone;
    EXPECT_EQ(tone.NextSample(), 0.0f);
    EXPECT_EQ(tone.NextSample(), static_cast<float>(0.66L * Sine(1)));
    // The angle step is 6264.3359375 / 44100 = 0.14205, its sine is 0.14157, and 0.66 of that is
    // 0.0934; this pins the reference formula itself.
    EXPECT_NEAR(static_cast<float>(0.66L * Sine(1)), 0.0934f, 0.0001f);
    for (int64_t n = 2; n < 100; ++n)
        EXPECT_EQ(tone.NextSample(), static_cast<float>(0.66L * Sine(n))) << n;
    TTestToneGenerator tone16;
    EXPECT_EQ(tone16.NextSample16(), 0);
    for (int64_t n = 1; n < 100; ++n)
        EXPECT_EQ(tone16.NextSample16(), std::lrint(32767.0L * Sine(n))) << n;
}

TEST(TestTone, BothOperationsAdvanceOneCounter) {
    TTestToneGenerator tone;
    for (int64_t n = 0; n < 20; n += 2) {
        EXPECT_EQ(tone.NextSample(), static_cast<float>(0.66L * Sine(n))) << n;
        EXPECT_EQ(tone.NextSample16(), std::lrint(32767.0L * Sine(n + 1))) << n + 1;
    }
}

TEST(DitherNoise, StaysWithinItsScaleAndIgnoresTheSharedGenerator) {
    TDitherNoise noise(42), same(42);
    noise.SetScale(0.5f);
    same.SetScale(0.5f);
    float low = 1.0f, high = -1.0f;
    for (int i = 0; i < 10000; ++i) {
        // Registration ids reseed the shared generator all the time; the dither must not follow it.
        RandomSeed(7);
        // A dither drawing from the shared state would give the same first value after each reseed
        // and a different second one, so the equality below and the spread checks would fail.
        const float d = noise.Next();
        EXPECT_EQ(d, same.Next());
        low = std::min(low, d);
        high = std::max(high, d);
    }
    EXPECT_GE(low, -0.5f);
    EXPECT_LT(high, 0.5f);
    EXPECT_LT(low, -0.45f);
    EXPECT_GT(high, 0.45f);
}

} // namespace
