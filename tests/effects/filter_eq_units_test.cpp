/*
 * Renders impulses, sines, noise and hand-picked samples through filter, equaliser and distortion
 * units opened by module name, and compares the result with values worked out on paper. Most tests
 * set parameters by name, render, and check either the samples themselves or the frequency
 * response of the left channel. Some change the sample rate after the parameters are set, so a
 * unit that keeps coefficients from the old rate fails. The sweep and threshold tests also read a
 * field of the unit itself, because the audio alone would not show the value in use.
 */
#include "effect_fixture.h"
#include "frequency_response.h"

#include "effects/fx_butterworth_filter1/fx_butterworth_filter1.h"
#include "effects/fx_distortion_filter_clip/fx_distortion_filter_clip.h"

using sw::test::Channel;
using sw::test::TRenderOutput;

namespace {

struct TUnitSetting {
    const char* Name;
    float Value;
};

// A gain of the left channel's wet response at a frequency.
struct TGainAt {
    double Hz; // -1: the Nyquist frequency of the rate
    double Gain;
};

// One unit set-up with the gains expected of it; the settings are applied in the order listed,
// after wet and dry have been set to wet only.
struct TResponseCase {
    const char* Module;
    std::vector<TUnitSetting> Settings;
    std::vector<TGainAt> Gains;
};

// The render keeps whatever state the unit already holds, so call this once on a unit that has so
// far seen only silence.
std::vector<double> LeftImpulseResponse(sw::test::TEffectRender& Render, int32_t Frames) {
    return Channel(Render.Render(sw::test::Impulse(Frames), TRenderOutput::Unit), 0);
}

} // namespace

// Set at 44.1 kHz and run at each rate: the designs follow a rate change.
TEST_F(EffectTest, FilterAndEqualiserResponsesMatchTheirClosedFormsAtEveryRate) {
    // The 1.68 follows from low, middle and high parts over one second-order denominator. At the
    // centre they are -jQ, 1 and jQ, so gains 2, 1 and 0.5 sum to 1 - j x 1.5 x 0.9, of magnitude
    // sqrt(1 + 1.35^2) = 1.68.
    const TResponseCase cases[] = {
        // Gains 2, 1 and 0.5 round a centre of 1 kHz at Q 0.9.
        {"UNIT21.DLL",
         {{"Low", 408}, {"Mid", 0}, {"High", -408}, {"Frequency", 1000}, {"Q", 100}},
         {{0, 2.0}, {-1, 0.5}, {1000, 1.68}}},
        // Q 0.7: the response peaks 1/0.7 at the cutoff.
        {"UNIT26.DLL", {{"Filter Type", 0}, {"Cutoff", 2000}, {"Q", 600}}, {{0, 1.0}, {2000, 1 / 0.7}}},
        // The high-pass acts no lower than 25 Hz.
        {"UNIT26.DLL", {{"Filter Type", 1}, {"Cutoff", 10}, {"Q", 600}}, {{25, 1 / 0.7}, {-1, 1.0}}},
    };
    for (const TResponseCase& c : cases) {
        for (const int32_t rate : {44100, 48000, 96000}) {
            auto render = Open(c.Module);
            render->Set("Wet Out", 100);
            render->Set("Dry Out", 0);
            for (const TUnitSetting& setting : c.Settings) {
                render->Set(setting.Name, setting.Value);
            }
            // These 44 silent frames make the unit run at its opening rate before the change,
            // while leaving its filters empty for the impulse.
            render->Render(std::vector<float>(2 * 44, 0.0f), TRenderOutput::Unit);
            render->SetRate(rate);
            // Two seconds of response let even the 25 Hz high-pass die away, so cutting the tail
            // off does not disturb the measured gain.
            const std::vector<double> h = LeftImpulseResponse(*render, 2 * rate);
            for (const TGainAt& gain : c.Gains) {
                const double hz = gain.Hz < 0 ? rate / 2.0 : gain.Hz;
                // Comparing decibels makes the tolerance relative: 0.01 dB is about 0.12 percent
                // of the gain, whether that is 2 or 0.5.
                EXPECT_NEAR(Decibels(std::abs(ResponseAt(h, hz, rate))), Decibels(gain.Gain), 0.01)
                    << c.Module << " at " << hz << " Hz, rate " << rate;
            }
        }
    }
}

