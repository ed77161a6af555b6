#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// A first-in first-out queue on a ring of slots that it keeps: once it has grown to its working
// size, pushing and popping allocate nothing (what a real-time thread may do).
template <class T> class RingQueue {
public:
    void Push(const T& item) {
        if (count_ == slots_.size())
            Grow();
        slots_[(head_ + count_) % slots_.size()] = item;
        ++count_;
    }
    T Pop() {
        T item = std::move(slots_[head_]);
        head_ = (head_ + 1) % slots_.size();
        --count_;
        return item;
    }
    // Index 0 is the oldest item.
    T& operator[](std::size_t index) { return slots_[(head_ + index) % slots_.size()]; }
    std::size_t Count() const { return count_; }
    // Empties the queue and gives its slots back.
    void Release() {
        slots_ = {};
        head_ = count_ = 0;
    }

private:
    void Grow() {
        std::vector<T> bigger(slots_.empty() ? 256 : slots_.size() * 2);
        for (std::size_t i = 0; i < count_; ++i)
            bigger[i] = std::move((*this)[i]);
        slots_ = std::move(bigger);
        head_ = 0;
    }

    std::vector<T> slots_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};
