#include <QFontMetrics>
#include <gtest/gtest.h>

#include <string>

#include "controls/font_helpers.h"
#include "theme_fixture.h"
#include "themes/theme_control.h"
#include "themes/theme_drawing.h"

namespace {

using ThemeDrawingTest = ThemesTest;

const TColor kBlank = RGBColor(1, 2, 3);
const TColor kKey = RGBColor(255, 0, 255);

void SetPicture(TSPThemeControlStyle& style, const QImage& image) {
    TPicture picture;
    picture.SetImage(image);
    style.TakePicture(picture, "drawn.bmp");
}

// A strip of 48 frames of 30 x 30, each filled with a colour of its own, in a row or a column.
QImage NumberedStrip(bool row) {
    QImage strip(row ? 1440 : 30, row ? 30 : 1440, QImage::Format_RGB32);
    QPainter painter(&strip);
    for (int i = 0; i < 48; ++i)
        painter.fillRect(row ? QRect(i * 30, 0, 30, 30) : QRect(0, i * 30, 30, 30), QColor(i * 5, 100, 200));
    return strip;
}

std::unique_ptr<TSPThemeFader> Knob() {
    auto knob = NewThemeEntry<TSPThemeFader>();
    knob->SetIsSlider(false);
    return knob;
}

// Pixels that are neither the blank fill nor the colour Except.
QRect Ink(const QImage& image, TColor except) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const TColor c = PixelAt(image, x, y);
            if (c != kBlank && c != except)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

bool HasColourNear(const QImage& image, QPoint at, TColor color) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (PixelAt(image, at.x() + dx, at.y() + dy) == color)
                return true;
    return false;
}

} // namespace

TEST_F(ThemeDrawingTest, BackgroundBevelDerivesItsFrameFromTheColourButPaintFrameDoesNot) {
    TSPThemeControlStyle style;
    style.Color = RGBColor(182, 182, 192);
    style.FrameLightColor = RGBColor(10, 200, 10);
    style.FrameDarkColor = RGBColor(200, 10, 10);
    style.BevelContrast = 10;
    const TRect r{0, 0, 20, 10};

    QImage image = BlankImage(20, 10);
    QPainter painter(&image);
    style.PaintBackground(painter, r);
    EXPECT_EQ(PixelAt(image, 5, 0), RGBColor(200, 200, 211));
    EXPECT_EQ(PixelAt(image, 0, 5), RGBColor(200, 200, 211));
    EXPECT_EQ(PixelAt(image, 5, 9), RGBColor(164, 164, 173));
    EXPECT_EQ(PixelAt(image, 19, 5), RGBColor(164, 164, 173));
    EXPECT_EQ(PixelAt(image, 5, 5), style.Color);

    QImage frame = BlankImage(20, 10);
    QPainter framePainter(&frame);
    style.PaintFrame(framePainter, r);
    EXPECT_EQ(PixelAt(frame, 5, 0), style.FrameLightColor);
    EXPECT_EQ(PixelAt(frame, 5, 9), style.FrameDarkColor);
    EXPECT_EQ(PixelAt(frame, 5, 5), kBlank);
}

TEST_F(ThemeDrawingTest, NoBackgroundPaintsOnlyTheFrameAndWithoutFrameNothing) {
    TSPThemeControlStyle style;
    SetPicture(style, QImage(4, 4, QImage::Format_RGB32));
    style.NoBackground = true;
    style.FrameWidth = 2;
    QImage image = BlankImage(20, 20);
    QPainter painter(&image);
    style.PaintBackground(painter, {0, 0, 20, 20});
    EXPECT_EQ(PixelAt(image, 1, 10), style.FrameLightColor) << "the second ring";
    EXPECT_EQ(PixelAt(image, 18, 10), style.FrameDarkColor);
    EXPECT_EQ(Drawn(image.copy(2, 2, 16, 16)), QRect()) << "inside the frame nothing";

    style.FrameWidth = 0;
    QImage none = BlankImage(20, 20);
    QPainter nonePainter(&none);
    style.PaintBackground(nonePainter, {0, 0, 20, 20});
    EXPECT_EQ(Drawn(none), QRect());
}

