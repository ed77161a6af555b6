// The framework's cost per block: ten minutes of 44.1 kHz stereo through a built-in plug-in's
// ProcessBuffer, one millisecond at a time, with a unit whose processing copies its input. The
// anchor, timed in the same run over the same blocks, is the plain float-to-double-to-float copy
// that any processing of the document's blocks needs; the "ratio" counter is the plug-in's time
// over the anchor's (target: at most 2). "clock_reads_s" is what the plug-in's load measurement
// (two reads of the monotonic clock a block) would add to the plug-in's time once a host checks
// the load; no host here does, so the plug-in's time holds no clock reads.
#include "dsp/signal_constants.h"
#include "plugin/dsp_plugin_x.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

namespace {

constexpr int32_t kFrames = 44;
constexpr int32_t kValues = 2 * kFrames;
constexpr int64_t kBlocksPerSecond = 1000; // one-millisecond blocks
constexpr int64_t kSeconds = 10 * 60;

class TCopyUnit : public TDSPPLuginX {
public:
    TCopyUnit() {
        PluginName = "CopyUnit";
        PluginKind = 2;
        SetUniqueID('C', 'o', 'p', 'y');
        InitPlugin();
    }
    void ProcessSamples() override {
        TDSPPLuginX::ProcessSamples();
        const double* in = Inputs[0].Input->SumBuffer.data();
        double* out = Outputs[0].Output->OutputBuffer.data();
        std::copy_n(in, Context->StereoLength, out);
    }
};

// A second of noise, fed block by block over and over.
std::vector<float> Noise() {
    std::vector<float> noise(static_cast<std::size_t>(kBlocksPerSecond * kValues));
    std::mt19937 random(1);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    for (float& x : noise) {
        x = value(random);
    }
    return noise;
}

// The seconds that Run takes over the blocks of one second of audio, fed from Noise.
template <class Process>
double SecondOf(const std::vector<float>& Noise, std::vector<float>& Block, Process&& Run) {
    const auto start = std::chrono::steady_clock::now();
    for (int64_t b = 0; b < kBlocksPerSecond; ++b) {
        std::copy_n(Noise.data() + b * kValues, kValues, Block.data());
        Run(Block.data());
        benchmark::DoNotOptimize(Block.data());
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void PluginProcessBuffer(benchmark::State& state) {
    CreateSignalConstants();
    const std::vector<float> noise = Noise();
    TCopyUnit unit;
    unit.HostedByDocument = true;
    unit.SetSampleRate(44100, -1);
    std::vector<double> work(kValues);
    std::vector<float> block(kValues);
    const auto anchorCopy = [&](float* Block) {
        for (int32_t k = 0; k < kValues; ++k) {
            work[static_cast<std::size_t>(k)] = Block[k];
        }
        for (int32_t k = 0; k < kValues; ++k) {
            Block[k] = static_cast<float>(work[static_cast<std::size_t>(k)]);
        }
    };
    const auto pluginProcess = [&](float* Block) { unit.ProcessBuffer(Block, kValues); };
    // The two clock reads of the plug-in's load measurement alone, to tell their share.
    std::chrono::steady_clock::duration elapsed{};
    const auto clockReads = [&](float* /*Block*/) {
        const auto start = std::chrono::steady_clock::now();
        elapsed = std::chrono::steady_clock::now() - start;
        benchmark::DoNotOptimize(elapsed);
    };
    double anchor = 0;
    double plugin = 0;
    double clocks = 0;
    double fastestAnchor = 1e9;
    double fastestPlugin = 1e9;
    for (auto _ : state) {
        // Second by second in turn, so that a load that comes and goes on a shared machine
        // weighs on all three alike.
        double seconds = 0;
        for (int64_t s = 0; s < kSeconds; ++s) {
            const double a = SecondOf(noise, block, anchorCopy);
            const double p = SecondOf(noise, block, pluginProcess);
            clocks += SecondOf(noise, block, clockReads);
            anchor += a;
            seconds += p;
            fastestAnchor = std::min(fastestAnchor, a);
            fastestPlugin = std::min(fastestPlugin, p);
        }
        plugin += seconds;
        state.SetIterationTime(seconds);
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["anchor_s"] = anchor / iterations;
    state.counters["plugin_s"] = plugin / iterations;
    state.counters["clock_reads_s"] = clocks / iterations;
    state.counters["ratio"] = plugin / anchor;
    // The fastest second of each: the figure least disturbed by other work on the machine.
    state.counters["ratio_fastest"] = fastestPlugin / fastestAnchor;
    state.SetItemsProcessed(state.iterations() * kSeconds * kBlocksPerSecond * kFrames);
}
BENCHMARK(PluginProcessBuffer)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
