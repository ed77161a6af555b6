#include <QPainter>
#include <gtest/gtest.h>

#include "controls/gradient_fill.h"
#include "pixel_helpers.h"

namespace {

constexpr TColor kBlack = RGBColor(0, 0, 0);
constexpr TColor kWhite = RGBColor(255, 255, 255);

QImage Fill(int w, int h, TFillDirection style, TColor brush = kBlack, TColor color2 = kWhite) {
    QImage img = BlankImage(w + 2, h + 2);
    QPainter p(&img);
    p.setBrush(QColor::fromRgb(ColorToQRgb(brush)));
    GradientFill(p, {1, 1, 1 + w, 1 + h}, style, color2);
    return img;
}

// Grey level of a pixel inside the filled rectangle (offset by the 1-pixel margin).
int Grey(const QImage& img, int x, int y) {
    return RedOf(PixelAt(img, x + 1, y + 1));
}

} // namespace

class GradientStyleTest : public testing::TestWithParam<TFillDirection> {};

// Every style paints every pixel of the rectangle, only there, and only grey levels between the
// two colours, at any size down to one pixel.
TEST_P(GradientStyleTest, FillsExactlyTheRectangleAtEverySize) {
    for (auto [w, h] : {std::pair{1, 1}, {1, 9}, {9, 1}, {2, 2}, {16, 16}, {37, 11}, {300, 260}}) {
        const QImage img = Fill(w, h, GetParam());
        for (int y = 0; y < h + 2; ++y)
            for (int x = 0; x < w + 2; ++x) {
                const TColor c = PixelAt(img, x, y);
                const bool inside = x >= 1 && y >= 1 && x <= w && y <= h;
                if (!inside) {
                    ASSERT_EQ(c, RGBColor(1, 2, 3)) << w << "x" << h << " at " << x << "," << y;
                    continue;
                }
                ASSERT_TRUE(RedOf(c) == GreenOf(c) && GreenOf(c) == BlueOf(c))
                    << w << "x" << h << " at " << x << "," << y;
            }
    }
}

TEST_P(GradientStyleTest, LeavesPainterStateAlone) {
    QImage img = BlankImage(8, 8);
    QPainter p(&img);
    p.setBrush(QColor(10, 20, 30));
    p.setPen(QPen(QColor(1, 1, 1), 2));
    GradientFill(p, {0, 0, 8, 8}, GetParam(), kWhite);
    EXPECT_EQ(p.brush().color(), QColor(10, 20, 30));
    EXPECT_EQ(p.pen().color(), QColor(1, 1, 1));
    EXPECT_EQ(p.pen().width(), 2);
    EXPECT_FALSE(p.hasClipping());
}

INSTANTIATE_TEST_SUITE_P(AllStyles, GradientStyleTest,
                         testing::Range(fdUp, static_cast<TFillDirection>(fdNone + 1)),
                         [](const auto& info) { return "style" + std::to_string(info.param); });

TEST(GradientFillTest, BandsFollowTheStepFormula) {
    // 256 rows: one band per row, first colour at the top, second at the bottom.
    const QImage tall = Fill(3, 256, fdUp, RGBColor(0, 0, 0), RGBColor(255, 128, 2));
    EXPECT_EQ(PixelAt(tall, 1, 1), RGBColor(0, 0, 0));
    EXPECT_EQ(PixelAt(tall, 1, 128), RGBColor(127, 64, 1));
    EXPECT_EQ(PixelAt(tall, 3, 256), RGBColor(255, 128, 2));
    // 10 rows: each row is painted by exactly one band; the top row is band 12 and the bottom row
    // band 243 (the row a band starts on is Top + MulDiv(i, H, 256)).
    const QImage up = Fill(2, 10, fdUp);
    EXPECT_EQ(Grey(up, 0, 0), 12);
    EXPECT_EQ(Grey(up, 1, 9), 243);
    const QImage down = Fill(2, 10, fdDown);
    EXPECT_EQ(Grey(down, 0, 0), 243);
    EXPECT_EQ(Grey(down, 1, 9), 12);
    const QImage left = Fill(256, 2, fdLeft), right = Fill(256, 2, fdRight);
    EXPECT_EQ(Grey(left, 0, 0), 0);
    EXPECT_EQ(Grey(left, 255, 1), 255);
    EXPECT_EQ(Grey(right, 0, 1), 255);
    EXPECT_EQ(Grey(right, 255, 0), 0);
}

