/*
 * Tests the views that show a waveform: the panel that draws it and takes the mouse, the view port
 * with its scroll and zoom bars, the status line and the window that adds a full view. Most tests
 * give the wave area an exact width in pixels, so that frames per pixel, bar ranges and positions
 * come out as whole numbers that can be compared. Mouse input goes in through QTest, and results
 * are read from the document, from the geometry or from grabbed pictures. Zoom 1 shows the whole
 * file, and zoom n shows one n-th of it.
 */
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <cmath>
#include <cstdlib>

#include "audiofile/codec_libraries.h"
#include "base/ini_helpers.h"
#include "controls/colors.h"
#include "controls/control_clock.h"
#include "controls/ui/audio_edit.h"
#include "editor_fixture.h"
#include "shell/ui/editor_free_space.h"
#include "shell/ui/wave_editor_panel.h"
#include "shell/ui/wave_editor_window.h"
#include "shell/ui/wave_panel_status.h"
#include "shell/ui/wave_view_port.h"
#include "shell/ui/wave_zoom_bars.h"
#include "support/test_env.h"

namespace {

class WaveViewsTest : public EditorTest {
protected:
    // A view port whose wave area is exactly waveWidth pixels wide.
    void ShowViewPort(TWaveViewPort& view, TWaveFileObject& document, int waveWidth) {
        // The wave area is narrower than the view by an amount known only after layout. The view
        // is shown and measured at 800 pixels, then resized by that difference: a wave area of 700
        // would mean 100 extra, so 500 would need a view of 600. The final check catches a
        // difference that changes with the width.
        view.SetWaveFile(&document);
        view.show();
        view.resize(800, 300);
        const int extra = 800 - view.Panel()->Geometry().WaveWidth();
        view.resize(waveWidth + extra, 300);
        ASSERT_EQ(waveWidth, view.Panel()->Geometry().WaveWidth());
    }
    static QScrollBar& Bar(TWaveViewPort& view) { return *view.HorzBar()->ScrollBar(); }
};

TEST_F(WaveViewsTest, ZoomMenuPresetsAndLocatingMoveTheBarAndThePanel) {
    auto document = OpenTone("zoom.wav", 441000, 1);
    TWaveViewPort view;
    ShowViewPort(view, *document, 500);
    // Four frames per pixel over 500 pixels show 2000 frames, so the zoom is 441000 / 2000 =
    // 220.5. The last possible start is 441000 - 2000 = 439000, and a page step is a thousandth of
    // that range.
    view.HorzZoomBar()->MenuItemClick(4);
    EXPECT_FLOAT_EQ(220.5f, view.HorzZoom());
    EXPECT_EQ(0, Bar(view).minimum());
    EXPECT_EQ(439000, Bar(view).maximum());
    EXPECT_EQ(439, Bar(view).pageStep());
    EXPECT_EQ(2000, view.Panel()->Geometry().VisibleFrames) << "4 frames per pixel";

    // The selection starts at half of the file, and the bar goes to half of its range: 439000 / 2
    // = 219500.
    document->SetLoop(220500, 300000);
    view.HorzZoomBar()->MenuItemClick(-2);
    EXPECT_EQ(219500, Bar(view).value());
    EXPECT_EQ(219500, view.HorzBar()->Position());
    EXPECT_EQ(219500, view.Panel()->Position());
    // A play position at the very end must give the last possible start, so that the view does not
    // run past the file.
    document->SetPlayPosition(441000);
    view.HorzZoomBar()->MenuItemClick(-4);
    EXPECT_EQ(439000, view.Panel()->Position());

    // Zoomed out to the whole file, the bar has no range left and the position falls back to 0.
    view.HorzZoomBar()->MenuItemClick(-1);
    EXPECT_FLOAT_EQ(1.0f, view.HorzZoom());
    EXPECT_EQ(0, Bar(view).maximum());
    EXPECT_EQ(0, view.Panel()->Position());

    view.HorzZoomBar()->BuildMenu();
    const QList<QAction*> items = view.HorzZoomBar()->Menu().actions();
    ASSERT_EQ(14, items.size());
    EXPECT_EQ("Zoom 1 Sample", items[0]->text());
    EXPECT_EQ("Zoom 256 Sample", items[8]->text());
    EXPECT_EQ("Locate Play Position", items[13]->text());
}

// The channel names stay readable over the waveform at every zoom, also where the wave has the
// text's colour (as in the default scheme): every letter in the text colour, ringed by the
// background colour.
TEST_F(WaveViewsTest, ChannelNamesAreDrawnReadablyOverTheWave) {
    // With wave and text in one colour, the letters can be told apart by their ring alone, which
    // is the hardest case.
    gWaveOptions->WaveColor = gWaveOptions->FontColor;
    auto document = Open(WriteWav("loud.wav", Format(2, 44100, 16), Pcm16(200000, 2)));
    TWaveViewPort view;
    ShowViewPort(view, *document, 600);
    TWaveEditorPanel& panel = *view.Panel();
    const QColor text = ToQColor(gWaveOptions->FontColor);
    const QColor ring = ToQColor(gWaveOptions->BackgroundColor);
    // The zooms change how much of the text lies over the wave and how much over the background.
    for (const float vertical : {1.0f, 10.0f, 40.0f}) {
        for (const float horizontal : {1.0f, 500.0f}) {
            SCOPED_TRACE(testing::Message() << "zoom " << horizontal << " x " << vertical);
            view.SetVertZoom(vertical);
            view.SetHorzZoom(horizontal);
            const QImage picture = panel.grab().toImage();
            if (vertical == 10.0f && horizontal == 1.0f)
                picture.save(
                    QString::fromStdString((sw::test::PictureOutputDir() / "channel-names.png").string()));
            // Where the letters lie: the names alone, drawn as the panel draws them.
            QImage letters(picture.size(), QImage::Format_ARGB32);
            // On a transparent image the alpha value tells how far a letter covers a pixel: 255 is
            // fully inside, 0 is outside, and values between are smoothed edges.
            letters.fill(Qt::transparent);
            {
                QPainter p(&letters);
                p.setFont(panel.font());
                const TRect& wave = panel.Geometry().Wave;
                // drawText takes the baseline, so the ascent is added to place the top of the text
                // 10 pixels down. The second name is measured from the middle of the wave area,
                // where the second channel begins.
                const int ascent = p.fontMetrics().ascent();
                p.drawText(10, 10 + ascent, "Left");
                p.drawText(10, wave.Top + (wave.Bottom - wave.Top) / 2 + 10 + ascent, "Right");
            }
            // A difference of 2 per colour channel is allowed, for rounding when colours are
            // blended.
            const auto near = [](QColor a, QColor b) {
                return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
                       std::abs(a.blue() - b.blue()) <= 2;
            };
            // The bounds check is needed because the search for neighbours below steps one pixel
            // outside the picture at its edges.
            const auto solid = [&letters](int x, int y) {
                return x >= 0 && y >= 0 && x < letters.width() && y < letters.height() &&
                       qAlpha(letters.pixel(x, y)) == 255;
            };
            int letterPixels = 0, wrongLetters = 0, wrongRing = 0;
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    const QColor shown = picture.pixelColor(x, y);
                    // A fully covered pixel must have the text colour. A pixel without any cover
                    // must have the ring colour if one of its eight neighbours is fully covered.
                    // Smoothed edge pixels belong to neither group and are skipped.
                    if (solid(x, y)) {
                        ++letterPixels;
                        wrongLetters += !near(shown, text);
                    } else if (qAlpha(letters.pixel(x, y)) == 0) {
                        bool touches = false;
                        for (int dy = -1; dy <= 1; ++dy)
                            for (int dx = -1; dx <= 1; ++dx)
                                touches = touches || solid(x + dx, y + dy);
                        wrongRing += touches && !near(shown, ring);
                    }
                }
            }
            // Without this, a font that drew nothing would let both error counts pass at 0.
            EXPECT_GT(letterPixels, 10);
            EXPECT_EQ(0, wrongLetters);
            EXPECT_EQ(0, wrongRing);
        }
    }
}

