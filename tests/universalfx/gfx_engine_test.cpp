#include "support/effect_render.h"
#include "universalfx/gfx_synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <set>
#include <vector>

namespace {

// The engine on its own, set to a rate as the effect loader sets a unit, fed blocks as the unit
// feeds it.
class GfxEngineTest : public testing::Test {
protected:
    GfxEngineTest() {
        engine = std::make_unique<TSynthcardGFXSynth>();
        engine->SetSampleRate(44100, -1);
    }

    int32_t Frames() const { return engine->Context->MsLength; }

    // Runs Left/Right through the engine block by block; answers the interleaved output.
    std::vector<double> Run(const std::vector<double>& Left, const std::vector<double>& Right) {
        const auto frames = static_cast<std::size_t>(Frames());
        std::vector<double> out;
        for (std::size_t start = 0; start + frames <= Left.size(); start += frames) {
            for (std::size_t i = 0; i < frames; ++i) {
                engine->LeftBlock[i] = Left[start + i];
                engine->RightBlock[i] = Right[start + i];
            }
            engine->OutputActive = true;
            engine->ProcessBlock();
            const double* block = engine->Outputs[0].Output->OutputBuffer.data();
            out.insert(out.end(), block, block + 2 * frames);
        }
        EXPECT_EQ(out.size(), 2 * Left.size()) << "whole blocks only";
        return out;
    }

    void AllSectionsOff() {
        for (TDSPStereoEffect* section : engine->Sections) {
            section->SetActive(false);
        }
    }

    // The first frame of a channel of an interleaved signal whose value is not 0.
    static int32_t FirstSound(const std::vector<double>& Out, int32_t Channel) {
        for (std::size_t k = static_cast<std::size_t>(Channel); k < Out.size(); k += 2) {
            if (Out[k] != 0.0) {
                return static_cast<int32_t>(k / 2);
            }
        }
        return -1;
    }

