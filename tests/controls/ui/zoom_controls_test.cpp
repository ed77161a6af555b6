/*
 * Checks the repeating button, the zoom scroll bar built with such buttons, and the data viewport
 * that carries two of those bars. Time comes from a TestClock, so holding a button takes no real
 * waiting. The viewport's zoom is driven by calling the buttons' OnClick directly, which leaves
 * mouse handling and timing to the button's own test.
 */
#include <QScrollBar>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

#include "controls/embedded_picture.h"
#include "controls/ui/data_viewport.h"
#include "controls/ui/timer_button.h"
#include "controls/ui/zoom_scroll_bar.h"
#include "test_clock.h"
#include "widget_pictures.h"

namespace {

// Holds the button down for ms milliseconds of the test clock with a tick of the repeat timer
// every 4 ms, then lets it go; answers the clicks.
int Hold(TTimerButton& button, TestClock& clock, int ms) {
    int clicks = 0;
    button.OnClick = [&clicks](QWidget*) { ++clicks; };
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(button.RepeatTimer().isActive());
    for (int t = 0; t < ms; t += 4) {
        // The clock moves before the tick, so the ticks fall at 4, 8 and so on up to ms itself.
        clock.Advance(4);
        button.Tick();
    }
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(button.RepeatTimer().isActive());
    return clicks;
}

TEST(TimerButtonTest, RepeatsOnlyAfterBeingHeldFourHundredMilliseconds) {
    // Declared before the button, the clock is in place for the button's whole life and is taken
    // away only after it.
    TestClock clock;
    TTimerButton button;
    button.resize(18, 18);
    button.show();
    EXPECT_EQ(1, Hold(button, clock, 300)) << "once, on release";
    // The last tick falls at exactly 400 ms and does not repeat yet; the single click is the
    // release.
    EXPECT_EQ(1, Hold(button, clock, 400));
    // Ticks at 404 .. 1000 ms: 150 of them, and the release.
    EXPECT_EQ(151, Hold(button, clock, 1000));
    int clicks = 0;
    button.OnClick = [&clicks](QWidget*) { ++clicks; };
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    // Column 40 is outside the 18 pixel button, and the clock has not moved since the press, so
    // neither the release nor a repeat may click.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(40, 5));
    EXPECT_EQ(0, clicks) << "released outside the button";
}

TEST(ZoomScrollBarTest, ButtonsSitAtTheFarEndOfEitherKind) {
    TZoomScrollBar bar;
    EXPECT_EQ(sbVertical, bar.Kind());
    bar.show();
    bar.resize(18, 200);
    // The two 18 pixel buttons take 36 of the 200 rows, leaving 164 for the bar; lying down, 300 -
    // 36 leaves 264.
    EXPECT_EQ(QRect(0, 164, 18, 18), bar.ZoomInButton()->geometry());
    EXPECT_EQ(QRect(0, 182, 18, 18), bar.ZoomOutButton()->geometry());
    EXPECT_EQ(QRect(0, 0, 18, 164), bar.ScrollBar()->geometry());
    bar.resize(300, 18);
    // The size is already set here, so changing the kind must lay out the parts again without a
    // resize.
    bar.SetKind(sbHorizontal);
    EXPECT_EQ(QRect(264, 0, 18, 18), bar.ZoomInButton()->geometry());
    EXPECT_EQ(QRect(282, 0, 18, 18), bar.ZoomOutButton()->geometry());
    EXPECT_EQ(QRect(0, 0, 264, 18), bar.ScrollBar()->geometry());
    EXPECT_EQ(Qt::Horizontal, bar.ScrollBar()->orientation());
    EXPECT_EQ(10, bar.ScrollBar()->pageStep());
    EXPECT_EQ(QSize(11, 11), bar.ZoomInButton()->Glyph().size());
    EXPECT_EQ("Zoom Out", bar.ZoomOutButton()->toolTip());
}

TEST(ZoomScrollBarTest, PositionFollowsTheBarAndTheCode) {
    TZoomScrollBar bar;
    bar.resize(300, 18);
    bar.SetKind(sbHorizontal);
    // The range comes first, as a scroll bar clamps its value to it and 500 has to fit.
    bar.ScrollBar()->setRange(0, 1000);
    std::vector<int32_t> scrolled;
    bar.OnScroll = [&scrolled](QWidget*, TScrollCode, int32_t position) { scrolled.push_back(position); };
    bar.SetPosition(500);
    EXPECT_EQ(500, bar.Position());
    EXPECT_EQ(500, bar.ScrollBar()->value());
    EXPECT_TRUE(scrolled.empty()) << "setting the position from code is no scroll";
    bar.ScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    ASSERT_EQ(1u, scrolled.size());
    EXPECT_EQ(510, scrolled[0]);
    EXPECT_EQ(510, bar.Position());
}

TEST(DataViewPortTest, ZoomButtonsStepTheFactorsAndNeverGoBelowOne) {
    TDataViewPort view;
    EXPECT_EQ(QSize(200, 100), view.size());
    EXPECT_FLOAT_EQ(1.0f, view.HorzZoom());
    EXPECT_FLOAT_EQ(12.0f, view.VertZoom());
    int zoomOuts = 0;
    view.OnHorzZoomOut = [&zoomOuts](QWidget*) { ++zoomOuts; };
    view.HorzBar()->ZoomOutButton()->OnClick(nullptr);
    EXPECT_FLOAT_EQ(1.0f, view.HorzZoom());
    // The handler is told of the click even though the factor was already at its lowest and stayed
    // there.
    EXPECT_EQ(1, zoomOuts);
    for (int i = 0; i < 20; ++i) {
        view.HorzBar()->ZoomInButton()->OnClick(nullptr);
    }
    // Each click multiplies by 1.05, about 2.6533 after twenty; the tolerance allows for float
    // rounding along the way.
    EXPECT_NEAR(std::pow(1.05, 20), view.HorzZoom(), 1e-4);
    view.SetVertZoom(1);
    view.VertBar()->ZoomOutButton()->OnClick(nullptr);
    EXPECT_FLOAT_EQ(1.0f, view.VertZoom());
    view.VertBar()->ZoomInButton()->OnClick(nullptr);
    EXPECT_FLOAT_EQ(2.0f, view.VertZoom());
}

TEST(DataViewPortTest, BarsRunAlongTheBottomAndTheRightInsideTheBorder) {
    TDataViewPort view;
    view.show();
    view.resize(300, 200);
    // The horizontal bar runs the full inner width and takes the corner, in rows 181 to 198. The
    // vertical one ends above it at row 180, and the outermost pixels are left to the black
    // border.
    EXPECT_EQ(QRect(1, 181, 298, 18), view.HorzBar()->geometry());
    EXPECT_EQ(QRect(282, 1, 17, 180), view.VertBar()->geometry());
    const QImage image = Shot(view);
    EXPECT_EQ(clBlack, Probe(image, 0, 0));
    SavePicture(view, "data_viewport");
}

TEST(ZoomPicturesTest, TheGlyphsAreCompiledIn) {
    for (const char* name : {"ZOOM_IN", "ZOOM_OUT"}) {
        const QImage glyph = EmbeddedPicture(name);
        EXPECT_EQ(QSize(11, 11), glyph.size()) << name;
        EXPECT_TRUE(glyph.hasAlphaChannel()) << name;
    }
    // Guards against both names leading to the same picture, which the size and alpha checks would
    // not notice.
    EXPECT_NE(EmbeddedPicture("ZOOM_IN"), EmbeddedPicture("ZOOM_OUT"));
}

} // namespace
