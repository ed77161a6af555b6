#include "support/effect_render.h"
#include "support/message_recorder.h"
#include "universalfx/fx_chorusx/fx_chorusx.h"
#include "universalfx/fx_phaserx/fx_phaserx.h"
#include "universalfx/fx_reverbx/fx_reverbx.h"
#include "universalfx/section_units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using sw::test::Channel;
using sw::test::TEffectRender;
using sw::test::TRenderOutput;

namespace {

// The three units registered as at start-up.
class SectionUnitTest : public testing::Test {
protected:
    SectionUnitTest() { SectionUnitsStartup(); }

    MessageRecorder messages;
};

TEST_F(SectionUnitTest, AQuietSignalPassesWholeAndThePeakTestOnlyCountsTowardsTheRest) {
    // At "Reverb Mix" 0 the reverb passes its dry part alone: a sine that never rises above the
    // quiet level comes out as it went in, in every block.
    TEffectRender render("UNIT07.DLL");
    render.Set("Reverb Mix", 0);
    render.Set("Reverb Dry Gain", 1000);
    const std::vector<float> sine = sw::test::Sine(44100, 1000, 44100, 0.0008f);
    const std::vector<double> out = render.Render(sine, TRenderOutput::Unit);
    ASSERT_EQ(out.size(), sine.size());
    double peak = 0;
    for (std::size_t k = 0; k < out.size(); ++k) {
        ASSERT_NEAR(out[k], sine[k], 1e-12) << k;
        peak = std::max(peak, std::abs(out[k]));
    }
    EXPECT_NEAR(peak, 0.0008, 1e-6);
}

TEST_F(SectionUnitTest, AfterAStretchOfSilentOutputTheSectionRestsUntilInputReturns) {
    TEffectRender render("UNIT08.DLL");
    auto& unit = render.UnitAs<FXChorusX::TChorusX>();
    TDSPPLuginX source;
    ASSERT_TRUE(unit.ConnectInput(0, 0, false, 1.0, source.GetPluginHandle()));
    const std::vector<double>& out = unit.Outputs[0].Output->OutputBuffer;
    auto run = [&](bool Input) {
        source.OutputActive = Input;
        const int32_t before = unit.Chorus.PosLeft;
        unit.ProcessTimed();
        return unit.Chorus.PosLeft != before;
    };
    EXPECT_TRUE(run(true));
    // Silent blocks go on being run for a while: a tail would still come out.
    EXPECT_TRUE(run(false));
    int32_t blocks = 1;
    while (run(false)) {
        ++blocks;
        ASSERT_LT(blocks, TEffectXBase::kRestBlocks);
    }
    // Each block without input counts twice (the input collection and the silent output), so the
    // rest comes after half the blocks; then the output is silence and the section stands still.
    EXPECT_EQ(blocks, TEffectXBase::kRestBlocks / 2);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](double v) { return v == 0.0; }));
    EXPECT_FALSE(run(false));
    // Input arriving runs the section again.
    EXPECT_TRUE(run(true));
    unit.DisconnectEverything();
}

// Each unit's left invert switch, with the dry part off: the channel it turns over, the other
// channel unchanged. The chorus has them crossed, as it always had. The reverb runs a tuning row
// (its mode 0 draws its lengths at random, so two reverbs would differ).
struct TInvertCase {
    const char* Module;
    const char* Mix;
    const char* Invert;
    int32_t Negated;
    const char* Setting;
    float Value;
};

