/*
 * Drives TDSPControl through its sample, block and buffer operations, mostly with a subclass that
 * doubles its input and counts calls, so both the values and the number of samples are visible.
 * The fixture creates the signal constants before any control exists, because unconnected ports
 * point at ZeroSignal. Controls share the fixture's record by address and get their buffers when
 * SetContext runs. The last test rebuilds a shared record behind an object's back and checks that
 * its longer blocks still fit.
 */
#include "dsp/dsp_control.h"
#include "dsp/signal_constants.h"
#include "global_contexts_guard.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Doubles its input and counts the samples it saw.
class Doubler : public TDSPControl {
public:
    void ProcessSample() override {
        Output = Input * 2.0;
        ++samples;
    }
    int samples = 0;
};

class DSPControlTest : public testing::Test {
protected:
    // Each test creates its controls as locals, so they are gone before TearDown frees the
    // constants their ports point at.
    void SetUp() override { CreateSignalConstants(); }
    void TearDown() override { FreeSignalConstants(); }

    // A buffered object at the given rate on a private record of this test.
    void Prepare(TDSPControl& control, int32_t rate) {
        SetupDSPContext(context, rate, rate / 1000);
        // The flag has to be set before SetContext, which allocates the I/O buffers only for a
        // buffered object.
        control.SetBuffered(true);
        control.SetContext(&context);
    }

    // A fixture member, so it outlives the controls that keep its address.
    TDSPContext context{};
};

TEST_F(DSPControlTest, FreshObjectIsSilentAndReadsZeroOnEveryPort) {
    TDSPControl control;
    EXPECT_TRUE(control.SharesContext);
    EXPECT_EQ(control.Output, 0.0);
    for (const double* port : control.Inputs)
        EXPECT_EQ(port, ZeroSignal);
    double x = 0.75;
    // The base object has no signal of its own and overwrites the caller's value with silence.
    control.ProcessValue(x);
    EXPECT_EQ(x, 0.0);
    int32_t index = 7;
    double result = 1.0;
    control.QueryValue(3, index, 2.0, result);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(result, 0.0);
    EXPECT_EQ(control.GetSelf(), &control);
}

TEST_F(DSPControlTest, ProcessBufferTouchesOneMillisecond) {
    for (int32_t rate : {44100, 48000}) {
        Doubler control;
        Prepare(control, rate);
        // Longer than a millisecond at either rate, so the sample just past the end can show an
        // overrun.
        std::vector<double> buffer(200, 1.0);
        control.ProcessBuffer(buffer.data());
        const int32_t ms = rate / 1000;
        EXPECT_EQ(control.samples, ms);
        EXPECT_EQ(buffer[ms - 1], 2.0) << rate;
        EXPECT_EQ(buffer[ms], 1.0) << rate;
    }
}

TEST_F(DSPControlTest, BlockOperationsRunBlockLengthSamples) {
    Doubler control;
    Prepare(control, 44100);
    // A ramp over the padded length. Output 43 becomes 43 * 2 = 86, and since input 44 is not
    // zero, a zero at output 44 proves that Process stopped after the block.
    for (int i = 0; i < 92; ++i)
        control.InBuffer[i] = i;
    control.Process();
    EXPECT_EQ(control.samples, 44);
    EXPECT_EQ(control.OutBuffer[43], 86.0);
    EXPECT_EQ(control.OutBuffer[44], 0.0);

    std::vector<double> port(92, 0.5);
    // Once a port is connected, the block procedure reads it instead of InBuffer: 0.5 * 2 = 1.0,
    // with 44 more samples counted.
    control.Inputs[0] = port.data();
    (control.*control.ProcessBlockProc)();
    EXPECT_EQ(control.samples, 88);
    EXPECT_EQ(control.OutBuffer[0], 1.0);
    EXPECT_EQ(control.OutBuffer[43], 1.0);

    // The single-sample procedure takes its position from this global, both for reading the port
    // and for writing OutBuffer.
    DSPSampleIndex = 5;
    port[5] = 4.0;
    (control.*control.ProcessSampleProc)();
    EXPECT_EQ(control.OutBuffer[5], 8.0);
    EXPECT_EQ(control.samples, 89);
}

