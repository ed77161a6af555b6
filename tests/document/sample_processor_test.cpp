#include "document/sample_processor.h"

#include <cmath>

#include "float_document.h"

namespace {

using SampleProcessorTest = FloatDocumentTest;

TEST_F(SampleProcessorTest, NormalizeScalesThePeakToOneAndLeavesSilenceSilent) {
    auto document = OpenFloats({0.1f, -0.25f, 0.125f, 0.0f});
    ASSERT_TRUE(TSampleProcessor(*document).Normalize(0, 4));
    EXPECT_EQ((std::vector<float>{0.4f, -1.0f, 0.5f, 0.0f}), Floats(*document));

    auto silent = OpenFloats(std::vector<float>(64, 0.0f), 2, "s.wav");
    ASSERT_TRUE(TSampleProcessor(*silent).Normalize(0, 32));
    EXPECT_EQ(std::vector<float>(64, 0.0f), Floats(*silent));
}

TEST_F(SampleProcessorTest, StereoOperationsUseEachChannelsOwnValue) {
    auto document = OpenFloats({0.5f, 0.25f, -0.5f, 0.125f}, 2);
    ASSERT_TRUE(TSampleProcessor(*document).ScaleAmplitude(0, 2, 0.5f, 1.0f));
    EXPECT_EQ((std::vector<float>{0.25f, 0.25f, -0.25f, 0.125f}), Floats(*document));
    ASSERT_TRUE(TSampleProcessor(*document).Normalize(0, 2));
    EXPECT_EQ((std::vector<float>{1.0f, 1.0f, -1.0f, 0.5f}), Floats(*document));
    ASSERT_TRUE(TSampleProcessor(*document).Invert(1, 2));
    EXPECT_EQ((std::vector<float>{1.0f, 1.0f, 1.0f, -0.5f}), Floats(*document));
}

TEST_F(SampleProcessorTest, FadesRampLinearlyOverTheRange) {
    auto document = OpenFloats(std::vector<float>(100, 1.0f));
    ASSERT_TRUE(TSampleProcessor(*document).FadeIn(0, 100));
    const auto in = Floats(*document);
    EXPECT_EQ(0.0f, in[0]);
    EXPECT_FLOAT_EQ(0.5f, in[50]);
    EXPECT_FLOAT_EQ(0.99f, in[99]);

    auto half = OpenFloats(std::vector<float>(10, 1.0f), 1, "h.wav");
    ASSERT_TRUE(TSampleProcessor(*half).FadeRange(0, 10, {1.0f, 0.5f, 1.0f, 0.5f}));
    EXPECT_FLOAT_EQ(0.55f, Floats(*half)[9]);
}

TEST_F(SampleProcessorTest, ReverseMirrorsTheRangeAndTwiceRestoresIt) {
    std::vector<float> samples(20);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<float>(i);
    }
    auto document = OpenFloats(samples);
    ASSERT_TRUE(TSampleProcessor(*document).Reverse(10, 14));
    const auto reversed = Floats(*document);
    EXPECT_EQ((std::vector<float>{9, 13, 12, 11, 10, 14}),
              std::vector<float>(reversed.begin() + 9, reversed.begin() + 15));
    ASSERT_TRUE(TSampleProcessor(*document).Reverse(10, 14));
    EXPECT_EQ(samples, Floats(*document));
}

TEST_F(SampleProcessorTest, ReverseOfALongOddStereoRangeSpansSeveralBlocks) {
    const auto samples = Ramp(20001, 2);
    auto document = OpenFloats(samples, 2);
    ASSERT_TRUE(TSampleProcessor(*document).Reverse(0, 20001));
    const auto reversed = Floats(*document);
    for (int64_t f : {int64_t{0}, int64_t{8191}, int64_t{8192}, int64_t{10000}, int64_t{20000}}) {
        EXPECT_EQ(samples[static_cast<size_t>((20000 - f) * 2)], reversed[static_cast<size_t>(f * 2)]) << f;
        EXPECT_EQ(samples[static_cast<size_t>((20000 - f) * 2 + 1)], reversed[static_cast<size_t>(f * 2 + 1)])
            << f;
    }
}

TEST_F(SampleProcessorTest, QuantizeRoundsToTiesToEvenMultiplesAndAStepOfZeroChangesNothing) {
    auto document = OpenFloats({0.3f, 0.375f, -0.3f, 0.625f});
    ASSERT_TRUE(TSampleProcessor(*document).Quantize(0, 4, 0.25f, 0.25f));
    EXPECT_EQ((std::vector<float>{0.25f, 0.5f, -0.25f, 0.5f}), Floats(*document));
    auto stepZero = OpenFloats({0.3f, -0.7f}, 2, "z.wav");
    ASSERT_TRUE(TSampleProcessor(*stepZero).Quantize(0, 1, 0.0f, 0.0f));
    EXPECT_EQ((std::vector<float>{0.3f, -0.7f}), Floats(*stepZero));
}

TEST_F(SampleProcessorTest, AdjustDCAndStereoNormalizePartialRemoveEachChannelsMean) {
    auto document = OpenFloats({0.5f, 0.0f, 0.7f, 0.25f}, 2);
    ASSERT_TRUE(TSampleProcessor(*document).NormalizePartial(0, 2, 5));
    const auto samples = Floats(*document);
    const std::vector<float> expected{-0.1f, -0.125f, 0.1f, 0.125f};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(expected[i], samples[i], 1e-6) << i;
    }
}

