/*
 * Checks which TDSPContext record a TDSPBaseControl reads and what a change of rate does to it.
 * CreateOwnContext and ShareContext choose the mode, and SetContext then copies the given record,
 * keeps its address or takes only its rate. The mode therefore has to be chosen before SetContext
 * is called. Objects in neither mode read the global default record, so a rate change through one
 * of them reaches beyond that object. The last test covers the I/O buffers, which exist only after
 * the buffered flag is set and an allocation follows.
 */
#include "dsp/dsp_base_control.h"
#include "global_contexts_guard.h"
#include "whole_context.h"

#include <gtest/gtest.h>

namespace {

// Counts the virtual steps that SetContext runs.
class CountingControl : public TDSPBaseControl {
public:
    void AllocResources() override { ++allocations; }
    // The base step still runs, so counting does not take away the reset that the UpdateCounter
    // check relies on.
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
    // A value other than the initial -1, so that the check after SetContext shows the counter
    // being put back.
    control.UpdateCounter = 5;
    control.SetContext(&other);
    EXPECT_EQ(control.Context, own);
    EXPECT_EQ(own->SampleRate, 48000);
    // The padding is 48 samples on top of the block: 48 + 48 = 96.
    EXPECT_EQ(own->PaddedLength, 96);
    EXPECT_EQ(control.UpdateCounter, -1);

    // Its own record as argument: nothing copied, yet resources are renewed and reset.
    control.SetContext(own);
    // Two SetContext calls give two of each step, so CreateOwnContext itself ran neither.
    EXPECT_EQ(control.allocations, 2);
    EXPECT_EQ(control.resets, 2);

    // An explicit block of 1 is kept as given, while the millisecond count still follows the rate:
    // 96000 / 1000 = 96.
    control.SetSampleRate(96000, 1);
    EXPECT_EQ(own->BlockLength, 1);
    EXPECT_EQ(own->SamplesPerMs, 96);
    EXPECT_EQ(gDefaultContext->SampleRate, 44100);
}

// Every way of changing a record's rate leaves every record whole: the object's own, the one it
// was given, and the three global ones.
TEST(DSPBaseControl, EveryRateChangeLeavesEveryRecordWhole) {
    struct Case {
        const char* name;
        void (*act)(TDSPBaseControl& control, TDSPBaseControl& sharer, TDSPContext& given);
        int32_t rate, block; // of the record the object reads afterwards
    } table[] = {
        {"own context takes a copy",
         [](TDSPBaseControl& c, TDSPBaseControl&, TDSPContext& given) {
             c.CreateOwnContext();
             c.SetContext(&given);
         },
         48000, 48},
        {"sharing object reads the given record",
         [](TDSPBaseControl& c, TDSPBaseControl&, TDSPContext& given) {
             c.ShareContext();
             c.SetContext(&given);
             EXPECT_EQ(c.Context, &given);
         },
         48000, 48},
        {"neither: its record takes the rate and keeps its block",
         [](TDSPBaseControl& c, TDSPBaseControl&, TDSPContext& given) {
             // Without a mode the object stays on the default record, which goes to 48000 Hz but
             // keeps its 44-sample block. The global record itself is changed here.
             c.SetContext(&given);
             EXPECT_EQ(c.Context, gDefaultContext);
         },
         48000, 44},
        {"SetSampleRate rebuilds its record",
         [](TDSPBaseControl& c, TDSPBaseControl&, TDSPContext&) { c.SetSampleRate(96000, -1); }, 96000, 96},
        {"a shared record rebuilt by another sharer",
         [](TDSPBaseControl& c, TDSPBaseControl& sharer, TDSPContext&) {
             c.ShareContext();
             sharer.ShareContext();
             c.SetContext(gPluginContext);
             sharer.SetContext(gPluginContext);
             // A block of -1 asks for one millisecond at the new rate, rounded down: 22050 / 1000
             // gives 22.
             sharer.SetSampleRate(22050, -1);
             EXPECT_EQ(c.Context, gPluginContext);
         },
         22050, 22},
    };
    for (const Case& test : table) {
        SCOPED_TRACE(test.name);
        // Scoped to one row, because rows rebuild global records that other tests expect at 44100
        // Hz.
        GlobalContextsGuard guard;
        TDSPContext given{};
        SetupDSPContext(given, 48000, 48);
        // Declared after the given record, so both objects are destroyed before the record they
        // may point to.
        TDSPBaseControl control, sharer;
        test.act(control, sharer, given);
        EXPECT_EQ(control.Context->SampleRate, test.rate);
        EXPECT_EQ(control.Context->BlockLength, test.block);
        ExpectWholeContext(*control.Context, "its record");
        ExpectWholeContext(given, "given record");
        ExpectWholeContext(*gDefaultContext, "default record");
        ExpectWholeContext(*gLfoContext, "control-rate record");
        ExpectWholeContext(*gPluginContext, "plug-in record");
    }
}

TEST(DSPBaseControl, SharingObjectFollowsTheGiversRecord) {
    TDSPContext shared{};
    SetupDSPContext(shared, 44100, 44);
    TDSPBaseControl control;
    control.ShareContext();
    control.SetContext(&shared);
    EXPECT_EQ(control.Context, &shared);
    // Rebuilt in place with no second SetContext: the object holds the address, so it sees the new
    // block length at once.
    SetupDSPContext(shared, 48000, 48);
    EXPECT_EQ(control.Context->BlockLength, 48);
}

TEST(DSPBaseControl, BuffersFollowTheBufferedFlagAndAreZeroedByReset) {
    TDSPBaseControl control;
    control.CreateOwnContext();
    control.AllocIOBuffers();
    EXPECT_EQ(control.InBuffer, nullptr);
    // Setting the flag allocates nothing by itself; the buffers appear at the next AllocIOBuffers.
    control.SetBuffered(true);
    EXPECT_EQ(control.InBuffer, nullptr);
    control.AllocIOBuffers();
    ASSERT_NE(control.InBuffer, nullptr);
    ASSERT_NE(control.OutBuffer, nullptr);
    for (int i = 0; i < TDSPBaseControl::kWorkBufferLength; ++i)
        ASSERT_EQ(control.InBuffer[i] + control.OutBuffer[i], 0.0);
    // Index 91 is the last sample of a padded 44-sample block (44 + 48 = 92), so Reset has to
    // clear the padding as well as the block.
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

} // namespace
