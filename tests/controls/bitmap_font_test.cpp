/*
 * Tests the drawing helpers under the controls: rectangle arithmetic, rounded scaling, 24-bit
 * bitmaps and blending, pictures loaded from embedded resources, font conversion and the
 * off-screen surface. Picture tests first encode or hand-build image bytes, register them under a
 * name, and then load them back by that name. Font heights rest on the same scaling that the
 * MulDiv test checks, at 96 dots per inch.
 */
#include <QBuffer>
#include <gtest/gtest.h>

#include "controls/bitmap_helpers.h"
#include "controls/embedded_picture.h"
#include "controls/font_helpers.h"
#include "controls/memory_dc.h"
#include "controls/mul_div.h"
#include "controls/rect_helpers.h"
#include "platform/embedded_resources.h"

namespace {

// Format_BGR888 stores three bytes per pixel with blue first, the byte order that the blend
// factors f1 to f3 follow.
QImage Solid(int w, int h, int r, int g, int b) {
    QImage img(w, h, QImage::Format_BGR888);
    img.fill(QColor(r, g, b));
    return img;
}

} // namespace

TEST(RectHelpersTest, UnionIgnoresEmptyRectangles) {
    const struct {
        TRect a, b, expected;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 20, 12}, {0, 0, 20, 12}},
        {{0, 0, 10, 10}, {30, 30, 30, 40}, {0, 0, 10, 10}}, // no width
        {{4, 4, 4, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {{4, 4, 4, 4}, {9, 9, 9, 1}, {0, 0, 0, 0}},
    };
    // Both orders are tried because the result must not depend on which operand is the empty one.
    // When both are empty the result is all zeros, not one of the inputs.
    for (const auto& c : cases) {
        EXPECT_EQ(UnionRect(c.a, c.b), c.expected);
        EXPECT_EQ(UnionRect(c.b, c.a), c.expected);
    }
}

TEST(RectHelpersTest, GrowNormalisesCrossedEdges) {
    TRect r{0, 0, 6, 10};
    // Shrinking by 5 moves left to 5 and right to 1, which cross and are swapped to 1 and 5. Top
    // and bottom both land on 5, which leaves a rectangle without height.
    GrowRect(r, -5);
    EXPECT_EQ(r, (TRect{1, 5, 5, 5}));
    TRect g{2, 3, 4, 5};
    GrowRect(g, 2);
    EXPECT_EQ(g, (TRect{0, 1, 6, 7}));
    EXPECT_EQ(RectWidth(g), 6);
    EXPECT_EQ(RectHeight(g), 6);
    TRect n{5, 9, 1, 2};
    NormalizeRect(n);
    EXPECT_EQ(n, (TRect{1, 2, 5, 9}));
}

TEST(MulDivTest, RoundsHalvesAwayFromZero) {
    EXPECT_EQ(MulDiv(1, 1, 2), 1);
    EXPECT_EQ(MulDiv(-1, 1, 2), -1);
    EXPECT_EQ(MulDiv(1, -1, -2), 1);
    // 10 * 96 / 72 is 13.33 and gives 13, while 9 * 96 / 72 is exactly 12. These are the point
    // sizes that the font tests use again.
    EXPECT_EQ(MulDiv(10, 96, 72), 13);
    EXPECT_EQ(MulDiv(9, 96, 72), 12);
    EXPECT_EQ(MulDiv(2, 1, 3), 1);
    EXPECT_EQ(MulDiv(1, 1, 3), 0);
    EXPECT_EQ(MulDiv(0x40000000, 4, 4), 0x40000000); // 64-bit product
    // The quotient 2^31 does not fit in a 32-bit int, so the result is -1, as for a zero divisor.
    // A true result of -1, as in the second check above, looks the same to the caller.
    EXPECT_EQ(MulDiv(0x40000000, 4, 2), -1);
    EXPECT_EQ(MulDiv(5, 5, 0), -1);
}

TEST(BitmapTest, NewBitmapIsWhite24Bit) {
    const QImage img = NewBitmap24();
    EXPECT_EQ(img.size(), QSize(100, 100));
    EXPECT_EQ(img.depth(), 24);
    EXPECT_EQ(img.pixel(99, 99), qRgb(255, 255, 255));
    // Scan lines hold blue, green, red.
    QImage c = Solid(1, 1, 1, 2, 3);
    EXPECT_EQ(c.constScanLine(0)[0], 3);
    EXPECT_EQ(c.constScanLine(0)[2], 1);
}

