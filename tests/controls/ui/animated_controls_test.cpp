/*
 * Checks the limits of the animated control's settings and how the progress bar turns a position
 * into a filled width. The painting test reads pixels on both sides of the computed edge.
 */
#include <gtest/gtest.h>

#include "controls/ui/animated_controls.h"

TEST(AnimatedControlTest, FrameRateAndBorderAreClamped) {
    TAnimatedControl c;
    EXPECT_EQ(c.FrameRate(), 100);
    EXPECT_EQ(c.size(), QSize(60, 30));
    // Rates are held within 10..10000; both limits are tried exactly and from outside.
    const std::pair<int, int> rates[] = {{5, 10}, {10, 10}, {250, 250}, {10000, 10000}, {20000, 10000}};
    for (const auto& [in, out] : rates) {
        c.SetFrameRate(in);
        EXPECT_EQ(c.FrameRate(), out) << in;
    }
    c.SetBorderWidth(-3);
    EXPECT_EQ(c.BorderWidth(), 0);
}

TEST(AnimProgressTest, DonePartFollowsPositionWithinRange) {
    TAnimProgress bar;
    EXPECT_EQ(bar.BorderWidth(), 2);
    EXPECT_EQ(bar.Position(), 50);
    bar.resize(200, 10);
    bar.SetPosition(30);
    // 30 of 100 over a width of 200 gives 60.
    EXPECT_EQ(bar.DoneWidth(), 60);
    bar.SetPosition(150);
    EXPECT_EQ(bar.Position(), 100);
    bar.SetPosition(-4);
    EXPECT_EQ(bar.Position(), 0);
    // A maximum of zero must give an empty bar, not a division by zero.
    bar.SetMax(0);
    EXPECT_EQ(bar.DoneWidth(), 0);
}

TEST(AnimProgressTest, PaintsDoneOverUndoneInsideTheBevel) {
    TAnimProgress bar;
    bar.resize(100, 12);
    bar.SetBrushColor(RGBColor(0, 0, 0));
    bar.SetPenColor(RGBColor(255, 0, 0));
    bar.SetBorderWidth(1);
    bar.SetBorderHighlight(RGBColor(10, 10, 10));
    bar.SetBorderShadow(RGBColor(20, 20, 20));
    // Without gradients both parts are flat, so exact colours can be compared.
    bar.SetGStyleDone(fdNone);
    bar.SetGStyleUnDone(fdNone);
    bar.SetPosition(30);
    const QImage shot = bar.grab().toImage();
    EXPECT_EQ(shot.pixel(0, 0), qRgb(10, 10, 10));
    EXPECT_EQ(shot.pixel(99, 11), qRgb(20, 20, 20));
    // 30 percent of 100 pixels fills columns 0 to 29. The width counts from the outer edge, with
    // the bevel drawn inside it.
    EXPECT_EQ(shot.pixel(29, 5), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(30, 5), qRgb(0, 0, 0));
}
