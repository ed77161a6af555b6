/*
 * Implements a stream over one heap block that grows as it is written. FSize counts the valid
 * bytes and FCapacity the allocated ones, while FPosition may lie beyond FSize after a Seek.
 * SetCapacity allocates, resizes and frees the block during use, and the destructor frees what is
 * left. The load and save methods build on the same members and on the other stream's calls.
 */
#include "base/memory_stream.h"

#include "base/file_stream.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

TMemoryStream::~TMemoryStream() {
    std::free(FMemory);
}

std::int64_t TMemoryStream::Read(void* Buffer, std::int64_t Count) {
    if (Count <= 0 || FPosition >= FSize)
        return 0;
    const std::int64_t n = std::min(Count, FSize - FPosition);
    std::memcpy(Buffer, FMemory + FPosition, static_cast<std::size_t>(n));
    FPosition += n;
    return n;
}

std::int64_t TMemoryStream::Write(const void* Buffer, std::int64_t Count) {
    if (Count <= 0)
        return 0;
    // Keeps FPosition + Count from overflowing; such a request writes nothing.
    if (Count > INT64_MAX - FPosition)
        return 0;
    const std::int64_t end = FPosition + Count;
    if (end > FSize) {
        if (end > FCapacity)
            SetCapacity(end);
        // After a Seek past the end the gap would hold stray heap bytes: with size 4 and position
        // 10, bytes 4 to 9 are zeroed.
        if (FPosition > FSize)
            std::memset(FMemory + FSize, 0, static_cast<std::size_t>(FPosition - FSize));
        FSize = end;
    }
    std::memcpy(FMemory + FPosition, Buffer, static_cast<std::size_t>(Count));
    FPosition = end;
    return Count;
}

std::int64_t TMemoryStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
    const std::int64_t base = Origin == soBeginning ? 0 : Origin == soCurrent ? FPosition : FSize;
    // Tests for a negative result without forming the sum: from base 100, an offset of -100 gives
    // 0, and -101 is refused with the position unchanged.
    if (Offset < -base)
        return -1;
    FPosition = base + Offset;
    return FPosition;
}

void TMemoryStream::SetSize(std::int64_t NewSize) {
    if (NewSize < 0)
        throw EStreamError("Invalid stream size");
    const std::int64_t old = FSize;
    SetCapacity(NewSize);
    if (NewSize > old)
        std::memset(FMemory + old, 0, static_cast<std::size_t>(NewSize - old));
    FSize = NewSize;
    if (FPosition > NewSize)
        FPosition = NewSize;
}

void TMemoryStream::Clear() {
    SetCapacity(0);
    FSize = 0;
    FPosition = 0;
}

std::int64_t TMemoryStream::CapacityFor(std::int64_t NewCapacity) {
    constexpr std::int64_t kStep = 8192;
    if (NewCapacity <= 0)
        return 0;
    if (NewCapacity > INT64_MAX - kStep)
        throw std::bad_alloc();
    // Rounds up to whole steps: 1 and 8192 both give 8192, and 8193 gives 16384.
    return (NewCapacity + kStep - 1) / kStep * kStep;
}

void TMemoryStream::SetCapacity(std::int64_t NewCapacity) {
    const std::int64_t capacity = CapacityFor(NewCapacity);
    if (capacity == FCapacity)
        return;
    if (capacity == 0) {
        std::free(FMemory);
        FMemory = nullptr;
    } else {
        // realloc keeps the old block when it fails, so FMemory takes the result after the check
        // and the stream still owns its contents.
        auto* grown = static_cast<unsigned char*>(std::realloc(FMemory, static_cast<std::size_t>(capacity)));
        if (!grown)
            throw std::bad_alloc();
        FMemory = grown;
    }
    FCapacity = capacity;
}

void TMemoryStream::LoadFromStream(TStream& Stream) {
    // Read into a fresh block first, so a failed read leaves the contents as they were.
    TMemoryStream loaded;
    Stream.SetPosition(0);
    loaded.SetSize(Stream.Size());
    Stream.ReadBuffer(loaded.FMemory, loaded.FSize);
    // The old block goes to loaded, whose destructor frees it. FSize is copied, not swapped,
    // because that destructor does not use it.
    std::swap(FMemory, loaded.FMemory);
    std::swap(FCapacity, loaded.FCapacity);
    FSize = loaded.FSize;
    FPosition = 0;
}

void TMemoryStream::LoadFromFile(const std::string& FileName) {
    TFileStream file(FileName, TFileMode::OpenRead);
    LoadFromStream(file);
}

void TMemoryStream::SaveToStream(TStream& Stream) {
    // Writes from the first byte whatever FPosition is, and leaves FPosition alone.
    Stream.WriteBuffer(FMemory, FSize);
}

void TMemoryStream::SaveToFile(const std::string& FileName) {
    TFileStream file(FileName, TFileMode::Create);
    SaveToStream(file);
}