TEST(GradientFillTest, WhiteToBlackMirrorsBlackToWhite) {
    for (TFillDirection style : {fdUp, fdLeft, fdRectIn, fdHorizCenter, fdVertCenter, fdLNW, fdNWSE}) {
        const QImage a = Fill(23, 17, style, kBlack, kWhite), b = Fill(23, 17, style, kWhite, kBlack);
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 23; ++x)
                ASSERT_EQ(Grey(a, x, y) + Grey(b, x, y), 255) << style;
        // No jump: neighbouring rows or columns differ by little.
        for (int y = 0; y < 17; ++y)
            for (int x = 1; x < 23; ++x)
                ASSERT_LE(std::abs(Grey(a, x, y) - Grey(a, x - 1, y)), 64) << style;
    }
}

TEST(GradientFillTest, CentredStylesPutTheSecondColourOnTheCentreLine) {
    const QImage h = Fill(10, 3, fdHorizCenter);
    EXPECT_EQ(Grey(h, 0, 0), 0);
    EXPECT_EQ(Grey(h, 9, 2), 0);
    EXPECT_EQ(Grey(h, 1, 0), 51); // MulDiv(1, 255, 5)
    EXPECT_EQ(Grey(h, 4, 1), 255);
    EXPECT_EQ(Grey(h, 5, 1), 255);
    const QImage v = Fill(3, 7, fdVertCenter);
    EXPECT_EQ(Grey(v, 1, 0), 0);
    EXPECT_EQ(Grey(v, 1, 6), 0);
    EXPECT_EQ(Grey(v, 1, 3), 255);
    EXPECT_EQ(Grey(v, 1, 1), 85); // MulDiv(1, 255, 3)
    // One pixel: half the size is 0, the divisor is held at 1 and the pixel is the first colour.
    EXPECT_EQ(Grey(Fill(1, 1, fdHorizCenter), 0, 0), 0);
    EXPECT_EQ(Grey(Fill(1, 1, fdVertCenter), 0, 0), 0);
}

// With 64 pixels every pixel covers a quarter of the 256 steps, so the edge pixels sit a step or
// two from the end colours.
TEST(GradientFillTest, ShapeStylesRunFromTheEdgeToTheCentreOrCorner) {
    struct Case {
        TFillDirection style;
        QPoint first, last; // where the brush colour and where the second colour end up
        int firstMax, lastMin;
    } cases[] = {
        {fdRectIn, {0, 0}, {32, 32}, 8, 255},  {fdRectOut, {32, 32}, {0, 0}, 0, 247},
        {fdCircIn, {0, 0}, {32, 32}, 0, 240},  {fdCircOut, {32, 32}, {0, 0}, 15, 255},
        {fdRCMix, {0, 0}, {32, 32}, 8, 240},   {fdRCModulo, {0, 0}, {32, 32}, 8, 240},
        {fdLNW, {63, 63}, {0, 0}, 2, 253},     {fdLNE, {0, 63}, {63, 0}, 2, 253},
        {fdNWSE, {0, 0}, {63, 63}, 2, 245},    {fdNESW, {63, 0}, {0, 63}, 2, 245},
        {fdSENW, {63, 63}, {0, 0}, 2, 245},    {fdSWNE, {0, 63}, {63, 0}, 2, 245},
        {fdUright, {0, 32}, {63, 32}, 2, 245}, {fdULeft, {63, 32}, {0, 32}, 2, 245},
        {fdUUp, {32, 63}, {32, 0}, 2, 245},    {fdUDown, {32, 0}, {32, 63}, 2, 245},
        {fdQuatro, {0, 0}, {16, 16}, 16, 255}, {fdDuo, {0, 0}, {16, 32}, 16, 255},
        {fdUpDown, {0, 0}, {63, 0}, 2, 250},   {fdLeftRight, {0, 0}, {0, 63}, 2, 250},
    };
    for (const auto& c : cases) {
        const QImage img = Fill(64, 64, c.style);
        EXPECT_LE(Grey(img, c.first.x(), c.first.y()), c.firstMax) << int(c.style);
        EXPECT_GE(Grey(img, c.last.x(), c.last.y()), c.lastMin) << int(c.style);
    }
}

TEST(GradientFillTest, NoneFillsWithTheBrushColour) {
    const QImage img = Fill(5, 5, fdNone, RGBColor(30, 60, 90), kWhite);
    EXPECT_EQ(PixelAt(img, 1, 1), RGBColor(30, 60, 90));
    EXPECT_EQ(PixelAt(img, 5, 5), RGBColor(30, 60, 90));
}

TEST(GradientFillTest, SplitColorsGivesSignedDifferences) {
    int r, g, b, dr, dg, db;
    SplitColors(RGBColor(10, 200, 30), RGBColor(0, 255, 30), r, g, b, dr, dg, db);
    EXPECT_EQ(std::tuple(r, g, b, dr, dg, db), std::tuple(10, 200, 30, -10, 55, 0));
}
