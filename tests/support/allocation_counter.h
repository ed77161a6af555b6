#pragma once

#include <cstddef>
#include <cstdint>

// Counts the allocations that the calling thread makes between the two calls. A program that links
// this replaces every form of the global operator new (and delete) by one that counts, on the
// threads that asked for it.
void StartCountingAllocations();
// The count since StartCountingAllocations on this thread.
int64_t StopCountingAllocations();

// While it lives, every allocation of more than Bytes that the creating thread asks for fails as
// when memory runs out (new throws std::bad_alloc), so that a test meets the failure of a huge
// allocation without making one.
class TAllocationLimit {
public:
    explicit TAllocationLimit(std::size_t Bytes);
    ~TAllocationLimit();
    TAllocationLimit(const TAllocationLimit&) = delete;
    TAllocationLimit& operator=(const TAllocationLimit&) = delete;

private:
    std::size_t fPrevious;
};
