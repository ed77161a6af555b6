#pragma once

#include "base/stream.h"

#include <cstdint>
#include <string>

// Data that cannot be what it claims to be: a count or length that runs past the end, a
// negative length, a number outside its table, a block without its tag. Readers of outside data
// throw it before they change anything; the command that read the data tells the user once.
class EDamagedData : public EReadError {
public:
    using EReadError::EReadError;
};

// A reader of the fields of the plug-ins' stored data that never reads past the end of the
// stream and throws EDamagedData when a field does not fit. It keeps no position of its own, so
// other readers may read the same stream between its fields. Little-endian unless the name says
// big-endian.
class TDataReader {
public:
    explicit TDataReader(TStream& Stream);

    int64_t Remaining() const;
    // The bytes read since the reader was made.
    int64_t Consumed() const;
    TStream& Stream() { return fStream; }

    void Bytes(void* Buffer, int64_t Count);
    void Skip(int64_t Count);
    // Moves back Count bytes of what this reader read.
    void Back(int64_t Count);
    // True when the next Count bytes are Tag; they are consumed only then.
    bool Tag(const char* Tag, int Count);
    // True when the bytes Offset .. Offset + Count - 1 ahead are Tag; nothing is consumed.
    bool PeekTag(int64_t Offset, const char* Tag, int Count);

    uint8_t UInt8();
    int16_t Int16();
    int32_t Int32();
    float Float();
    int32_t BigInt32();
    float BigFloat();
    // An int32 length, then that many bytes; a negative length is damage.
    std::string Str32();
    // A uint16 count of 1..256 (0 reads nothing), then the length byte and the characters.
    std::string Str16();
    // A field of Size bytes holding a text up to its first zero byte.
    std::string FixedText(int Size);

    // Checks that Count items of at least ItemSize bytes each can follow; What names the count.
    void CheckCount(int64_t Count, int64_t ItemSize, const char* What) const;

private:
    TStream& fStream;
    int64_t fStart;
};

// Writers of the same fields. Floats are stored as their bits.
void WriteFloat(TStream& Stream, float Value);
void WriteBigInt32(TStream& Stream, int32_t Value);
void WriteBigFloat(TStream& Stream, float Value);
// Text cut to Size - 1 characters at most and filled with zero bytes to Size.
void WriteFixedText(TStream& Stream, const std::string& Text, int Size, int MaxLength);
