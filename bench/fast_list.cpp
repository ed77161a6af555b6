// The fast list against std::vector for what its users do: append, look up by pointer, remove.
#include "controls/fast_list.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

// Each benchmark fills its list with small integers cast to pointers, which are compared as values
// and never dereferenced here. Numbering starts at 1, so no entry is null and all entries in a
// list differ. Add and lookup run in pairs over the same sizes, one on the fast list and one on
// std::vector, so their item rates can be compared directly.
void* P(std::intptr_t n) {
    return reinterpret_cast<void*>(n);
}

void BM_FastListAdd(benchmark::State& state) {
    for (auto _ : state) {
        // The list is created and destroyed inside the timed loop, so growing from empty and
        // freeing count towards the cost per item.
        TFastList list;
        for (std::int64_t i = 0; i < state.range(0); ++i)
            list.Add(P(i + 1));
        benchmark::DoNotOptimize(list.List());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FastListAdd)->Arg(16)->Arg(1024)->Arg(65536);

void BM_VectorPushBack(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<void*> list;
        for (std::int64_t i = 0; i < state.range(0); ++i)
            list.push_back(P(i + 1));
        benchmark::DoNotOptimize(list.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VectorPushBack)->Arg(16)->Arg(1024)->Arg(65536);

// A queue as the engine uses it: append at the end, take the oldest from the front.
void BM_FastListQueue(benchmark::State& state) {
    TFastList list;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        list.Add(P(i + 1));
    // Continues the numbering after the fill: with 16 entries holding 1 to 16, the first pass
    // removes 1 and adds 17, so the length stays at 16 and no pointer repeats.
    std::intptr_t next = state.range(0) + 1;
    for (auto _ : state) {
        list.Remove(list.List()[0]);
        list.Add(P(next++));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FastListQueue)->Arg(16)->Arg(1024)->Arg(65536);

void BM_FastListIndexOfLast(benchmark::State& state) {
    TFastList list;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        list.Add(P(i + 1));
    for (auto _ : state)
        benchmark::DoNotOptimize(list.IndexOf(P(state.range(0))));
    // The sought pointer was added last, so a front-to-back search passes all entries; counting
    // them makes the rate per entry, not per search.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FastListIndexOfLast)->Arg(16)->Arg(1024)->Arg(65536);

void BM_VectorFindLast(benchmark::State& state) {
    std::vector<void*> list;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        list.push_back(P(i + 1));
    for (auto _ : state)
        benchmark::DoNotOptimize(std::find(list.begin(), list.end(), P(state.range(0))));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VectorFindLast)->Arg(16)->Arg(1024)->Arg(65536);

} // namespace