TEST_F(ThemeDrawingTest, APositiveGradientDarkensTowardsTheBottom) {
    TSPThemeControlStyle style;
    style.Color = RGBColor(200, 100, 50);
    style.FrameWidth = 0;
    style.GradientContrast = 16;
    QImage image = BlankImage(10, 16);
    QPainter painter(&image);
    style.PaintBackground(painter, {0, 0, 10, 16});
    EXPECT_EQ(PixelAt(image, 3, 0), style.Color);
    EXPECT_EQ(PixelAt(image, 3, 15), RGBColor(170, 85, 43)); // 85 percent of the colour
}

TEST_F(ThemeDrawingTest, AStripShowsTheFrameOfThePositionAndClampsTheFrameNotThePosition) {
    for (bool row : {true, false}) {
        SCOPED_TRACE(row ? "frames in a row" : "frames in a column");
        const auto knob = Knob();
        SetPicture(*knob->StyleA, NumberedStrip(row));
        knob->StyleA->SetFrameCount(48);
        knob->StyleA->SetTransparent(false);
        const struct {
            double position;
            int frame;
        } cases[] = {{0, 0}, {0.5, 24}, {0.49, 23}, {1, 47}, {1.5, 47}, {-0.5, 0}};
        for (const auto& c : cases) {
            QImage image = BlankImage(40, 40);
            QPainter painter(&image);
            TRect r{3, 4, 5, 6}, painted;
            DrawThemeFader(*knob, painter, r, c.position, "", "", painted);
            painter.end();
            EXPECT_EQ(r, (TRect{3, 4, 33, 34})) << c.position;
            EXPECT_EQ(Drawn(image), QRect(3, 4, 30, 30)) << c.position;
            EXPECT_EQ(PixelAt(image, 18, 19), RGBColor(c.frame * 5, 100, 200)) << c.position;
        }
    }
}

TEST_F(ThemeDrawingTest, TheKeyColourOfAFrameIsLeftOutOfATransparentStrip) {
    // Two frames whose lower-left pixel is the key; the key also fills a block inside.
    QImage strip(20, 10, QImage::Format_RGB32);
    strip.fill(QColor(0, 160, 0));
    for (int f = 0; f < 2; ++f) {
        strip.setPixel(f * 10, 9, ColorToQRgb(kKey));
        for (int y = 3; y < 6; ++y)
            for (int x = 3; x < 6; ++x)
                strip.setPixel(f * 10 + x, y, ColorToQRgb(kKey));
    }
    for (bool transparent : {true, false}) {
        const auto knob = Knob();
        SetPicture(*knob->StyleA, strip);
        knob->StyleA->SetFrameCount(2);
        knob->StyleA->SetTransparent(transparent);
        QImage image = BlankImage(10, 10);
        QPainter painter(&image);
        TRect r{0, 0, 1, 1}, painted;
        DrawThemeFader(*knob, painter, r, 1, "", "", painted);
        painter.end();
        EXPECT_EQ(PixelAt(image, 4, 4), transparent ? kBlank : kKey);
        EXPECT_EQ(PixelAt(image, 0, 9), transparent ? kBlank : kKey);
        EXPECT_EQ(PixelAt(image, 8, 8), RGBColor(0, 160, 0));
    }
}