    sw::test::TEffectEnvironment environment;
    std::unique_ptr<TSynthcardGFXSynth> engine;
};

std::vector<double> Sine(std::size_t Frames, double Hz, double Peak) {
    std::vector<double> out(Frames);
    for (std::size_t i = 0; i < Frames; ++i) {
        out[i] = Peak * std::sin(2 * std::numbers::pi * Hz * static_cast<double>(i) / 44100.0);
    }
    return out;
}

TEST_F(GfxEngineTest, MovingASectionSwapsItWithTheOneInItsNewSlotAndIgnoresSlotsPastTheLast) {
    TDSPStereoEffect* reverb = engine->Section(TSynthcardGFXSynth::kReverb);
    TDSPStereoEffect* distortion = engine->Section(TSynthcardGFXSynth::kDistortion);
    ASSERT_EQ(engine->Sections[0], reverb);
    ASSERT_EQ(engine->Sections[1], distortion);

    engine->SetSectionOrder(reverb, 1);
    EXPECT_EQ(engine->Sections[1], reverb);
    EXPECT_EQ(engine->Sections[0], distortion);

    const auto before = engine->Sections;
    for (int32_t slot : {7, 12, -1}) {
        engine->SetSectionOrder(reverb, slot);
        EXPECT_EQ(engine->Sections, before) << "slot " << slot;
    }
    const std::set<TDSPStereoEffect*> distinct(engine->Sections.begin(), engine->Sections.end());
    EXPECT_EQ(distinct.size(), 7u);
}

TEST_F(GfxEngineTest, WithNoSectionOnSeriesAndParallelReturnTheBlockUnchanged) {
    AllSectionsOff();
    const std::vector<double> left = Sine(440, 1000, 0.7);
    const std::vector<double> right = Sine(440, 300, -0.4);
    for (int32_t type : {0, 1}) {
        engine->ProcessType = type;
        const std::vector<double> out = Run(left, right);
        for (std::size_t i = 0; i < left.size(); ++i) {
            ASSERT_EQ(out[2 * i], left[i]) << "type " << type << " frame " << i;
            ASSERT_EQ(out[2 * i + 1], right[i]) << "type " << type << " frame " << i;
        }
    }
}

TEST_F(GfxEngineTest, InParallelEverySectionAddsItsDryPart) {
    AllSectionsOff();
    for (TDSPStereoEffect* section :
         {engine->Section(TSynthcardGFXSynth::kReverb), engine->Section(TSynthcardGFXSynth::kEq)}) {
        section->SetActive(true);
        section->SetMix(0.0);
        section->SetDryGain(1.0);
    }
    engine->ProcessType = 1;
    const std::vector<double> left = Sine(440, 1000, 0.3);
    const std::vector<double> right = Sine(440, 500, 0.2);
    const std::vector<double> out = Run(left, right);
    for (std::size_t i = 0; i < left.size(); ++i) {
        ASSERT_NEAR(out[2 * i], 2 * left[i], 1e-9) << i;
        ASSERT_NEAR(out[2 * i + 1], 2 * right[i], 1e-9) << i;
    }
}

struct ShiftCase {
    int32_t Rate;
    double Tenths;
    int32_t LeftFrame; // where an impulse at frame 0 comes out
    int32_t RightFrame;
};

TEST_F(GfxEngineTest, APreShiftDelaysOneChannelAgainstTheOther) {
    AllSectionsOff();
    const ShiftCase cases[] = {
        {44100, 10, 1, 44},       // 1 ms: the right channel 43 frames after the left
        {44100, -10, 44, 1},      // and the left after the right
        {44100, 1, 0, 0},         // 0.1 ms shifts nothing
        {44100, 2550, 1, 11219},  // held to 255 ms less one frame
        {48000, -3000, 12239, 1}, // beyond the range alike
    };
    for (const ShiftCase& c : cases) {
        engine = std::make_unique<TSynthcardGFXSynth>();
        engine->SetSampleRate(c.Rate, -1);
        AllSectionsOff();
        engine->PreShift = c.Tenths;
        engine->UpdateShifts();
        std::vector<double> impulse(static_cast<std::size_t>(c.Rate / 1000 * 260), 0.0);
        impulse[0] = 1.0;
        const std::vector<double> out = Run(impulse, impulse);
        EXPECT_EQ(FirstSound(out, 0), c.LeftFrame) << c.Tenths << " at " << c.Rate;
        EXPECT_EQ(FirstSound(out, 1), c.RightFrame) << c.Tenths << " at " << c.Rate;
    }
}

TEST_F(GfxEngineTest, AShiftSetAtAHigherRateIsHeldInsideTheLinesOfALowerOne) {
    engine->SetSampleRate(48000, -1);
    engine->PreShift = 2550;
    engine->PostShift = -2550;
    engine->UpdateShifts();
    ASSERT_EQ(engine->PreStage.Right.Length, 12239);
    engine->SetSampleRate(44100, -1);
    EXPECT_EQ(engine->PreStage.Right.Length, 11219);
    EXPECT_EQ(engine->PostStage.Left.Length, 11219);
    AllSectionsOff();
    std::vector<double> impulse(44 * 300, 0.0);
    impulse[0] = 1.0;
    const std::vector<double> out = Run(impulse, impulse);
    // Pre delays the right by 11219, post the left by 11219; each passes the other's one-sample
    // line.
    EXPECT_EQ(FirstSound(out, 0), 11220);
    EXPECT_EQ(FirstSound(out, 1), 11220);
}

TEST_F(GfxEngineTest, PowerOffReturnsEvenAQuietInputBitForBit) {
    engine->FxOn = false;
    const std::vector<double> left = Sine(4400, 1000, 0.0004);
    const std::vector<double> right = Sine(4400, 1000, -0.0004);
    const std::vector<double> out = Run(left, right);
    for (std::size_t i = 0; i < left.size(); ++i) {
        ASSERT_EQ(out[2 * i], left[i]) << i;
        ASSERT_EQ(out[2 * i + 1], right[i]) << i;
    }
}

TEST_F(GfxEngineTest, AfterTheTimeoutOfSilenceTheSectionsRestUntilInputReturns) {
    // Only the equaliser on, dry only at double gain: while it runs, the output is twice the
    // input; resting, the input passes as it is.
    AllSectionsOff();
    TDSPStereoEffect& eq = *engine->Section(TSynthcardGFXSynth::kEq);
    eq.SetActive(true);
    eq.SetMix(0.0);
    eq.SetDryGain(2.0);
    const auto frames = static_cast<std::size_t>(Frames());
    for (int32_t block = 0; block < 375; ++block) {
        engine->OutputActive = false;
        std::fill_n(engine->LeftBlock.begin(), frames, 0.0);
        std::fill_n(engine->RightBlock.begin(), frames, 0.0);
        engine->ProcessBlock();
    }
    EXPECT_EQ(engine->IdleBlocks, 375);
    // Input below the activity mark, and the unit's input test did not fire: it passes as is.
    std::fill_n(engine->LeftBlock.begin(), frames, 0.000001);
    std::fill_n(engine->RightBlock.begin(), frames, 0.000001);
    engine->OutputActive = false;
    engine->ProcessBlock();
    EXPECT_EQ(engine->Outputs[0].Output->OutputBuffer[0], 0.000001);
    // Sound again: processed at once.
    std::fill_n(engine->LeftBlock.begin(), frames, 0.25);
    std::fill_n(engine->RightBlock.begin(), frames, 0.25);
    engine->OutputActive = true;
    engine->ProcessBlock();
    EXPECT_DOUBLE_EQ(engine->Outputs[0].Output->OutputBuffer[2 * (frames - 1)], 0.5);
    EXPECT_EQ(engine->IdleBlocks, 1);
}

} // namespace
