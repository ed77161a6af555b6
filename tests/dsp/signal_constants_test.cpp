/*
 * Builds the global signal buffers in two ways, from the embedded noise through
 * CreateSignalConstants and from bytes the test passes to CreateSignalConstantsFrom, then reads
 * them sample by sample. The buffers are reached through global pointers, so what one test builds
 * would be seen by the next. The fixture therefore frees them after each test, and the first test
 * relies on finding a null pointer.
 */
#include "dsp/signal_constants.h"

#include "platform/embedded_resources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

class SignalConstantsTest : public testing::Test {
protected:
    // Some tests have already freed the buffers when this runs, so FreeSignalConstants must accept
    // a second call in a row.
    void TearDown() override { FreeSignalConstants(); }
};

TEST_F(SignalConstantsTest, ConstantLevels) {
    EXPECT_EQ(ZeroSignal, nullptr);
    CreateSignalConstants();
    struct {
        const double* buffer;
        double value;
    } table[] = {{ZeroSignal, 0.0},  {OneSignal, 1.0}, {HalfSignal, 0.5},
                 {ThreeSignal, 3.0}, {Signal48, 48.0}, {Signal100, 100.0}};
    for (const auto& c : table) {
        ASSERT_NE(c.buffer, nullptr);
        for (int i = 0; i < SignalLength; ++i)
            ASSERT_EQ(c.buffer[i], c.value) << i;
    }
    FreeSignalConstants();
    EXPECT_EQ(ZeroSignal, nullptr);
    EXPECT_EQ(WhiteNoiseSignal, nullptr);
}

TEST_F(SignalConstantsTest, StoredNoiseIsEmbeddedAndWidened) {
    const auto stored = FindEmbeddedResource("XWAVE_NOISE");
    // At four bytes a float, 80000 bytes hold 20000 samples.
    ASSERT_EQ(stored.size(), 80000u);
    CreateSignalConstants();
    float first;
    std::memcpy(&first, stored.data(), 4); // the build machine is little-endian, like the data
    EXPECT_EQ(WhiteNoiseSignal[0], static_cast<double>(first));

    double sum = 0, squares = 0, min = 1, max = -1;
    for (int i = 0; i < SignalLength; ++i) {
        const double w = WhiteNoiseSignal[i];
        sum += w;
        squares += w * w;
        min = std::min(min, w);
        max = std::max(max, w);
        ASSERT_GT(DenormalNoise[i], -5e-17);
        ASSERT_LT(DenormalNoise[i], 5e-17);
    }
    // Uniform white noise in -1..+1: mean near 0, root mean square near 1/sqrt(3).
    EXPECT_LT(min, -0.999);
    EXPECT_GT(max, 0.999);
    EXPECT_GE(min, -1.0);
    EXPECT_LE(max, 1.0);
    EXPECT_NEAR(sum / SignalLength, 0.0, 0.02);
    EXPECT_NEAR(std::sqrt(squares / SignalLength), 0.577, 0.01);
}

TEST_F(SignalConstantsTest, WithoutStoredNoiseTheNoiseIsGenerated) {
    // A missing resource and one too short to hold the samples are treated alike.
    const std::byte shortData[16] = {};
    for (std::span<const std::byte> stored :
         {std::span<const std::byte>{}, std::span<const std::byte>(shortData)}) {
        CreateSignalConstantsFrom(stored);
        for (int i = 0; i < SignalLength; ++i) {
            const double w = WhiteNoiseSignal[i];
            const double d = DenormalNoise[i];
            ASSERT_GE(w, -1.0);
            ASSERT_LT(w, 1.0);
            // The magnitude is bounded away from zero, and the sign follows the white noise: w =
            // -0.3 needs a negative d, while w = 0 needs one with a clear sign bit.
            ASSERT_GE(std::abs(d), 5e-21);
            ASSERT_LE(std::abs(d), 1e-20);
            ASSERT_EQ(std::signbit(d), w < 0) << i;
        }
        EXPECT_EQ(ZeroSignal[SignalLength - 1], 0.0);
        FreeSignalConstants();
    }
}

} // namespace