TEST_F(SectionUnitTest, TheLeftInvertSwitchTurnsOverOneChannelsWetSignal) {
    const TInvertCase cases[] = {
        {"UNIT07.DLL", "Reverb Mix", "Reverb InvL", 0, "Reverb Mode", 2},
        {"UNIT08.DLL", "ChrsMix", "ChrsInvL", 1, "ChrsChnMode", 0},
        {"UNIT09.DLL", "PhsMix", "PhsInvL", 0, "PhsChnMode", 0},
    };
    // Long enough for the chorus's 100 ms line and the reverb's combs to answer.
    const std::vector<float> noise = sw::test::Noise(22050);
    for (const TInvertCase& c : cases) {
        SCOPED_TRACE(c.Module);
        std::vector<double> out[2];
        for (int invert = 0; invert < 2; ++invert) {
            TEffectRender render(c.Module);
            render.Set(c.Setting, c.Value);
            render.Set(c.Mix, 200);
            render.Set(c.Invert, static_cast<float>(invert));
            out[invert] = render.Render(noise, TRenderOutput::Unit);
        }
        double heard = 0;
        for (int32_t channel = 0; channel < 2; ++channel) {
            const std::vector<double> plain = Channel(out[0], channel);
            const std::vector<double> inverted = Channel(out[1], channel);
            const double sign = channel == c.Negated ? -1.0 : 1.0;
            for (std::size_t k = 0; k < plain.size(); ++k) {
                ASSERT_NEAR(inverted[k], sign * plain[k], 1e-12) << "channel " << channel << " at " << k;
                heard = std::max(heard, std::abs(plain[k]));
            }
        }
        EXPECT_GT(heard, 0.01);
    }
}

TEST_F(SectionUnitTest, InChannelModeOneTheChorusRightLengthFollowsTheLeft) {
    TEffectRender render("UNIT08.DLL");
    auto& unit = render.UnitAs<FXChorusX::TChorusX>();
    render.Set("ChrsLenR", 300);
    EXPECT_FLOAT_EQ(unit.Chorus.LengthRight, 300.0f);
    render.Set("ChrsChnMode", 1);
    // Switching the mode applies the left value to the right line at once.
    EXPECT_FLOAT_EQ(unit.Chorus.LengthRight, 100.0f);
    render.Set("ChrsLenL", 200);
    EXPECT_FLOAT_EQ(unit.Chorus.LengthLeft, 200.0f);
    EXPECT_FLOAT_EQ(unit.Chorus.LengthRight, 200.0f);
    render.Set("ChrsLenR", 50);
    EXPECT_FLOAT_EQ(unit.Chorus.LengthRight, 200.0f);
    // Back in mode 0 the right line takes its own value again.
    render.Set("ChrsChnMode", 0);
    EXPECT_FLOAT_EQ(unit.Chorus.LengthRight, 50.0f);
}

TEST_F(SectionUnitTest, BeyondModeOneThePhaserRightPhaseDepthAndFeedbackFollowTheLeftOnly) {
    TEffectRender render("UNIT09.DLL");
    auto& unit = render.UnitAs<FXPhaserX::TPhaserX>();
    render.Set("PhsRWave", 3);
    render.Set("PhsModRFrq", -40);
    render.Set("PhsChnMode", 2);
    render.Set("PhsL", 400);
    render.Set("PhsR", 700);
    EXPECT_NEAR(unit.Phaser.PhaseRight, 0.4, 1e-6);
    EXPECT_NEAR(unit.Phaser.DepthRight, 0.9, 1e-6);
    EXPECT_NEAR(unit.Phaser.FeedbackRight, 95 * 0.005, 1e-6);
    EXPECT_EQ(unit.Phaser.Lfo2.Waveform, 3.0);
    EXPECT_EQ(unit.Phaser.Lfo1.Waveform, 30.0);
    // In mode 1 the wave and the LFO follow too.
    render.Set("PhsChnMode", 1);
    EXPECT_EQ(unit.Phaser.Lfo2.Waveform, 30.0);
    render.Set("PhsLWave", 5);
    EXPECT_EQ(unit.Phaser.Lfo2.Waveform, 5.0);
}

