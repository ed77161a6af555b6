/*
 * Pins the numbers that SetupDSPContext derives from a sample rate and a block length, first
 * through a control with its own record and then on plain records. The table covers missing,
 * negative and excessive arguments, which are replaced or capped. The last test checks that
 * InitDefaultContexts leaves global records alone once they exist.
 */
#include "dsp/dsp_base_control.h"
#include "dsp/dsp_context.h"
#include "global_contexts_guard.h"

#include <gtest/gtest.h>

namespace {

TEST(DSPContext, OneMillisecondBlocksAt44100) {
    TDSPBaseControl control;
    control.CreateOwnContext();
    // The block of -1 is derived from the rate: 44100 / 1000 is 44 after rounding down.
    control.SetSampleRate(44100, -1);
    const TDSPContext& c = *control.Context;
    EXPECT_EQ(c.SampleRate, 44100);
    EXPECT_EQ(c.BlockLength, 44);
    EXPECT_EQ(c.SamplesPerMs, 44);
    EXPECT_EQ(c.MsLength, 44);
    EXPECT_EQ(c.RateDiv1000, 44);
    EXPECT_EQ(c.LastMsSample, 43);
    EXPECT_EQ(c.LastBlockSample, 43);
    // 44 samples plus 48 of padding make 92; at 8 bytes per double that is 736 bytes, and 1472 for
    // two channels.
    EXPECT_EQ(c.PaddedLength, 92);
    EXPECT_EQ(c.PaddedBytes, 736);
    EXPECT_EQ(c.PaddedBufferBytes, 736);
    EXPECT_EQ(c.PaddedStereoBytes, 1472);
    EXPECT_EQ(c.PaddedStereoBufferBytes, 1472);
    EXPECT_EQ(c.BlockBytes, 352);
    EXPECT_EQ(c.StereoBlockBytes, 704);
    EXPECT_EQ(c.StereoLength, 88);
    EXPECT_EQ(c.LastStereoSample, 87);
    EXPECT_EQ(c.MsLength2, 88);
    EXPECT_EQ(c.MsLength4, 176);
    EXPECT_EQ(c.MsQuarter, 11);
    // What is left after four whole quarters: 44 = 4 * 11 + 0, while 22 = 4 * 5 + 2 in the table
    // below.
    EXPECT_EQ(c.MsQuarterRest, 0);
    EXPECT_EQ(c.NyquistRate, 22050);
    EXPECT_EQ(c.RateRatio, 1.0);
    EXPECT_EQ(c.InvSampleRate, 1.0 / 44100);
    EXPECT_EQ(c.InvControlRate, 0.0001);
}

TEST(DSPContext, RatesAndBlockLengths) {
    struct {
        int32_t rate, block;
        int32_t sampleRate, blockLength, samplesPerMs, msQuarterRest;
    } table[] = {
        {48000, 48, 48000, 48, 48, 0},
        {22050, 22, 22050, 22, 22, 2},
        {0, 44, 44100, 44, 44, 0}, // no rate: 44100
        {-8000, 44, 44100, 44, 44, 0},
        {44100, 0, 44100, 1, 44, 0}, // no block: one sample
        {44100, -7, 44100, 1, 44, 0},
        {96000, 1, 96000, 1, 96, 0},          // one-sample blocks keep the millisecond counts
        {1000000, 1000, 384000, 384, 384, 0}, // beyond the highest rate and block: capped
    };
    for (const auto& c : table) {
        TDSPContext ctx{};
        SetupDSPContext(ctx, c.rate, c.block);
        EXPECT_EQ(ctx.SampleRate, c.sampleRate) << c.rate;
        EXPECT_EQ(ctx.BlockLength, c.blockLength) << c.rate;
        // The padding stays 48 whatever the block: a block of 1 gives 49 and the capped 384 gives
        // 432.
        EXPECT_EQ(ctx.PaddedLength, c.blockLength + 48) << c.rate;
        EXPECT_EQ(ctx.SamplesPerMs, c.samplesPerMs) << c.rate;
        EXPECT_EQ(ctx.MsQuarterRest, c.msQuarterRest) << c.rate;
    }
    TDSPContext ctx{};
    SetupDSPContext(ctx, 48000, 48);
    // The ratio is taken against 44100 Hz: 48000 / 44100.
    EXPECT_NEAR(ctx.RateRatio, 1.0884353741, 1e-10);
    EXPECT_EQ(ctx.PaddedLength, 96);
}

TEST(DSPContext, DefaultContextsAreSetUpOnceAtFixedAddresses) {
    GlobalContextsGuard guard;
    ASSERT_NE(gDefaultContext, nullptr);
    EXPECT_EQ(gDefaultContext->SampleRate, 44100);
    EXPECT_EQ(gDefaultContext->BlockLength, 44);
    EXPECT_EQ(gLfoContext->SampleRate, 10000);
    // This block is not one millisecond of its rate, which would be 10 samples.
    EXPECT_EQ(gLfoContext->BlockLength, 44);
    EXPECT_EQ(gPluginContext->SampleRate, 44100);
    EXPECT_EQ(gPluginContext->BlockLength, 44);
    EXPECT_NE(gDefaultContext, gPluginContext);

    TDSPContext* const plugin = gPluginContext;
    // Moved off the defaults first, so that a second setup by InitDefaultContexts would show as a
    // return to 44100 Hz.
    SetupDSPContext(*gPluginContext, 48000, 48);
    InitDefaultContexts();
    EXPECT_EQ(gPluginContext, plugin);
    EXPECT_EQ(gPluginContext->SampleRate, 48000);
}

} // namespace
