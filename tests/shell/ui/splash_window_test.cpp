/*
 * Checks the fading label by rendering it into an image and reading single pixels, and the splash
 * window through the functions that show, return and free it. The label tests need no window on
 * screen, because each picture is drawn straight from the label.
 */
#include "shell/ui/splash_window.h"

#include <QLabel>
#include <gtest/gtest.h>

#include "shell/ui/fade_label.h"

namespace {

// A new QImage holds undefined pixels, so it is filled first; blue that remains marks what the
// label left unpainted.
QImage Render(TFadeLabel& label) {
    QImage picture(label.size(), QImage::Format_RGB32);
    picture.fill(Qt::blue);
    label.render(&picture);
    return picture;
}

// The getters give back 255 minus the stored amount, so a default of 222 is stored as 33.
TEST(FadeLabel, KeepsAmountsAsTheirComplementAndDefaults) {
    TFadeLabel label;
    EXPECT_EQ(label.size(), QSize(100, 100));
    EXPECT_EQ(label.AmtRed(), 222);
    EXPECT_EQ(label.AmtGreen(), 222);
    EXPECT_EQ(label.AmtBlue(), 156);
    EXPECT_EQ(label.AlignVertical(), TFadeLabel::vaCenter);
    EXPECT_TRUE(label.CanPerform());
    label.SetAmtGreen(10);
    EXPECT_EQ(label.AmtGreen(), 10);
}

TEST(FadeLabel, PaintsItsGradientInEachDirection) {
    TFadeLabel label;
    label.resize(50, 40);
    label.SetAmtRed(55);    // stored 200
    label.SetAmtGreen(155); // stored 100
    label.SetAmtBlue(255);  // stored 0
    struct Case {
        TFadeLabel::TDirection direction;
        QPoint first;
        QColor firstColor;
        QPoint last;
        QColor lastColor;
    };
    // North: white at the top, 255 - round(stored * 39/40) at the bottom (97.5 rounds to even 98);
    // the others start black.
    const Case cases[] = {
        {TFadeLabel::dNorth, {0, 0}, QColor(255, 255, 255), {0, 39}, QColor(60, 157, 255)},
        {TFadeLabel::dSouth, {0, 0}, QColor(0, 0, 0), {0, 39}, QColor(195, 98, 0)},
        {TFadeLabel::dEast, {0, 0}, QColor(0, 0, 0), {49, 0}, QColor(196, 98, 0)},
        {TFadeLabel::dWest, {49, 0}, QColor(4, 2, 0), {0, 0}, QColor(200, 100, 0)},
    };
    // East has 50 columns, so column 49 shows 200 * 49/50 = 196 and 100 * 49/50 = 98. West counts
    // from the right edge and starts one step in, 200/50 = 4 and 100/50 = 2, reaching the full 200
    // and 100 at column 0.
    for (const Case& c : cases) {
        label.SetDirection(c.direction);
        const QImage picture = Render(label);
        EXPECT_EQ(picture.pixelColor(c.first), c.firstColor) << c.direction;
        EXPECT_EQ(picture.pixelColor(c.last), c.lastColor) << c.direction;
    }
}

TEST(FadeLabel, AShadowWithoutOffsetHidesUnderTheText) {
    TFadeLabel label;
    label.resize(120, 40);
    label.SetCaption("Sonwick");
    label.SetTextShadowColor(QColor(255, 0, 0));
    // The limits accept strong red alone, so white, black and grey pixels of text and background
    // do not count.
    const auto redPixels = [&label] {
        const QImage picture = Render(label);
        int count = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor color = picture.pixelColor(x, y);
                count += color.red() > 200 && color.green() < 60 && color.blue() < 60;
            }
        }
        return count;
    };
    EXPECT_EQ(redPixels(), 0);
    // Moved by 2, the shadow shows beside the letters that covered it before.
    label.SetShadowAmt(2);
    EXPECT_GT(redPixels(), 0);
}

TEST(SplashWindow, ShowsTheProductCaptionUntilFreed) {
    ShowSplashWindow();
    TAForm_QuorlSplash* splash = SplashWindow();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->size(), QSize(477, 44));
    EXPECT_EQ(splash->lblCaption->text(), "Sonwick - Audio File Editor");
    EXPECT_EQ(splash->lblCaption->geometry(), QRect(65, 7, 347, 28));
    EXPECT_EQ(splash->FadeLabel1->geometry(), splash->rect());
    EXPECT_EQ(splash->FadeLabel1->AmtRed(), 244);
    FreeSplashWindow();
    EXPECT_EQ(SplashWindow(), nullptr);
    // Freeing again when no splash window is left has to be harmless.
    FreeSplashWindow();
}

} // namespace