TEST_F(SectionUnitTest, ChoiceDisplaysAndAnUnmappedController) {
    struct TCase {
        const char* Module;
        int32_t Param;
        double Value;
        const char* Text;
    };
    const TCase cases[] = {
        {"UNIT07.DLL", FXReverbX::TReverbX::kCombs, 8, "8"},
        {"UNIT07.DLL", FXReverbX::TReverbX::kCombs, 9, ""},
        {"UNIT07.DLL", FXReverbX::TReverbX::kCombs, 128, ""},
        {"UNIT07.DLL", FXReverbX::TReverbX::kAllPasses, 4, "4"},
        {"UNIT07.DLL", FXReverbX::TReverbX::kAllPasses, 5, ""},
        {"UNIT08.DLL", FXChorusX::TChorusX::kChannelMode, 0, "LeftRight"},
        {"UNIT08.DLL", FXChorusX::TChorusX::kChannelMode, 1, "Left"},
        {"UNIT08.DLL", FXChorusX::TChorusX::kChannelMode, 2, ""},
        {"UNIT09.DLL", FXPhaserX::TPhaserX::kChannelMode, 1, "Left"},
        {"UNIT09.DLL", FXPhaserX::TPhaserX::kChannelMode, 7, ""},
    };
    constexpr int32_t kDirect = 2;
    for (const TCase& c : cases) {
        TEffectRender render(c.Module);
        std::string text = "?";
        render.Unit().GetControllerDisplay(kDirect, c.Param, text, c.Value);
        EXPECT_EQ(text, c.Text) << c.Module << " " << c.Param << " at " << c.Value;
        // Another parameter keeps the text of its kind.
        text = "?";
        render.Unit().GetControllerDisplay(kDirect, 10, text, 100);
        EXPECT_NE(text, "?") << c.Module;
        EXPECT_NE(text, "---") << c.Module;
        // A controller that the map sends nowhere.
        text = "?";
        render.Unit().GetControllerDisplay(0, 7, text, 64);
        EXPECT_EQ(text, "---") << c.Module;
    }
}

// Feedback at an end with cross-feed at an end on top would return more than the lines or chains
// give out, and the loop would run into its bound of 88 within a second. Scaled to a loop gain of
// 1, what a second of noise leaves in the loop stays far inside it, and is not louder later.
TEST_F(SectionUnitTest, FullFeedbackWithFullCrossFeedDoesNotRunAway) {
    struct TCase {
        const char* Module;
        std::vector<const char*> Params;
        float Value;
    };
    const TCase cases[] = {
        {"UNIT09.DLL", {"PhsFBL", "PhsFBR", "PhsLR", "PhsRL"}, 200},
        {"UNIT09.DLL", {"PhsFBL", "PhsFBR", "PhsLR", "PhsRL"}, -200},
        {"UNIT08.DLL", {"ChrsLFB", "ChrsRFB", "ChrsLR", "ChrsRL"}, 200},
        {"UNIT08.DLL", {"ChrsLFB", "ChrsRFB", "ChrsLR", "ChrsRL"}, -200},
    };
    for (const TCase& c : cases) {
        TEffectRender render(c.Module);
        render.Set("Volume", 127);
        for (const char* name : c.Params) {
            render.Set(name, c.Value);
        }
        std::vector<float> signal = sw::test::Noise(44100);
        signal.resize(signal.size() * 4, 0.0f);
        const std::vector<double> out = render.Render(signal, TRenderOutput::Unit);
        const std::size_t second = 2 * 44100;
        auto peak = [&](std::size_t From, std::size_t To) {
            double found = 0;
            for (std::size_t k = From; k < To; ++k) {
                EXPECT_TRUE(std::isfinite(out[k])) << c.Module << " " << c.Value << " at " << k;
                found = std::max(found, std::abs(out[k]));
            }
            return found;
        };
        EXPECT_LT(peak(0, out.size()), 88.0) << c.Module << " " << c.Value;
        EXPECT_LE(peak(3 * second, 4 * second), 1.05 * peak(second, 2 * second))
            << c.Module << " " << c.Value;
    }
}

} // namespace
