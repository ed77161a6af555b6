#pragma once

#include <cstdint>

// Counts the allocations that the calling thread makes between the two calls. A program that links
// this replaces every form of the global operator new (and delete) by one that counts, on the
// threads that asked for it.
void StartCountingAllocations();
// The count since StartCountingAllocations on this thread.
int64_t StopCountingAllocations();
