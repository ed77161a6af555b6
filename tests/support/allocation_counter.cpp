#include "support/allocation_counter.h"

#include <cstdlib>
#include <new>

namespace {
thread_local bool tCounting = false;
thread_local int64_t tAllocations = 0;
} // namespace

void StartCountingAllocations() {
    tAllocations = 0;
    tCounting = true;
}

int64_t StopCountingAllocations() {
    tCounting = false;
    return tAllocations;
}

void* operator new(std::size_t size) {
    if (tCounting)
        ++tAllocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
