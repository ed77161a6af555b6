/*
 * Checks how strings and integers are written to and read from streams, using memory streams whose
 * bytes can be inspected. Strings come in three forms that differ in their length prefix, so a
 * reader must use the same form and order as the writer. Damaged lengths raise EReadError, while a
 * stream that has ended counts as a length of zero. Integers are little-endian, and missing bytes
 * read as zero.
 */
#include "base/memory_stream.h"
#include "base/stream_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the whole content whatever the position is, and leaves the position alone.
std::vector<unsigned char> Bytes(TMemoryStream& s) {
    const auto* p = static_cast<const unsigned char*>(s.Memory());
    return std::vector<unsigned char>(p, p + s.Size());
}

void Put(TMemoryStream& s, std::vector<unsigned char> bytes) {
    s.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    // Writing leaves the position at the end, so it is set back for the read that follows.
    s.SetPosition(0);
}

} // namespace

TEST(StreamStrings, Str16TrimsAndCountsTheLengthByte) {
    TMemoryStream s;
    EXPECT_EQ(WriteStr16(s, "  Arial "), 8);
    // The two-byte count is 6 because it includes the length byte, followed by the length 5 and
    // the trimmed text. That makes 2 + 1 + 5 = 8 bytes written.
    EXPECT_EQ(Bytes(s), (std::vector<unsigned char>{6, 0, 5, 'A', 'r', 'i', 'a', 'l'}));
    s.SetPosition(0);
    std::string text = "old";
    ReadStr16(s, text);
    EXPECT_EQ(text, "Arial");
}

TEST(StreamStrings, RoundTripsOfAllForms) {
    const std::string long300(300, 'z');
    TMemoryStream s;
    WriteStr8(s, "eight");
    WriteStr8(s, long300);
    WriteStr16(s, long300);
    // The 32-bit form has a four-byte count and no limit of 255, so 4 + 300 = 304 bytes are
    // written.
    EXPECT_EQ(WriteStr32(s, long300), 304);
    EXPECT_EQ(WriteStr32(s, ""), 4);
    s.SetPosition(0);
    // The last string starts non-empty, so the check below shows that reading an empty 32-bit
    // string clears it.
    std::string a, b, c, d, e = "x";
    ReadStr8(s, a);
    ReadStr8(s, b);
    ReadStr16(s, c);
    EXPECT_EQ(ReadStr32(s, d), 304);
    EXPECT_EQ(ReadStr32(s, e), 4);
    EXPECT_EQ(a, "eight");
    EXPECT_EQ(b, std::string(255, 'z')) << "short strings are cut at 255";
    EXPECT_EQ(c, std::string(255, 'z'));
    EXPECT_EQ(d, long300);
    EXPECT_EQ(e, "");
    EXPECT_EQ(s.Remaining(), 0);
}

TEST(StreamStrings, ZeroCountsKeepTheStringAndEndedStreamsReadNothing) {
    TMemoryStream s;
    // The three zero bytes are used up by the two reads below: two for the 16-bit count and one
    // for the 8-bit count. Later reads meet the end of the stream.
    Put(s, {0, 0, 0});
    std::string text = "kept";
    ReadStr16(s, text);
    ReadStr8(s, text);
    EXPECT_EQ(text, "kept");
    ReadStr8(s, text);
    ReadStr16(s, text);
    EXPECT_EQ(text, "kept") << "a count that is not there reads as 0";
    // The 32-bit form differs at the end of a stream: it sets the string to empty instead of
    // keeping it.
    EXPECT_EQ(ReadStr32(s, text), 0);
    EXPECT_EQ(text, "");
}

// Every damaged length is refused with an error and the string keeps its value.
TEST(StreamStrings, DamagedLengthsAreRefused) {
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        void (*read)(TStream&, std::string&);
    };
    const auto str8 = [](TStream& s, std::string& t) { ReadStr8(s, t); };
    const auto str16 = [](TStream& s, std::string& t) { ReadStr16(s, t); };
    const auto str32 = [](TStream& s, std::string& t) { ReadStr32(s, t); };
    // In the third case the count is 0x0201 = 513, more than the 256 that a length byte and 255
    // characters can need. In the fourth the count of 2 leaves room for one character, but the
    // length byte claims 200.
    const Case cases[] = {
        {"Str8 past the end", {5, 'a', 'b'}, str8},
        {"Str16 past the end", {6, 0, 5, 'a'}, str16},
        {"Str16 count above 256", {0x01, 0x02, 0xFF}, str16},
        {"Str16 length byte above its count", {2, 0, 200, 'a'}, str16},
        {"Str32 past the end", {10, 0, 0, 0, 'a', 'b'}, str32},
        {"Str32 huge", {0xFF, 0xFF, 0xFF, 0x7F}, str32},
    };
    for (const Case& c : cases) {
        TMemoryStream s;
        Put(s, c.bytes);
        std::string text = "kept";
        EXPECT_THROW(c.read(s, text), EReadError) << c.what;
        // The unchanged string is checked for the 8-bit and 16-bit forms. The plus sign turns the
        // lambda into a plain function pointer, so it can be compared with the stored one.
        if (c.read != +str32) {
            EXPECT_EQ(text, "kept") << c.what;
        }
    }
}

TEST(StreamNumbers, LittleEndianAndZeroWhenTheStreamEnds) {
    TMemoryStream s;
    WriteInt32(s, -2);
    WriteInt16(s, 0x1234);
    WriteUInt8(s, 0xAB);
    EXPECT_EQ(Bytes(s), (std::vector<unsigned char>{0xFE, 0xFF, 0xFF, 0xFF, 0x34, 0x12, 0xAB}));
    s.SetPosition(0);
    // The start value 7 makes it visible that a read at the end of the stream stores 0 and does
    // not leave the variable alone.
    std::int32_t i32 = 7;
    std::int16_t i16 = 7;
    std::uint8_t u8 = 7;
    EXPECT_EQ(ReadInt32(s, i32), -2);
    EXPECT_EQ(ReadInt16(s, i16), 0x1234);
    EXPECT_EQ(ReadUInt8(s, u8), 0xAB);
    EXPECT_EQ(ReadInt32(s, i32), 0);
    EXPECT_EQ(i32, 0);

    TMemoryStream part;
    Put(part, {0x01, 0x02});
    // The two bytes present fill the low half, giving 0x0201 = 513, with no error for the short
    // read.
    EXPECT_EQ(ReadInt32(part, i32), 0x0201) << "missing bytes stay zero";
}