TEST_F(EffectTest, ThreeBandEqualiserAtZeroLevelsReturnsEveryBlockUnchangedTheFirstIncluded) {
    auto render = Open("UNIT21.DLL");
    const std::vector<float> sine = sw::test::Sine(4410, 441, 44100, 0.5f);
    const std::vector<double> out = render->Render(sine, TRenderOutput::Returned);
    // The check starts at the first sample with no settling time, so a fade-in or a late first
    // design would fail it.
    for (std::size_t k = 0; k < sine.size(); ++k) {
        ASSERT_NEAR(out[k], sine[k], 1e-9) << "at " << k;
    }
}

TEST_F(EffectTest, ThreeBandEqualiserAtTheTopQKeepsItsWetSignal) {
    auto render = Open("UNIT21.DLL");
    render->Set("Q", 1000);
    // With the dry path off, a wet signal lost at this Q cannot hide behind the input. The bands
    // stay at their default levels, where their sum must give the input back.
    render->Set("Wet Out", 100);
    render->Set("Dry Out", 0);
    const std::vector<float> noise = sw::test::Noise(2000);
    const std::vector<double> out = render->Render(noise, TRenderOutput::Unit);
    for (std::size_t k = 0; k < noise.size(); ++k) {
        ASSERT_NEAR(out[k], noise[k], 1e-6) << "at " << k;
    }
}

TEST_F(EffectTest, FiveBandEqualiserGivesTwelveTimesTheWetShareAtABandsCentreInPhase) {
    struct TCase {
        int32_t SetRate;
        int32_t RunRate;
        float Width; // of "1Khz"; every other band at 0
        double Gain;
    };
    // 1 + 12 x 0.65 x 0.2 less the 0.65 of the missing dry share: 0.35 + 1.56.
    const TCase cases[] = {{44100, 44100, 256, 1.91},
                           {44100, 48000, 256, 1.91},
                           {48000, 96000, 256, 1.91},
                           {44100, 44100, 0, 0.35}};
    for (const TCase& c : cases) {
        auto render = Open("UNIT22.DLL", c.SetRate);
        for (const char* band : {"100hz", "300hz", "3Khz", "10Khz"}) {
            render->Set(band, 0);
        }
        render->Set("1Khz", c.Width);
        // The rate changes after the bands are set, so the band must keep its centre at 1 kHz
        // without being set again.
        render->SetRate(c.RunRate);
        const std::vector<float> sine = sw::test::Sine(c.RunRate, 1000, c.RunRate, 0.1f);
        const std::vector<double> out = render->Render(sine, TRenderOutput::Unit);
        // The first half second is left out to let the filters settle. Comparing samples rather
        // than levels also checks the phase: a shift of much over 0.005 radian would exceed the
        // tolerance.
        for (std::size_t k = sine.size() / 2; k < sine.size(); ++k) {
            ASSERT_NEAR(out[k], c.Gain * sine[k], 0.005 * 0.1 * c.Gain)
                << "1Khz " << c.Width << " set at " << c.SetRate << " run at " << c.RunRate << ", " << k;
        }
    }
}

TEST_F(EffectTest, Distortion2ClipsAtFullScaleAndAddsTheDryInput) {
    // This unit keeps its defaults for the descriptor and gain law checks at the end; each case
    // below opens its own.
    auto render = Open("UNIT25.DLL");
    struct TCase {
        std::vector<TUnitSetting> Settings;
        std::vector<float> In;
        std::vector<double> Out;
    };
    // With the defaults, each output is the clipped input plus the input: 1.5 gives 1 + 1.5 = 2.5,
    // 0.5 gives 0.5 + 0.5 = 1, and -2 gives -1 - 2 = -3.
    const TCase cases[] = {
        {{}, {1.5f, 0.5f, -2.0f}, {2.5, 1.0, -3.0}},
        // The lower test comes first: below it is "Min Reset", everything else "Max Reset".
        {{{"Min Threshold", 500}, {"Max Threshold", -500}, {"Dry Out", 0}},
         {0.01f, 0.5f, -0.9f},
         {-1.0, 1.0, -1.0}},
    };
    for (const TCase& c : cases) {
        auto unit = Open("UNIT25.DLL");
        for (const TUnitSetting& setting : c.Settings) {
            unit->Set(setting.Name, setting.Value);
        }
        // The inputs fill the start of one interleaved block, so they fall on left, right, left;
        // the silent rest is not checked.
        std::vector<float> block(static_cast<std::size_t>(2 * unit->Frames()), 0.0f);
        std::copy(c.In.begin(), c.In.end(), block.begin());
        const std::vector<double> out = unit->Render(block, TRenderOutput::Returned);
        for (std::size_t k = 0; k < c.In.size(); ++k) {
            EXPECT_NEAR(out[k], c.Out[k], 1e-6) << c.In[k];
        }
    }
    // The threshold's stored integer range stays as old banks know it; values use the float range.
    const ParamDescriptor& desc =
        render->Unit().ParamInfo(FXDistortionFilterClip::TSynthCardEffect::kMaxThreshold);
    EXPECT_EQ(desc.MinInt, 1000);
    EXPECT_EQ(desc.MaxInt, 512);
    EXPECT_EQ(desc.MinValue, -1502.0f);
    EXPECT_EQ(desc.MaxValue, 1502.0f);
    // 500 is half way up the gain law's 60 dB: -30 dB, a gain of 10^(-1.5).
    render->Set("Max Threshold", 500);
    // No block is rendered after the change, so setting the parameter must itself update the
    // clipper.
    EXPECT_NEAR(render->UnitAs<FXDistortionFilterClip::TSynthCardEffect>().Clipper.Upper,
                std::pow(10.0, -1.5), 1e-7);
}

