#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

// The input queue of an encoder that takes fixed chunks: it holds four chunks of bytes, is filled
// at the back, and hands out its front, which is always one piece of memory.
class TExportRing {
public:
    void SetChunk(size_t chunkBytes) {
        chunk_ = chunkBytes;
        data_.assign(4 * chunkBytes, 0);
        front_ = back_ = 0;
    }
    size_t Chunk() const { return chunk_; }
    size_t Count() const { return back_ - front_; }
    const uint8_t* Front() const { return data_.data() + front_; }
    // Takes as many of Count bytes as there is room for; answers how many.
    size_t Push(const uint8_t* bytes, size_t count) {
        if (back_ + count > data_.size() && front_ > 0) {
            std::memmove(data_.data(), data_.data() + front_, Count());
            back_ -= front_;
            front_ = 0;
        }
        const size_t n = std::min(count, data_.size() - back_);
        std::memcpy(data_.data() + back_, bytes, n);
        back_ += n;
        return n;
    }
    void Drop(size_t count) {
        front_ += std::min(count, Count());
        if (front_ == back_)
            front_ = back_ = 0;
    }

private:
    std::vector<uint8_t> data_;
    size_t chunk_ = 0;
    size_t front_ = 0;
    size_t back_ = 0;
};