TEST_F(DSPControlTest, InputBufferOperations) {
    Doubler control;
    Prepare(control, 44100);
    control.SetInputAt(3.0, 10);
    EXPECT_EQ(control.Input, 3.0);
    // Processing a slot also clears it, so an input set once is heard once.
    control.ProcessInputAt(10);
    EXPECT_EQ(control.Output, 6.0);
    EXPECT_EQ(control.InBuffer[10], 0.0);

    control.FillInput(0.25);
    EXPECT_EQ(control.Input, 0.25);
    // Index 91 is the last of the 92 padded samples; index 92 must stay untouched.
    EXPECT_EQ(control.InBuffer[91], 0.25);
    EXPECT_EQ(control.InBuffer[92], 0.0);

    std::vector<double> source(100, 9.0);
    control.LoadInput(source.data());
    EXPECT_EQ(control.InBuffer[91], 9.0);
    EXPECT_EQ(control.InBuffer[92], 0.0);

    std::vector<double> target(100, -1.0);
    // Writes the padded length too, so a caller's buffer needs room for 92 samples at a 44-sample
    // block.
    control.FillBuffer(target.data(), 2.0);
    EXPECT_EQ(target[91], 2.0);
    EXPECT_EQ(target[92], -1.0);

    control.Reset();
    EXPECT_EQ(control.Input, 0.0);
    EXPECT_EQ(control.Output, 0.0);
    EXPECT_EQ(control.InBuffer[0], 0.0);
    EXPECT_EQ(control.OutBuffer[0], 0.0);
}

TEST_F(DSPControlTest, CountersAndRingIndicesWrap) {
    TDSPControl control;
    // A length of 3 counts 1, 2, 0, 1. Lengths of 1, 0 and below keep the counter at 0, so a
    // length that was never set does no harm to an index.
    struct {
        int16_t length;
        std::vector<int16_t> expected;
    } table[] = {{3, {1, 2, 0, 1}}, {1, {0, 0, 0}}, {0, {0, 0}}, {-2, {0, 0}}};
    for (const auto& c : table) {
        control.CounterA = 0;
        control.CounterALength = c.length;
        control.CounterB = 0;
        control.CounterBLength = c.length;
        for (int16_t expected : c.expected) {
            control.StepCounterA();
            control.StepCounterB();
            EXPECT_EQ(control.CounterA, expected) << c.length;
            EXPECT_EQ(control.CounterB, expected) << c.length;
        }
    }
    // Each pair is the position and the ring length: position 4 of 5 steps to 0, position 0 of 2
    // steps to 1 and then back to 0.
    control.RingIndices = {{0, 2}, {4, 5}};
    control.StepRingIndex(0);
    control.StepRingIndex(1);
    EXPECT_EQ(control.RingIndices[0].Index, 1);
    EXPECT_EQ(control.RingIndices[1].Index, 0);
    control.StepRingIndex(0);
    EXPECT_EQ(control.RingIndices[0].Index, 0);
}

TEST_F(DSPControlTest, FreqToDeltaUsesTheCurrentRate) {
    TDSPControl control;
    Prepare(control, 48000);
    // Cycles per sample: 480 / 48000 = 0.01.
    EXPECT_DOUBLE_EQ(control.FreqToDelta(480.0), 0.01);
}

// A plug-in's inner object shares the plug-in context; another plug-in rebuilds that context
// for a higher rate without telling it. Its next block is longer than the one its buffers were
// allocated for, and must still stay inside them.
TEST_F(DSPControlTest, SharedContextRebuiltForAHigherRateStaysInsideTheBuffers) {
    GlobalContextsGuard guard;
    Doubler inner, other;
    inner.SetBuffered(true);
    inner.SetContext(gPluginContext);
    other.SetContext(gPluginContext);

    // Rebuilds the shared record to 192-sample blocks, while inner's buffers date from the
    // earlier, shorter block.
    other.SetSampleRate(192000, -1);
    ASSERT_EQ(inner.Context->BlockLength, 192);
    for (int i = 0; i < inner.Context->PaddedLength; ++i)
        inner.InBuffer[i] = 1.0;
    inner.Process();
    EXPECT_EQ(inner.samples, 192);
    EXPECT_EQ(inner.OutBuffer[191], 2.0);
    std::vector<double> port(inner.Context->PaddedLength, 0.5);
    inner.Inputs[0] = port.data();
    inner.ProcessConnected();
    inner.FillInput(0.0);
    inner.LoadInput(port.data());
    inner.Reset();

    // The highest rate a context takes, and one beyond it.
    for (int32_t rate : {384000, 768000}) {
        // The second rate is capped to the first, so both end at the maximum block length.
        other.SetSampleRate(rate, -1);
        inner.Process();
        inner.FillInput(1.0);
        EXPECT_EQ(inner.Context->BlockLength, kMaxBlockLength);
    }
}

} // namespace
