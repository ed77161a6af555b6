#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The small in-memory stream of an undo step's "what to do" information. It grows its capacity
// 2048 bytes beyond every request, so that the many small writes of a step rarely reallocate.
class TUndoStream {
public:
    int64_t Read(void* buffer, int64_t count);
    int64_t Write(const void* buffer, int64_t count);
    // origin: 0 beginning, 1 current, 2 end; answers the new position.
    int64_t Seek(int64_t offset, int origin);
    int64_t Size() const { return static_cast<int64_t>(bytes_.size()); }
    int64_t Position() const { return position_; }
    void SetSize(int64_t size);
    const uint8_t* Memory() const { return bytes_.data(); }
    int64_t Capacity() const { return static_cast<int64_t>(bytes_.capacity()); }

    // Throw std::system_error when the file cannot be written or read.
    void SaveToFile(const std::string& fileName) const;
    void LoadFromFile(const std::string& fileName);

private:
    void Grow(int64_t size);

    std::vector<uint8_t> bytes_;
    int64_t position_ = 0;
};