TEST(BitmapTest, BlendActsPerChannelAndOnlyInsideTheTarget) {
    const QImage src = Solid(4, 4, 200, 100, 50);
    QImage copy = Solid(6, 6, 10, 20, 30);
    // The 4 by 4 source covers pixels 0 to 3 of the target, so (3, 3) takes the source colour and
    // (4, 4) keeps its own.
    BlendBitmap(src, copy, 0, 0, 1, 1, 1);
    EXPECT_EQ(copy.pixel(3, 3), qRgb(200, 100, 50));
    EXPECT_EQ(copy.pixel(4, 4), qRgb(10, 20, 30));

    QImage same = Solid(6, 6, 10, 20, 30);
    // A factor of 0 keeps the target's channel, so with all three at 0 the target must stay
    // identical.
    BlendBitmap(src, same, 1, 1, 0, 0, 0);
    EXPECT_EQ(same, Solid(6, 6, 10, 20, 30));

    // f1 blue, f2 green, f3 red; 0.5 * 51 + 0.5 * 30 = 40.5 rounds to even 40.
    QImage mixed = Solid(6, 6, 10, 20, 30);
    // At y = -1 source row 0 falls above the target and source row 1 lands on target row 0. Green
    // becomes 0.25 * 100 + 0.75 * 20 = 40, and red keeps its 10 because its factor is 0.
    BlendBitmap(Solid(2, 2, 200, 100, 51), mixed, 4, -1, 0.5f, 0.25f, 0.0f);
    EXPECT_EQ(mixed.pixel(4, 0), qRgb(10, 40, 40));
    EXPECT_EQ(mixed.pixel(5, 0), qRgb(10, 40, 40));
    EXPECT_EQ(mixed.pixel(4, 1), qRgb(10, 20, 30)); // source row 2 does not exist
    EXPECT_EQ(mixed.pixel(3, 0), qRgb(10, 20, 30));

    // Factors outside 0..1 are clamped per byte; a 32-bit target works the same way.
    QImage wide(3, 3, QImage::Format_RGB32);
    wide.fill(QColor(250, 250, 250));
    // With factor 2 red is 2 * 255 - 250 = 260, held at 255, and blue is 2 * 0 - 250 = -250, held
    // at 0. Without the clamp the bytes would wrap around.
    BlendBitmap(Solid(3, 3, 255, 255, 0), wide, 0, 0, 2, 2, 2);
    EXPECT_EQ(wide.pixel(1, 1), qRgb(255, 255, 0));
    QImage mono(3, 3, QImage::Format_Mono);
    BlendBitmap(src, mono, 0, 0, 1, 1, 1); // unsupported target: left alone, no crash
    // The offset lies wholly outside the target, so there is no overlap to blend.
    BlendBitmap(src, copy, 100, 100, 1, 1, 1);
}

namespace {

// A 1 by 1 GIF with one white pixel.
const unsigned char kGif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0xFF, 0xFF, 0,  0,
                              0,   ',', 0,   0,   0,   0,   1, 0, 1, 0, 0,    2, 2, 'D',  1,    0,    ';'};

// Stores the bytes in a static list so that they outlive the QByteArray they were copied from.
// When the list grows, the inner vectors are moved: their bytes stay at the same address, but the
// returned reference no longer holds, so use it before the next call.
std::vector<std::byte>& Keep(std::vector<std::byte> bytes) {
    static std::vector<std::vector<std::byte>> kept;
    return kept.emplace_back(std::move(bytes));
}

// Copies the data into the lasting store before registering it, so callers may pass a temporary.
void Register(const char* name, const QByteArray& data) {
    const auto& bytes = Keep({reinterpret_cast<const std::byte*>(data.data()),
                              reinterpret_cast<const std::byte*>(data.data()) + data.size()});
    RegisterEmbeddedResource(name, bytes);
}

// Gives a 3 by 2 single-colour image in the named Qt format. The buffer writes straight into data,
// and must be open for writing before save is called.
QByteArray Encoded(const char* format) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    Solid(3, 2, 10, 200, 30).save(&buffer, format);
    return data;
}

} // namespace

