#include "dsp/dsp_base_control.h"

#include <gtest/gtest.h>

namespace {

// Counts the virtual steps that SetContext runs.
class CountingControl : public TDSPBaseControl {
public:
    void AllocResources() override { ++allocations; }
    void Reset() override {
        TDSPBaseControl::Reset();
        ++resets;
    }
    int allocations = 0;
    int resets = 0;
};

TEST(DSPBaseControl, FreshObjectRunsOnTheDefaultContextWithoutBuffers) {
    TDSPBaseControl control;
    EXPECT_EQ(control.Context, gDefaultContext);
    ASSERT_NE(gDefaultContext, nullptr);
    EXPECT_EQ(control.Context->SampleRate, 44100);
    EXPECT_EQ(control.Context->BlockLength, 44);
    EXPECT_EQ(control.InBuffer, nullptr);
    EXPECT_EQ(control.OutBuffer, nullptr);
    EXPECT_EQ(control.UpdateCounter, -1);
    EXPECT_FALSE(control.Buffered);
    EXPECT_FALSE(control.SharesContext);
    EXPECT_EQ(control.OwnContext, nullptr);
}

TEST(DSPBaseControl, OwnContextTakesCopiesAndRebuildsPrivately) {
    CountingControl control;
    TDSPContext* own = control.CreateOwnContext();
    EXPECT_EQ(control.Context, own);
    EXPECT_EQ(own->SampleRate, 44100);
    EXPECT_EQ(own->BlockLength, 44);

    TDSPContext other{};
    SetupDSPContext(other, 48000, 48);
    control.UpdateCounter = 5;
    control.SetContext(&other);
    EXPECT_EQ(control.Context, own);
    EXPECT_EQ(own->SampleRate, 48000);
    EXPECT_EQ(own->PaddedLength, 96);
    EXPECT_EQ(control.UpdateCounter, -1);

    // Its own record as argument: nothing copied, yet resources are renewed and reset.
    control.SetContext(own);
    EXPECT_EQ(control.allocations, 2);
    EXPECT_EQ(control.resets, 2);

    control.SetSampleRate(96000, 1);
    EXPECT_EQ(own->BlockLength, 1);
    EXPECT_EQ(own->SamplesPerMs, 96);
    EXPECT_EQ(gDefaultContext->SampleRate, 44100);
}

TEST(DSPBaseControl, SharingObjectFollowsTheGiversRecord) {
    TDSPContext shared{};
    SetupDSPContext(shared, 44100, 44);
    TDSPBaseControl control;
    control.ShareContext();
    control.SetContext(&shared);
    EXPECT_EQ(control.Context, &shared);
    SetupDSPContext(shared, 48000, 48);
    EXPECT_EQ(control.Context->BlockLength, 48);
}

TEST(DSPBaseControl, NonSharingObjectOnlyCopiesTheRateIntoItsRecord) {
    TDSPContext mine{}, other{};
    SetupDSPContext(mine, 44100, 44);
    SetupDSPContext(other, 96000, 96);
    TDSPBaseControl control;
    control.ShareContext();
    control.SetContext(&mine);
    control.SharesContext = false;
    control.SetContext(&other);
    EXPECT_EQ(control.Context, &mine);
    EXPECT_EQ(mine.SampleRate, 96000);
    EXPECT_EQ(mine.BlockLength, 44);
    EXPECT_EQ(mine.SamplesPerMs, 44);
}

TEST(DSPBaseControl, BuffersFollowTheBufferedFlagAndAreZeroedByReset) {
    TDSPBaseControl control;
    control.CreateOwnContext();
    control.AllocIOBuffers();
    EXPECT_EQ(control.InBuffer, nullptr);
    control.SetBuffered(true);
    EXPECT_EQ(control.InBuffer, nullptr);
    control.AllocIOBuffers();
    ASSERT_NE(control.InBuffer, nullptr);
    ASSERT_NE(control.OutBuffer, nullptr);
    for (int i = 0; i < TDSPBaseControl::kWorkBufferLength; ++i)
        ASSERT_EQ(control.InBuffer[i] + control.OutBuffer[i], 0.0);
    control.InBuffer[91] = 1.0;
    control.OutBuffer[0] = 2.0;
    control.Reset();
    EXPECT_EQ(control.InBuffer[91], 0.0);
    EXPECT_EQ(control.OutBuffer[0], 0.0);
    control.SetBuffered(false);
    control.FreeIOBuffers();
    EXPECT_EQ(control.InBuffer, nullptr);
    EXPECT_EQ(control.OutBuffer, nullptr);
}

TEST(DSPBaseControl, SetSampleRateRebuildsTheSharedRecordInPlace) {
    InitDefaultContexts();
    TDSPBaseControl first, second;
    first.ShareContext();
    second.ShareContext();
    first.SetContext(gPluginContext);
    second.SetContext(gPluginContext);
    first.SetSampleRate(48000, -1);
    EXPECT_EQ(second.Context, gPluginContext);
    EXPECT_EQ(second.Context->SampleRate, 48000);
    EXPECT_EQ(second.Context->BlockLength, 48);
    EXPECT_EQ(second.Context->PaddedLength, 96);
}

} // namespace
