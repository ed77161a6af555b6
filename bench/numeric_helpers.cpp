// Per-sample cost of the rounding routines and the denormal guard over a block of values.
#include "dsp/numeric_helpers.h"

#include <benchmark/benchmark.h>

#include <type_traits>
#include <vector>

namespace {

// Runs each helper over the same 4096 values and reports the time per value. The rounding,
// fraction and power cases pass a small lambda to one shared summing loop, while the denormal case
// has its own loop because it works on the values in place. The ramp goes from -757.76 through 0
// at index 2048 up to 757.39, so both signs and many fractions occur.
std::vector<double> Ramp() {
    std::vector<double> values(4096);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = (static_cast<double>(i) - 2048.0) * 0.37;
    return values;
}

// Sums f over the ramp, so the compiler cannot drop the calls.
template <typename F> void SumOverRamp(benchmark::State& state, F f) {
    const std::vector<double> values = Ramp();
    for (auto _ : state) {
        // Integer results are summed in 64 bits and others in double, so an integer helper is not
        // charged for a conversion back to floating point.
        std::conditional_t<std::is_integral_v<decltype(f(0.0))>, int64_t, double> sum = 0;
        for (double v : values)
            sum += f(v);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}

void RoundToIntBench(benchmark::State& s) {
    SumOverRamp(s, [](double v) { return RoundToInt(v); });
}
void TruncIntBench(benchmark::State& s) {
    SumOverRamp(s, [](double v) { return TruncInt(v); });
}
void FastTruncBench(benchmark::State& s) {
    SumOverRamp(s, [](double v) { return FastTrunc(v); });
}
void FloorIntBench(benchmark::State& s) {
    SumOverRamp(s, [](double v) { return FloorInt(v); });
}
void FastFloorBench(benchmark::State& s) {
    SumOverRamp(s, [](double v) { return FastFloor(v); });
}
void FastRoundUpBench(benchmark::State& s) {
    SumOverRamp(s, [](double v) { return FastRoundUp(v); });
}
void FracBench(benchmark::State& s) {
    SumOverRamp(s, [](double v) { return Frac(v); });
}
void PowerBench(benchmark::State& s) {
    // With a base this near 1, powers over the ramp stay between about 0.93 and 1.08, so the sum
    // stays finite.
    SumOverRamp(s, [](double v) { return Power(1.0001, v); });
}
BENCHMARK(RoundToIntBench)->Name("RoundToInt");
BENCHMARK(TruncIntBench)->Name("TruncInt");
BENCHMARK(FastTruncBench)->Name("FastTrunc");
BENCHMARK(FloorIntBench)->Name("FloorInt");
BENCHMARK(FastFloorBench)->Name("FastFloor");
BENCHMARK(FastRoundUpBench)->Name("FastRoundUp");
BENCHMARK(FracBench)->Name("Frac");
BENCHMARK(PowerBench)->Name("Power");

void KillDenormalBench(benchmark::State& state) {
    std::vector<double> values = Ramp();
    // 1e-310 lies below the smallest normal double, about 2.2e-308, so every third value, starting
    // at index 0, is denormal.
    for (size_t i = 0; i < values.size(); i += 3)
        values[i] = 1e-310;
    for (auto _ : state) {
        // A fresh copy gives each pass the same denormals even if the call changes them; the
        // allocation and copy are part of the measured time.
        std::vector<double> work = values;
        for (double& v : work)
            KillDenormal(v);
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(KillDenormalBench)->Name("KillDenormal");

} // namespace
