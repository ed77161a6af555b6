/*
 * Draws a track bar, a scroll box and a speed button and checks single pixels of the result
 * against expected colours, along with the values the controls store. Shot takes a picture of the
 * widget as it is at that moment, so a test takes a new one after a change of state, and Probe
 * reads one pixel of it. Mouse input goes straight to the widget as events. SavePicture
 * additionally leaves a few pictures for a person to judge.
 */
#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "controls/ui/scroll_box.h"
#include "controls/ui/speed_button_x.h"
#include "controls/ui/track_bar.h"
#include "widget_pictures.h"

// The first corner, 116, is darker than the face, 166, and the opposite one, 216, is lighter,
// which makes the bevel look sunken. The thumb's rectangle at value 0 is kept for comparison with
// the one at 100.
TEST(QuickTrackBarTest, PaintsFaceBevelAndThumb) {
    TQuickTrackBar bar;
    EXPECT_EQ(bar.size(), QSize(100, 16));
    bar.setValue(0);
    const QImage image = Shot(bar);
    const QRect thumb = bar.ThumbRect();
    EXPECT_EQ(Probe(image, 0, 0), RGBColor(116, 116, 116));
    EXPECT_EQ(Probe(image, 99, 15), RGBColor(216, 216, 216));
    EXPECT_EQ(Probe(image, 60, 8), RGBColor(166, 166, 166));
    EXPECT_EQ(Probe(image, thumb.left(), thumb.top()), RGBColor(155, 155, 155));
    EXPECT_EQ(Probe(image, thumb.center().x(), thumb.center().y()), RGBColor(222, 222, 222));
    SavePicture(bar, "quick_track_bar");
    bar.setValue(100);
    EXPECT_GT(bar.ThumbRect().left(), thumb.left());
    EXPECT_LE(bar.ThumbRect().right(), 99 - 1 - 2);
}

TEST(QuickTrackBarTest, DisabledIsBlackInEveryEvenColumn) {
    TQuickTrackBar bar;
    bar.setEnabled(false);
    const QImage image = Shot(bar);
    const QRect thumb = bar.ThumbRect();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); x += 2)
            ASSERT_EQ(Probe(image, x, y), clBlack) << x << "," << y;
    // Setting the lowest bit forces an odd column, since the even ones are black across the thumb
    // too: a left edge of 2 gives 4 | 1 = 5, one of 3 gives 5 | 1 = 5.
    EXPECT_NE(Probe(image, (thumb.left() + 2) | 1, thumb.center().y()), clBlack);
    SavePicture(bar, "quick_track_bar_disabled");
}

TEST(QuickTrackBarTest, IndeterminateWhitensTheFaceOnly) {
    TQuickTrackBar bar;
    bar.SetIndeterminate(true);
    const QRect thumb = bar.ThumbRect();
    QImage image = Shot(bar);
    EXPECT_EQ(Probe(image, 80, 8), clWhite);
    EXPECT_EQ(Probe(image, thumb.center().x(), thumb.center().y()), RGBColor(222, 222, 222));
    bar.SetIndeterminate(false);
    EXPECT_EQ(bar.Color(), RGBColor(166, 166, 166));
}

TEST(QuickTrackBarTest, MouseDragsTheThumbAndPagesBesideIt) {
    TQuickTrackBar bar;
    bar.resize(200, 16);
    bar.setPageStep(10);
    bar.show();
    bar.setValue(50);
    // Column 190 lies to the right of the thumb at value 50, so the click moves by one page: 50 +
    // 10 = 60.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(190, 8));
    EXPECT_EQ(bar.value(), 60);
    const QPoint grip = bar.ThumbRect().center();
    QTest::mousePress(&bar, Qt::LeftButton, {}, grip);
    // Only the local position goes 1000 pixels to the right, far past the 200 pixel bar; the
    // global one stays at the grip. The left button is passed as held, which marks the move as a
    // drag. The release comes back at the grip, yet the value must stay at the maximum of 100.
    QMouseEvent move(QEvent::MouseMove, QPointF(grip.x() + 1000, grip.y()), bar.mapToGlobal(QPointF(grip)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &move);
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, grip);
    EXPECT_EQ(bar.value(), 100);
}

