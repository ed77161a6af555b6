// Samples per second of every block conversion between the sample formats.
#include <benchmark/benchmark.h>

#include <vector>

#include "audiofile/sample_convert.h"

namespace {

// Times ConvertBits for each ordered pair of the kinds, a format to itself included. A static
// initialiser registers the 25 pairs as the program loads, and each run converts the same 65536
// samples again and again.
struct Kind {
    const char* name;
    int tag;
    int bits;
};

constexpr Kind kKinds[] = {{"u8", 1, 8}, {"s16", 1, 16}, {"s24", 1, 24}, {"s32", 1, 32}, {"f32", 3, 32}};
constexpr size_t kSamples = 65536;

void ConvertBlock(benchmark::State& state, Kind from, Kind to) {
    WAVEFORMATEX src{}, dst{};
    MakeWaveFormatTag(from.tag, 2, 44100, from.bits, src);
    MakeWaveFormatTag(to.tag, 2, 44100, to.bits, dst);
    const size_t bytes = kSamples * size_t(BytesPerSample(from.bits));
    std::vector<uint8_t> in(bytes), out(kSamples * 4);
    for (size_t i = 0; i < bytes; ++i)
        in[i] = uint8_t(i * 37 + (i >> 7));
    // The byte pattern read as floats could hold NaNs, infinities and huge values, so float input
    // is replaced by a repeating ramp within full scale: i = 0 gives -1.0, i = 1000 gives 0 and i
    // = 2000 gives 1.0.
    if (from.tag == 3)
        for (size_t i = 0; i < kSamples; ++i)
            reinterpret_cast<float*>(in.data())[i] = float(int(i % 2001) - 1000) / 1000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ConvertBits(in.data(), out.data(), src, dst, bytes));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kSamples));
}

const bool gRegistered = [] {
    for (const Kind& from : kKinds)
        for (const Kind& to : kKinds)
            benchmark::RegisterBenchmark((std::string("ConvertBits/") + from.name + "_to_" + to.name).c_str(),
                                         ConvertBlock, from, to);
    return true;
}();

} // namespace
