/*
 * Builds the size query, the all-or-nothing transfers and the block copy on the virtual Read,
 * Write and Seek.
 */
#include "base/stream.h"

#include <algorithm>
#include <vector>

std::int64_t TStream::Size() {
    // Finding the size moves the position to the end, so it is noted first and put back
    // afterwards.
    const std::int64_t pos = Seek(0, soCurrent);
    const std::int64_t size = Seek(0, soEnd);
    Seek(pos, soBeginning);
    return size;
}

std::int64_t TStream::Remaining() {
    return std::max<std::int64_t>(0, Size() - Position());
}

void TStream::ReadBuffer(void* Buffer, std::int64_t Count) {
    if (Count > 0 && Read(Buffer, Count) != Count)
        throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, std::int64_t Count) {
    if (Count > 0 && Write(Buffer, Count) != Count)
        throw EWriteError("Stream write error");
}

std::int64_t TStream::CopyFrom(TStream& Source, std::int64_t Count) {
    constexpr std::int64_t kBlock = 65536;
    if (Count == 0) {
        Source.SetPosition(0);
        Count = Source.Size();
    }
    // One block at most is held in memory: 150000 bytes pass through as 65536, 65536 and 18928.
    std::vector<char> buffer(static_cast<std::size_t>(std::min(Count, kBlock)));
    for (std::int64_t left = Count; left > 0;) {
        const std::int64_t n = std::min(left, kBlock);
        Source.ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        left -= n;
    }
    return Count;
}
