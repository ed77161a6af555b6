#include "dsp/dsp_control.h"
#include "dsp/signal_constants.h"
#include "global_contexts_guard.h"
#include "platform/dsp_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <tuple>
#include <vector>

namespace {

auto Fields(const TDSPContext& c) {
    return std::tie(c.LastMsSample, c.MsLength, c.BlockLength, c.LastBlockSample, c.PaddedBytes, c.BlockBytes,
                    c.PaddedStereoBytes, c.StereoBlockBytes, c.InvSampleRate, c.InvControlRate, c.RateRatio,
                    c.MsQuarter, c.MsQuarterRest, c.NyquistRate, c.RateDiv1000, c.SampleRate, c.PaddedLength,
                    c.PaddedBufferBytes, c.StereoLength, c.LastStereoSample, c.PaddedStereoBufferBytes,
                    c.MsLength2, c.MsLength4, c.SamplesPerMs);
}

bool Same(const TDSPContext& a, const TDSPContext& b) {
    return Fields(a) == Fields(b);
}

// A block on a shared record that notes, for every block it runs, whether the record was whole
// (one of the two rates the test switches between, every field) when the block began, and whether
// it stayed that very record on every sample of the block.
class RecordWatcher : public TDSPControl {
public:
    RecordWatcher(const TDSPContext& low, const TDSPContext& high) : low_(low), high_(high) {}

    void ProcessBuffer(double* buffer) override {
        began_ = *Context;
        if (!Same(began_, low_) && !Same(began_, high_))
            ++halfBuilt;
        TDSPControl::ProcessBuffer(buffer);
        ++blocks;
    }
    void ProcessSample() override {
        if (!Same(*Context, began_))
            ++changedWithin;
        Output = Input;
    }

    std::atomic<int> blocks{0};
    int halfBuilt = 0;
    int changedWithin = 0;

private:
    const TDSPContext& low_;
    const TDSPContext& high_;
    TDSPContext began_{};
};

// The audio thread runs a block on the plug-ins' shared record inside the DSP lock, as it does
// while it processes, while the window thread sets the rate of another block on that record over
// and over: no block begins on a half-built record or sees it change under it.
TEST(SharedContext, ARebuildFromAnotherThreadNeverMeetsARunningBlock) {
    GlobalContextsGuard contexts;
    CreateSignalConstants();
    TDSPContext low{}, high{};
    SetupDSPContext(low, 44100, 44);
    SetupDSPContext(high, 96000, 96);
    SetupDSPContext(*gPluginContext, 44100, 44);

    RecordWatcher player(low, high);
    TDSPControl setter;
    player.SetContext(gPluginContext);
    setter.SetContext(gPluginContext);
    ASSERT_EQ(player.Context, setter.Context) << "both blocks read the one shared record";

    std::atomic<bool> done{false};
    std::thread audio([&] {
        std::vector<double> buffer(kMaxPaddedLength, 0.5);
        while (!done.load()) {
            {
                TDspLockGuard lock;
                player.ProcessBuffer(buffer.data());
            }
            // The next period: the lock is free between blocks, as between a device's callbacks.
            std::this_thread::yield();
        }
    });
    while (player.blocks.load() == 0)
        std::this_thread::yield();
    for (int i = 0; i < 20000; ++i) {
        setter.SetSampleRate(i % 2 == 0 ? 96000 : 44100, -1);
        std::this_thread::yield();
    }
    const int before = player.blocks.load();
    while (player.blocks.load() < before + 10)
        std::this_thread::yield();
    done = true;
    audio.join();
    FreeSignalConstants();

    EXPECT_EQ(player.halfBuilt, 0);
    EXPECT_EQ(player.changedWithin, 0);
    EXPECT_TRUE(Same(*gPluginContext, low)) << "the last rate set holds";
}

} // namespace