TEST_F(WaveViewsTest, ScrollingMovesThePanelOnlyWhenZoomedIn) {
    auto document = OpenTone("scroll.wav", 100000, 2);
    TWaveViewPort view;
    ShowViewPort(view, *document, 500);
    // At zoom 1 the whole file is visible, so a page step has nowhere to go.
    Bar(view).triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(0, view.Panel()->Position());
    view.SetHorzZoom(4);
    // Zoom 4 shows 25000 of the 100000 frames, which leaves 75000 as the last start; a page is a
    // thousandth of it, 75 frames.
    EXPECT_EQ(75000, Bar(view).maximum());
    Bar(view).triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(75, view.Panel()->Position());
    view.VertBar()->ScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // Scrolling down moves the drawing up, hence the negative offset.
    EXPECT_EQ(-10, view.Panel()->YOffset());
}

TEST_F(WaveViewsTest, AFileLongerThanTheBarsRangeScrollsInGroupsOfFrames) {
    auto document = OpenTone("long.wav", 1000, 1);
    TWaveViewPort view;
    ShowViewPort(view, *document, 500);
    // Only the count is raised; the file itself keeps its 1000 frames. At zoom 2 the last start is
    // 3000000000, more than the int of a QScrollBar can hold, so one bar step stands for 2 frames
    // and the maximum is 1500000000.
    document->Info->FrameCount = 6000000000LL;
    view.SetHorzZoom(2);
    EXPECT_EQ(2, view.FramesPerBarStep());
    EXPECT_EQ(1500000000, Bar(view).maximum());
    // The frame lies at three quarters of the file, so the bar goes to three quarters of its
    // range, 1125000000, which is frame 2250000000 at 2 frames per step.
    view.LocateFrame(4500000000LL);
    EXPECT_EQ(1125000000, Bar(view).value());
    EXPECT_EQ(2250000000LL, view.Panel()->Position());
    Bar(view).triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(3000000000LL, view.Panel()->Position());
    // The 500 pixels show 3000000000 frames, so pixel 250 lies 1500000000 after the start at
    // 3000000000. This fails if a frame is cut to 32 bits anywhere on the way.
    const int x = view.Panel()->Geometry().Wave.Left + 250;
    EXPECT_EQ(4500000000LL, view.Panel()->Geometry().XToFrame(x, view.Panel()->Position(), 6000000000LL));
    document->PlayPosition = 4500000000.0;
    const QImage picture = view.Panel()->grab().toImage();
    EXPECT_EQ(ToQColor(gWaveOptions->MajorLineColor).rgb(),
              picture.pixel(x, view.Panel()->Geometry().Wave.Top + 20))
        << "the cursor is drawn in the column of its frame";
    // Puts the real count back before the view and the document are destroyed.
    document->Info->FrameCount = 1000;
}

