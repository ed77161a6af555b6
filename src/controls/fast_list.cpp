/*
 * Manages a growable array of untyped pointers with malloc-family storage. Slots below FCount are
 * in use and those up to FCapacity are spare; Add calls Grow when none is left, and SetCapacity
 * does the actual reallocation. Add and Get report failures on standard error and answer -1 or
 * nullptr, while SetCapacity and Grow throw std::bad_alloc. The list frees its array but not the
 * items.
 */
#include "controls/fast_list.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace {

void Report(const char* text) {
    std::fprintf(stderr, "%s\n", text);
}

} // namespace

TFastList::~TFastList() {
    std::free(FList);
}

std::int32_t TFastList::Add(void* Item) {
    const std::int32_t index = FCount;
    try {
        if (FCount == FCapacity)
            Grow();
        if (FCount >= FCapacity)
            throw std::bad_alloc(); // a Grow that did not grow
    } catch (...) {
        Report("EXCEPTION in TFastList.Add");
        return -1;
    }
    FList[index] = Item;
    ++FCount;
    if (Item) {
        // The item is already stored and counted here, so an exception from Notify is reported but
        // the valid index is still returned.
        try {
            Notify(Item, 0);
        } catch (...) {
            Report("EXCEPTION in TFastList.Add");
        }
    }
    return index;
}

void TFastList::Delete(std::int32_t Index) {
    // Index must lie in 0 .. Count - 1. With the count lowered first, deleting the last entry
    // moves nothing; deleting index 1 of 4 moves two pointers down.
    --FCount;
    if (Index < FCount)
        std::memmove(FList + Index, FList + Index + 1, sizeof(void*) * (FCount - Index));
}

void* TFastList::Get(std::int32_t Index) const {
    if (Index < 0 || Index >= FCount) {
        std::fprintf(stderr, "EXCEPTION in  TFastList.Get() - Index = %d\n", Index);
        return nullptr;
    }
    return FList[Index];
}

std::int32_t TFastList::IndexOf(const void* Item) const {
    void** end = FList + FCount;
    void** found = std::find(FList, end, Item);
    return found == end ? -1 : std::int32_t(found - FList);
}

std::int32_t TFastList::Remove(const void* Item) {
    const std::int32_t index = IndexOf(Item);
    if (index >= 0)
        Delete(index);
    return index;
}

void TFastList::Pack() {
    // Going backwards means that a Delete shifts only entries already examined, so none is
    // skipped.
    for (std::int32_t i = FCount - 1; i >= 0; --i)
        if (!Get(i))
            Delete(i);
}

void TFastList::SetCapacity(std::int32_t NewCapacity) {
    if (NewCapacity == FCapacity)
        return;
    if (NewCapacity == 0) {
        std::free(FList);
        FList = nullptr;
    } else {
        // The result is kept apart from FList because a failed realloc leaves the old block valid,
        // and the list must still own it.
        void* grown = std::realloc(FList, sizeof(void*) * std::size_t(NewCapacity));
        if (!grown)
            throw std::bad_alloc();
        FList = static_cast<void**>(grown);
    }
    FCapacity = NewCapacity;
}

void TFastList::SetCount(std::int32_t NewCount) {
    if (NewCount > FCapacity)
        SetCapacity(NewCount);
    // New slots are zeroed so that they read as nullptr and not as leftover memory.
    if (NewCount > FCount)
        std::memset(FList + FCount, 0, sizeof(void*) * (NewCount - FCount));
    FCount = NewCount;
}

void TFastList::Grow() {
    // From empty the capacity runs 4, 8, 12, 28, 44, 60, 76, 95: small fixed steps first, then a
    // quarter more each time.
    const std::int32_t delta = FCapacity > 64 ? FCapacity / 4 : FCapacity > 8 ? 16 : 4;
    if (FCapacity > std::numeric_limits<std::int32_t>::max() - delta)
        throw std::bad_alloc();
    SetCapacity(FCapacity + delta);
}

void TFastList::Notify(void*, std::int32_t) {}

void TFastList::Clear() {
    // The count must drop first, since SetCapacity frees the array without adjusting FCount.
    SetCount(0);
    SetCapacity(0);
}

namespace hui {

void TFastList::Add(void* Item) {
    // This version has no handler, so an exception from Grow reaches the caller before the count
    // changes.
    if (FCount == FCapacity)
        Grow();
    FList[FCount] = Item;
    ++FCount;
}

} // namespace hui
