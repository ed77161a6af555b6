// The cost of a postback on the posting thread, and of delivering it on the window thread.
#include "engine/postback.h"

#include <benchmark/benchmark.h>

namespace {

struct Sink {
    long calls = 0;
    void Take(const TPostbackRecord&) { ++calls; }
};

void BM_PostbackCall(benchmark::State& state) {
    InitPostbackWindow();
    Sink sink;
    const TPostbackMethod method = PostbackMethod<Sink, &Sink::Take>(&sink);
    std::int64_t posted = 0;
    for (auto _ : state) {
        PostbackCall(1000, nullptr, method, 0.5f, 0);
        // Drained now and then, as the window thread would, outside the measured time.
        if (++posted % 4096 == 0) {
            state.PauseTiming();
            ProcessPostedMessages();
            state.ResumeTiming();
        }
    }
    ProcessPostedMessages();
    DonePostbackWindow();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PostbackCall);

void BM_PostbackDelivery(benchmark::State& state) {
    InitPostbackWindow();
    Sink sink;
    const TPostbackMethod method = PostbackMethod<Sink, &Sink::Take>(&sink);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 4096; ++i)
            PostbackCall(1000, nullptr, method, 0.5f, 0);
        state.ResumeTiming();
        ProcessPostedMessages();
    }
    DonePostbackWindow();
    state.SetItemsProcessed(state.iterations() * 4096);
}
BENCHMARK(BM_PostbackDelivery);

} // namespace