TEST_F(WaveViewsTest, AZoomButtonHeldThreeHundredMillisecondsZoomsOnce) {
    auto document = OpenTone("hold.wav", 44100, 1);
    TWaveViewPort view;
    ShowViewPort(view, *document, 500);
    int64_t now = 0;
    // The control clock is replaced by a variable, so the hold takes no real time. The function
    // refers to a local variable, so the previous clock must be restored before this test returns.
    const auto previous = SetControlClock([&now] { return now; });
    TTimerButton& zoomIn = *view.HorzBar()->ZoomInButton();
    QTest::mousePress(&zoomIn, Qt::LeftButton, {}, QPoint(4, 4));
    // Ticks run from 0 to 296 ms, and the release comes at 300. Over that time the zoom may change
    // by one step, to 1.05, without a repeat.
    for (; now < 300; now += 4)
        zoomIn.Tick();
    QTest::mouseRelease(&zoomIn, Qt::LeftButton, {}, QPoint(4, 4));
    SetControlClock(previous);
    EXPECT_FLOAT_EQ(1.05f, view.HorzZoom());
    EXPECT_FLOAT_EQ(1.05f, view.Panel()->HorzZoom());
}

// Shows 100000 frames in 500 pixels, 200 frames per pixel, so frames that are multiples of 200
// fall exactly on a column and survive the way from frame to pixel and back.
class PanelMouseTest : public WaveViewsTest {
protected:
    void SetUp() override {
        WaveViewsTest::SetUp();
        document = OpenTone("mouse.wav", 100000, 1);
        ShowViewPort(view, *document, 500);
        panel = view.Panel();
    }
    int X(int64_t frame) const { return panel->Geometry().FrameToX(frame, panel->Position()); }
    // Presses, moves by way of the middle and releases at the end, so the panel sees more than one
    // move. The height lies 20 pixels inside the wave area.
    void Drag(int from, int to) {
        const int y = panel->Geometry().Wave.Top + 20;
        QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(from, y));
        QTest::mouseMove(panel, QPoint((from + to) / 2, y));
        QTest::mouseMove(panel, QPoint(to, y));
        QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(to, y));
    }

    // Declared before the view, so the view that points to the document is destroyed first.
    std::unique_ptr<TWaveFileObject> document;
    TWaveViewPort view;
    TWaveEditorPanel* panel = nullptr;
};

