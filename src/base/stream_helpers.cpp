/*
 * Turns numbers and byte strings into little-endian stream fields and back. Two templates do the
 * byte work for the numbers, and the string functions build their length fields on them before
 * moving the characters. Number reads accept a stream that ends early, whereas string contents go
 * through ReadChars, which refuses a length the stream cannot supply. Fields carry no tags, so a
 * reader must ask for them in the order they were written.
 */
#include "base/stream_helpers.h"

#include "base/string_helpers.h"

#include <limits>

namespace {

constexpr std::size_t kShortStringMax = 255;

std::string ShortString(const std::string& s) {
    return s.size() > kShortStringMax ? s.substr(0, kShortStringMax) : s;
}

// Reads Count bytes into Text after checking that the stream still holds them.
std::string ReadChars(TStream& stream, std::int64_t count, const char* form) {
    // Checking before the allocation keeps a damaged length from claiming a huge buffer. Callers
    // must pass a count that is not negative, since the cast to size_t would turn a negative one
    // into an enormous size.
    if (count > stream.Remaining())
        throw EReadError(std::string("Damaged data: a ") + form + " string of " + std::to_string(count) +
                         " bytes runs past the end of the stream");
    std::string text(static_cast<std::size_t>(count), '\0');
    stream.ReadBuffer(text.data(), count);
    return text;
}

template <class T> T ReadLittleEndian(TStream& stream) {
    unsigned char bytes[sizeof(T)] = {};
    stream.Read(bytes, sizeof(T));
    std::uint64_t value = 0;
    // Bytes 2C 01 give 0x2C + (0x01 << 8) = 300 whatever the byte order of the machine. Widening
    // to 64 bits first keeps the shifts clear of a sign bit.
    for (std::size_t i = 0; i < sizeof(T); ++i)
        value |= std::uint64_t{bytes[i]} << (8 * i);
    return static_cast<T>(value);
}

template <class T> void WriteLittleEndian(TStream& stream, T value) {
    unsigned char bytes[sizeof(T)];
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<unsigned char>(static_cast<std::uint64_t>(value) >> (8 * i));
    stream.WriteBuffer(bytes, sizeof(T));
}

} // namespace

void WriteStr8(TStream& Stream, const std::string& S) {
    const std::string s = ShortString(S);
    WriteUInt8(Stream, static_cast<std::uint8_t>(s.size()));
    Stream.WriteBuffer(s.data(), static_cast<std::int64_t>(s.size()));
}

void ReadStr8(TStream& Stream, std::string& S) {
    std::uint8_t length = 0;
    ReadUInt8(Stream, length);
    if (length > 0)
        S = ReadChars(Stream, length, "Str8");
}

std::int32_t WriteStr16(TStream& Stream, const std::string& S) {
    // Trimming comes before the cut, so leading blanks use up none of the 255 bytes. The text "
    // abc " is written as 04 00 03 61 62 63 and the answer is 6.
    const std::string s = ShortString(Trim(S));
    WriteLittleEndian<std::uint16_t>(Stream, static_cast<std::uint16_t>(s.size() + 1));
    WriteUInt8(Stream, static_cast<std::uint8_t>(s.size()));
    Stream.WriteBuffer(s.data(), static_cast<std::int64_t>(s.size()));
    return static_cast<std::int32_t>(3 + s.size());
}

void ReadStr16(TStream& Stream, std::string& S) {
    const auto count = ReadLittleEndian<std::uint16_t>(Stream);
    if (count == 0)
        return;
    if (count > kShortStringMax + 1)
        throw EReadError("Damaged data: a Str16 count of " + std::to_string(count) + " exceeds 256");
    // The whole block is consumed before its length byte is looked at. With count 6 and length 3,
    // the two spare bytes are dropped and the stream stands at the next field.
    const std::string bytes = ReadChars(Stream, count, "Str16");
    const auto length = static_cast<unsigned char>(bytes[0]);
    if (length > count - 1)
        throw EReadError("Damaged data: a Str16 length of " + std::to_string(length) +
                         " exceeds its count of " + std::to_string(count));
    S = bytes.substr(1, length);
}

std::int32_t WriteStr32(TStream& Stream, const std::string& S) {
    // The limit leaves room for the 4 length bytes in the int32 answer, and the check runs before
    // anything is written.
    if (S.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) - 4)
        throw EWriteError("A text of " + std::to_string(S.size()) + " bytes is too long for a Str32 field");
    WriteInt32(Stream, static_cast<std::int32_t>(S.size()));
    Stream.WriteBuffer(S.data(), static_cast<std::int64_t>(S.size()));
    return static_cast<std::int32_t>(4 + S.size());
}

std::int32_t ReadStr32(TStream& Stream, std::string& S) {
    S.clear();
    const std::int64_t before = Stream.Position();
    std::int32_t length = 0;
    ReadInt32(Stream, length);
    // A negative length is treated like zero: S stays empty and no characters are read.
    if (length > 0)
        S = ReadChars(Stream, length, "Str32");
    return static_cast<std::int32_t>(Stream.Position() - before);
}

void WriteInt32(TStream& Stream, std::int32_t Value) {
    WriteLittleEndian(Stream, Value);
}
void WriteInt16(TStream& Stream, std::int16_t Value) {
    WriteLittleEndian(Stream, Value);
}
void WriteUInt8(TStream& Stream, std::uint8_t Value) {
    WriteLittleEndian(Stream, Value);
}

std::int32_t ReadInt32(TStream& Stream, std::int32_t& Value) {
    return Value = ReadLittleEndian<std::int32_t>(Stream);
}

std::int16_t ReadInt16(TStream& Stream, std::int16_t& Value) {
    return Value = ReadLittleEndian<std::int16_t>(Stream);
}

std::uint8_t ReadUInt8(TStream& Stream, std::uint8_t& Value) {
    return Value = ReadLittleEndian<std::uint8_t>(Stream);
}