TEST(BitmapTest, PicturesDecodeByKindAndMissingOnesGiveNull) {
    Register("TEST_GIF", QByteArray(reinterpret_cast<const char*>(kGif), sizeof kGif));
    Register("TEST_JPG", Encoded("JPEG"));
    Register("TEST_BMP", Encoded("BMP"));
    Register("TEST_EMPTY", QByteArray());
    const auto gif = LoadPictureFromRCData("TEST_GIF", "gif");
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(gif->Image().size(), QSize(1, 1));
    // The mask drops the alpha byte, so only the colour is compared.
    EXPECT_EQ(gif->Image().pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    const auto jpg = LoadPictureFromRCData("TEST_JPG", "jpg");
    ASSERT_NE(jpg, nullptr);
    // JPEG is lossy, so only the size is checked here, while the BMP below must return the exact
    // colour.
    EXPECT_EQ(jpg->Image().size(), QSize(3, 2));
    const auto bmp = LoadPictureFromRCData("TEST_BMP", "bmp");
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->Image().pixel(2, 1), qRgb(10, 200, 30));
    EXPECT_EQ(LoadPictureFromRCData("TEST_JPG", "JPG"), nullptr); // capitals read it as a bitmap
    // The kind passed in picks the decoder. GIF bytes given to the JPEG decoder yield a null
    // pointer, not a picture of the right kind.
    EXPECT_EQ(LoadPictureFromRCData("TEST_GIF", "jpg"), nullptr);
    EXPECT_EQ(LoadPictureFromRCData("TEST_EMPTY", "bmp"), nullptr);
    EXPECT_EQ(LoadPictureFromRCData("NO_SUCH_PICTURE", "gif"), nullptr);
}

TEST(BitmapTest, EmbeddedPicturesReadGifThroughTheProgramsDecoderAndPng) {
    Register("TEST_EMBEDDED_GIF", QByteArray(reinterpret_cast<const char*>(kGif), sizeof kGif));
    Register("TEST_EMBEDDED_PNG", Encoded("PNG"));
    // Six bytes are a valid GIF signature with nothing after it, so the decoder has to cope with
    // data that ends early. This loader answers failure with a null QImage, where
    // LoadPictureFromRCData returns a null pointer.
    Register("TEST_EMBEDDED_BAD_GIF", QByteArray("GIF89a", 6));
    EXPECT_EQ(EmbeddedPicture("TEST_EMBEDDED_GIF").pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(EmbeddedPicture("TEST_EMBEDDED_PNG").pixel(2, 1), qRgb(10, 200, 30));
    EXPECT_TRUE(EmbeddedPicture("TEST_EMBEDDED_BAD_GIF").isNull());
    EXPECT_TRUE(EmbeddedPicture("NO_SUCH_PICTURE").isNull());
}

TEST(FontHelpersTest, LogicalFontAt96Dpi) {
    TLogFont lf;
    FontToLogFont("Arial", 10, fsBold | fsUnderline, 1, lf);
    EXPECT_EQ(GetScreenLogPixelsY(), 96);
    // The height is negative: -(10 * 96 / 72) rounds to -13.
    EXPECT_EQ(lf.Height, -13);
    EXPECT_EQ(lf.Weight, 700);
    EXPECT_FALSE(lf.Italic);
    EXPECT_TRUE(lf.Underline);
    EXPECT_EQ(lf.CharSet, 1);
    // The same lf is filled again, so the weight must go back from 700 to 400. The 40-character
    // name is cut to 31 characters.
    FontToLogFont(std::string(40, 'x'), 9, fsItalic | fsStrikeOut, 0, lf);
    EXPECT_EQ(lf.Height, -12);
    EXPECT_EQ(lf.Weight, 400);
    EXPECT_TRUE(lf.Italic && lf.StrikeOut);
    EXPECT_EQ(lf.FaceName.size(), 31u);
}

TEST(FontHelpersTest, DesktopNamesMapToInstalledFamilies) {
    // Names match whatever their case, as "TAHOMA" shows, and a name that is already an installed
    // family, such as DejaVu Serif, comes back unchanged.
    EXPECT_EQ(MapFontFamily("Arial"), "Liberation Sans");
    EXPECT_EQ(MapFontFamily("TAHOMA"), "DejaVu Sans Condensed");
    EXPECT_EQ(MapFontFamily("MS Sans Serif"), "DejaVu Sans");
    EXPECT_EQ(MapFontFamily("Courier New"), "Liberation Mono");
    EXPECT_EQ(MapFontFamily("Trebuchet Ms"), "Liberation Sans");
    EXPECT_EQ(MapFontFamily("DejaVu Serif"), "DejaVu Serif");
    const QFont f = CreateFontHandle("Arial", 9, fsBold, 0);
    EXPECT_EQ(f.family(), "Liberation Sans");
    EXPECT_EQ(f.pixelSize(), 12);
    EXPECT_TRUE(f.bold());
}

TEST(MemoryDCTest, SetSizeReplacesTheSurface) {
    TXPMemoryDC dc;
    EXPECT_FALSE(dc.Allocated());
    dc.SetSize(30, 20);
    EXPECT_TRUE(dc.Allocated());
    EXPECT_EQ(dc.Image().size(), QSize(30, 20));
    // A width of 0 releases the old surface instead of allocating an empty one, and the width then
    // reads 0.
    dc.SetSize(0, 5);
    EXPECT_FALSE(dc.Allocated());
    EXPECT_EQ(dc.Width(), 0);
}