TEST_F(ThemeDrawingTest, AKnobWithoutPictureDrawsADiscAndAPointerTurnedByThePosition) {
    const struct {
        double position;
        QPoint end;
    } cases[] = {{0.5, {15, 3}}, {0, {9, 25}}, {1, {21, 25}}};
    const TColor red = RGBColor(255, 0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        const auto knob = Knob();
        knob->SetPointerColor(red);
        QImage image = BlankImage(30, 30);
        QPainter painter(&image);
        TRect r{0, 0, 30, 30}, painted;
        DrawThemeFader(*knob, painter, r, c.position, "", "", painted);
        painter.end();
        EXPECT_EQ(r, (TRect{0, 0, 30, 30}));
        EXPECT_TRUE(HasColourNear(image, {15, 15}, red)) << "from the centre";
        EXPECT_TRUE(HasColourNear(image, c.end, red)) << "to the end point";
        const QPoint beyond = c.end + (c.end - QPoint(15, 15)) / 4;
        EXPECT_NE(PixelAt(image, beyond.x(), beyond.y()), red) << "and no further";
        EXPECT_EQ(PixelAt(image, 15, 8 + (c.position == 0.5 ? 15 : 0)), knob->StyleA->Color) << "on the disc";
    }

    // Pointer style 0 is a dot at the end point, 2 no pointer at all.
    for (std::uint8_t style : {0, 2}) {
        const auto knob = Knob();
        knob->SetPointerColor(red);
        knob->SetPointerStyle(style);
        QImage image = BlankImage(30, 30);
        QPainter painter(&image);
        TRect r{0, 0, 30, 30}, painted;
        DrawThemeFader(*knob, painter, r, 0.5, "", "", painted);
        painter.end();
        QRect dot;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x)
                if (PixelAt(image, x, y) == red)
                    dot |= QRect(x, y, 1, 1);
        if (style == 0)
            EXPECT_TRUE(QRect(15, 3, 3, 3).contains(dot) && dot.width() >= 2)
                << "a dot from (15,3) to (17,5)";
        else
            EXPECT_TRUE(dot.isEmpty());
    }
}

TEST_F(ThemeDrawingTest, APlainSliderThumbMovesUpTheTrackAndStaysInsideIt) {
    auto slider = NewThemeEntry<TSPThemeFader>();
    slider->SetDefaults();
    slider->StyleA->FrameWidth = 0;
    slider->StyleA->NoBackground = false;
    slider->StyleB->NoBackground = false;
    slider->StyleB->FrameWidth = 0;
    slider->StyleB->Color = RGBColor(250, 10, 10);
    const struct {
        double position;
        int top;
    } cases[] = {{0, 94}, {1, 20}, {2, 18}, {-1, 94}}; // a thumb 6 high, at most 2 above the track
    for (const auto& c : cases) {
        QImage image = BlankImage(60, 120);
        QPainter painter(&image);
        TRect r{20, 20, 40, 100}, painted;
        DrawThemeFader(*slider, painter, r, c.position, "", "", painted);
        painter.end();
        const QRect thumb = Ink(image, slider->StyleA->Color);
        EXPECT_EQ(thumb, QRect(18, c.top, 24, 80 / 12)) << c.position;
    }
}

TEST_F(ThemeDrawingTest, OutsideCaptionsStandBesideAboveOrBelowAndGrowTheRectangle) {
    QImage image = BlankImage(240, 120);
    QPainter painter(&image);
    painter.setFont(CreateFontHandle("Arial", 8, 0, 1));
    painter.setPen(Qt::white);
    const int height = painter.fontMetrics().height();
    const int width = painter.fontMetrics().horizontalAdvance("Gain");
    const TRect control{100, 40, 140, 60};

    TRect left = control;
    DrawThemeCaption(painter, left, false, 1, 0, "Gain");
    TRect below = control;
    DrawThemeCaption(painter, below, false, 2, 1, "Gain");
    painter.end();
    const QRect leftInk = Ink(image.copy(0, 0, 100, 120), kBlank);
    EXPECT_LE(leftInk.right(), 97) << "ends 2 pixels left of the control";
    EXPECT_GE(leftInk.right(), 94);
    EXPECT_EQ(left.Right, 140);
    EXPECT_EQ(left.Left, 98 - width);
    const QRect belowInk = Ink(image.copy(100, 60, 40, 60), kBlank);
    EXPECT_FALSE(belowInk.isEmpty());
    EXPECT_EQ(below.Top, 40);
    EXPECT_EQ(below.Bottom, 60 + height) << "starts at the control's bottom edge";
}

