/*
 * Reads and writes fixed-layout fields on a stream, refusing a read that would pass its end. The
 * number and text readers draw on Bytes, which checks the remaining length before it touches the
 * stream, and numbers are put together byte by byte so that the machine's own byte order plays no
 * part. The position lives in the stream itself; fStart only marks where this reader began.
 */
#include "plugin/data_reader.h"

#include "base/stream_helpers.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

TDataReader::TDataReader(TStream& Stream) : fStream(Stream), fStart(Stream.Position()) {}

int64_t TDataReader::Remaining() const {
    return fStream.Remaining();
}

int64_t TDataReader::Consumed() const {
    return fStream.Position() - fStart;
}

void TDataReader::Bytes(void* Buffer, int64_t Count) {
    if (Count < 0 || Count > Remaining()) {
        throw EDamagedData("the data ends " + std::to_string(Count - Remaining()) + " bytes early");
    }
    fStream.ReadBuffer(Buffer, Count);
}

void TDataReader::Skip(int64_t Count) {
    if (Count < 0 || Count > Remaining()) {
        throw EDamagedData("the data ends " + std::to_string(Count - Remaining()) + " bytes early");
    }
    fStream.Seek(Count, soCurrent);
}

void TDataReader::Back(int64_t Count) {
    // Going back stops at the place where the reader was made, so it cannot reach data that
    // belongs to an earlier reader.
    fStream.SetPosition(std::max(fStart, fStream.Position() - Count));
}

bool TDataReader::PeekTag(int64_t Offset, const char* Tag, int Count) {
    // Too little data is a plain no here, not damage, so a tag can be tested for at the end of the
    // stream. The bytes in front of Offset are read too, then the position is put back.
    if (Offset < 0 || Offset + Count > Remaining()) {
        return false;
    }
    std::vector<char> bytes(static_cast<std::size_t>(Offset + Count));
    const int64_t position = fStream.Position();
    fStream.ReadBuffer(bytes.data(), Offset + Count);
    fStream.SetPosition(position);
    return std::memcmp(bytes.data() + Offset, Tag, static_cast<std::size_t>(Count)) == 0;
}

bool TDataReader::Tag(const char* Tag, int Count) {
    if (!PeekTag(0, Tag, Count)) {
        return false;
    }
    Skip(Count);
    return true;
}

uint8_t TDataReader::UInt8() {
    uint8_t value = 0;
    Bytes(&value, 1);
    return value;
}

namespace {

template <class T> T FromLittleEndian(const unsigned char* bytes) {
    std::make_unsigned_t<T> value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        // The bytes 0x34 0x12 give 0x1234. The outer cast is needed because 16-bit operands are
        // widened to int by the shift and the or.
        value = static_cast<std::make_unsigned_t<T>>(
            value | (static_cast<std::make_unsigned_t<T>>(bytes[i]) << (8 * i)));
    }
    return static_cast<T>(value);
}

uint32_t FromBigEndian(const unsigned char* bytes) {
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}

} // namespace

int16_t TDataReader::Int16() {
    unsigned char bytes[2];
    Bytes(bytes, 2);
    return FromLittleEndian<int16_t>(bytes);
}

int32_t TDataReader::Int32() {
    unsigned char bytes[4];
    Bytes(bytes, 4);
    return FromLittleEndian<int32_t>(bytes);
}

float TDataReader::Float() {
    return std::bit_cast<float>(Int32());
}

int32_t TDataReader::BigInt32() {
    unsigned char bytes[4];
    Bytes(bytes, 4);
    return static_cast<int32_t>(FromBigEndian(bytes));
}

float TDataReader::BigFloat() {
    return std::bit_cast<float>(BigInt32());
}

std::string TDataReader::Str32() {
    const int32_t length = Int32();
    if (length < 0) {
        throw EDamagedData("a text length of " + std::to_string(length) + " is negative");
    }
    // Checked before the string is made, so a damaged length cannot demand a huge allocation.
    if (length > Remaining()) {
        throw EDamagedData("a text length of " + std::to_string(length) + " runs past the end of the data");
    }
    std::string text(static_cast<std::size_t>(length), '\0');
    Bytes(text.data(), length);
    return text;
}

std::string TDataReader::Str16() {
    const auto count = static_cast<uint16_t>(Int16());
    if (count == 0) {
        return {};
    }
    if (count > 256 || count > Remaining()) {
        throw EDamagedData("a name of " + std::to_string(count) + " bytes does not fit");
    }
    std::string bytes(count, '\0');
    Bytes(bytes.data(), count);
    const auto length = static_cast<unsigned char>(bytes[0]);
    // The count includes the length byte: a count of 5 with a length byte of 3 yields three
    // characters and passes over one spare byte, while a length byte of 5 is refused.
    if (length > count - 1) {
        throw EDamagedData("a name length of " + std::to_string(length) + " exceeds its field");
    }
    return bytes.substr(1, length);
}

std::string TDataReader::FixedText(int Size) {
    std::string field(static_cast<std::size_t>(Size), '\0');
    Bytes(field.data(), Size);
    // Without a zero byte find gives npos and the whole field is returned; Size bytes are consumed
    // either way.
    return field.substr(0, field.find('\0'));
}

void TDataReader::CheckCount(int64_t Count, int64_t ItemSize, const char* What) const {
    // Dividing avoids the overflow that Count * ItemSize could run into. With 100 bytes left and
    // items of 8, a count of 12 passes and 13 does not; an ItemSize of 0 leaves only the sign to
    // check.
    if (Count < 0 || (ItemSize > 0 && Count > Remaining() / ItemSize)) {
        throw EDamagedData(std::string("a ") + What + " count of " + std::to_string(Count) +
                           " runs past the end of the data");
    }
}

void WriteFloat(TStream& Stream, float Value) {
    WriteInt32(Stream, std::bit_cast<int32_t>(Value));
}

void WriteBigInt32(TStream& Stream, int32_t Value) {
    const auto v = static_cast<uint32_t>(Value);
    const unsigned char bytes[4] = {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                                    static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
    Stream.WriteBuffer(bytes, 4);
}

void WriteBigFloat(TStream& Stream, float Value) {
    WriteBigInt32(Stream, std::bit_cast<int32_t>(Value));
}

void WriteFixedText(TStream& Stream, const std::string& Text, int Size, int MaxLength) {
    // One byte is kept for the closing zero: with Size 8, a long text gives seven characters at
    // MaxLength 20, and four characters and four zeros at MaxLength 4.
    std::string field = Text.substr(0, static_cast<std::size_t>(std::min(MaxLength, Size - 1)));
    field.resize(static_cast<std::size_t>(Size), '\0');
    Stream.WriteBuffer(field.data(), Size);
}
