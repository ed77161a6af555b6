/*
 * Runs a real test plug-in through the host and checks what comes out of its buffers and which
 * calls reach it. A test picks a variant, loads the plug-in, feeds a numbered block, processes it
 * and compares outputs with inputs or with the variant's log. Two locks matter: the VST mutex,
 * which an offline block waits for and a live block does not, and the DSP lock, which decides
 * whether a change of channel counts is carried out at once or left to a posted message. The
 * threaded tests use atomics to force the overlap they need.
 */
#include "engine/postback.h"
#include "platform/dsp_lock.h"
#include "vsthost/vst_mutexes.h"
#include "vsthost/vst_plugin.h"
#include "vsthost/vst_test_support.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <random>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Calls = std::vector<std::string>;

// Fills the host's inputs with the block's own numbers, so that a block left over from before
// shows.
void FeedBlock(TVSTPlugin& host, int block) {
    // Sample 5 of block 3 is 3005 on the left and -3005 on the right, so swapped channels show as
    // well. Whole numbers up to 16,777,216 are exact in a float, which leaves room for block 9999.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < host.BlockLength(); ++i)
            host.Inputs()[c][i] = static_cast<float>(block * 1000 + i) * (c == 0 ? 1.0f : -1.0f);
}

// Presets the outputs before a block. The tests pass 9, which is neither silence nor a sample of
// the block they feed, so a buffer left untouched or added to fails the comparison.
void FillOutputs(TVSTPlugin& host, float value) {
    for (int c = 0; c < host.OutputCount(); ++c)
        std::fill_n(host.Outputs()[c], host.BlockLength(), value);
}

std::vector<float> Output(TVSTPlugin& host, int channel) {
    return {host.Outputs()[channel], host.Outputs()[channel] + host.BlockLength()};
}

std::vector<float> Input(TVSTPlugin& host, int channel) {
    return {host.Inputs()[channel], host.Inputs()[channel] + host.BlockLength()};
}

TEST(VstProcess, EachKindOfPluginIsRunTheWayItCanBe) {
    struct Case {
        std::string variant;
        int outputs;
    };
    for (const Case& c : std::vector<Case>{{"pass", 2}, {"accumulating", 2}, {"mono", 1}}) {
        SCOPED_TRACE(c.variant);
        // Must come before LoadPlugin, since the variant is passed through the environment.
        // Declared before the host, it is also destroyed after it.
        TestVstVariant variant(c.variant);
        TVSTPlugin host;
        host.LoadPlugin(kTestVstPlugin);
        ASSERT_TRUE(host.Loaded());
        EXPECT_EQ(host.OutputCount(), 2) << "at least two buffers";
        FeedBlock(host, 3);
        FillOutputs(host, 9.0f);
        host.Process(TVstProcessMode::Offline);
        // The mono variant is compared on its first channel only, although the host keeps two
        // buffers.
        for (int channel = 0; channel < c.outputs; ++channel)
            EXPECT_EQ(Output(host, channel), Input(host, channel));
        const Calls calls = variant.Calls();
        EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()), (Calls{"71 0 0 0", "72 0 0 0"}));
    }
}

TEST(VstProcess, AnInstrumentGetsItsMidiBeforeItsBlock) {
    TestVstVariant variant("instrument");
    TVSTPlugin host;
    host.LoadPlugin(kTestVstPlugin);
    ASSERT_TRUE(host.WantsMidi());
    host.AddMidiEvent(0x91, 60, 100);
    FillOutputs(host, 9.0f);
    host.Process(TVstProcessMode::Offline);
    const Calls calls = variant.Calls();
    // One note-on arrives as two events, because the queue puts a note-off for the same key ahead
    // of it. The events have to be logged before the two calls around the block.
    EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()),
              (Calls{"25 0 0 0 events 2", "71 0 0 0", "72 0 0 0"}));
    EXPECT_EQ(Output(host, 0), std::vector<float>(host.BlockLength(), 0.25f));
    // Process has already emptied the queue, so the three events counted here all come from
    // AllSoundOff.
    host.AllSoundOff(1);
    EXPECT_EQ(host.MidiQueue().Queued(), 3) << "note-off of the held key, then controllers 123 and 120";
}

// Renders Blocks blocks offline and keeps every output sample.
std::vector<float> Render(TVSTPlugin& host, int blocks, const std::function<void(int)>& beforeBlock = {}) {
    std::vector<float> rendered;
    rendered.reserve(static_cast<std::size_t>(blocks * host.BlockLength() * 2));
    for (int block = 0; block < blocks; ++block) {
        // Runs ahead of feeding and processing, so whatever the callback sets up is in place when
        // this block asks for the plug-in.
        if (beforeBlock)
            beforeBlock(block);
        FeedBlock(host, block);
        host.Process(TVstProcessMode::Offline);
        for (int c = 0; c < 2; ++c)
            rendered.insert(rendered.end(), host.Outputs()[c], host.Outputs()[c] + host.BlockLength());
    }
    return rendered;
}

TEST(VstProcess, AnOfflineRenderWaitsForABusyPluginAndSkipsNoBlock) {
    TestVstVariant variant("pass");
    TVSTPlugin host;
    host.LoadPlugin(kTestVstPlugin);
    constexpr int kBlocks = 10000; // ten seconds of one-millisecond blocks
    const std::vector<float> alone = Render(host, kBlocks);

    std::atomic<bool> held{false};
    std::thread holder;
    // Block 5000 meets a mutex that another thread holds for 200 ms. If the render skipped it, its
    // samples would differ from those of the undisturbed run.
    const std::vector<float> contended = Render(host, kBlocks, [&](int block) {
        if (block != 5000)
            return;
        holder = std::thread([&] {
            LockVSTMutexWaiting();
            held = true;
            std::this_thread::sleep_for(200ms);
            UnlockVSTMutex();
        });
        // Without this wait the block could be processed before the holder has the mutex, and
        // nothing would be contended.
        while (!held)
            std::this_thread::yield();
    });
    holder.join();
    EXPECT_TRUE(contended == alone);
}

