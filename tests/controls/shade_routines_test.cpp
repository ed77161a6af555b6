/*
 * Checks colour scaling, gradient fills and bevelled frames by reading single pixels back.
 * Pictures start in the colour (1, 2, 3) of BlankImage, so an untouched pixel can be told from a
 * drawn one. The fill tests take their expected colours from ScaleColor, which makes the literal
 * values in the ScaleColor tests the base for the rest. Rectangles are half-open: right and bottom
 * lie one past the last pixel drawn.
 */
#include <QPainter>
#include <gtest/gtest.h>

#include "controls/frame_routines.h"
#include "controls/shade_routines.h"
#include "pixel_helpers.h"

// Each channel is scaled, rounded and limited to 0..255 on its own: 192 * 1.1 = 211.2 gives 211,
// and 222 * 1.3 = 288.6 is cut to 255.
TEST(ScaleColorTest, RoundsTiesToEvenAndClampsEveryChannel) {
    struct Case {
        TColor color;
        float factor;
        TColor expected;
    } cases[] = {
        {RGBColor(192, 192, 192), 1.1f, RGBColor(211, 211, 211)},
        {RGBColor(192, 192, 192), 0.9f, RGBColor(173, 173, 173)},
        {RGBColor(222, 222, 222), 1.3f, RGBColor(255, 255, 255)},
        {RGBColor(220, 220, 220), 1.1f, RGBColor(242, 242, 242)},
        {RGBColor(166, 166, 166), 0.7f, RGBColor(116, 116, 116)},
        {RGBColor(1, 3, 5), 0.5f, RGBColor(0, 2, 2)},     // 0.5, 1.5, 2.5 to even
        {RGBColor(10, 20, 30), -1.0f, RGBColor(0, 0, 0)}, // never below 0
        {RGBColor(100, 200, 250), 4.0f, RGBColor(255, 255, 255)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScaleColor(c.color, c.factor), c.expected) << c.factor;
}

TEST(ScaleColorTest, KeepsHighByteAndResolvesSystemColours) {
    // Only the three colour channels are halved; the 0x02 in the high byte comes through
    // unchanged.
    EXPECT_EQ(ScaleColor(0x02000000u | RGBColor(100, 100, 100), 0.5f), 0x02000000u | RGBColor(50, 50, 50));
    // The mask leaves just the channels, so this line makes no demand on the high byte of a
    // resolved system colour.
    EXPECT_EQ(ScaleColor(0x80000005u, 1.0f) & 0xFFFFFFu, RGBColor(255, 255, 255)); // window colour
    EXPECT_FLOAT_EQ(PercentToFactor(16), 0.16f);
}

TEST(ShadeFillTest, RowsAndColumnsFollowTheFactorRun) {
    const TColor base = RGBColor(200, 100, 50);
    // Covers pixels 1 to 4 each way in a 6 by 6 picture, which leaves a one-pixel margin to show
    // any overrun.
    const TRect r{1, 1, 5, 5};
    // Four lines, amount 0.16: factors 1, 0.96, 0.92, 0.88 darkening; 0.84 .. 0.96 brightening.
    const float down[] = {1.0f, 0.96f, 0.92f, 0.88f};
    // The step is 0.16 / 4 = 0.04. The darkening run starts at exactly 1, while the brightening
    // run starts at 1 - 0.16 = 0.84 and ends one step short of 1.
    const float up[] = {0.84f, 0.88f, 0.92f, 0.96f};
    QImage v = BlankImage(6, 6), vn = BlankImage(6, 6), h = BlankImage(6, 6), hn = BlankImage(6, 6);
    ShadeFillV(v, r, base, 16);
    ShadeFillV(vn, r, base, -16);
    ShadeFillH(h, r, base, 16);
    ShadeFillH(hn, r, base, -16);
    for (int i = 0; i < 4; ++i) {
        // For i = 1 row 2 has factor 0.96, so (200, 100, 50) becomes (192, 96, 48). Columns 1 and
        // 4 are both read to show that a row has one colour from end to end.
        EXPECT_EQ(PixelAt(v, 1, 1 + i), ScaleColor(base, down[i])) << i;
        EXPECT_EQ(PixelAt(v, 4, 1 + i), ScaleColor(base, down[i])) << i;
        EXPECT_EQ(PixelAt(vn, 2, 1 + i), ScaleColor(base, up[i])) << i;
        EXPECT_EQ(PixelAt(h, 1 + i, 4), ScaleColor(base, down[i])) << i;
        EXPECT_EQ(PixelAt(hn, 1 + i, 1), ScaleColor(base, up[i])) << i;
    }
    // Nothing outside the rectangle.
    for (const QImage* img : {&v, &vn, &h, &hn}) {
        EXPECT_EQ(PixelAt(*img, 0, 0), RGBColor(1, 2, 3));
        EXPECT_EQ(PixelAt(*img, 5, 5), RGBColor(1, 2, 3));
    }
}

TEST(ShadeFillTest, OnePixelRectanglesAndEmptyOnes) {
    const TColor base = RGBColor(100, 100, 100);
    QImage img = BlankImage(3, 3);
    ShadeFillV(img, {1, 1, 2, 2}, base, 16);
    // A single line gets the first factor of the run, which is 1, so the base colour stays as it
    // is.
    EXPECT_EQ(PixelAt(img, 1, 1), base);
    // Zero width, zero height and swapped edges each count as empty and must leave the picture
    // alone.
    ShadeFillV(img, {0, 0, 0, 3}, RGBColor(9, 9, 9), 16);
    ShadeFillH(img, {0, 0, 3, 0}, RGBColor(9, 9, 9), -16);
    ShadeFillV(img, {2, 2, 1, 1}, RGBColor(9, 9, 9), 0);
    EXPECT_EQ(PixelAt(img, 0, 0), RGBColor(1, 2, 3));
    // A negative amount starts at 1 - 0.5 = 0.5, and with one column that is the only factor used:
    // 100 becomes 50.
    ShadeFillH(img, {0, 0, 1, 3}, base, -50); // one column at factor 0.5
    EXPECT_EQ(PixelAt(img, 0, 2), RGBColor(50, 50, 50));
    ShadeFillV(img, {-5, -5, 10, 10}, base, 0); // clipped to the picture
    EXPECT_EQ(PixelAt(img, 2, 2), base);
}

// The QImage and QPainter overloads must agree to the pixel for negative, zero and positive
// amounts.
TEST(ShadeFillTest, PainterFormDrawsTheSamePixels) {
    const TColor base = RGBColor(198, 198, 198);
    for (int gradient : {-16, 0, 16}) {
        QImage direct = BlankImage(9, 13), painted = BlankImage(9, 13);
        ShadeFillV(direct, {1, 2, 8, 12}, base, gradient);
        ShadeFillH(direct, {0, 0, 9, 2}, base, gradient);
        {
            // The inner scope ends the painter before the picture is compared.
            QPainter p(&painted);
            ShadeFillV(p, {1, 2, 8, 12}, base, gradient);
            ShadeFillH(p, {0, 0, 9, 2}, base, gradient);
        }
        EXPECT_EQ(direct, painted) << gradient;
    }
}

TEST(ShadeFillTest, ShadeLinesScaleTheBrushAndLeaveThePenInTheLastColour) {
    QImage img = BlankImage(4, 4);
    QPainter p(&img);
    p.setBrush(QColor(100, 100, 100));
    // The step is 0.5 / 4 = 0.125, so the last column gets 100 * 0.625 = 62.5, which rounds to the
    // even 62.
    DrawShadeLines(p, {0, 0, 4, 4}, kShadeRight, 0.5f); // factors 1, 0.875, 0.75, 0.625
    EXPECT_EQ(PixelAt(img, 0, 3), RGBColor(100, 100, 100));
    EXPECT_EQ(PixelAt(img, 3, 0), RGBColor(62, 62, 62));
    EXPECT_EQ(p.pen().color(), QColor(62, 62, 62));
    // With 4 as the direction, pixel (3, 0) stays as the call before left it.
    DrawShadeLines(p, {0, 0, 4, 4}, 4, 0.5f);
    EXPECT_EQ(PixelAt(img, 3, 0), RGBColor(62, 62, 62));
}

TEST(FrameTest, RingsOwnTheirCornersAndLeaveTheInsideAlone) {
    const TColor light = RGBColor(255, 255, 255), shadow = RGBColor(0, 0, 0), bg = RGBColor(1, 2, 3);
    QImage img = BlankImage(12, 12);
    {
        QPainter p(&img);
        // Two rings: the outer spans pixels 1 to 10 and the inner 2 to 9, so the untouched inside
        // is 3 to 8.
        DrawDCFrame3D(p, {1, 1, 11, 11}, light, shadow, 2);
    }
    for (int inset : {1, 2}) {
        const int lo = inset, hi = 12 - inset; // ring spans [lo, hi)
        EXPECT_EQ(PixelAt(img, lo, lo), light);
        EXPECT_EQ(PixelAt(img, lo, hi - 1), light);      // bottom-left
        EXPECT_EQ(PixelAt(img, hi - 2, lo), light);      // top edge stops before the corner
        EXPECT_EQ(PixelAt(img, hi - 1, lo), shadow);     // top-right
        EXPECT_EQ(PixelAt(img, hi - 1, hi - 1), shadow); // bottom-right
        // The shadow takes over on the bottom edge one pixel after the light corner.
        EXPECT_EQ(PixelAt(img, lo + 1, hi - 1), shadow);
    }
    for (int y = 3; y < 9; ++y)
        for (int x = 3; x < 9; ++x)
            EXPECT_EQ(PixelAt(img, x, y), bg);
    EXPECT_EQ(PixelAt(img, 0, 0), bg);
    EXPECT_EQ(PixelAt(img, 11, 11), bg);

    QImage none = BlankImage(4, 4);
    {
        QPainter p(&none);
        // A bevel width of zero or less draws nothing.
        DrawDCFrame3D(p, {0, 0, 4, 4}, light, shadow, 0);
        DrawFrame3D(p, {0, 0, 4, 4}, light, shadow, -1);
    }
    EXPECT_EQ(none, BlankImage(4, 4));
}

TEST(FrameTest, BorderedFrameOutlinesThenBevelsInside) {
    const TColor outline = RGBColor(9, 9, 9), light = RGBColor(200, 200, 200), shadow = RGBColor(50, 50, 50);
    QImage img = BlankImage(6, 6);
    QPainter p(&img);
    // A pen unlike any the frame would need, so the width check after the call shows that the
    // caller's pen is put back.
    p.setPen(QPen(Qt::red, 3));
    DrawBorderedFrame3D(p, {0, 0, 6, 6}, outline, light, shadow, 1);
    EXPECT_EQ(p.pen().width(), 3);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(PixelAt(img, i, 0), outline);
        EXPECT_EQ(PixelAt(img, 5, i), outline);
    }
    // The outline fills the outermost ring, so the one-pixel bevel lies on pixels 1 to 4 and the
    // inside starts at (2, 2).
    EXPECT_EQ(PixelAt(img, 1, 1), light);
    EXPECT_EQ(PixelAt(img, 4, 4), shadow);
    EXPECT_EQ(PixelAt(img, 2, 2), RGBColor(1, 2, 3));
}

TEST(FrameTest, OnePixelRectangleGetsOneBevelPixel) {
    QImage img = BlankImage(3, 3);
    {
        QPainter p(&img);
        // All four corners fall on the same pixel here, and the light colour must win.
        DrawFrame3D(p, {1, 1, 2, 2}, RGBColor(255, 255, 255), RGBColor(0, 0, 0), 1);
    }
    EXPECT_EQ(PixelAt(img, 1, 1), RGBColor(255, 255, 255));
    EXPECT_EQ(PixelAt(img, 0, 1), RGBColor(1, 2, 3));
    EXPECT_EQ(PixelAt(img, 2, 1), RGBColor(1, 2, 3));
}
