// Blocks through the running engine: sources and consumers registered by the client objects, the
// test driver's devices pulling and pushing one-millisecond blocks on their timer threads.
#include "base/master_factors.h"
#include "engine/dse_recorder.h"
#include "engine/record_sources.h"
#include "engine/test_tone.h"
#include "engine_fixture.h"
#include "running_call.h"

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Values seen by a device, collected on its thread.
struct Collected {
    std::mutex lock;
    std::vector<float> values;
    void Add(const float* v, int32_t n) {
        std::lock_guard guard(lock);
        values.insert(values.end(), v, v + n);
    }
    std::vector<float> Take() {
        std::lock_guard guard(lock);
        return values;
    }
};

void Fill(TSPAudioBlock& block, float value) {
    std::fill_n(static_cast<float*>(block.Data), block.Count, value);
}

TEST_F(EngineTest, APlayerFillsTheOutputBlocksScaledByTheMasterVolume) {
    Connect();
    Collected output;
    Output().OnOutput = [&](const float* v, int32_t n) { output.Add(v, n); };
    gMasterVolume = 0.5f;
    TDSEAudioPlayer player(&client);
    player.OnAudio = [](TSPAudioBlock& block) { Fill(block, 0.75f); };
    player.SetActive(true);
    EXPECT_TRUE(player.Registered);
    ASSERT_TRUE(Output().WaitForBlocks(20));
    // Every block has the same level; deactivating clears it.
    EXPECT_EQ(gEngineLevelLeft.load(),
              float(AmplitudeToMeterLevel(std::llrint(0.375 / std::sqrt(2.0) * 65536))));
    // Taken while the player is still registered: blocks after its removal are silent.
    const auto values = output.Take();
    player.SetActive(false);
    EXPECT_EQ(gEngineLevelLeft.load(), 0.0f);
    ASSERT_GE(values.size(), 20u * 88);
    EXPECT_EQ(values, std::vector<float>(values.size(), 0.375f));
}

TEST_F(EngineTest, ARecorderOfTheEngineInputGetsTheInputBlocksInOrder) {
    Connect();
    std::mutex lock;
    std::vector<int16_t> left;
    TDSEAudioRecorder recorder(&client);
    recorder.OnAudio = [&](TSPAudioBlock& block) {
        std::lock_guard guard(lock);
        const auto* samples = static_cast<const int16_t*>(block.Data);
        EXPECT_EQ(block.Size, block.Count * 2);
        for (int32_t i = 0; i < block.Count; i += 2) {
            EXPECT_EQ(samples[i], samples[i + 1]);
            left.push_back(samples[i]);
        }
    };
    recorder.SetActive(true);
    ASSERT_TRUE(Input().WaitForBlocks(10));
    recorder.SetActive(false);
    TTestToneGenerator tone;
    ASSERT_GE(left.size(), 440u);
    for (std::size_t i = 0; i < left.size(); ++i)
        ASSERT_EQ(left[i], tone.NextSample16()) << "sample " << i;
}

TEST_F(EngineTest, ARecorderOfARecordSourceTakesOnlyThatSourcesDevice) {
    Connect({1, 2});
    AddRecordSourceHandler(&AddAudioInRecordSources, nullptr);
    RebuildRecordSources();
    ASSERT_EQ(RecordSourceList.size(), 6u);
    std::atomic<int> fromFirst{0}, fromSecond{0};
    TDSEAudioRecorder recorder(&client);
    recorder.OnAudio = [&](TSPAudioBlock& block) { ++(block.DeviceIndex == 0 ? fromFirst : fromSecond); };
    recorder.SetSourceIndex(4);
    recorder.SetActive(true);
    EXPECT_EQ(recorder.Source.Name, "AUDIO IN: Test Input 1 - Left");
    EXPECT_EQ(recorder.Source.Channel, 1);
    ASSERT_TRUE(Input(0).WaitForBlocks(10));
    ASSERT_TRUE(Input(1).WaitForBlocks(10));
    recorder.SetActive(false);
    EXPECT_EQ(fromFirst, 0);
    EXPECT_GE(fromSecond, 9);
}

TEST_F(EngineTest, ARecorderWithASourceIndexBeyondTheListRecordsFromTheFirst) {
    Connect();
    RecordSourceList.assign(6, TXRecordSource{0, "x", 0, kRecordSourceAudioIn});
    RecordSourceList[0].Name = "first";
    TDSEAudioRecorder recorder(&client);
    recorder.SetSourceIndex(7);
    recorder.SetActive(true);
    EXPECT_EQ(recorder.SourceIndex, 0);
    EXPECT_EQ(recorder.Source.Name, "first");
}