TEST_F(PanelMouseTest, AClickSetsThePlayPositionUnderThePointerAndKeepsTheSelection) {
    document->SetLoop(10000, 20000);
    const int x = panel->Geometry().Wave.Left + 300;
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(x, 40));
    EXPECT_EQ(60000, document->PlayPosition) << "200 frames per pixel, counted from the wave area's edge";
    // Converting the new position back must give the clicked column, or the cursor would be drawn
    // beside the pointer.
    EXPECT_EQ(x, X(static_cast<int64_t>(document->PlayPosition)));
    EXPECT_EQ(10000, document->LoopStart);
    EXPECT_EQ(20000, document->LoopEnd);
    EXPECT_EQ(mhNone, panel->MouseHeld());
    const QImage picture = panel->grab().toImage();
    EXPECT_EQ(ToQColor(gWaveOptions->MajorLineColor).rgb(), picture.pixel(x, 30))
        << "the cursor in its column";
}

TEST_F(PanelMouseTest, ATickMovesTheCursorOverTheKeptWaveform) {
    const QRgb cursor = ToQColor(gWaveOptions->MajorLineColor).rgb();
    for (const int64_t frame : {20000, 40000}) {
        document->PlayPosition = static_cast<double>(frame);
        // The message is handed straight to the panel, as no playback runs here to send one; a
        // result of 1 says that the panel handled it.
        TWaveFileMessage tick{WM_WAVEFILE_TICK, kWaveFileWParam, kWaveFileLParam, 0};
        panel->WaveFileMessage(tick);
        EXPECT_EQ(1, tick.Result);
        const QImage picture = panel->grab().toImage();
        EXPECT_EQ(cursor, picture.pixel(X(frame), 30)) << frame;
        // The first pass has no earlier cursor to look for. In the second, the column of frame
        // 20000 must show the waveform again.
        if (frame == 40000) {
            EXPECT_NE(cursor, picture.pixel(X(20000), 30)) << "the old cursor is gone";
        }
    }
}

