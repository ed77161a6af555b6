// Samples per second of every oscillator class and every shaper type, one millisecond block at
// a time at 44100 Hz, as the effects run them.
#include "dsp/blit_oscillator.h"
#include "dsp/detune_oscillator.h"
#include "dsp/dsp_multi_shaper.h"
#include "dsp/formula_oscillators.h"
#include "dsp/noise_oscillators.h"
#include "dsp/signal_constants.h"
#include "dsp/table_oscillator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

TDSPContext gContext{};

// One millisecond block per iteration through the given block operation. Shapers work in place,
// so each block starts again from the same input (a 44-value copy, a few nanoseconds).
void RunBlocks(benchmark::State& state, const std::function<void(double*)>& process) {
    std::vector<double> input(gContext.PaddedLength);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = std::sin(static_cast<double>(i) * 0.3) * 1.5;
    std::vector<double> buffer = input;
    for (auto _ : state) {
        std::copy(input.begin(), input.end(), buffer.begin());
        process(buffer.data());
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * gContext.SamplesPerMs);
}

void RegisterOscillator(const std::string& name, std::function<std::unique_ptr<TDSPBaseOscillator>()> make) {
    benchmark::RegisterBenchmark(("Oscillator/" + name).c_str(), [make](benchmark::State& state) {
        auto osc = make();
        osc->SetContext(&gContext);
        osc->SetFrequency(440);
        osc->ResetPhase();
        RunBlocks(state, [&](double* buffer) { osc->ProcessBuffer(buffer); });
    });
}

template <class T> std::unique_ptr<TDSPBaseOscillator> Make() {
    return std::make_unique<T>();
}

template <class T> std::function<std::unique_ptr<TDSPBaseOscillator>()> OnTable(int32_t table) {
    return [table] {
        auto osc = std::make_unique<T>();
        osc->SetWaveTable(table);
        return std::unique_ptr<TDSPBaseOscillator>(std::move(osc));
    };
}

void RegisterAll() {
    CreateSignalConstants();
    SetupDSPContext(gContext, 44100, 44);
    RegisterOscillator("TSawOsc1", Make<TSawOsc1>);
    RegisterOscillator("TSquareOsc1", Make<TSquareOsc1>);
    RegisterOscillator("TTriangleOsc1", Make<TTriangleOsc1>);
    RegisterOscillator("TSineOsc1", Make<TSineOsc1>);
    RegisterOscillator("TCosineOsc1", Make<TCosineOsc1>);
    RegisterOscillator("TSineOsc3", Make<TSineOsc3>);
    RegisterOscillator("TCosineOsc2", Make<TCosineOsc2>);
    RegisterOscillator("TBlitSawOsc1", Make<TBlitSawOsc1>);
    RegisterOscillator("TNoiseOsc1", Make<TNoiseOsc1>);
    RegisterOscillator("TNoiseOsc2", Make<TNoiseOsc2>);
    RegisterOscillator("TNoiseOsc4", Make<TNoiseOsc4>);
    RegisterOscillator("TNoiseOsc5", Make<TNoiseOsc5>);
    RegisterOscillator("TGaussianNoiseOsc1", Make<TGaussianNoiseOsc1>);
    RegisterOscillator("TDSPTableOscillator", Make<TDSPTableOscillator>);
    RegisterOscillator("TSineOsc2", Make<TSineOsc2>);
    RegisterOscillator("TDSPDetuneOsc", OnTable<TDSPDetuneOsc>(110));
    RegisterOscillator("TDSPDetuneOscLite", OnTable<TDSPDetuneOscLite>(115));

    for (int32_t type = 0; type <= 50; ++type) {
        // The unused type numbers all give the null shaper: type 0 stands for them.
        if (type == 13 || type == 29 || (type >= 35 && type <= 49))
            continue;
        benchmark::RegisterBenchmark(
            ("Shaper/" + std::to_string(type)).c_str(), [type](benchmark::State& state) {
                auto shaper = CreateShaperOfType(type);
                shaper->SetShape(0.35);
                shaper->SetContext(&gContext);
                RunBlocks(state, [&](double* buffer) { shaper->ProcessBuffer(buffer); });
            });
    }
}

// Registered before the benchmark library's main runs.
[[maybe_unused]] const bool gRegistered = (RegisterAll(), true);

} // namespace
