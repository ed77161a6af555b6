#include "effect_fixture.h"
#include "frequency_response.h"

#include "effects/fx_chorus1/fx_chorus1.h"

using sw::test::Channel;
using sw::test::TRenderOutput;

TEST_F(EffectTest, PitchShiftUnshiftedIsTheInputAndAnOctaveUpDoublesTheFrequency) {
    const std::vector<float> noise = sw::test::Noise(3000);
    auto render = Open("UNIT33.DLL");
    const std::vector<double> out = render->Render(noise, TRenderOutput::Unit);
    for (std::size_t k = 0; k < out.size(); ++k) {
        ASSERT_NEAR(out[k], 1.3 * noise[k], 1e-12) << k;
    }

    // The wet part alone of a 441 Hz sine an octave up, once the taps run.
    auto octave = Open("UNIT33.DLL");
    octave->Set("Dry Out", 0);
    octave->Set("Coarse tune", 1200);
    const std::vector<double> left =
        Channel(octave->Render(sw::test::Sine(44100, 441, 44100, 0.5f), TRenderOutput::Unit), 0);
    const std::vector<double> settled(left.begin() + 4410, left.end());
    // The window's restarts spread the tone over its 15 Hz; the peak lies within that of 882 Hz.
    double peakHz = 0;
    double peak = 0;
    for (double hz = 300; hz <= 1500; hz += 1) {
        const double magnitude = std::abs(ResponseAt(settled, hz, 44100));
        if (magnitude > peak) {
            peak = magnitude;
            peakHz = hz;
        }
    }
    EXPECT_NEAR(peakHz, 882, 15);

    // The window runs no slower than 15 Hz.
    std::vector<double> windows[2];
    for (int k = 0; k < 2; ++k) {
        auto shifter = Open("UNIT33.DLL");
        shifter->Set("Coarse tune", 500);
        shifter->Set("Frequency", k == 0 ? 10 : 15);
        windows[k] = shifter->Render(noise, TRenderOutput::Unit);
    }
    EXPECT_EQ(windows[0], windows[1]);
}

TEST_F(EffectTest, XSReverbPassesTheDryInputAndItsFilterActsOnlyWhenOn) {
    const std::vector<float> noise = sw::test::Noise(3000);
    auto dry = Open("UNIT32.DLL");
    dry->Set("Wet Out", 0);
    dry->Set("Dry Out", 100);
    const std::vector<double> out = dry->Render(noise, TRenderOutput::Unit);
    for (std::size_t k = 0; k < out.size(); ++k) {
        ASSERT_EQ(out[k], noise[k]) << k;
    }
    for (const float on : {0.0f, 1.0f}) {
        std::vector<double> cutoffs[2];
        for (int k = 0; k < 2; ++k) {
            auto render = Open("UNIT32.DLL");
            render->Set("Filter On/Off", on);
            render->Set("Cutoff", k == 0 ? 200 : 8000);
            cutoffs[k] = render->Render(noise, TRenderOutput::Unit);
        }
        if (on == 0) {
            EXPECT_EQ(cutoffs[0], cutoffs[1]);
        } else {
            EXPECT_NE(cutoffs[0], cutoffs[1]);
        }
    }
}

// A burst of noise, then silence. A large size makes two combs ring long, but the loop through
// them stays below unity, so the tail falls from each stretch to the next. A stretch of 2.4 s
// holds whole periods of every comb and all-pass.
TEST_F(EffectTest, XSReverbTailFromABurstDecaysAtLargeSizes) {
    constexpr int32_t kRate = 44100;
    constexpr std::size_t kBurst = 2 * 2 * kRate;
    constexpr std::size_t kStretch = 2 * kRate * 24 / 10;
    constexpr int kStretches = 4;
    std::vector<float> burst = sw::test::Noise(2 * kRate);
    burst.resize(kBurst + kStretches * kStretch, 0.0f);
    for (const float size : {100.0f, 104.0f, 110.0f, 118.0f, 127.0f}) {
        auto render = Open("UNIT32.DLL");
        render->Set("Size", size);
        const std::vector<double> out = render->Render(burst, TRenderOutput::Unit);
        double earlier = Rms(out, kBurst, kBurst + kStretch);
        for (std::size_t s = 1; s < kStretches; ++s) {
            const double rms = Rms(out, kBurst + s * kStretch, kBurst + (s + 1) * kStretch);
            EXPECT_LT(rms, earlier) << "Size " << size << ", stretch " << s;
            earlier = rms;
        }
    }
}

