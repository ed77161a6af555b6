#include "../apply_vst_fixture.h"
#include "vsthost/vst_probe_child.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>

// The LSP parametric equaliser of the Debian package that scripts/setup installs, applied to a
// selection as the user applies it.
namespace {

namespace fs = std::filesystem;

const bool kFreshProbeForApplyLspTest = sw::test::ResetBeforeEveryTest([] {
    SetVstProbeProgram(SW_VST_PROBE_PROGRAM);
    SetVstProbeTimeoutMs(120000);
});

const std::string kLspEqualiser = "/usr/lib/vst/lsp-plugins/para-equalizer-x16-stereo.so";
constexpr int64_t kLspFrames = 3 * 44100;
constexpr int64_t kLspStart = 20000, kLspEnd = 100000;

// Noise: a result shifted by any number of frames differs from it everywhere.
std::vector<float> StereoNoise() {
    std::vector<float> samples(2 * kLspFrames);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> value(-0.5f, 0.5f);
    for (float& sample : samples) {
        sample = value(random);
    }
    return samples;
}

// The largest difference between the two over frames First..Last.
double LargestDifference(const std::vector<float>& a, const std::vector<float>& b, int64_t First,
                         int64_t Last) {
    double largest = 0;
    for (auto k = static_cast<std::size_t>(2 * First); k < static_cast<std::size_t>(2 * Last); ++k) {
        largest = std::max(largest, std::fabs(static_cast<double>(a[k]) - b[k]));
    }
    return largest;
}

// Without a band the equaliser passes the sound; its linear-phase modes delay it by thousands of
// frames, a delay it settles only once it processes in the mode chosen.
TEST_F(ApplyVstTest, TheLspEqualiserWithoutBandsGivesTheSelectionBackInPlaceInEveryMode) {
    if (!fs::exists(kLspEqualiser)) {
        GTEST_SKIP() << kLspEqualiser << " is not installed (scripts/setup installs it)";
    }
    const std::vector<float> original = StereoNoise();
    // IIR, FIR, FFT and SPM.
    for (const float mode : {0.0f, 0.4f, 0.7f, 1.0f}) {
        SCOPED_TRACE(mode);
        const std::vector<float> result =
            Apply(original, kLspEqualiser, kLspStart, kLspEnd, {{"mode", mode}});
        ASSERT_EQ(result.size(), original.size());
        EXPECT_EQ(LargestDifference(result, original, 0, kLspStart), 0.0);
        EXPECT_EQ(LargestDifference(result, original, kLspEnd, kLspFrames), 0.0);
        EXPECT_LT(LargestDifference(result, original, kLspStart, kLspEnd), 1e-5);
    }
}

TEST_F(ApplyVstTest, TheLspEqualiserWithABandChangesTheSelectionOnly) {
    if (!fs::exists(kLspEqualiser)) {
        GTEST_SKIP() << kLspEqualiser << " is not installed (scripts/setup installs it)";
    }
    const std::vector<float> original = StereoNoise();
    // The first band a bell of about +6 dB at about 1 kHz.
    const std::vector<float> result = Apply(original, kLspEqualiser, kLspStart, kLspEnd,
                                            {{"ft_0", 0.15f}, {"f_0", 0.5915f}, {"g_0", 0.584f}});
    ASSERT_EQ(result.size(), original.size());
    EXPECT_TRUE(std::all_of(result.begin(), result.end(), [](float v) { return std::isfinite(v); }));
    EXPECT_EQ(LargestDifference(result, original, 0, kLspStart), 0.0);
    EXPECT_EQ(LargestDifference(result, original, kLspEnd, kLspFrames), 0.0);
    EXPECT_GT(LargestDifference(result, original, kLspStart, kLspEnd), 0.05);
}

} // namespace
