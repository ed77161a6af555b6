/*
 * Replaces the program's global operator new and delete with forms built on malloc and free that
 * can count a thread's allocations and refuse large ones. The throwing forms go through
 * AllocateOrThrow, which turns a null from Allocate into std::bad_alloc; the nothrow forms hand
 * that null to the caller. The counter, its switch and the limit are thread_local, so a
 * measurement on one thread neither sees nor disturbs another. Start and stop must therefore be
 * called on the thread that is measured.
 */
#include "support/allocation_counter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
thread_local bool tCounting = false;
thread_local int64_t tAllocations = 0;
// The largest value of the type, so that no request exceeds it until a TAllocationLimit lowers it.
thread_local std::size_t tLimit = static_cast<std::size_t>(-1);

// Every form of new comes here and every form of delete goes to free: a form left to the library
// would pair its own allocator with this one's (a mismatch that AddressSanitizer reports).
void* Allocate(std::size_t size, std::size_t alignment) {
    if (tCounting)
        ++tAllocations;
    // A refused request has been counted by now: the count is of requests, not of blocks handed
    // out. A limit of 1000 lets 1000 bytes through and refuses 1001.
    if (size > tLimit)
        return nullptr;
    // malloc(0) may return null, which AllocateOrThrow would take for a failure, while new has to
    // give a non-null pointer for zero bytes.
    size = size ? size : 1;
    if (alignment <= alignof(std::max_align_t))
        return std::malloc(size);
    // The size is rounded up to a multiple of the alignment, as aligned_alloc asks: 100 bytes at
    // 64 become (100 + 63) / 64 * 64 = 128.
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
    if (void* p = Allocate(size, alignment))
        return p;
    throw std::bad_alloc();
}

constexpr std::size_t kPlain = alignof(std::max_align_t);
} // namespace

void StartCountingAllocations() {
    tAllocations = 0;
    tCounting = true;
}

int64_t StopCountingAllocations() {
    tCounting = false;
    return tAllocations;
}

// Keeps the limit in force, so that nested limits come back in reverse order. The inner one
// replaces the outer even when it is larger.
TAllocationLimit::TAllocationLimit(std::size_t Bytes) : fPrevious(tLimit) {
    tLimit = Bytes;
}

TAllocationLimit::~TAllocationLimit() {
    tLimit = fPrevious;
}

void* operator new(std::size_t size) {
    return AllocateOrThrow(size, kPlain);
}
void* operator new[](std::size_t size) {
    return AllocateOrThrow(size, kPlain);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, kPlain);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, kPlain);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return AllocateOrThrow(size, std::size_t(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateOrThrow(size, std::size_t(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return Allocate(size, std::size_t(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return Allocate(size, std::size_t(alignment));
}

void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