TEST_F(EffectTest, ChorusInvertDryTurnsTheWetPartOverAndKeepsTheDry) {
    const std::vector<float> noise = sw::test::Noise(3000);
    std::vector<double> outs[2];
    for (int k = 0; k < 2; ++k) {
        auto render = Open("UNIT35.DLL");
        render->Set("Unit", 0);
        render->Set("Length", 100);
        render->Set("Min Delay", 2);
        render->Set("Invert Dry", static_cast<float>(k));
        outs[k] = render->Render(noise, TRenderOutput::Unit);
    }
    double wet = 0;
    for (std::size_t k = 0; k < outs[0].size(); ++k) {
        ASSERT_NEAR((outs[0][k] + outs[1][k]) / 2, 0.35 * noise[k], 1e-12) << k;
        wet = std::max(wet, std::abs(outs[0][k] - outs[1][k]));
    }
    EXPECT_GT(wet, 0.1);
}

TEST_F(EffectTest, ChorusProcessesTheFirstBlockItIsHandedAndScalesOffsetsToTheRate) {
    auto render = Open("UNIT35.DLL");
    const std::vector<double> first = render->Render(sw::test::Impulse(44), TRenderOutput::Unit);
    EXPECT_NEAR(first[0], 0.35, 1e-12);
    EXPECT_NEAR(first[1], 0.35, 1e-12);
    auto returned = Open("UNIT35.DLL");
    EXPECT_GT(Peak(returned->Render(sw::test::Noise(44), TRenderOutput::Returned)), 0.0);

    auto fast = Open("UNIT35.DLL", 88200);
    fast->Set("Voice2", -54);
    EXPECT_EQ(fast->UnitAs<FXChorus1::TSynthCardEffect>().Offset[1], -108);
}

TEST_F(EffectTest, Chorus3TapsReadBehindTheWritePositionOrWrapRoundTheRing) {
    auto render = Open("UNIT38.DLL");
    for (const char* amount : {"Mod1Amt", "Mod2Amt", "Mod3Amt"}) {
        render->Set(amount, 0);
    }
    render->Set("BaseDelay", 50);
    const std::vector<double> out = render->Render(sw::test::Impulse(100), TRenderOutput::Unit);
    ExpectSpikes(Channel(out, 0), {{0, 0.65}, {5, 1.95}}, "Chorus3, left");
    ExpectSpikes(Channel(out, 1), {{0, 0.65}, {5, 1.95}}, "Chorus3, right");

    // A delay of about -10 samples puts the taps ahead of the write position: they wrap round the
    // 4400-sample ring and hear the impulse 4390 samples later (whole: a position running past the
    // ring's end restarts at its first cell without its fraction until the next update).
    auto ahead = Open("UNIT38.DLL");
    for (const char* amount : {"Mod1Amt", "Mod2Amt", "Mod3Amt"}) {
        ahead->Set(amount, -100);
    }
    for (const char* speed : {"Mod1Spd", "Mod2Spd", "Mod3Spd"}) {
        ahead->Set(speed, 0);
    }
    ahead->Set("BaseDelay", 0);
    const std::vector<double> left = Channel(ahead->Render(sw::test::Impulse(4400), TRenderOutput::Unit), 0);
    EXPECT_NEAR(left[4390], 1.95, 1e-12);
    EXPECT_LT(Peak(left, 1, 4389), 1e-12);
}

TEST_F(EffectTest, ChorusKeepDataRunsTheLineOnOnlyWhileTimedProcessingHasNoInput) {
    for (const float keep : {0.0f, 1.0f}) {
        auto render = Open("UNIT35.DLL");
        render->Set("Unit", 0);
        render->Set("Length", 10);
        render->Set("Feedback", 127);
        render->Set("Keep Data", keep);
        render->Render(sw::test::Impulse(44), TRenderOutput::Unit);
        // Timed processing without an input link: the blocks that follow have no input.
        TDSPPLuginX& unit = render->Unit();
        const std::vector<double>& out = unit.Outputs[0].Output->OutputBuffer;
        double echo = 0;
        for (int block = 1; block < 12; ++block) {
            unit.ProcessTimed();
            if (block == 10) {
                echo = std::abs(out[0]); // frame 440: the cell the impulse went into
            }
        }
        if (keep == 0) {
            EXPECT_EQ(echo, 0.0);
        } else {
            EXPECT_GT(echo, 0.5);
        }
    }
}