TEST_F(PanelMouseTest, DragsSelectTheSameRangeEitherWay) {
    const int left = panel->Geometry().Wave.Left + 100;
    const int right = panel->Geometry().Wave.Left + 250;
    // Pixels 100 and 250 at 200 frames each give 20000 and 50000.
    Drag(left, right);
    const int64_t start = document->LoopStart, end = document->LoopEnd;
    EXPECT_EQ(20000, start);
    EXPECT_EQ(50000, end);
    // The selection is cleared so that the second drag cannot pass on the result of the first.
    document->SetLoop(0, 0);
    int setLoops = 0;
    // Counts the calls: a drag reports its selection once, not at each move.
    panel->OnSetLoop = [&setLoops](QWidget*) { ++setLoops; };
    Drag(right, left);
    EXPECT_EQ(start, document->LoopStart);
    EXPECT_EQ(end, document->LoopEnd);
    EXPECT_EQ(1, setLoops);
    EXPECT_EQ(0, document->PlayPosition) << "a drag is no click";
}

TEST_F(PanelMouseTest, DraggingTheStartPastTheEndDragsTheEnd) {
    document->SetLoop(20000, 40000);
    const int y = panel->Geometry().Wave.Top + 20;
    // Pressing on the column where the selection starts takes hold of that edge instead of
    // beginning a new selection.
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(X(20000), y));
    QTest::mouseMove(panel, QPoint(X(30000), y));
    EXPECT_EQ(30000, document->LoopStart);
    // The move to 45000 passes the end at 40000. It changes neither edge but switches the hold to
    // the end, so the next move takes the end to 60000 while the start stays at 30000.
    QTest::mouseMove(panel, QPoint(X(45000), y));
    EXPECT_EQ(30000, document->LoopStart);
    EXPECT_EQ(40000, document->LoopEnd);
    QTest::mouseMove(panel, QPoint(X(60000), y));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(X(60000), y));
    EXPECT_EQ(30000, document->LoopStart);
    EXPECT_EQ(60000, document->LoopEnd);
}

TEST_F(PanelMouseTest, APressInsideTheSelectionMovesItOnlyWithDragSelection) {
    EXPECT_FALSE(gWaveOptions->DragSelection) << "off at every start";
    document->SetLoop(20000, 40000);
    Drag(X(30000), X(50000));
    EXPECT_EQ(30000, document->LoopStart) << "a new selection";
    EXPECT_EQ(50000, document->LoopEnd);

    gWaveOptions->SetDragSelection(true);
    // The first drag replaced the selection, so it is set again. The pointer now goes from 30000
    // to 50000, and both edges move by that difference, which keeps the length of 20000.
    document->SetLoop(20000, 40000);
    Drag(X(30000), X(50000));
    EXPECT_EQ(40000, document->LoopStart) << "moved by 20000 frames";
    EXPECT_EQ(60000, document->LoopEnd);
}

TEST_F(PanelMouseTest, TheHeldButtonIsForgottenWhenThePanelLosesTheMouse) {
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(X(1000), 40));
    EXPECT_EQ(mhLeft, panel->MouseHeld());
    // Qt sends this event when a widget loses its mouse grab, in which case no release follows.
    // The held button must be cleared here, or later presses would be ignored.
    QEvent ungrab(QEvent::UngrabMouse);
    QApplication::sendEvent(panel, &ungrab);
    EXPECT_EQ(mhNone, panel->MouseHeld());
    QTest::mousePress(panel, Qt::RightButton, {}, QPoint(X(1000), 40));
    QTest::mouseRelease(panel, Qt::RightButton, {}, QPoint(X(1000), 40));
    EXPECT_EQ(mhNone, panel->MouseHeld());
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(X(5000), 40));
    EXPECT_EQ(5000, document->PlayPosition) << "the next press is taken";
}

TEST_F(WaveViewsTest, TheFullViewZoomsTheMainViewToItsSelection) {
    auto document = OpenTone("full.wav", 100000, 1);
    TWaveEditorWindow window;
    window.resize(700, 400);
    window.SetWaveFile(document.get());
    window.ShowFullView(true);
    window.show();
    document->SetLoop(10000, 20000);
    // Calls the handler as the full view does after a selection is made in it. The selection is a
    // tenth of the file, which would be zoom 10; 9.8 shows about 10204 frames, so the 10000
    // selected ones fit with a little room.
    window.FullView()->OnSetLoop(window.FullView());
    EXPECT_FLOAT_EQ(9.8f, window.ViewPort()->HorzZoom());
    EXPECT_EQ(10000, window.ViewPort()->Panel()->Position());
    // Showing the full view also stores that choice in the settings, where the default given here
    // is false.
    EXPECT_TRUE(IniReadBool("WAVEWND", "FULLVIEWVISIBLE", false));
    // A selection without length has no zoom that would fit it, as that would divide by zero.
    document->SetLoop(5000, 5000);
    window.ZoomToSelection();
    EXPECT_FLOAT_EQ(1.0f, window.ViewPort()->HorzZoom()) << "an empty selection zooms out";
}

