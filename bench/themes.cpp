// Start-up of the theme engine: InitSPThemes builds the five built-in themes from the 48
// embedded pictures. Reported beside its anchor, decoding each of the 48 pictures once with the
// same GIF decoder in the same run, and as a ratio to it (target: 6 or less).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "controls/embedded_picture.h"
#include "themes/sp_themes.h"

namespace {

// Each entry is the tail of a picture name; DecodeAll puts "SPTHEMESILVER_" in front of it. The
// list is the whole workload of the anchor, so adding or dropping an entry shifts both decode48_ms
// and ratio, while the 48 in the counter and benchmark names is plain text and does not follow.
const char* const kPictures[] = {"KNOBDEFAULTSMALL",
                                 "KNOBDEFAULT",
                                 "KNOBDEFAULTBIG",
                                 "SLIDERDEFAULTVSMALL",
                                 "SLIDERDEFAULTV",
                                 "SLIDERDEFAULTVBIG",
                                 "SLIDERDEFAULTHSMALL",
                                 "SLIDERDEFAULTH",
                                 "SLIDERDEFAULTHBIG",
                                 "VUDEFAULTVSMALL",
                                 "VUDEFAULTV",
                                 "VUDEFAULTVBIG",
                                 "VUDEFAULTHSMALL",
                                 "VUDEFAULTH",
                                 "VUDEFAULTHBIG",
                                 "LEDDEFAULTSMALL",
                                 "LEDDEFAULT",
                                 "LEDDEFAULTBIG",
                                 "SWITCHDEFAULTOFFSMALL",
                                 "SWITCHDEFAULTONSMALL",
                                 "SWITCHDEFAULTOFF",
                                 "SWITCHDEFAULTON",
                                 "SWITCHDEFAULTOFFBIG",
                                 "SWITCHDEFAULTONBIG",
                                 "BUTTONDEFAULTOFFSMALL",
                                 "BUTTONDEFAULTONSMALL",
                                 "BUTTONDEFAULTOFF",
                                 "BUTTONDEFAULTON",
                                 "BUTTONDEFAULTOFFBIG",
                                 "BUTTONDEFAULTONBIG",
                                 "VALUEEDITDEFAULTOFFSMALL",
                                 "VALUEEDITDEFAULTONSMALL",
                                 "VALUEEDITDEFAULTOFFWIDESMALL",
                                 "VALUEEDITDEFAULTONWIDESMALL",
                                 "VALUEEDITDEFAULTOFF",
                                 "VALUEEDITDEFAULTON",
                                 "VALUEEDITDEFAULTOFFWIDE",
                                 "VALUEEDITDEFAULTONWIDE",
                                 "VALUEEDITDEFAULTOFFBIG",
                                 "VALUEEDITDEFAULTONBIG",
                                 "VALUEEDITDEFAULTOFFWIDEBIG",
                                 "VALUEEDITDEFAULTONWIDEBIG",
                                 "LABELDEFAULTSMALL",
                                 "LABELDEFAULT",
                                 "LABELDEFAULTBIG",
                                 "SURFACEDEFAULT",
                                 "SURFACELIGHT",
                                 "SURFACEDARK"};

using TClock = std::chrono::steady_clock;

// Elapsed wall time, not CPU time. The steady clock never runs backwards, so a clock adjustment
// during a run cannot give a negative time.
double Seconds(TClock::time_point start) {
    return std::chrono::duration<double>(TClock::now() - start).count();
}

// DoNotOptimize makes each result count as used, so the compiler cannot drop a decode whose
// picture nobody reads. Joining the two name parts is timed as well.
void DecodeAll() {
    for (const char* name : kPictures)
        benchmark::DoNotOptimize(EmbeddedPicture((std::string("SPTHEMESILVER_") + name).c_str()));
}

// The anchor: the best of a few runs of decoding every picture once.
double DecodeAllSeconds() {
    // Larger than any real run, so the first run always replaces it.
    double best = 1e9;
    // The minimum of seven runs drops those slowed by cold caches or by other processes, which
    // keeps the divisor of the ratio steady.
    for (int run = 0; run < 7; ++run) {
        const auto start = TClock::now();
        DecodeAll();
        best = std::min(best, Seconds(start));
    }
    return best;
}

void BM_DecodeThe48Pictures(benchmark::State& state) {
    for (auto _ : state)
        DecodeAll();
}
BENCHMARK(BM_DecodeThe48Pictures)->Unit(benchmark::kMillisecond);

// Every iteration builds the themes and frees them again, so none starts with the themes of the
// one before. The times are also kept one by one, because the library's own report gives a mean
// and the ratio needs a median.
void BM_InitSPThemes(benchmark::State& state) {
    std::vector<double> starts;
    for (auto _ : state) {
        const auto start = TClock::now();
        InitSPThemes();
        // Taken before PauseTiming, so neither the pause nor the freeing enters the stored time.
        starts.push_back(Seconds(start));
        state.PauseTiming();
        FreeSPThemes();
        state.ResumeTiming();
    }
    // Sorted so that the middle element is the median: index 2 of 5 times, and also index 2 of 4,
    // the upper of the two middle ones.
    std::sort(starts.begin(), starts.end());
    // Measured after the loop, so the seven decoding runs are not part of the benchmark's own
    // time.
    const double anchor = DecodeAllSeconds();
    state.counters["decode48_ms"] = anchor * 1e3;
    // Median start-up over best decode: 30 ms against 6 ms gives 5.
    state.counters["ratio"] = starts[starts.size() / 2] / anchor;
}
BENCHMARK(BM_InitSPThemes)->Unit(benchmark::kMillisecond);

} // namespace
