// Samples per second of every filter type, of the multi-filter (its buffer and its block path),
// of the small reverb and of the three-band equaliser, one millisecond at 44.1 kHz at a time;
// the time of a filter's largest gain when its cutoff moves.
#include "dsp/filters/filter_types.h"
#include "dsp/filters/multi_filter.h"
#include "dsp/signal_constants.h"
#include "dsp/three_band_eq.h"
#include "dsp/xs_reverb.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct TBenchSetup {
    TBenchSetup() {
        CreateSignalConstants();
        SetupDSPContext(context, 44100, 44);
        std::mt19937 random(1);
        std::uniform_real_distribution<double> noise(-1.0, 1.0);
        for (double& x : noise_)
            x = noise(random);
    }
    TDSPContext context{};
    std::vector<double> noise_ = std::vector<double>(44 * 1000);
};

TBenchSetup& Setup() {
    static TBenchSetup setup;
    return setup;
}

// Runs ProcessBuffer over one second of noise per iteration.
void RunBuffers(benchmark::State& state, TDSPControl& block) {
    TBenchSetup& setup = Setup();
    std::vector<double> buffer(setup.context.MsLength);
    for (auto _ : state) {
        for (size_t at = 0; at < setup.noise_.size(); at += buffer.size()) {
            std::copy_n(&setup.noise_[at], buffer.size(), buffer.data());
            block.ProcessBuffer(buffer.data());
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(setup.noise_.size()));
}

void FilterType(benchmark::State& state) {
    auto filter = CreateFilterOfType(static_cast<int>(state.range(0)));
    filter->SetContext(&Setup().context);
    filter->UpdateCoefficients();
    filter->SetCutoff(1000.0);
    filter->SetResonance(0.5);
    filter->SetBandwidth(0.5);
    RunBuffers(state, *filter);
}
BENCHMARK(FilterType)->DenseRange(0, kFilterTypeCount - 1);

// What a delay loop asks of its filter once a block, Ask, the cutoff moved between asks as an LFO
// moves it.
template <class TAsk> void MovedCutoff(benchmark::State& state, TAsk Ask) {
    auto filter = CreateFilterOfType(static_cast<int>(state.range(0)));
    filter->SetContext(&Setup().context);
    filter->UpdateCoefficients();
    filter->SetResonance(0.9);
    double cutoff = 1000.0;
    for (auto _ : state) {
        cutoff = cutoff > 4000.0 ? 1000.0 : cutoff * 1.01;
        filter->SetCutoff(cutoff);
        benchmark::DoNotOptimize(Ask(*filter));
    }
}

// The largest gain: the searched types look again every time. Against a block of the filter
// itself (FilterType's time per 44 samples).
void PeakGainMovedCutoff(benchmark::State& state) {
    MovedCutoff(state, [](const TDSPCustomFilter& Filter) { return Filter.PeakGain(); });
}
BENCHMARK(PeakGainMovedCutoff)->Arg(0)->Arg(7)->Arg(9)->Arg(13)->Arg(44)->Arg(45);

// The bound a delay loop reads instead: a look-up in the form's table, once its nodes along the
// sweep are searched.
void PeakGainBoundMovedCutoff(benchmark::State& state) {
    MovedCutoff(state, [](const TDSPCustomFilter& Filter) { return Filter.PeakGainBound(); });
}
BENCHMARK(PeakGainBoundMovedCutoff)->Arg(0)->Arg(7)->Arg(9)->Arg(13)->Arg(44)->Arg(45);

void MultiFilterBuffer(benchmark::State& state) {
    TDSPMultiFilter selector;
    selector.SetContext(&Setup().context);
    selector.SetFilterType(20);
    RunBuffers(state, selector);
}
BENCHMARK(MultiFilterBuffer);

void MultiFilterBlock(benchmark::State& state) {
    TBenchSetup& setup = Setup();
    TDSPMultiFilter selector;
    selector.SetBuffered(true);
    selector.SetContext(&setup.context);
    selector.SetFilterType(20);
    const size_t block = setup.context.BlockLength;
    for (auto _ : state) {
        for (size_t at = 0; at < setup.noise_.size(); at += block) {
            std::copy_n(&setup.noise_[at], block, selector.InBuffer);
            selector.Process();
            benchmark::DoNotOptimize(selector.OutBuffer);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(setup.noise_.size()));
}
BENCHMARK(MultiFilterBlock);

void SmallReverb(benchmark::State& state) {
    TDSPXSReverb1 reverb;
    reverb.SetContext(&Setup().context);
    RunBuffers(state, reverb);
}
BENCHMARK(SmallReverb);

void ThreeBandEqualiser(benchmark::State& state) {
    TDSP3BandEQ eq;
    eq.SetContext(&Setup().context);
    eq.SetFrequency(1000.0);
    eq.SetQ(0.7);
    eq.SetMidGain(6.0);
    RunBuffers(state, eq);
}
BENCHMARK(ThreeBandEqualiser);

} // namespace