TEST_F(WaveViewsTest, TheStatusBarDescribesTheFileAndFollowsTheSelection) {
    auto document = OpenTone("status.wav", 44100, 2);
    TWaveViewPort view;
    ShowViewPort(view, *document, 500);
    const std::string text = view.Status()->Label()->text().toStdString();
    // 44100 frames in 2 channels of 2 bytes are 176,400 bytes. Only the end of the text is
    // compared, since this test is not about the format in front of it.
    const std::string ending = " : 44100 smps per chn : 176,400 bytes";
    // Must stop the test here: with a shorter text the unsigned subtraction below would wrap and
    // substr would throw.
    ASSERT_GE(text.size(), ending.size());
    EXPECT_EQ(ending, text.substr(text.size() - ending.size())) << text;
    // The fields must follow the document without being told by the test, and the end field takes
    // the number of frames as its limit.
    document->SetLoop(100, 2000);
    EXPECT_EQ(100, view.Status()->StartField()->Value());
    EXPECT_EQ(2000, view.Status()->EndField()->Value());
    EXPECT_EQ(44100, view.Status()->EndField()->MaxValue());
    EXPECT_EQ("Unknown", TWavePanelStatus::Describe(nullptr));
}

// The status line names the format the document holds the file in: a PCM or float WAV file's
// own; for what the libsndfile reader decodes (a WAV file of another tag, such as the extensible
// 24-bit one sox writes, AIFF, FLAC) the integer format of the work copy, with its bytes.
TEST_F(WaveViewsTest, TheStatusBarNamesTheFormatTheFileIsHeldIn) {
    ASSERT_TRUE(InitLibSndFile());
    // Sets the work copy to 32 bits, which is why the decoded files below show 4 bytes per sample
    // whatever their own depth: 1000 * 4 for mono, 1000 * 2 * 4 for stereo.
    gWaveOptions->OfflineBits = 32;
    const std::string made = dir + "made";
    // Returns the path of the file made, or an empty string if the command fails, which the loop
    // below reports as a failure. The s in 1000s means samples, not seconds.
    const auto sox = [&made](const std::string& name, const std::string& options) {
        const std::string file = made + name;
        return std::system(
                   ("sox -D -r 44100 -n " + options + " " + file + " synth 1000s sine 440 2>/dev/null")
                       .c_str()) == 0
                   ? file
                   : std::string();
    };
    const struct {
        std::string file;
        const char* shown;
    } cases[] = {
        {WriteWav("pcm24.wav", Format(1, 44100, 24), std::vector<uint8_t>(3000, 1)),
         "24 bit mono @ 44100 hz : 1000 smps per chn : 3,000 bytes"},
        {sox("extensible24.wav", "-c 1 -b 24"), "32 bit mono @ 44100 hz : 1000 smps per chn : 4,000 bytes"},
        {sox("aiff16.aiff", "-c 2 -b 16"), "32 bit stereo @ 44100 hz : 1000 smps per chn : 8,000 bytes"},
        {sox("flac16.flac", "-c 2 -b 16"), "32 bit stereo @ 44100 hz : 1000 smps per chn : 8,000 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_FALSE(c.file.empty());
        auto document = Open(c.file);
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(c.shown, TWavePanelStatus::Describe(document.get()));
    }
    // Each document is destroyed at the end of its pass through the loop, so none is open when the
    // libraries are released.
    FreeCodecLibraries();
}

TEST_F(WaveViewsTest, PanelsWithoutDocumentOrFramesPaintWithoutScale) {
    TWaveEditorPanel empty;
    empty.resize(200, 100);
    const QImage crossed = empty.grab().toImage();
    // The corner is taken as the colour of the crossing lines. The point at 100, 10 lies well away
    // from both diagonals, which meet near 100, 50, so it must differ.
    const QRgb line = crossed.pixel(0, 0);
    EXPECT_NE(line, crossed.pixel(100, 10)) << "a line over the background";
    EXPECT_EQ(line, crossed.pixel(199, 0)) << "no document: the panel is crossed out corner to corner";
    EXPECT_EQ(line, crossed.pixel(0, 99));
    EXPECT_EQ(line, crossed.pixel(199, 99));

    // The pixels of the position ruler that are not its background: its labels and marks.
    const auto rulerMarks = [](TWaveEditorPanel& panel) {
        const QImage picture = panel.grab().toImage();
        const TRect& ruler = panel.Geometry().Ruler;
        // The background is read just inside the ruler's border, and the count leaves out that one
        // pixel border on all sides, so the frame is not taken for a mark.
        const QRgb background = picture.pixel(ruler.Left + 1, ruler.Top + 1);
        int marks = 0;
        for (int y = ruler.Top + 1; y < ruler.Bottom - 1; ++y)
            for (int x = ruler.Left + 1; x < ruler.Right - 1; ++x)
                marks += picture.pixel(x, y) != background;
        return marks;
    };
    // The documents outlive the panel that shows them, as an editor window's do.
    auto document = Open(WriteWav("empty.wav", Format(1, 44100, 16), {}));
    auto tiny = OpenTone("tiny.wav", 10, 1);
    TWaveEditorPanel panel;
    panel.resize(300, 150);
    panel.SetWaveFile(document.get());
    // Without frames the scale is 0, not the result of a division by zero.
    EXPECT_EQ(0, panel.Geometry().PixelsPerFrame);
    EXPECT_EQ(0, rulerMarks(panel)) << "no frames, no scale";
    panel.SetWaveFile(tiny.get());
    // The panel changes documents without being built anew, so the scale must be worked out again:
    // ten frames in about 300 pixels give more than one pixel per frame.
    EXPECT_GT(panel.Geometry().PixelsPerFrame, 1);
    EXPECT_GT(rulerMarks(panel), 0) << "ten frames are numbered";
}

// While its document records, a panel shows a disc that turns on every repaint; paused, it stands
// still.
TEST_F(WaveViewsTest, ARecordingPanelTurnsItsDiscOnlyWhileNotPaused) {
    auto document = OpenTone("recording.wav", 1000, 2);
    TWaveEditorPanel panel;
    panel.resize(400, 200);
    panel.SetWaveFile(document.get());
    document->Recording = true;
    // Each grab is itself a repaint, so two in a row are enough to see the disc turn.
    const QImage first = panel.grab().toImage();
    EXPECT_NE(first, panel.grab().toImage()) << "the next repaint turns the disc";
    document->Paused = true;
    // The first picture after pausing is the reference, since the disc has turned since the
    // earlier ones.
    const QImage held = panel.grab().toImage();
    EXPECT_EQ(held, panel.grab().toImage());
    document->Paused = false;
    document->Recording = false;
}

} // namespace

namespace {

TEST(EditorFreeSpaceTest, AFolderWhoseSpaceCannotBeReadCountsAsLow) {
    // The scratch folder shows the normal answer; it needs enough free space on its own disk for
    // this check to hold.
    EXPECT_FALSE(EditorSpaceLow(sw::test::ScratchDir().string()));
    // Nothing can be asked about a missing folder, and the failed query must count as too little
    // space, not as plenty.
    EXPECT_TRUE(EditorSpaceLow((sw::test::ScratchDir() / "missing" / "folder").string()));
}

} // namespace
