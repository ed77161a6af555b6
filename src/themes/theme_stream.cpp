// The theme style stream: entries and their styles written field by field, with the pictures and
// fonts inside. The writer always writes the newest layout (version 4); a reader is told which
// version it reads and leaves the fields that version does not hold as they were.
#include "base/stream_helpers.h"
#include "base/string_helpers.h"
#include "controls/font_block.h"
#include "controls/picture_block.h"
#include "themes/theme_control.h"

namespace {

// The first versions whose styles hold InactiveTextColor, and the two contrasts with
// IgnorePicture; LoadFromStream compares against them.
constexpr std::uint32_t kInactiveTextVersion = 3;
constexpr std::uint32_t kShadingVersion = 4;

void WriteBool(TStream& stream, bool value) {
    WriteUInt8(stream, value ? 1 : 0);
}

bool ReadBool(TStream& stream) {
    // Any byte other than 0 reads as true, although WriteBool writes only 0 or 1.
    std::uint8_t value = 0;
    return ReadUInt8(stream, value) != 0;
}

std::uint8_t ReadByte(TStream& stream) {
    std::uint8_t value = 0;
    return ReadUInt8(stream, value);
}

void WriteColor(TStream& stream, TColor color) {
    // A colour travels as a signed 32-bit integer, and ReadColor casts it back; both must keep the
    // same width or every later field shifts.
    WriteInt32(stream, static_cast<std::int32_t>(color));
}

TColor ReadColor(TStream& stream) {
    std::int32_t value = 0;
    return static_cast<TColor>(ReadInt32(stream, value));
}

std::int32_t ReadInt(TStream& stream) {
    std::int32_t value = 0;
    return ReadInt32(stream, value);
}

std::int16_t ReadShort(TStream& stream) {
    std::int16_t value = 0;
    return ReadInt16(stream, value);
}

// Closes the reader's update also when a read throws, so the style is brought up to date with
// what was read so far.
class TStyleUpdate {
public:
    explicit TStyleUpdate(TSPThemeControlStyle& style) : FStyle(style) { FStyle.BeginUpdate(); }
    ~TStyleUpdate() { FStyle.EndUpdate(); }
    // A copy would call EndUpdate a second time for a single BeginUpdate.
    TStyleUpdate(const TStyleUpdate&) = delete;
    TStyleUpdate& operator=(const TStyleUpdate&) = delete;

private:
    TSPThemeControlStyle& FStyle;
};

} // namespace

// The fields carry no tags or lengths, so their order and widths are the format. LoadFromStream
// must read them in exactly this order, and a field added here needs a new version number and a
// matching version test there.
void TSPThemeControlStyle::SaveToStream(TStream& Stream) const {
    WritePictureToStream(Stream, Picture, PictureName);
    WriteInt32(Stream, FrameCount);
    WriteBool(Stream, Transparent);
    WriteBool(Stream, TileHorz);
    WriteBool(Stream, TileVert);
    WriteUInt8(Stream, SplitMode);
    WriteFontToStream(Stream, Font);
    WriteBool(Stream, NoBackground);
    WriteColor(Stream, Color);
    // The signed width is stored as its byte: -1 is written as 255, and the cast to int8_t on
    // reading makes it -1 again.
    WriteUInt8(Stream, static_cast<std::uint8_t>(FrameWidth));
    WriteColor(Stream, FrameLightColor);
    WriteColor(Stream, FrameDarkColor);
    WriteUInt8(Stream, HAlign);
    WriteUInt8(Stream, VAlign);
    WriteColor(Stream, InactiveTextColor);
    WriteInt16(Stream, GradientContrast);
    WriteInt16(Stream, BevelContrast);
    WriteBool(Stream, IgnorePicture);
}

void TSPThemeControlStyle::LoadFromStream(TStream& Stream, std::uint32_t Version) {
    // Needs a name: an unnamed object would be destroyed at the end of this statement and close
    // the update before any field was read.
    const TStyleUpdate update(*this);
    ReadPictureFromStream(Stream, Picture, PictureName);
    FrameCount = ReadInt(Stream);
    Transparent = ReadBool(Stream);
    TileHorz = ReadBool(Stream);
    TileVert = ReadBool(Stream);
    SplitMode = ReadByte(Stream);
    ReadFontFromStream(Stream, Font);
    NoBackground = ReadBool(Stream);
    Color = ReadColor(Stream);
    FrameWidth = static_cast<std::int8_t>(ReadByte(Stream));
    FrameLightColor = ReadColor(Stream);
    FrameDarkColor = ReadColor(Stream);
    HAlign = ReadByte(Stream);
    VAlign = ReadByte(Stream);
    // In a version 2 stream the next bytes after VAlign already belong to whatever follows the
    // style, such as StyleB. Reading a colour here would consume four of them and misplace
    // everything after.
    if (Version >= kInactiveTextVersion)
        InactiveTextColor = ReadColor(Stream);
    // A version 3 stream ends the style after InactiveTextColor, so the two contrasts and
    // IgnorePicture keep the values they had.
    if (Version >= kShadingVersion) {
        GradientContrast = ReadShort(Stream);
        BevelContrast = ReadShort(Stream);
        IgnorePicture = ReadBool(Stream);
    }
}

void TSPThemeControl::SaveToStream(TStream& Stream) const {
    // The name is trimmed here and again on loading, so spaces around it do not survive in either
    // direction.
    WriteStr32(Stream, Trim(Name));
    StyleA->SaveToStream(Stream);
    StyleB->SaveToStream(Stream);
}

void TSPThemeControl::LoadFromStream(TStream& Stream, std::uint32_t& Version) {
    std::string name;
    ReadStr32(Stream, name);
    // The name is set before the styles are read. If a read in StyleA throws, the entry already
    // has its new name while StyleB is still untouched.
    SetName(Trim(name));
    // Both styles get the same Version, since each one has to decide for itself which fields the
    // stream holds.
    StyleA->LoadFromStream(Stream, Version);
    StyleB->LoadFromStream(Stream, Version);
}

void TSPThemeFader::SaveToStream(TStream& Stream) const {
    // The common part, name and both styles, comes first; the derived loader calls its base first
    // for the same reason.
    TSPThemeControl::SaveToStream(Stream);
    WriteBool(Stream, IsSlider);
    WriteBool(Stream, Horizontal);
    WriteUInt8(Stream, PointerStyle);
    WriteInt32(Stream, PointerWidth);
    WriteColor(Stream, PointerColor);
}

void TSPThemeFader::LoadFromStream(TStream& Stream, std::uint32_t& Version) {
    TSPThemeControl::LoadFromStream(Stream, Version);
    // These fields are read without a version test, so they are expected in every version. They
    // start right after StyleB, which makes them depend on both styles having consumed exactly
    // their own bytes.
    IsSlider = ReadBool(Stream);
    Horizontal = ReadBool(Stream);
    PointerStyle = ReadByte(Stream);
    PointerWidth = ReadInt(Stream);
    PointerColor = ReadColor(Stream);
}

void TSPThemeVUMeter::SaveToStream(TStream& Stream) const {
    TSPThemeControl::SaveToStream(Stream);
    // Two single bytes close a meter's entry, after the name and both styles.
    WriteBool(Stream, IsLED);
    WriteBool(Stream, Horizontal);
}

void TSPThemeVUMeter::LoadFromStream(TStream& Stream, std::uint32_t& Version) {
    TSPThemeControl::LoadFromStream(Stream, Version);
    // Read in the order they were written; swapping the two lines would load without an error but
    // exchange the flags.
    IsLED = ReadBool(Stream);
    Horizontal = ReadBool(Stream);
}
