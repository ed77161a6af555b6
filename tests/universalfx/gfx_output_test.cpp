/*
 * Drives the engine's output path through named parameters and reads back the samples or
 * coefficients it gives. Set changes a parameter, and Block feeds a block at one constant level
 * and returns interleaved stereo output. Limiter, gain and tuner state lives in the engine across
 * blocks, so several tests run many blocks before or while they check. One test calls a bare
 * TGfxOutputStage instead, and the last counts allocations with nearly everything switched on.
 */
#include "dsp/dsp_context.h"
#include "gfx_fixture.h"
#include "support/allocation_counter.h"

#include <cmath>
#include <numbers>
#include <string>

namespace {

TEST_F(GfxParamsTest, TheLimiterHoldsALoudInputAtItsThreshold) {
    Set("Limiter Enabled", 1);
    const double* out = nullptr;
    for (int32_t block = 0; block < 100; ++block) {
        out = Block(1.0);
    }
    // Frame n sits at 2n and 2n + 1, so the last frame of the last block is read, when the limiter
    // has had all 100 blocks to settle.
    const int32_t frames = engine->Context->BlockLength;
    EXPECT_NEAR(out[2 * frames - 2], 0.75, 1e-4);
    EXPECT_NEAR(out[2 * frames - 1], 0.75, 1e-4);
    // With amount 0 only the output gain acts.
    Set("Limiter Amount", 0);
    // The very first sample must be back at 1.0, so no release tail of the earlier gain reduction
    // may carry over.
    out = Block(1.0);
    EXPECT_NEAR(out[0], 1.0, 1e-9);
}

TEST_F(GfxParamsTest, AnOutputGainCloseToOneLeavesTheSamplesAsTheyAre) {
    // The value is tenths of a decibel above -60 dB per thousand: 998 is -0.12 dB, 10^(-0.006).
    struct Case {
        float Value;
        double Gain; // 0: the samples pass as they are
    };
    // A step is 0.06 dB, so 999 and 1001 would be gains of 0.9931 and 1.0069, yet both count as
    // one. 500 is -30 dB, 10^(-1.5).
    for (const Case c : {Case{1000, 0}, Case{999, 0}, Case{1001, 0}, Case{998, 0.9862794856},
                         Case{1002, 1.0139113857}, Case{500, 0.0316227766}}) {
        Set("Output Gain", c.Value);
        // A quiet block too: the gain acts on every block.
        for (double level : {0.3, 0.0004}) {
            const double* out = Block(level);
            if (c.Gain == 0) {
                // Exact equality: even a gain of 1.0069 left in place would fail here.
                EXPECT_EQ(out[0], level) << c.Value << " at " << level;
            } else {
                EXPECT_NEAR(out[0], level * c.Gain, level * c.Gain * 1e-6) << c.Value << " at " << level;
            }
        }
    }
}

TEST_F(GfxParamsTest, TheLimiterTimesFollowTheRate) {
    // Attack -7657 timecents are 2^(-7657/1200) s = 11.9999 ms, release -2332 are 260.015 ms; each
    // coefficient is 2 / (1 + seconds * rate).
    engine->SetSampleRate(48000, -1);
    // The tolerance is a millionth of the coefficient: 2 / (1 + 575.995) = 0.0034662.
    EXPECT_NEAR(engine->OutStage.LimAttack, 2 / (1 + 0.0119999039 * 48000), 1e-6 * 0.0034662);
    EXPECT_NEAR(engine->OutStage.LimRelease, 2 / (1 + 0.2600149835 * 48000), 1e-6 * 0.00016023);
}

TEST_F(GfxParamsTest, TheTunerAddsItsToneToSilence) {
    engine->OutStage.TunerOn = true;
    engine->OutStage.TunerNote = 69;
    const int32_t frames = engine->Context->BlockLength;
    for (int32_t block = 0; block < 1000; ++block) {
        const double* out = Block(0.0);
        ASSERT_TRUE(engine->OutputActive);
        for (int32_t i = 0; i < frames; ++i) {
            // The sample index runs on over the blocks, so the tone's phase must carry from one
            // block to the next without drift.
            const double n = block * frames + i;
            const double expected = std::sin(2 * std::numbers::pi * 440 * n / 44100);
            ASSERT_NEAR(out[2 * i], expected, 1e-4) << n;
            ASSERT_NEAR(out[2 * i + 1], expected, 1e-4) << n;
        }
    }
}

TEST(GfxOutputStageTest, TheTunerShapesAtTheirPhases) {
    struct Case {
        int32_t Shape;
        double Phase;
        double Value;
    };
    const Case cases[] = {
        {2, 0.0, -1}, {2, 0.4999999, -1}, {2, 0.5, 1}, {2, 0.99, 1}, {1, 0.0, -1}, {1, 0.75, 0.5},
        {3, 0.0, -1}, {3, 0.25, 0},       {3, 0.5, 1}, {3, 0.75, 0}, {0, 0.25, 1}, {0, 0.75, -1},
    };
    for (const Case& c : cases) {
        // A new stage for each case, so no phase moved by an earlier mix comes in.
        TGfxOutputStage stage;
        stage.TunerShape = c.Shape;
        stage.TunerPhase = c.Phase;
        double frame[2] = {0.5, -0.5};
        stage.MixTuner(frame, 1, 0.0);
        EXPECT_NEAR(frame[0], 0.5 + c.Value, 1e-12) << c.Shape << " at " << c.Phase;
        EXPECT_NEAR(frame[1], -0.5 + c.Value, 1e-12) << c.Shape << " at " << c.Phase;
    }
}

TEST_F(GfxParamsTest, ABlockOfEverythingAllocatesNothing) {
    Set("FxPower", 1);
    for (const char* power : {"Reverb On", "Dist Power Switch", "PhsOn", "DlyOn", "ChrsOn", "XFilter On/Off",
                              "EQ Power Switch", "FXMod On/Off", "Limiter Enabled", "Out Filter On"}) {
        Set(power, 1);
    }
    Set("FX Pre-Shift", 100);
    Set("FX Post-Shift", -100);
    for (int k = 1; k <= 16; ++k) {
        // Sources cycle through 1 to 6 (k = 5 gives 6, k = 6 gives 1), and destinations run from 8
        // to 128.
        Set("FXMod Src" + std::to_string(k), static_cast<float>(1 + k % 6));
        Set("FX Mod Dst" + std::to_string(k), static_cast<float>(k * 8));
    }
    engine->OutStage.TunerOn = true;
    // These blocks run before counting starts, so work done once after the switches change is not
    // counted.
    for (int32_t block = 0; block < 20; ++block) {
        Block(0.5);
    }
    StartCountingAllocations();
    for (int32_t block = 0; block < 200; ++block) {
        Block(block % 2 == 0 ? 0.5 : -0.5);
    }
    EXPECT_EQ(StopCountingAllocations(), 0);
}

} // namespace
