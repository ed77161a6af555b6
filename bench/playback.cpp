// 1, 4 and 16 documents playing at once through the whole engine: the test driver's output device
// asks the engine for each one-millisecond block of 44.1 kHz stereo, the mixer calls the open-files
// manager's player, and the player renders every document (play window, six-point spline, speed
// 1.1 so that every frame is interpolated). Reported as CPU time per second of audio (the
// real-time factor, in percent of one core, in all and per document) and as the allocations made
// on the audio thread while blocks run (should be 0).
#include "base/folders.h"
#include "base/master_factors.h"
#include "document/play_cursor.h"
#include "document/wave_file_object.h"
#include "document/wave_files_manager.h"
#include "engine/dse_requests.h"
#include "engine/engine_settings.h"
#include "engine/program_client.h"
#include "engine/sound_engine.h"
#include "options/wave_options.h"
#include "support/allocation_counter.h"
#include "support/test_env.h"
#include "support/test_sound_driver.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

// Ten seconds of a stereo 16-bit sine, its pitch set by seed.
std::string WriteSine(const std::filesystem::path& folder, int seed) {
    constexpr int64_t kFrames = 441000;
    WAVEFORMATEX format{};
    MakeWaveFormatTag(WAVE_FORMAT_PCM, 2, 44100, 16, format);
    std::vector<int16_t> samples(2 * kFrames);
    for (int64_t f = 0; f < kFrames; ++f) {
        const auto v = static_cast<int16_t>(8000 * std::sin(0.01 * (seed + 1) * static_cast<double>(f)));
        samples[2 * f] = samples[2 * f + 1] = v;
    }
    TRiffHeader header;
    MakeRiffHeader(format, header);
    SetRiffHeaderSizes(header, static_cast<uint32_t>(samples.size() * 2));
    const auto name = (folder / ("sine" + std::to_string(seed) + ".wav")).string();
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(header.data()), kRiffHeaderSize);
    out.write(reinterpret_cast<const char*>(samples.data()),
              static_cast<std::streamsize>(samples.size() * 2));
    return name;
}

void BM_DocumentsThroughTheEngine(benchmark::State& state) {
    static const bool prepared = [] {
        sw::test::PrepareTestEnvironment();
        InitAppPaths();
        SetEngineConfigName();
        gAudioTempDir = gAppDir + "Work/Wave/temp/";
        std::filesystem::create_directories(gAudioTempDir);
        gWaveOptions = std::make_unique<TVandraWaveOptions>();
        gWaveOptions->PCMDirect = false;
        gWaveOptions->AudioUndoEnabled = false;
        InitPostbackWindow();
        return true;
    }();
    (void)prepared;
    TTestSoundDriverInstaller driver;
    DSEConnect(&gProgramEngineClient, nullptr);
    // Suspended, the device's own timer stays off and the blocks run on this thread.
    SoundEngine()->Suspend();
    InitWaveFilesManager(true);
    gMasterSpeed = 1.1f;
    for (int i = 0; i < state.range(0); ++i) {
        auto* document = new TWaveFileObject();
        document->OpenFile(WriteSine(sw::test::ScratchDir(), i));
        document->SetPlayMode(playLooped);
        document->SetPlaying(true);
    }
    ProcessPostedMessages();
    TTestSoundDevice& device = CurrentTestSoundDriver()->Outputs->Device(0);
    device.Pump(1);
    StartCountingAllocations();
    for (auto _ : state)
        device.Pump(1);
    const int64_t allocations = StopCountingAllocations();

    const double documents = static_cast<double>(state.range(0));
    const double audioSeconds = static_cast<double>(state.iterations()) * 0.001;
    // CPU seconds per audio second, in percent: a rate of audio time, inverted.
    state.counters["rtf_%"] =
        benchmark::Counter(audioSeconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["rtf_per_document_%"] = benchmark::Counter(
        audioSeconds * documents / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs"] = static_cast<double>(allocations);

    gMasterSpeed = 1.0f;
    InitWaveFilesManager(false);
    SoundEngine()->Resume();
    DSEDisconnect(&gProgramEngineClient);
}
BENCHMARK(BM_DocumentsThroughTheEngine)->Arg(1)->Arg(4)->Arg(16);

} // namespace
