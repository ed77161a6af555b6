#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The 16-bit sample queue of a streaming decoder: deliveries of any size go in at the back and
// requests are served from the front. It grows to hold what arrives, so a delivery larger than
// the room left is never cut or written over; it stays as large as one request plus one delivery.
class TSampleRing {
public:
    void Clear() {
        samples_.clear();
        front_ = 0;
    }
    int64_t Count() const { return int64_t(samples_.size() - front_); }
    void Push(const int16_t* samples, int64_t count);
    // Moves up to Count samples to Buffer; answers how many.
    int64_t Pop(int16_t* buffer, int64_t count);

private:
    std::vector<int16_t> samples_;
    size_t front_ = 0;
};
