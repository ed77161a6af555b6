// The output mixer and the engine's block loop with 1, 4 and 16 sources of 44.1 kHz stereo.
// Reported as CPU time per second of audio (the real-time factor, in percent of one core, in all
// and per source) and as the allocations made on the audio thread while blocks run (should be 0).
#include "engine/sound_engine.h"
#include "base/folders.h"
#include "engine/dse_recorder.h"
#include "engine/engine_settings.h"
#include "support/allocation_counter.h"
#include "support/test_env.h"
#include "support/test_sound_driver.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kValuesPerBlock = 88; // one millisecond of 44.1 kHz stereo

// A source that plays a sine from a table, as a document's player copies rendered samples.
struct SineSource {
    explicit SineSource(int seed) : table(44100 * 2) {
        for (std::size_t i = 0; i < table.size(); i += 2)
            table[i] = table[i + 1] = 0.1f * static_cast<float>(std::sin(0.0628 * (i / 2) + seed));
    }
    void Fill(TSPAudioBlock& block) {
        auto* out = static_cast<float*>(block.Data);
        for (int32_t i = 0; i < block.Count; ++i)
            out[i] = table[(position + i) % table.size()];
        position = (position + block.Count) % table.size();
    }
    static void Callback(const TSPCallbackParams& params) {
        static_cast<SineSource*>(params.UserData)->Fill(*static_cast<TSPAudioBlock*>(params.Argument));
    }
    std::vector<float> table;
    std::size_t position = 0;
};

void Report(benchmark::State& state, int64_t allocations) {
    const double sources = static_cast<double>(state.range(0));
    const double audioSeconds = static_cast<double>(state.iterations()) * 0.001;
    // CPU seconds per audio second, in percent: a rate of audio time, inverted.
    state.counters["rtf_%"] =
        benchmark::Counter(audioSeconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["rtf_per_source_%"] = benchmark::Counter(
        audioSeconds * sources / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs"] = static_cast<double>(allocations);
}

void BM_Mixer(benchmark::State& state) {
    TSPAudioSources mixer;
    mixer.SetBufferSize(TSPSoundEngine::kMixerBufferSize);
    std::vector<std::unique_ptr<SineSource>> sources;
    for (int i = 0; i < state.range(0); ++i) {
        sources.push_back(std::make_unique<SineSource>(i));
        mixer.Register(1, &SineSource::Callback, sources.back().get());
    }
    std::vector<float> output(kValuesPerBlock);
    TSPAudioBlock request{output.data(), kValuesPerBlock, 1, nullptr, 0};
    StartCountingAllocations();
    for (auto _ : state) {
        mixer.CallAll(&request);
        benchmark::DoNotOptimize(output.data());
    }
    Report(state, StopCountingAllocations());
}
BENCHMARK(BM_Mixer)->Arg(1)->Arg(4)->Arg(16);

// Through the whole engine: the test driver's output device asks the engine for each block, the
// mixer calls every player, each player its owner.
void BM_EngineBlockLoop(benchmark::State& state) {
    static const bool prepared = [] {
        sw::test::PrepareTestEnvironment();
        InitAppPaths();
        SetEngineConfigName();
        return true;
    }();
    (void)prepared;
    TTestSoundDriverInstaller driver;
    TSoundEngineClient client;
    DSEConnect(&client, nullptr);
    // Suspended, the device's own timer stays off and the blocks run on this thread.
    SoundEngine()->Suspend();
    std::vector<std::unique_ptr<SineSource>> sources;
    std::vector<std::unique_ptr<TDSEAudioPlayer>> players;
    for (int i = 0; i < state.range(0); ++i) {
        sources.push_back(std::make_unique<SineSource>(i));
        players.push_back(std::make_unique<TDSEAudioPlayer>(&client));
        SineSource* source = sources.back().get();
        players.back()->OnAudio = [source](TSPAudioBlock& block) { source->Fill(block); };
        players.back()->SetActive(true);
    }
    TTestSoundDevice& device = CurrentTestSoundDriver()->Outputs->Device(0);
    device.Pump(1);
    StartCountingAllocations();
    for (auto _ : state)
        device.Pump(1);
    Report(state, StopCountingAllocations());
    players.clear();
    SoundEngine()->Resume();
    DSEDisconnect(&client);
}
BENCHMARK(BM_EngineBlockLoop)->Arg(1)->Arg(4)->Arg(16);

} // namespace
