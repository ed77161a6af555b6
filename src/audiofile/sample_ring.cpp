/*
 * Queues samples in one vector: Push appends, and Pop copies from front_ onwards and moves it up.
 */
#include "audiofile/sample_ring.h"

#include <algorithm>
#include <cstring>

void TSampleRing::Push(const int16_t* samples, int64_t count) {
    if (count <= 0)
        return;
    // Taken samples are erased only once they fill half the vector: with 600 of 1,000 taken, 400
    // move down.
    if (front_ > 0 && front_ >= samples_.size() / 2) {
        samples_.erase(samples_.begin(), samples_.begin() + long(front_));
        front_ = 0;
    }
    samples_.insert(samples_.end(), samples, samples + count);
}

int64_t TSampleRing::Pop(int16_t* buffer, int64_t count) {
    const int64_t n = std::clamp<int64_t>(count, 0, Count());
    if (n > 0)
        std::memcpy(buffer, samples_.data() + front_, size_t(n) * sizeof(int16_t));
    front_ += size_t(n);
    if (front_ == samples_.size())
        Clear();
    return n;
}
