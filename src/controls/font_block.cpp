/*
 * Stores a font as consecutive fields whose order is the format, so writer and reader must change
 * together. The reader looks for the tag first, and that decides how the style byte is decoded.
 */
#include "controls/font_block.h"

#include "base/stream_helpers.h"

#include <cstring>

namespace {

constexpr char kFontTag[4] = {'X', 'f', 'N', 't'};

} // namespace

void WriteFontToStream(TStream& Stream, const TFont& Font) {
    Stream.WriteBuffer(kFontTag, sizeof kFontTag);
    WriteStr16(Stream, Font.Name);
    WriteInt16(Stream, static_cast<std::int16_t>(Font.Size));
    WriteInt32(Stream, static_cast<std::int32_t>(Font.Color));
    // The flags sit one bit higher here than in TFont: bold 1 is written as 2, strike-out 8 as 16.
    WriteUInt8(Stream, static_cast<std::uint8_t>((Font.Style & 0x0F) << 1));
    WriteInt16(Stream, Font.Charset);
}

void ReadFontFromStream(TStream& Stream, TFont& Font) {
    const std::int64_t start = Stream.Position();
    char tag[sizeof kFontTag] = {};
    const bool tagged =
        Stream.Read(tag, sizeof tag) == sizeof tag && std::memcmp(tag, kFontTag, sizeof tag) == 0;
    // Without a tag these bytes already belong to the name, so they must be read again.
    if (!tagged)
        Stream.SetPosition(start);

    // Work on a copy, so an exception midway cannot leave Font half changed.
    TFont font = Font;
    font.Name.clear();
    ReadStr16(Stream, font.Name);
    std::int16_t size = 0;
    font.Size = ReadInt16(Stream, size);
    std::int32_t colour = 0;
    font.Color = static_cast<std::uint32_t>(ReadInt32(Stream, colour));
    std::uint8_t style = 0;
    ReadUInt8(Stream, style);
    if (tagged) {
        font.Style = (style >> 1) & 0x0F;
        std::int16_t charset = 0;
        font.Charset = static_cast<std::uint8_t>(ReadInt16(Stream, charset) & 0xFF);
    } else {
        font.Style = style & 0x0F;
    }
    Font = font;
}