TEST_F(SampleProcessorTest, MonoNormalizePartialLevelsToTheMovingAverage) {
    // 1 ms at 44100 Hz is a window of 44 samples; a constant 0.25 reaches a mean of 0.25.
    auto document = OpenFloats(std::vector<float>(200, 0.25f));
    ASSERT_TRUE(TSampleProcessor(*document).NormalizePartial(0, 200, 1));
    const auto samples = Floats(*document);
    EXPECT_FLOAT_EQ(0.25f * 0.5f / ((0.25f + 43 * 0.5f) / 44), samples[0]);
    EXPECT_FLOAT_EQ(0.5f, samples[199]);
}

TEST_F(SampleProcessorTest, AddNoiseStaysWithinItsAmount) {
    auto document = OpenFloats(std::vector<float>(1000, 0.5f));
    ASSERT_TRUE(TSampleProcessor(*document).AddNoise(0, 1000, 0.1f, 0.1f));
    const auto samples = Floats(*document);
    for (float x : samples) {
        ASSERT_LE(std::fabs(x - 0.5f), 0.1f);
    }
    EXPECT_NE(samples[0], samples[1]);
}

TEST_F(SampleProcessorTest, TrimSilenceRemovesExactlyTheLeadingAndTrailingZeroFrames) {
    std::vector<float> samples(2 * 11500, 0.0f);
    for (size_t f = 1000; f < 11000; ++f) {
        samples[2 * f + 1] = 0.5f; // only the right channel sounds
    }
    auto document = OpenFloats(samples, 2);
    ASSERT_TRUE(TSampleProcessor(*document).TrimSilence(nullptr));
    EXPECT_EQ(10000, document->LengthInFrames());
    EXPECT_EQ(0.5f, Floats(*document)[1]);
    EXPECT_EQ(0.5f, Floats(*document).back());

    auto silent = OpenFloats(std::vector<float>(300, 0.0f), 1, "s.wav");
    ASSERT_TRUE(TSampleProcessor(*silent).TrimSilence(nullptr));
    EXPECT_EQ(0, silent->LengthInFrames());
}

TEST_F(SampleProcessorTest, ZeroCrossingSearchFollowsTheLeftChannelOnly) {
    // Left: 0.5, 0.4, 0.3, -0.2, 0.1; right is negative throughout.
    auto document = OpenFloats({0.5f, -1, 0.4f, -1, 0.3f, -1, -0.2f, -1, 0.1f, -1}, 2);
    TSampleProcessor processor(*document);
    EXPECT_EQ(3, processor.FindZeroCrossing(0, true));
    EXPECT_EQ(2, processor.FindZeroCrossing(3, false));
    EXPECT_EQ(4, processor.FindZeroCrossing(3, true));
    EXPECT_EQ(0, processor.FindZeroCrossing(2, false));
    EXPECT_EQ(4, processor.FindZeroCrossing(4, true));
    // A start beyond the end searches back from the last frame instead.
    EXPECT_EQ(3, processor.FindZeroCrossing(99, true));

    auto zero = OpenFloats({0.5f, 0.25f, 0.0f, 0.5f}, 1, "z.wav");
    EXPECT_EQ(2, TSampleProcessor(*zero).FindZeroCrossing(0, true));
}

TEST_F(SampleProcessorTest, XFadeLoopBlendsTowardsTheFramesBeforeTheLoopStart) {
    std::vector<float> samples(100, 0.0f);
    for (size_t i = 0; i <= 40; ++i) {
        samples[i] = 1.0f;
    }
    auto document = OpenFloats(samples);
    // Loop 40..60: L = 20, the fade region 41..60 takes on the frames 21..40.
    ASSERT_TRUE(TSampleProcessor(*document).XFadeLoop(40, 60, 0));
    auto result = Floats(*document);
    EXPECT_FLOAT_EQ(0.0f, result[41]);
    EXPECT_FLOAT_EQ(10.0f / 20, result[51]);
    EXPECT_FLOAT_EQ(19.0f / 20, result[60]);
    // The ten frames after the loop start follow the loop end.
    EXPECT_FLOAT_EQ(1.0f / 20, result[62]);
    EXPECT_FLOAT_EQ(9.0f / 20, result[70]);
    EXPECT_EQ(0.0f, result[71]);

    auto smooth = OpenFloats(samples, 1, "s.wav");
    ASSERT_TRUE(TSampleProcessor(*smooth).XFadeLoop(40, 60, 2));
    EXPECT_FLOAT_EQ(std::pow(10.0f / 20, 4.0f), Floats(*smooth)[51]);
}

TEST_F(SampleProcessorTest, NormalizeXWaveFileNormalizesTheFileInPlace) {
    const std::vector<float> samples{0.125f, -0.25f};
    std::vector<uint8_t> bytes(8);
    std::memcpy(bytes.data(), samples.data(), 8);
    const std::string name = WriteWav("take.wav", Format(1, 44100, 32, WAVE_FORMAT_IEEE_FLOAT), bytes);
    NormalizeXWaveFile(name);
    auto document = Open(name);
    EXPECT_EQ((std::vector<float>{0.5f, -1.0f}), Floats(*document));
    NormalizeXWaveFile(dir + "missing.wav");
    EXPECT_EQ("DEBUG:  File not found in procedure NormalizeXWaveFile()", infos.back());
}

} // namespace
