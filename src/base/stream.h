#pragma once

#include "base/stream_errors.h"

#include <cstdint>

enum TSeekOrigin { soBeginning = 0, soCurrent = 1, soEnd = 2 };

// The byte stream that every binary format of the program is read from and written to. Positions
// and sizes are 64-bit. Read and Write answer the bytes they moved; ReadBuffer and WriteBuffer
// throw when they cannot move all of them.
class TStream {
public:
    virtual ~TStream() = default;

    virtual std::int64_t Read(void* Buffer, std::int64_t Count) = 0;
    virtual std::int64_t Write(const void* Buffer, std::int64_t Count) = 0;
    // Answers the new position, or -1 when the stream cannot seek there.
    virtual std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) = 0;
    virtual void SetSize(std::int64_t NewSize) = 0;
    virtual std::int64_t Size();

    std::int64_t Position() { return Seek(0, soCurrent); }
    void SetPosition(std::int64_t Pos) { Seek(Pos, soBeginning); }
    // The bytes between the position and the end (0 when the position is past the end).
    std::int64_t Remaining();

    // Throws EReadError unless Count bytes were read.
    void ReadBuffer(void* Buffer, std::int64_t Count);
    // Throws EWriteError unless Count bytes were written.
    void WriteBuffer(const void* Buffer, std::int64_t Count);
    // Copies Count bytes from Source's position; Count 0 copies the whole of Source from its start.
    // Answers the bytes copied; throws when Source ends early or the write fails.
    std::int64_t CopyFrom(TStream& Source, std::int64_t Count);
};