TEST_F(EngineTest, WithoutInputDevicesARecorderOfSourceZeroRegistersAndIgnoresEveryBlock) {
    Connect({1, 0});
    RebuildRecordSources();
    std::atomic<int> blocks{0};
    TDSEAudioRecorder recorder(&client);
    recorder.OnAudio = [&](TSPAudioBlock&) { ++blocks; };
    recorder.SetSourceIndex(0);
    recorder.SetActive(true);
    EXPECT_TRUE(recorder.Registered);
    TSPAudioBlock block;
    TSPSoundEngine::DoAudioDestinations(&Engine(), block);
    EXPECT_EQ(blocks, 0);
}

TEST_F(EngineTest, ActivatingAPlayerTwiceRegistersItOnce) {
    Connect();
    TDSEAudioPlayer player(&client);
    player.SetActive(true);
    player.SetActive(true);
    EXPECT_EQ(Engine().AudioSources.Count(), 1);
    player.Stop();
    player.Start();
    EXPECT_EQ(Engine().AudioSources.Count(), 1);
    EXPECT_TRUE(player.Stop());
    EXPECT_FALSE(player.Stop());
    EXPECT_EQ(Engine().AudioSources.Count(), 0);
}

TEST_F(EngineTest, StoppingAPlayerWaitsForItsRunningCallback) {
    Connect();
    RunningCall call;
    TDSEAudioPlayer player(&client);
    player.OnAudio = [&](TSPAudioBlock&) { call.Call(); };
    player.SetActive(true);
    call.ExpectStopWaits([&] { player.SetActive(false); });
}

TEST_F(EngineTest, TwoOutputDevicesAdvanceASourceOncePerPeriod) {
    Connect({2, 1});
    std::atomic<int64_t> calls{0};
    Collected first, second;
    Output(0).OnOutput = [&](const float* v, int32_t n) { first.Add(v, n); };
    Output(1).OnOutput = [&](const float* v, int32_t n) { second.Add(v, n); };
    TDSEAudioPlayer player(&client);
    player.OnAudio = [&](TSPAudioBlock& block) { Fill(block, static_cast<float>(++calls)); };
    player.SetActive(true);
    ASSERT_TRUE(Output(0).WaitForBlocks(50));
    ASSERT_TRUE(Output(1).WaitForBlocks(50));
    player.SetActive(false);
    // Mixing per device would call the source once for every block of either device.
    EXPECT_LT(calls, Output(0).Blocks() + Output(1).Blocks());
    // Each device hears the periods in order; it repeats one only where it joins the other's newest.
    // Blocks after the removal and before the devices stop are silent.
    for (Collected* c : {&first, &second}) {
        const auto values = c->Take();
        float last = 0.0f;
        for (std::size_t i = 0; i < values.size(); i += 88) {
            if (values[i] == 0.0f)
                continue;
            EXPECT_LE(last, values[i]);
            last = values[i];
        }
    }
}

// A source owned by the heap: its callback writes into it, so a call after its removal returned
// would touch freed memory.
struct HeapSource {
    std::vector<float> scratch = std::vector<float>(64, 0.0f);
    int64_t calls = 0;
    static void Fill(const TSPCallbackParams& params) {
        auto& self = *static_cast<HeapSource*>(params.UserData);
        auto& block = *static_cast<TSPAudioBlock*>(params.Argument);
        ++self.calls;
        self.scratch[static_cast<std::size_t>(self.calls % 64)] = 0.001f;
        std::fill_n(static_cast<float*>(block.Data), block.Count, 0.001f);
    }
};

TEST_F(EngineTest, SixteenSourcesComeAndGoTenThousandTimesWhileBlocksRun) {
    Connect();
    HeapSource keeper;
    const int32_t keeperId = DSEAddAudioSource(&client, &HeapSource::Fill, &keeper);
    // A second output, as another device's thread would ask, beside the test driver's timer thread.
    std::atomic<bool> done{false};
    std::thread device([&] {
        std::vector<float> output(88);
        while (!done) {
            TSPAudioBlock request{output.data(), 88, 1, nullptr, 5};
            TSPSoundEngine::DoAudioSources(&Engine(), request);
            // A device asks about once a millisecond; asking without a pause would starve the window thread.
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });
    std::unique_ptr<HeapSource> sources[16];
    int32_t ids[16] = {};
    for (int i = 0; i < 10000; ++i) {
        const int k = i % 16;
        if (sources[k]) {
            ASSERT_EQ(DSERemoveAudioSource(&client, ids[k]), 0);
            sources[k].reset();
        } else {
            sources[k] = std::make_unique<HeapSource>();
            ids[k] = DSEAddAudioSource(&client, &HeapSource::Fill, sources[k].get());
            ASSERT_GT(ids[k], 0);
        }
    }
    for (int k = 0; k < 16; ++k)
        if (sources[k])
            DSERemoveAudioSource(&client, ids[k]);
    done = true;
    device.join();
    EXPECT_EQ(Engine().AudioSources.Count(), 1);
    // Read once it is removed: the driver's thread calls it until then.
    ASSERT_EQ(DSERemoveAudioSource(&client, keeperId), 0);
    EXPECT_GT(keeper.calls, 0);
}

} // namespace