TEST_F(ThemeDrawingTest, AnInsideCaptionTooWideLosesCharactersFromItsEnd) {
    QImage image = BlankImage(120, 40);
    QPainter painter(&image);
    painter.setFont(CreateFontHandle("Arial", 8, 0, 1));
    painter.setPen(Qt::white);
    TRect r{10, 10, 40, 30};
    DrawThemeCaption(painter, r, true, 0, 0, "Frequency response");
    EXPECT_EQ(r, (TRect{10, 10, 40, 30})) << "what is left fits";
    TRect narrow{70, 10, 72, 30};
    DrawThemeCaption(painter, narrow, true, 0, 0, "Wide");
    painter.end();
    const QRect ink = Ink(image.copy(0, 0, 60, 40), kBlank);
    EXPECT_GE(ink.left(), 10);
    EXPECT_LT(ink.right(), 40);
    EXPECT_GT(ink.width(), 15) << "the start of the text is drawn";
    const QRect single = Ink(image.copy(60, 0, 60, 40), kBlank);
    EXPECT_FALSE(single.isEmpty()) << "one character is always left";
    EXPECT_LT(single.width(), QFontMetrics(CreateFontHandle("Arial", 8, 0, 1)).horizontalAdvance("Wi"));
}

TEST_F(ThemeDrawingTest, AValueFieldShowsItsTextInTheInactiveColourWhileInactive) {
    auto field = NewThemeEntry<TSPThemeValueEdit>();
    field->StyleB->Font.Color = RGBColor(255, 0, 0);
    field->StyleB->Font.Size = 12;
    field->StyleB->SetInactiveTextColor(RGBColor(0, 0, 255));
    for (bool active : {true, false}) {
        QImage image = BlankImage(60, 30);
        QPainter painter(&image);
        TRect r{0, 0, 60, 30}, painted;
        DrawThemeToggle(*field, painter, r, active, "", "888", painted);
        painter.end();
        int reddish = 0, bluish = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 60; ++x) {
                const TColor c = PixelAt(image, x, y);
                reddish += RedOf(c) > BlueOf(c) + 60;
                bluish += BlueOf(c) > RedOf(c) + 60;
            }
        EXPECT_GT(active ? reddish : bluish, 5) << active;
        EXPECT_EQ(active ? bluish : reddish, 0) << active;
    }
}

TEST_F(ThemeDrawingTest, SwitchesShowTheirOnOrOffPictureWithTheKeyLeftOut) {
    const TSPThemeControl& entry = *Theme(0).Switches->GetEntry(1);
    QImage off = BlankImage(80, 80), on = BlankImage(80, 80);
    for (auto [image, state] : {std::pair{&off, false}, {&on, true}}) {
        QPainter painter(image);
        TRect r{20, 40, 21, 41}, painted;
        DrawThemeSwitch(entry, painter, r, state, "Bypass", painted);
        EXPECT_EQ(r, (TRect{20, 40, 50, 70}));
        EXPECT_LT(painted.Top, 40) << "the caption stands above the switch";
        EXPECT_EQ(painted.Bottom, 70);
    }
    EXPECT_NE(off.pixel(35, 55), on.pixel(35, 55)) << "the lamp";
    EXPECT_EQ(PixelAt(on, 20, 69), kBlank) << "the key colour is not drawn";
    EXPECT_EQ(PixelAt(on, 49, 40), kBlank);
}

TEST_F(ThemeDrawingTest, SplitModeOneDrawsTheQuartersPartlyFromThePaintersOrigin) {
    QImage picture(20, 10, QImage::Format_RGB32);
    const QColor quarter[4] = {QColor(200, 0, 0), QColor(0, 200, 0), QColor(0, 0, 200), QColor(200, 200, 0)};
    QPainter(&picture).fillRect(0, 0, 10, 5, quarter[0]);
    QPainter(&picture).fillRect(10, 0, 10, 5, quarter[1]);
    QPainter(&picture).fillRect(10, 5, 10, 5, quarter[2]);
    QPainter(&picture).fillRect(0, 5, 10, 5, quarter[3]);
    picture.setPixel(0, 9, ColorToQRgb(kKey)); // the picture's key colour
    TSPThemeControlStyle style;
    SetPicture(style, picture);
    style.SplitMode = 1;
    style.NoBackground = false;
    style.FrameWidth = 0;
    style.Color = RGBColor(90, 90, 90);
    QImage image = BlankImage(100, 80);
    QPainter painter(&image);
    style.PaintBackground(painter, {30, 40, 70, 60});
    painter.end();
    EXPECT_EQ(image.pixel(32, 42), quarter[0].rgb()) << "top-left at the rectangle's corner";
    EXPECT_EQ(image.pixel(42, 42), quarter[1].rgb()) << "top-right beside it";
    EXPECT_EQ(image.pixel(42, 7), quarter[2].rgb()) << "bottom-right from the origin's row";
    EXPECT_EQ(image.pixel(2, 7), quarter[3].rgb()) << "bottom-left at the origin";
    EXPECT_EQ(PixelAt(image, 0, 9), kBlank) << "the key is left out";
    EXPECT_EQ(PixelAt(image, 60, 55), style.Color) << "the rest of the rectangle is background";
}

