#include "../dsp/global_contexts_guard.h"
#include "dsp/signal_constants.h"
#include "plugin/channel_sums.h"

#include <gtest/gtest.h>

namespace {

class ChannelSumsTest : public testing::Test {
protected:
    ChannelSumsTest() {
        if (ZeroSignal == nullptr) {
            CreateSignalConstants();
        }
    }
    GlobalContextsGuard contexts;
};

void Fill(TOutPutChannelSum& Sum, double Start, double Step) {
    for (std::size_t k = 0; k < Sum.OutputBuffer.size(); ++k) {
        Sum.OutputBuffer[k] = Start + Step * static_cast<double>(k);
    }
}

TEST_F(ChannelSumsTest, SourcesAddUpScaledByTheirGains) {
    TOutPutChannelSum first;
    TOutPutChannelSum second;
    Fill(first, 1.0, 0.25);
    Fill(second, -3.0, 0.5);
    TInputChannelSum sum;
    const double full = 1.0;
    double half = 0.5;
    sum.AddSource(&first, &full);
    sum.AddSource(&second, &half);
    sum.ClearSum();
    sum.AddSourceBlock(0);
    sum.AddSourceBlock(1);
    const int32_t values = sum.Context->StereoLength;
    for (int32_t k = 0; k < values; ++k) {
        const auto i = static_cast<std::size_t>(k);
        ASSERT_DOUBLE_EQ(sum.SumBuffer[i], first.OutputBuffer[i] + 0.5 * second.OutputBuffer[i]) << k;
    }
    EXPECT_DOUBLE_EQ(sum.SumBuffer[static_cast<std::size_t>(values)], 0.0) << "only one block is summed";

    // A changed gain applies from the next block; a cleared sum is silence.
    half = 0.0;
    sum.ClearSum();
    sum.AddSourceBlock(1);
    EXPECT_DOUBLE_EQ(sum.SumBuffer[3], 0.0);
    sum.SplitChannels();
    EXPECT_DOUBLE_EQ(sum.GetOutputBuffer(1, 0)[1], 0.0);
}

TEST_F(ChannelSumsTest, GatheringUnconnectedInputsGivesSilence) {
    TOutPutChannelSum out;
    Fill(out, 1.0, 1.0);
    EXPECT_FALSE(out.GatherInputs());
    for (int32_t k = 0; k < out.Context->StereoLength; ++k) {
        ASSERT_EQ(out.OutputBuffer[static_cast<std::size_t>(k)], 0.0) << k;
    }
}

TEST_F(ChannelSumsTest, GatheringTakesEachChannelFromItsSource) {
    TInputChannelSum source;
    for (std::size_t k = 0; k < 8; ++k) {
        source.SumBuffer[k] = static_cast<double>(k + 1);
    }
    TOutPutChannelSum out;
    out.ConnectInput(0, 1, &source); // the right channel into the left
    out.ConnectInput(1, 0, &source);
    EXPECT_TRUE(out.GatherInputs());
    EXPECT_EQ(out.OutputBuffer[0], 2.0);
    EXPECT_EQ(out.OutputBuffer[1], 1.0);
    EXPECT_EQ(out.OutputBuffer[2], 4.0);
}

TEST_F(ChannelSumsTest, VolumeAndPanAtTheirCentresLeaveTheBlock) {
    TOutPutChannelSum out;
    Fill(out, -1.0, 0.01);
    const std::vector<double> before = out.OutputBuffer;
    out.Volume = 0.5;
    out.Pan = 0.5;
    out.ApplyVolumePan();
    EXPECT_EQ(out.OutputBuffer, before);
    out.Pan = 0.0; // hard left: the left channel takes the whole level
    out.ApplyVolumePan();
    EXPECT_EQ(out.OutputBuffer[0], 2 * before[0]);
    EXPECT_EQ(out.OutputBuffer[1], 0.0);
}

} // namespace
