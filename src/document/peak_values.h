#pragma once

#include <memory>
#include <new>
#include <utility>
#include <vector>

// Gives new elements no value: a peak array that grows is written by the scan or the cache read
// that follows, and clearing it first would write every page of it twice.
template <typename T> struct TUnclearedAllocator : std::allocator<T> {
    template <typename U> struct rebind { using other = TUnclearedAllocator<U>; };
    template <typename U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <typename U, typename... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// One peak array: count pairs (min, max).
using TPeakValues = std::vector<float, TUnclearedAllocator<float>>;
