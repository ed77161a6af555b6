#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <vector>

#include "audiofile/resampler.h"
#include "document/play_window.h"

namespace PlayWindowCases {
namespace {

constexpr int64_t kFrames = 4128; // a play window with its margin
constexpr int64_t kStart = 90000; // the document frame the window starts at

// One channel of the window at x (relative to its start) by the one-channel spline, the frames
// before the window's first silent: what each stereo frame of the render must equal.
float ChannelSpline(const std::vector<float>& window, double x, int channel, double amp) {
    const auto n = std::max<int64_t>(static_cast<int64_t>(x), 0);
    const double f = std::max(x - static_cast<double>(n), 0.0);
    const auto y = [&](int64_t frame) { return frame < 0 ? 0.0 : double{window[2 * frame + channel]}; };
    return static_cast<float>(amp * Interpolate6(f, y(n - 2), y(n - 1), y(n), y(n + 1), y(n + 2), y(n + 3)));
}

struct RunCase {
    const char* name;
    std::vector<double> positions; // document frames
};

// Forward, backward and jumping runs, runs at the window's first frames, odd and even counts: the
// render computes two frames at once where the processor can, and must give every value exactly
// as the spline of its own frame and channel.
TEST(StereoSplineRuns, EveryValueIsTheSplineOfItsFrameAndChannel) {
    std::mt19937 random(7);
    std::vector<float> window(2 * kFrames);
    // Values of very different sizes, so that a changed order of operations would show.
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::uniform_int_distribution<int> exponent(-20, 0);
    for (float& v : window) {
        v = std::ldexp(value(random), exponent(random));
    }
    const auto steps = [](double first, double step, int count) {
        std::vector<double> positions;
        for (int i = 0; i < count; ++i) {
            positions.push_back(first + step * i);
        }
        return positions;
    };
    std::uniform_real_distribution<double> anywhere(kStart, kStart + kFrames - 4);
    std::vector<double> jumps(101);
    for (double& p : jumps) {
        p = anywhere(random);
    }
    const std::vector<RunCase> cases = {
        {"forward at speed 1.1", steps(kStart + 2.5, 1.1, 3000)},
        {"backward at speed 0.73", steps(kStart + 4000.25, -0.73, 2999)},
        {"whole frames", steps(kStart + 2, 1.0, 64)},
        {"the window's first frames", steps(kStart, 0.25, 17)},
        {"jumps", jumps},
        {"one frame", {kStart + 1000.5}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto count = static_cast<int32_t>(c.positions.size());
        std::vector<float> out(2 * c.positions.size());
        RenderStereoSplines(window.data(), kStart, c.positions.data(), count, 0.7, out.data());
        for (int32_t i = 0; i < count; ++i) {
            const double x = c.positions[i] - static_cast<double>(kStart);
            for (int channel = 0; channel < 2; ++channel) {
                ASSERT_EQ(std::bit_cast<uint32_t>(out[2 * i + channel]),
                          std::bit_cast<uint32_t>(ChannelSpline(window, x, channel, 0.7)))
                    << "frame " << i << " channel " << channel;
            }
        }
    }
}

} // namespace
} // namespace PlayWindowCases