TEST_F(ThemeDrawingTest, SplitHalvesGoToTheEdgesOfTheRectangleWithTheBackgroundBetween) {
    QImage picture(20, 10, QImage::Format_RGB32);
    const QColor first(200, 0, 0), second(0, 0, 200);
    const struct {
        std::uint8_t mode;
        QRect firstHalf, secondHalf;
        QPoint firstAt, secondAt;
    } cases[] = {{2, {0, 0, 10, 10}, {10, 0, 10, 10}, {32, 42}, {82, 42}},
                 {3, {0, 0, 20, 5}, {0, 5, 20, 5}, {32, 42}, {32, 67}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        QPainter(&picture).fillRect(c.firstHalf, first);
        QPainter(&picture).fillRect(c.secondHalf, second);
        picture.setPixel(0, 9, ColorToQRgb(kKey));
        TSPThemeControlStyle style;
        SetPicture(style, picture);
        style.SplitMode = c.mode;
        style.FrameWidth = 0;
        style.Color = RGBColor(90, 90, 90);
        QImage image = BlankImage(100, 80);
        QPainter painter(&image);
        style.PaintBackground(painter, {30, 40, 90, 70});
        painter.end();
        EXPECT_EQ(image.pixel(c.firstAt), first.rgb());
        EXPECT_EQ(image.pixel(c.secondAt), second.rgb());
        EXPECT_EQ(PixelAt(image, 60, 55), style.Color);
    }
}

TEST_F(ThemeDrawingTest, CaptionBoxesAndLabelsCarryTheirTextInsideTheRectangle) {
    const TSPThemeControl& surface = *Theme(0).Surfaces->GetEntry(0);
    TSPThemeControl& label = *Theme(0).Labels->GetEntry(1);
    QImage image = BlankImage(200, 100);
    QPainter painter(&image);
    TRect box{10, 10, 190, 40};
    DrawCaptionBox(surface, painter, box, "Delay");
    EXPECT_EQ(box, (TRect{10, 10, 190, 40}));
    TRect labelRect{10, 50, 190, 90};
    label.Paint(painter, labelRect, "Reverb");
    painter.end();
    EXPECT_EQ(labelRect, (TRect{10, 50, 190, 90}));
    EXPECT_FALSE(Ink(image.copy(11, 11, 60, 20), surface.StyleB->Color).isEmpty());
    EXPECT_NE(Drawn(image.copy(10, 50, 180, 40)), QRect()) << "the label's tiles and text";
}

TEST_F(ThemeDrawingTest, AControlWithoutEntryShowsThePlaceholder) {
    QImage image = BlankImage(140, 40);
    QPainter painter(&image);
    DrawNoThemeControl(painter, {5, 5, 135, 35});
    painter.end();
    EXPECT_EQ(PixelAt(image, 5, 5), clBlack);
    EXPECT_EQ(PixelAt(image, 134, 34), clBlack);
    EXPECT_EQ(PixelAt(image, 130, 30), clWhite);
    EXPECT_EQ(PixelAt(image, 136, 20), kBlank);
    EXPECT_FALSE(Ink(image.copy(7, 7, 120, 20), clWhite).isEmpty()) << "the text";
}