TEST(VstProcess, ALiveBlockThatCannotHaveThePluginIsSilent) {
    TestVstVariant variant("pass");
    TVSTPlugin host;
    host.LoadPlugin(kTestVstPlugin);
    std::atomic<bool> held{false}, done{false};
    std::thread holder([&] {
        LockVSTMutexWaiting();
        held = true;
        while (!done)
            std::this_thread::sleep_for(1ms);
        UnlockVSTMutex();
    });
    while (!held)
        std::this_thread::yield();
    FeedBlock(host, 1);
    FillOutputs(host, 9.0f);
    // The holder lets go only once done is set, after this call returns. A live block that waited
    // for the mutex would therefore hang the test instead of failing a comparison.
    host.Process(TVstProcessMode::Live);
    done = true;
    holder.join();
    EXPECT_EQ(Output(host, 0), std::vector<float>(host.BlockLength(), 0.0f));
    EXPECT_EQ(Output(host, 1), std::vector<float>(host.BlockLength(), 0.0f));
}

class VstIOChanged : public ::testing::Test {
protected:
    void SetUp() override { InitPostbackWindow(); }
    // Handles what is still posted before the window closes, so no message is left over for the
    // next test.
    void TearDown() override {
        ProcessPostedMessages();
        DonePostbackWindow();
    }
};

// The final digit of the logged entry is the host's answer: 1 when the opening thread holds the
// DSP lock, 0 when it does not. After a 0 the change waits for a posted message, and live blocks
// stay silent until that message is handled.
TEST_F(VstIOChanged, FromTheEditorItIsAnsweredAtOnceOnlyUnderTheDspLock) {
    struct Case {
        bool dspLockHeld;
        std::string answer;
    };
    for (const Case& c : std::vector<Case>{{true, "ioChanged 6 1"}, {false, "ioChanged 6 0"}}) {
        SCOPED_TRACE(c.dspLockHeld);
        TestVstVariant variant("ioedit");
        TVSTPlugin host;
        host.LoadPlugin(kTestVstPlugin);
        if (c.dspLockHeld) {
            TDspLockGuard dsp;
            host.Dispatch(effEditOpen);
        } else {
            host.Dispatch(effEditOpen);
        }
        const Calls calls = variant.Calls();
        EXPECT_EQ(calls.back(), c.answer);
        if (!c.dspLockHeld) {
            FeedBlock(host, 1);
            FillOutputs(host, 9.0f);
            host.Process(TVstProcessMode::Live);
            EXPECT_EQ(Output(host, 1), std::vector<float>(host.BlockLength(), 0.0f))
                << "counts do not fit yet";
            ProcessPostedMessages();
        }
        // Under the lock, six outputs are there without any message having been processed.
        EXPECT_EQ(host.OutputCount(), 6);
        FeedBlock(host, 2);
        host.Process(TVstProcessMode::Live);
        // Channel 5 is the last of the six, so this reads a buffer that did not exist before the
        // change.
        EXPECT_EQ(Output(host, 5), Input(host, 1));
    }
}

TEST_F(VstIOChanged, APluginThreadChangingCountsWhilePlayingNeitherDeadlocksNorOverruns) {
    TestVstVariant variant("iothread");
    TVSTPlugin host;
    host.LoadPlugin(kTestVstPlugin);
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread player([&] {
        while (!stop) {
            // Taken anew for each block and released at the end of the pass, which lets the
            // message handling on the main thread have its turn between blocks.
            TDspLockGuard dsp;
            FeedBlock(host, blocks);
            host.Process(TVstProcessMode::Live);
            ++blocks;
        }
    });
    // Reads the whole log again on each call. In the loop below it is the last condition, so the
    // file is read only once the block count and the 300 ms are reached.
    const auto changes = [&variant] {
        Calls made;
        for (const std::string& call : variant.Calls())
            if (call.rfind("ioChanged", 0) == 0)
                made.push_back(call);
        return made;
    };
    // Plays until the plug-in's thread has changed its counts many times: on a loaded machine
    // that thread may get few turns in the first blocks.
    const auto start = std::chrono::steady_clock::now();
    // Ends the loop even if the targets are not met, so that the expectations below can report it.
    const auto deadline = start + 30s;
    while ((blocks < 2000 || std::chrono::steady_clock::now() < start + 300ms || changes().size() <= 10) &&
           std::chrono::steady_clock::now() < deadline) {
        ProcessPostedMessages();
        std::this_thread::sleep_for(1ms);
    }
    stop = true;
    player.join();
    EXPECT_GE(blocks, 2000) << "playing stalled";
    // Suspended, the plug-in's thread stops; the last change it asked for is carried out.
    host.Dispatch(effMainsChanged, 0, 0);
    // The counts can be compared only after this, as a change answered with 0 is carried out by a
    // posted message.
    ProcessPostedMessages();
    EXPECT_EQ(host.OutputCount(), host.Effect()->numOutputs);
    const Calls made = changes();
    // The last character is the answer, as in "ioChanged 6 0".
    for (const std::string& call : made)
        EXPECT_EQ(call.back(), '0') << "answered from a plug-in thread: " << call;
    EXPECT_GT(made.size(), 10u);
}

} // namespace
