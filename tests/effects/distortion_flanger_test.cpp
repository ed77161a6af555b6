/*
 * Drives a distortion and two flangers through the render fixture and compares their unit output,
 * or the state read straight from the unit object, with numbers worked out by hand.
 */
#include "effect_fixture.h"

#include "effects/fx_flanger1/fx_flanger1.h"
#include "effects/fx_flanger2/fx_flanger2.h"

using sw::test::TRenderOutput;

TEST_F(EffectTest, DistortionResetsWhatLeavesItsThresholdsAndPassesTheRestAmplified) {
    auto render = Open("UNIT16.DLL");
    const float in[] = {0.2f, -0.1f, 0.1f, 0.0f};
    // 0.2 and -0.1 come back times 2.73, but 0.1 comes back as 0.2314, so one fixed gain cannot
    // meet all four values.
    const double expected[] = {0.546, -0.273, 0.2314, 0.0};
    std::vector<float> block(static_cast<std::size_t>(2 * render->Frames()), 0.0f);
    std::copy(std::begin(in), std::end(in), block.begin());
    const std::vector<double> out = render->Block(block.data(), TRenderOutput::Unit);
    for (std::size_t k = 0; k < std::size(in); ++k) {
        EXPECT_NEAR(out[k], expected[k], 1e-6) << in[k];
    }
}

TEST_F(EffectTest, FlangerByHandGlidesAHundredthOfASamplePerMillisecond) {
    auto render = Open("UNIT17.DLL");
    render->Set("Auto", 0);
    render->Set("Position", 256);
    const auto& unit = render->UnitAs<FXFlanger1::TSynthCardEffect>();
    // 2559 ms of 44 stereo frames at 0.01 per ms bring Sweep to 25.59; the next 44 frames add the
    // last 0.01.
    render->Render(std::vector<float>(static_cast<std::size_t>(2 * 44 * 2559), 0.25f), TRenderOutput::Unit);
    EXPECT_NEAR(unit.Sweep, 25.59, 1e-6);
    render->Render(std::vector<float>(2 * 44, 0.25f), TRenderOutput::Unit);
    EXPECT_NEAR(unit.Sweep, 25.6, 1e-6);
}

TEST_F(EffectTest, Flanger2KeepsItsLinesWithinEightyEightAtFullFeedbackAndRegeneration) {
    auto render = Open("UNIT18.DLL");
    render->Set("Feedback", 127);
    render->Set("Regeneration", 127);
    const auto& unit = render->UnitAs<FXFlanger2::TSynthCardEffect>();
    const std::vector<float> noise = sw::test::Noise(44100);
    double peak = 0;
    for (int second = 0; second < 10; ++second) {
        const std::vector<double> out = render->Render(noise, TRenderOutput::Unit);
        // Peak passes over NaN, because std::max keeps its first argument when the comparison
        // fails, so finiteness needs its own check.
        ASSERT_TRUE(std::all_of(out.begin(), out.end(), [](double v) { return std::isfinite(v); }));
        // The lines are sampled only after each second, and the largest value is kept.
        peak = std::max({peak, Peak(unit.LeftLine), Peak(unit.RightLine)});
    }
    EXPECT_LE(peak, 88.0);
    EXPECT_GT(peak, 80.0) << "the loop runs away at this setting, so the bound is what holds it";
}
