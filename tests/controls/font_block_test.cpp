/*
 * Checks the stored form of a font, both byte by byte and by reading it back. The reader takes two
 * layouts: a tagged one, which WriteFontToStream produces, and an older one without tag or
 * character set. It must leave the stream just after the block, and leave the font untouched when
 * the block is damaged.
 */
#include "base/memory_stream.h"
#include "base/stream_helpers.h"
#include "controls/font_block.h"

#include <gtest/gtest.h>

#include <vector>

TEST(FontBlock, TaggedLayout) {
    TFont font;
    font.Name = "Arial";
    font.Size = 10;
    font.Color = 255;
    font.Style = 1 | 4;
    font.Charset = 0;
    TMemoryStream s;
    WriteFontToStream(s, font);
    ASSERT_EQ(s.Size(), 21);
    const auto* b = static_cast<const unsigned char*>(s.Memory());
    // After the four tag bytes comes a 16-bit count of 6, which covers the length byte 5 and the
    // five letters. Numbers are stored low byte first. The style 1 | 4 is 5 in memory but 10 in
    // the stream.
    EXPECT_EQ(std::vector<unsigned char>(b, b + 21),
              (std::vector<unsigned char>{'X', 'f', 'N', 't', 6, 0, 5, 'A', 'r', 'i', 'a',
                                          'l', 10,  0,   255, 0, 0, 0, 10,  0,   0}));
    s.SetPosition(0);
    TFont read;
    ReadFontFromStream(s, read);
    EXPECT_EQ(read, font);
}

TEST(FontBlock, RoundTripOfEveryStyle) {
    for (std::uint8_t style = 0; style < 16; ++style) {
        TFont font;
        font.Name = "Small Fonts";
        // A negative size shows that the sign survives the 16-bit field.
        font.Size = -11;
        font.Color = 0x00CCBBAA;
        font.Style = style;
        font.Charset = 238;
        TMemoryStream s;
        WriteFontToStream(s, font);
        s.SetPosition(0);
        TFont read;
        ReadFontFromStream(s, read);
        EXPECT_EQ(read, font) << int(style);
    }
}

TEST(FontBlock, OlderUntaggedFormKeepsTheCharacterSet) {
    TMemoryStream s;
    WriteStr16(s, "Tahoma");
    WriteInt16(s, 8);
    WriteInt32(s, 0x00112233);
    // In this form the style byte is stored as it is, unlike in the tagged one.
    WriteUInt8(s, 0x01 | 0x08);
    // Follows the block as a marker: reading 99 back proves that the reader took no byte too many.
    WriteInt32(s, 99);
    s.SetPosition(0);
    TFont font;
    font.Charset = 161;
    ReadFontFromStream(s, font);
    EXPECT_EQ(font.Name, "Tahoma");
    EXPECT_EQ(font.Size, 8);
    EXPECT_EQ(font.Color, 0x00112233u);
    EXPECT_EQ(font.Style, 1 | 8);
    EXPECT_EQ(font.Charset, 161);
    std::int32_t next = 0;
    EXPECT_EQ(ReadInt32(s, next), 99);
}

TEST(FontBlock, DamagedNameLeavesTheFontAsItWas) {
    TMemoryStream s;
    s.WriteBuffer("XfNt", 4);
    // Announces a name of 300 bytes with none following, so the read fails before any field may be
    // assigned.
    WriteInt16(s, 300);
    s.SetPosition(0);
    TFont font;
    font.Name = "Verdana";
    EXPECT_THROW(ReadFontFromStream(s, font), EReadError);
    EXPECT_EQ(font, [] {
        TFont f;
        f.Name = "Verdana";
        return f;
    }());
}
