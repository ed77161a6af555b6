#include "audiofile/resampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// The interpolator written the other way round: the quintic that takes y0 and y1 at 0 and 1
// with first and second derivatives there estimated by the five-point central differences.
double QuinticHermite(double x, const double y[6]) {
    const double ym2 = y[0], ym1 = y[1], y0 = y[2], y1 = y[3], y2 = y[4], y3 = y[5];
    const double d0 = (8 * (y1 - ym1) - (y2 - ym2)) / 12, d1 = (8 * (y2 - y0) - (y3 - ym1)) / 12;
    const double s0 = (16 * (ym1 + y1) - 30 * y0 - ym2 - y2) / 12;
    const double s1 = (16 * (y0 + y2) - 30 * y1 - ym1 - y3) / 12;
    const double x2 = x * x, x3 = x2 * x, x4 = x3 * x, x5 = x4 * x;
    return (1 - 10 * x3 + 15 * x4 - 6 * x5) * y0 + (10 * x3 - 15 * x4 + 6 * x5) * y1 +
           (x - 6 * x3 + 8 * x4 - 3 * x5) * d0 + (-4 * x3 + 7 * x4 - 3 * x5) * d1 +
           (x2 - 3 * x3 + 3 * x4 - x5) / 2 * s0 + (x3 - 2 * x4 + x5) / 2 * s1;
}

// Sines of two frequencies on the two channels, resampled up and down at several ratios.
struct SineCase {
    const char* name;
    int sourceRate, targetRate;
    double hertz;
};
constexpr SineCase kSineCases[] = {
    {"up by two", 22050, 44100, 1000},
    {"up at an odd ratio", 44100, 48000, 3000},
    {"down at an odd ratio", 48000, 44100, 3000},
    {"down by more than two", 96000, 44100, 5000},
};
constexpr size_t kSineFrames = 4001;

struct ResampledSine {
    std::vector<float> input, output;
    double step;
    // Radians per input frame of each channel.
    double omega[2];
};

ResampledSine ResampleSine(const SineCase& c) {
    ResampledSine r;
    r.step = double(c.sourceRate) / c.targetRate;
    r.omega[0] = 2 * M_PI * c.hertz / c.sourceRate;
    r.omega[1] = 0.7 * r.omega[0];
    r.input.resize(2 * kSineFrames);
    for (size_t k = 0; k < kSineFrames; ++k)
        for (int ch = 0; ch < 2; ++ch)
            r.input[2 * k + size_t(ch)] = float(0.5 * std::sin(r.omega[ch] * double(k) + ch));
    WAVEFORMATEX target{};
    MakeFloatWaveFormat(2, c.targetRate, target);
    r.output = ResampleInChunks(r.input, 2, c.sourceRate, target, 700);
    return r;
}

} // namespace

TEST(Resampler, ASampledSineGivesTheInterpolatorsExactValues) {
    for (const auto& c : kSineCases) {
        SCOPED_TRACE(c.name);
        const ResampledSine r = ResampleSine(c);
        const size_t outFrames = r.output.size() / 2;
        ASSERT_EQ(outFrames, size_t(std::ceil(kSineFrames / r.step)));
        // Before the first frame and behind the last one the input is silence.
        auto at = [&](int64_t k, int ch) {
            return k < 0 || k >= int64_t(kSineFrames) ? 0.0 : double(r.input[2 * size_t(k) + size_t(ch)]);
        };
        for (size_t j = 0; j < outFrames; ++j) {
            const double p = double(j) * r.step;
            const auto i = int64_t(std::floor(p));
            for (int ch = 0; ch < 2; ++ch) {
                double y[6];
                for (int n = 0; n < 6; ++n)
                    y[n] = at(i - 2 + n, ch);
                ASSERT_NEAR(r.output[2 * j + size_t(ch)], QuinticHermite(p - double(i), y), 2e-7)
                    << "frame " << j << " channel " << ch;
            }
        }
    }
}

TEST(Resampler, ASampledSineStaysWithinTheInterpolatorsErrorOfTheTrueSine) {
    for (const auto& c : kSineCases) {
        SCOPED_TRACE(c.name);
        const ResampledSine r = ResampleSine(c);
        // The five-point derivative estimates are off by at most omega^5 / 30 of the amplitude;
        // the interpolated values stay well within that (float storage adds 3e-8).
        for (int ch = 0; ch < 2; ++ch) {
            const double bound = 0.5 * std::pow(r.omega[ch], 5) / 30 + 3e-8;
            for (auto j = size_t(std::ceil(2 / r.step)); double(j) * r.step + 4 < kSineFrames; ++j) {
                const double p = double(j) * r.step;
                ASSERT_NEAR(r.output[2 * j + size_t(ch)], 0.5 * std::sin(r.omega[ch] * p + ch), bound)
                    << "frame " << j << " channel " << ch;
            }
        }
    }
}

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
