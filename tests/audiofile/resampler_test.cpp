#include "audiofile/resampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Feeds the input in overlapping chunks the way the file converter does: each chunk is read
// with three frames to spare beyond the part it consumes, and the last chunk is consumed whole.
template <typename T>
std::vector<T> ResampleInChunks(const std::vector<T>& input, int channels, int sourceRate,
                                const WAVEFORMATEX& target, size_t chunkFrames) {
    ResamplerState state{};
    std::vector<T> output;
    const size_t frames = input.size() / size_t(channels);
    for (size_t pos = 0; pos < frames;) {
        const size_t consume = std::min(chunkFrames, frames - pos);
        std::vector<T> chunk(size_t(channels) * (consume + 4), T{});
        const size_t available = std::min(consume + 4, frames - pos);
        std::copy_n(input.begin() + long(pos * size_t(channels)), available * size_t(channels),
                    chunk.begin());
        std::vector<T> out(chunk.size() * 4 + 16);
        size_t outBytes = 0;
        EXPECT_TRUE(ResampleBlock(chunk.data(), out.data(), sourceRate, target,
                                  consume * size_t(channels) * sizeof(T), state, outBytes));
        output.insert(output.end(), out.begin(), out.begin() + long(outBytes / sizeof(T)));
        pos += consume;
    }
    return output;
}

} // namespace

TEST(Resampler, PolynomialPassesThroughItsPoints) {
    EXPECT_DOUBLE_EQ(Interpolate6(0, 1, 2, 3, 4, 5, 6), 3);
    EXPECT_NEAR(Interpolate6(1, 1, 2, 3, 4, 5, 6), 4, 1e-8);
    EXPECT_NEAR(Interpolate6(0.25, 0, 0, 5, 5, 0, 0), Interpolate6(0.75, 0, 0, 5, 5, 0, 0), 1e-9);
}

TEST(Resampler, SixteenBitRampStaysARampAtTwiceTheRate) {
    std::vector<int16_t> ramp(3000);
    for (size_t k = 0; k < ramp.size(); ++k)
        ramp[k] = int16_t(4 * int(k) - 6000);
    WAVEFORMATEX target{};
    MakeWaveFormat(1, 44100, 16, target);
    const auto out = ResampleInChunks(ramp, 1, 22050, target, 700);
    ASSERT_GE(out.size(), 2 * ramp.size() - 2);
    // The first outputs see silence before the file and the last ones silence behind it.
    for (size_t j = 4; j + 8 < out.size(); ++j)
        ASSERT_EQ(out[j], int(2 * j) - 6000) << j;
}

TEST(Resampler, StereoFloatRampAtAnOddRatio) {
    const size_t frames = 5000;
    std::vector<float> in(frames * 2);
    for (size_t k = 0; k < frames; ++k) {
        in[2 * k] = float(k) / 8192.0f - 0.3f;
        in[2 * k + 1] = 0.25f - float(k) / 16384.0f;
    }
    WAVEFORMATEX target{};
    MakeFloatWaveFormat(2, 48000, target);
    const auto out = ResampleInChunks(in, 2, 44100, target, 1499);
    const double step = 44100.0 / 48000.0;
    const size_t outFrames = out.size() / 2;
    EXPECT_NEAR(double(outFrames), frames / step, 2);
    for (size_t j = 4; j + 8 < outFrames; ++j) {
        const double p = double(j) * step;
        ASSERT_NEAR(out[2 * j], p / 8192.0 - 0.3, 2e-6) << j;
        ASSERT_NEAR(out[2 * j + 1], 0.25 - p / 16384.0, 2e-6) << j;
    }
}

TEST(Resampler, OtherChannelCountsGiveNothing) {
    WAVEFORMATEX target{};
    MakeWaveFormat(3, 44100, 16, target);
    int16_t in[64] = {}, out[256];
    ResamplerState state{};
    size_t bytes = 99;
    EXPECT_TRUE(ResampleBlock(in, out, 22050, target, 48, state, bytes));
    EXPECT_EQ(bytes, 0u);
}
