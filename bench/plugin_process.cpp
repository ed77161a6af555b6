// The framework's cost per block: ten minutes of 44.1 kHz stereo through a built-in plug-in's
// ProcessBuffer, one millisecond at a time, with a unit whose processing copies its input. The
// anchor, timed in the same run over the same blocks, is the plain float-to-double-to-float copy
// that any processing of the document's blocks needs; the "ratio" counter is the plug-in's time
// over the anchor's (target: at most 2).
#include "dsp/signal_constants.h"
#include "plugin/dsp_plugin_x.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

namespace {

constexpr int32_t kFrames = 44;
constexpr int32_t kValues = 2 * kFrames;
constexpr int64_t kBlocks = 10 * 60 * 1000; // ten minutes of one-millisecond blocks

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
    std::vector<float> noise(static_cast<std::size_t>(1000 * kValues));
    std::mt19937 random(1);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    for (float& x : noise) {
        x = value(random);
    }
    return noise;
}

template <class Process> double Seconds(const std::vector<float>& Noise, Process&& Run) {
    std::vector<float> block(kValues);
    const auto start = std::chrono::steady_clock::now();
    for (int64_t b = 0; b < kBlocks; ++b) {
        const float* source = Noise.data() + (b % 1000) * kValues;
        std::copy_n(source, kValues, block.data());
        Run(block.data());
        benchmark::DoNotOptimize(block.data());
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
    double plugin = 0;
    double anchor = 0;
    for (auto _ : state) {
        anchor += Seconds(noise, [&](float* block) {
            for (int32_t k = 0; k < kValues; ++k) {
                work[static_cast<std::size_t>(k)] = block[k];
            }
            for (int32_t k = 0; k < kValues; ++k) {
                block[k] = static_cast<float>(work[static_cast<std::size_t>(k)]);
            }
        });
        const double seconds = Seconds(noise, [&](float* block) { unit.ProcessBuffer(block, kValues); });
        plugin += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["anchor_s"] = anchor / static_cast<double>(state.iterations());
    state.counters["plugin_s"] = plugin / static_cast<double>(state.iterations());
    state.counters["ratio"] = plugin / anchor;
    state.SetItemsProcessed(state.iterations() * kBlocks * kFrames);
}
BENCHMARK(PluginProcessBuffer)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
