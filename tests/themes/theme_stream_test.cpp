/*
 * Writes styles and entries to a memory stream, reads them back into new objects and compares the
 * two. FillStyle supplies values that differ from the defaults, and ExpectSameStyle does the
 * comparing. The exact byte counts are checked too, because stored data depends on the layout: a
 * field added or widened shows up as a changed size or end position. Streams have to be set back
 * to position 0 between writing and reading. The last tests read with older version numbers and
 * with damaged lengths.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/memory_stream.h"
#include "base/stream_helpers.h"
#include "theme_fixture.h"
#include "themes/theme_control.h"

namespace {

// Every field that the style stream carries.
void ExpectSameStyle(const TSPThemeControlStyle& a, const TSPThemeControlStyle& b) {
    EXPECT_EQ(a.PictureName, b.PictureName);
    EXPECT_EQ(a.Picture.Empty(), b.Picture.Empty());
    // The contents are compared just when there is a picture, first as encoded bytes and then as
    // the decoded image.
    if (!a.Picture.Empty()) {
        EXPECT_EQ(a.Picture.SaveToBytes(), b.Picture.SaveToBytes());
        EXPECT_EQ(a.Picture.Image(), b.Picture.Image());
    }
    EXPECT_EQ(a.FrameCount, b.FrameCount);
    EXPECT_EQ(a.Transparent, b.Transparent);
    EXPECT_EQ(a.TileHorz, b.TileHorz);
    EXPECT_EQ(a.TileVert, b.TileVert);
    EXPECT_EQ(a.SplitMode, b.SplitMode);
    EXPECT_EQ(a.Font, b.Font);
    EXPECT_EQ(a.NoBackground, b.NoBackground);
    EXPECT_EQ(a.Color, b.Color);
    EXPECT_EQ(a.FrameWidth, b.FrameWidth);
    EXPECT_EQ(a.FrameLightColor, b.FrameLightColor);
    EXPECT_EQ(a.FrameDarkColor, b.FrameDarkColor);
    EXPECT_EQ(a.HAlign, b.HAlign);
    EXPECT_EQ(a.VAlign, b.VAlign);
    EXPECT_EQ(a.InactiveTextColor, b.InactiveTextColor);
    EXPECT_EQ(a.GradientContrast, b.GradientContrast);
    EXPECT_EQ(a.BevelContrast, b.BevelContrast);
    EXPECT_EQ(a.IgnorePicture, b.IgnorePicture);
}

// A style without picture in font "Arial", every field set away from its default.
void FillStyle(TSPThemeControlStyle& style, int seed) {
    // Fields are written directly, past the setters. The seed makes two styles differ, so an entry
    // that mixed up its styles A and B on reading would be noticed.
    style.FrameCount = 3 + seed;
    style.Transparent = true;
    style.TileHorz = seed % 2;
    style.TileVert = true;
    style.SplitMode = 2;
    style.Font = {"Arial", 9 + seed, RGBColor(10, 20, 30 + seed), 1 | 8, 0};
    style.NoBackground = true;
    style.Color = RGBColor(1, 2, 3 + seed);
    // Negative on purpose, to show that the sign survives the stream.
    style.FrameWidth = -3;
    style.FrameLightColor = RGBColor(4, 5, 6);
    style.FrameDarkColor = RGBColor(7, 8, 9);
    style.HAlign = 2;
    style.VAlign = 1;
    style.InactiveTextColor = RGBColor(11, 12, 13);
    style.GradientContrast = -26;
    style.BevelContrast = 45;
    style.IgnorePicture = true;
}

} // namespace

// The entry's size adds up from its parts: 4 bytes of length and 4 of "Knob", two styles of 65
// each, and 11 for the fader's own fields, together 8 + 130 + 11 = 149.
TEST(ThemeStreamTest, AStyleWithoutPictureIs65BytesAndAFaderEntry149) {
    TSPThemeControlStyle style;
    // Set explicitly, so the size does not depend on the default font's name.
    style.Font.Name = "Arial";
    TMemoryStream stream;
    style.SaveToStream(stream);
    EXPECT_EQ(stream.Size(), 65);

    auto fader = NewThemeEntry<TSPThemeFader>();
    fader->SetName("Knob");
    FillStyle(*fader->StyleA, 0);
    FillStyle(*fader->StyleB, 1);
    // This and the next four calls choose values other than those of a new fader, so a field that
    // was not read would stand out.
    fader->SetIsSlider(false);
    fader->SetHorizontal(true);
    fader->SetPointerStyle(0);
    fader->SetPointerWidth(-7);
    fader->SetPointerColor(RGBColor(200, 100, 50));
    TMemoryStream entry;
    fader->SaveToStream(entry);
    EXPECT_EQ(entry.Size(), 149);

    entry.SetPosition(0);
    auto read = NewThemeEntry<TSPThemeFader>();
    std::uint32_t version = 4;
    read->LoadFromStream(entry, version);
    // Reading must stop exactly where writing did, or whatever follows in the same stream would be
    // read from the wrong place.
    EXPECT_EQ(entry.Position(), 149);
    EXPECT_EQ(read->Name, "Knob");
    ExpectSameStyle(*read->StyleA, *fader->StyleA);
    ExpectSameStyle(*read->StyleB, *fader->StyleB);
    EXPECT_FALSE(read->IsSlider);
    EXPECT_TRUE(read->Horizontal);
    EXPECT_EQ(read->PointerStyle, 0);
    EXPECT_EQ(read->PointerWidth, -7);
    EXPECT_EQ(read->PointerColor, RGBColor(200, 100, 50));
}

TEST(ThemeStreamTest, ABuiltInStyleTravelsWithItsGifPicture) {
    TSPThemeControlStyle style;
    style.LoadPicture("SPTHEMESILVER_KNOBDEFAULT", "gif");
    style.SetFrameCount(48);
    style.SetTransparent(true);
    TMemoryStream stream;
    style.SaveToStream(stream);
    stream.SetPosition(0);
    TSPThemeControlStyle read;
    int changes = 0;
    // Set before loading, to count how often the style reports while it is being filled.
    read.OnChange = [&changes](TSPThemeControlStyle&) { ++changes; };
    read.LoadFromStream(stream, 4);
    EXPECT_EQ(changes, 1) << "the bitmap is made once, after the whole style was read";
    ExpectSameStyle(read, style);
    EXPECT_EQ(read.PictureName, "SPTHEMESILVER_KNOBDEFAULT.gif");
    EXPECT_EQ(read.Picture.Kind(), TPictureKind::Gif);
    ASSERT_NE(read.Bitmap, nullptr);
    EXPECT_TRUE(read.Bitmap->Transparent) << "with the transparency just read";
    // Compares the images alone. The source's bitmap was made before SetTransparent, which does
    // not update it, so its transparency flag may differ from the one just read.
    EXPECT_EQ(read.Bitmap->Image, style.Bitmap->Image);
}

// Reads the same 65 bytes under different version numbers. Version 2 ends at 56, version 3 adds 4
// bytes for the inactive text colour, and version 4 adds 5 more for the two contrasts and the
// picture flag. A higher number such as 7 reads like 4.
TEST(ThemeStreamTest, OlderVersionsReadFewerFieldsAndKeepTheOthers) {
    TSPThemeControlStyle written;
    FillStyle(written, 0);
    TMemoryStream stream;
    written.SaveToStream(stream);
    ASSERT_EQ(stream.Size(), 65);
    const struct {
        std::uint32_t version;
        std::int64_t end;
        bool inactiveRead, shadingRead;
    } cases[] = {{2, 56, false, false}, {3, 60, true, false}, {4, 65, true, true}, {7, 65, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        TSPThemeControlStyle read;
        // Marker values unlike those FillStyle wrote, so a field that was skipped can be told from
        // one that was read.
        read.InactiveTextColor = RGBColor(99, 98, 97);
        read.GradientContrast = 5;
        read.BevelContrast = 6;
        read.IgnorePicture = false;
        stream.SetPosition(0);
        read.LoadFromStream(stream, c.version);
        EXPECT_EQ(stream.Position(), c.end);
        // Read in each of the versions tried here.
        EXPECT_EQ(read.VAlign, written.VAlign);
        EXPECT_EQ(read.InactiveTextColor, c.inactiveRead ? written.InactiveTextColor : RGBColor(99, 98, 97));
        EXPECT_EQ(read.GradientContrast, c.shadingRead ? written.GradientContrast : 5);
        EXPECT_EQ(read.BevelContrast, c.shadingRead ? written.BevelContrast : 6);
        // The flag was written as true and preset to false, so it equals shadingRead in both
        // cases.
        EXPECT_EQ(read.IgnorePicture, c.shadingRead);
    }
}

TEST(ThemeStreamTest, AMeterEntryCarriesItsOwnFields) {
    auto meter = NewThemeEntry<TSPThemeVUMeter>();
    meter->SetName("  Led  ");
    meter->SetIsLED(true);
    meter->SetHorizontal(true);
    TMemoryStream stream;
    meter->SaveToStream(stream);
    stream.SetPosition(0);
    auto read = NewThemeEntry<TSPThemeVUMeter>();
    std::uint32_t version = 4;
    read->LoadFromStream(stream, version);
    EXPECT_EQ(read->Name, "Led") << "names are stored trimmed";
    EXPECT_TRUE(read->IsLED);
    EXPECT_TRUE(read->Horizontal);
    // Nothing is left over, so the meter reads as many bytes as it writes.
    EXPECT_EQ(stream.Position(), stream.Size());
}

// Both streams claim far more data than they hold. Loading must end in EReadError and leave the
// entry usable, with no open update and no half-read picture.
TEST(ThemeStreamTest, DamagedLengthsRaiseAReadErrorAtOnce) {
    // A name that claims 0x7FFFFFFF bytes.
    TMemoryStream name;
    WriteInt32(name, 0x7FFFFFFF);
    name.Write("Knob", 4);
    // A style whose picture claims more bytes than follow.
    TMemoryStream picture;
    // A sound name comes first, so reading gets past it and fails inside style A.
    WriteStr32(picture, "Knob");
    picture.Write("VyqPICTX", 8);
    WriteStr16(picture, "SPTHEMESILVER_KNOBDEFAULT.gif");
    // Claims 1073741824 bytes, of which 6 follow.
    WriteInt32(picture, 1 << 30);
    picture.Write("GIF89a", 6);
    for (TMemoryStream* stream : {&name, &picture}) {
        stream->SetPosition(0);
        auto entry = NewThemeEntry<TSPThemeFader>();
        std::uint32_t version = 4;
        EXPECT_THROW(entry->LoadFromStream(*stream, version), EReadError);
        EXPECT_EQ(entry->StyleA->UpdateCount, 0) << "the style's update is closed also on failure";
        EXPECT_TRUE(entry->StyleA->Picture.Empty());
    }
}