TEST_F(EffectTest, AnalogFilterKeepsQuietPassagesAtTheirDryLevelAndSilenceSilent) {
    auto render = Open("UNIT20.DLL");
    const int32_t block = 2 * render->Frames();
    auto silence = std::vector<float>(static_cast<std::size_t>(5 * block), 0.0f);
    // The comparison is exact: even a tiny offset or noise added inside the filter would fail.
    EXPECT_EQ(Peak(render->Render(silence, TRenderOutput::Returned)), 0.0);

    render->Set("Bypass", 1);
    render->Render(sw::test::Noise(render->Frames()), TRenderOutput::Returned);
    render->Set("Bypass", 0);
    EXPECT_EQ(Peak(render->Render(silence, TRenderOutput::Returned)), 0.0) << "after a bypassed loud block";

    // At -110 dB the amplitude is 10^(-5.5), about 3.2e-6.
    const float quiet = std::pow(10.0f, -110.0f / 20);
    const std::vector<float> sine = sw::test::Sine(4410, 441, 44100, quiet);
    const std::vector<double> out = render->Render(sine, TRenderOutput::Returned);
    for (std::size_t k = 0; k < sine.size(); ++k) {
        // 0.35 is the dry share alone, so the wet part may add no more than a millionth of the
        // quiet amplitude, about 3e-12.
        ASSERT_NEAR(out[k], 0.35 * sine[k], 1e-6 * quiet) << "at " << k;
    }
}

TEST_F(EffectTest, BWFilterSweepsItsCutoffWithoutJumpsAndReturnsToItWhenTheSweepStops) {
    auto render = Open("UNIT26.DLL");
    render->Set("Cutoff", 4000);
    render->Set("ModAmt", 1000);
    render->Set("ModSpd", 212);
    const auto& unit = render->UnitAs<FXButterworthFilter1::TSCReverb3>();
    // 3000 Hz of depth times the step of the phase in a millisecond.
    const double largestStep = 3000 * 6.875 * std::exp2(87.0 / 12) * 0.0001;
    const std::vector<float> noise = sw::test::Noise(render->Frames());
    // A negative value marks that there is no earlier block to compare with.
    double previous = -1;
    double lowest = 1e9;
    double highest = -1e9;
    // At about 0.105 radian a block, a cycle takes some 60 blocks, so the run passes through over
    // 160 cycles and would catch a jump where the phase wraps.
    for (int ms = 0; ms < 10000; ++ms) {
        render->Render(noise, TRenderOutput::Unit);
        if (previous >= 0) {
            ASSERT_LE(std::abs(unit.DesignedCutoff - previous), largestStep * 1.001) << "at " << ms << " ms";
        }
        previous = unit.DesignedCutoff;
        lowest = std::min(lowest, previous);
        highest = std::max(highest, previous);
    }
    // The sweep spans 4000 - 3000 to 4000 + 3000 Hz; 50 Hz of slack at each end allows for blocks
    // that miss the exact peak.
    EXPECT_LT(lowest, 1050);
    EXPECT_GT(highest, 6950);

    render->Set("ModAmt", 0);
    render->Render(noise, TRenderOutput::Unit);
    // Exact equality shows that the cutoff comes from the parameter again, not from the last swept
    // value.
    EXPECT_EQ(unit.DesignedCutoff, 4000.0);
}