TEST(ScrollBoxTest, PaintHandlerDrawsOverTheColourAfterEveryScroll) {
    TXPScrollBox box;
    box.resize(100, 80);
    box.SetColor(RGBColor(0, 0, 200));
    auto* content = new QWidget;
    content->resize(400, 400);
    box.setWidget(content);
    // This has to follow setWidget, because a QScrollArea turns the fill on for the widget it
    // takes; a filled content would hide both the colour and the handler's square.
    content->setAutoFillBackground(false);
    int paints = 0, scrolls = 0;
    box.OnPaint = [&](QWidget*, QPainter& p) {
        ++paints;
        p.fillRect(0, 0, 10, 10, Qt::red);
    };
    box.OnScrollV = [&](QWidget*) { ++scrolls; };
    box.show();
    QImage image = box.viewport()->grab().toImage();
    EXPECT_EQ(QRgbToColor(image.pixel(5, 5)), RGBColor(255, 0, 0));
    EXPECT_EQ(QRgbToColor(image.pixel(50, 50)), RGBColor(0, 0, 200));
    const int before = paints;
    // The handler draws in viewport coordinates, so the red square must still be at (5, 5) after
    // scrolling by 30; had it moved with the content, its ten rows would be out of sight. Paints
    // are only compared with the count before, as the number per grab is not fixed.
    box.verticalScrollBar()->setValue(30);
    EXPECT_EQ(scrolls, 1);
    image = box.viewport()->grab().toImage();
    EXPECT_GT(paints, before);
    EXPECT_EQ(QRgbToColor(image.pixel(5, 5)), RGBColor(255, 0, 0));
}

namespace {

QImage Picture(QColor ink) {
    QImage picture(12, 10, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // The painter is a temporary, so it has finished with the picture before the return. The ink
    // covers columns 2 to 9 and rows 2 to 7, leaving a white margin of two pixels.
    QPainter(&picture).fillRect(2, 2, 8, 6, ink);
    return picture;
}

} // namespace

TEST(SpeedButtonTest, OnlyAHoldOnButtonKeepsItsOnState) {
    TSpeedButtonX button;
    button.show();
    // Several clicks are needed: a button that toggled would be on after the first and third, but
    // off after the second.
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(&button, Qt::LeftButton);
        EXPECT_FALSE(button.ButtonOn()) << i;
    }
    button.SetHoldOn(true);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(button.ButtonOn());
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_FALSE(button.ButtonOn());
}

TEST(SpeedButtonTest, StoredValuesAreClamped) {
    TSpeedButtonX button;
    struct Case {
        void (TSpeedButtonX::*set)(int);
        int (TSpeedButtonX::*get)() const;
        int given, expected;
    };
    const std::vector<Case> cases = {
        {&TSpeedButtonX::SetSpeed, &TSpeedButtonX::Speed, 1000, 512},
        {&TSpeedButtonX::SetSpeed, &TSpeedButtonX::Speed, 0, 1},
        {&TSpeedButtonX::SetFramesPerSecond, &TSpeedButtonX::FramesPerSecond, 0, 1},
        {&TSpeedButtonX::SetFramesPerSecond, &TSpeedButtonX::FramesPerSecond, 500, 100},
        {&TSpeedButtonX::SetLoop, &TSpeedButtonX::Loop, -3, 0},
    };
    for (const Case& c : cases) {
        (button.*c.set)(c.given);
        EXPECT_EQ((button.*c.get)(), c.expected) << c.given;
    }
}

TEST(SpeedButtonTest, HoverRingAndKeyedOutPicture) {
    QWidget host;
    host.resize(60, 40);
    host.setAutoFillBackground(true);
    QPalette pal = host.palette();
    pal.setColor(QPalette::Window, QColor(0, 128, 0));
    host.setPalette(pal);
    auto* button = new TSpeedButtonX(&host);
    button->setGeometry(5, 5, 40, 25);
    button->SetColor(RGBColor(200, 200, 200));
    button->SetPictureOn(Picture(Qt::red));
    button->SetPictureOff(Picture(Qt::blue));
    host.show();
    QImage image = Shot(*button);
    EXPECT_EQ(Probe(image, 0, 0), RGBColor(180, 180, 180)); // resting ring: 0.9 and 0.7
    EXPECT_EQ(Probe(image, 39, 24), RGBColor(140, 140, 140));
    // The picture area is centred; white in the picture shows the green underneath.
    const int left = (40 - 12) / 2, top = (25 - 10) / 2;
    // The picture starts at (14, 7), as 15 / 2 rounds down. Its first pixel belongs to the white
    // margin, while five further each way is ink, blue from the off picture.
    EXPECT_EQ(Probe(image, left, top), RGBColor(0, 128, 0));
    EXPECT_EQ(Probe(image, left + 5, top + 5), RGBColor(0, 0, 255));
    QEnterEvent enter(QPointF(5, 5), QPointF(10, 10), QPointF(10, 10));
    QApplication::sendEvent(button, &enter);
    image = Shot(*button);
    EXPECT_EQ(Probe(image, 0, 0), RGBColor(120, 120, 120));
    EXPECT_EQ(Probe(image, 39, 24), RGBColor(255, 255, 255));
    SavePicture(host, "speed_button_hover");
    button->SetHoldOn(true);
    button->SetButtonOn(true);
    EXPECT_EQ(Probe(Shot(*button), left + 5, top + 5), RGBColor(0, 0, 255)); // PictureOff while on
}
