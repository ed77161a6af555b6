/*
 * Checks how a metafile keeps its size, shares its recorded handle, refuses file and stream work
 * and scales its picture when drawn, and how colour values are packed. Two helpers record the
 * handles: one with an easy ratio of pixels to millimetres for the size arithmetic, the other with
 * a picture whose edges can be found again pixel by pixel. Each test builds its own metafiles, so
 * no state passes from one to another.
 */
#include <QImage>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <utility>

#include "base/memory_stream.h"
#include "controls/colors.h"
#include "shims/metafile.h"
#include "support/test_env.h"

namespace {

// A frame of 1000 x 500 device pixels that measures 250 x 125 mm: 4 pixels to the millimetre.
TMetafileHandle QuarterMillimetreFrame() {
    // Nothing is painted, as the tests that use this handle look only at sizes and ownership.
    return RecordMetafile({1000, 500}, {250, 125}, [](QPainter&) {});
}

// A red rectangle on a white frame of 100 x 50 pixels.
TMetafileHandle RedOnWhite() {
    return RecordMetafile({100, 50}, {26, 13}, [](QPainter& painter) {
        // The white fill reaches the frame's edges, so a drawing's outer border can be told from
        // the canvas around it.
        painter.fillRect(0, 0, 100, 50, Qt::white);
        painter.fillRect(20, 10, 40, 20, Qt::red);
    });
}

TEST(Metafile, ANewOneIsEmptyAndKeepsAPlainPixelSize) {
    TMetafile metafile;
    EXPECT_TRUE(metafile.GetEmpty());
    EXPECT_EQ(metafile.GetWidth(), 0);
    EXPECT_EQ(metafile.GetHeight(), 0);
    metafile.SetWidth(200);
    metafile.SetHeight(120);
    EXPECT_EQ(metafile.GetWidth(), 200);
    EXPECT_EQ(metafile.GetHeight(), 120);
}

// One pixel of this frame is 25 hundredths of a millimetre. So 5000 hundredths give 200 pixels,
// 400 pixels give 10000 hundredths, and 30 pixels give 750.
TEST(Metafile, WithAHandleItsSizeIsInHundredthsOfAMillimetreThroughTheFrame) {
    TMetafile metafile;
    metafile.SetWidth(33);
    metafile.SetHandle(QuarterMillimetreFrame());
    EXPECT_FALSE(metafile.GetEmpty());
    EXPECT_EQ(metafile.GetWidth(), 1000) << "the frame's own size, not the plain size set before";
    EXPECT_EQ(metafile.GetHeight(), 500);
    metafile.SetMMWidth(5000);
    EXPECT_EQ(metafile.GetWidth(), 200);
    metafile.SetWidth(400);
    EXPECT_EQ(metafile.GetMMWidth(), 10000);
    metafile.SetHeight(30);
    EXPECT_EQ(metafile.GetMMHeight(), 750);
    EXPECT_EQ(metafile.GetHeight(), 30);
    metafile.SetMMHeight(1001);
    EXPECT_EQ(metafile.GetHeight(), 40) << "rounded to the nearest pixel";
    metafile.Clear();
    EXPECT_TRUE(metafile.GetEmpty());
    EXPECT_EQ(metafile.GetWidth(), 0) << "the pixel size was given up for the millimetres";
}

TEST(Metafile, AssignSharesTheHandleWhichGoesWithItsLastHolder) {
    TMetafile first;
    first.SetHandle(QuarterMillimetreFrame());
    first.SetMMWidth(5000);
    // A weak pointer watches the records without holding them; a shared one here would keep them
    // alive and the expiry checks below would fail.
    const std::weak_ptr<const TMetafileRecords> handle = first.GetHandle();
    TMetafile second;
    second.SetHandle(RedOnWhite());
    const std::weak_ptr<const TMetafileRecords> replaced = second.GetHandle();
    second.Assign(&first);
    EXPECT_TRUE(replaced.expired()) << "the own handle was released";
    EXPECT_EQ(second.GetHandle(), first.GetHandle()) << "shared, not copied";
    EXPECT_EQ(second.GetMMWidth(), 5000);
    EXPECT_EQ(second.GetWidth(), 200);
    first.Clear();
    EXPECT_FALSE(handle.expired()) << "the other holder still draws with it";
    EXPECT_FALSE(second.GetEmpty());
    second.Clear();
    EXPECT_TRUE(handle.expired());
    // Clear has just emptied this metafile, so it needs a handle again for assigning null to have
    // something to remove.
    second.SetHandle(RedOnWhite());
    second.Assign(nullptr);
    EXPECT_TRUE(second.GetEmpty());
}

TEST(Metafile, IsNeitherLoadedNorSaved) {
    TMetafile metafile;
    metafile.SetHandle(RedOnWhite());
    TMemoryStream stream;
    const std::function<void()> calls[] = {
        [&] { metafile.LoadFromFile("picture.emf"); }, [&] { metafile.LoadFromStream(stream); },
        [&] { metafile.SaveToFile("picture.emf"); }, [&] { metafile.SaveToStream(stream); }};
    for (const auto& call : calls) {
        try {
            call();
            // Reached only when the call returned normally. The failure is recorded and the loop
            // goes on to the remaining calls.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Not Implemented");
        }
    }
    EXPECT_EQ(stream.Size(), 0);
    EXPECT_EQ(metafile.GetWidth(), 100) << "the metafile is as it was";
}

TEST(Metafile, DrawsItsFrameScaledOntoTheRectangle) {
    TMetafile metafile;
    metafile.SetHandle(RedOnWhite());
    // The format is opaque, so pixels read back compare equal to qRgb values, which have full
    // alpha.
    QImage canvas(320, 130, QImage::Format_RGB32);
    canvas.fill(Qt::darkGray);
    QPainter painter(&canvas);
    metafile.Draw(painter, QRect(0, 0, 100, 50));
    // Twice the recorded size: the red rectangle's corner lands at 110 + 2 * 20 = 150 across and
    // 20 + 2 * 10 = 40 down.
    metafile.Draw(painter, QRect(110, 20, 200, 100));
    TMetafile empty;
    empty.Draw(painter, QRect(0, 60, 100, 50));
    // Painting ends before the image is saved and its pixels are read.
    painter.end();
    canvas.save(QString::fromStdString((sw::test::PictureOutputDir() / "metafile-two-sizes.png").string()));

    const QRgb red = qRgb(255, 0, 0), white = qRgb(255, 255, 255), grey = QColor(Qt::darkGray).rgb();
    const auto at = [&canvas](QPoint point) { return canvas.pixel(point); };
    // Where each drawing went, and where its red rectangle must be: as recorded, then doubled.
    const std::pair<QRect, QRect> drawings[] = {{{0, 0, 100, 50}, {20, 10, 40, 20}},
                                                {{110, 20, 200, 100}, {150, 40, 80, 40}}};
    for (const auto& [frame, inner] : drawings) {
        SCOPED_TRACE(frame.width());
        EXPECT_EQ(at(inner.topLeft()), red);
        // QRect's bottomRight is the last pixel inside: (59, 29) for the first red rectangle. One
        // pixel further right or down must therefore already be white, which catches a scaling
        // that is off by one.
        EXPECT_EQ(at(inner.bottomRight()), red);
        EXPECT_EQ(at(inner.topLeft() - QPoint(1, 0)), white);
        EXPECT_EQ(at(inner.topLeft() - QPoint(0, 1)), white);
        EXPECT_EQ(at(inner.bottomRight() + QPoint(1, 0)), white);
        EXPECT_EQ(at(inner.bottomRight() + QPoint(0, 1)), white);
        EXPECT_EQ(at(frame.topLeft()), white);
        EXPECT_EQ(at(frame.bottomRight()), white);
        // The canvas leaves a grey margin here for both drawings: the larger ends at (309, 119) on
        // a canvas of 320 x 130.
        EXPECT_EQ(at(frame.bottomRight() + QPoint(1, 0)), grey);
        EXPECT_EQ(at(frame.bottomRight() + QPoint(0, 1)), grey);
    }
    EXPECT_EQ(at({50, 80}), grey) << "an empty metafile draws nothing";
}

TEST(Metafile, ColourValuesHoldRedInTheLowestByte) {
    const TColor colour = RGBColor(1, 2, 3);
    // 1 + 2 * 256 + 3 * 65536 = 197121.
    EXPECT_EQ(colour, 197121u);
    EXPECT_EQ(RedOf(colour), 1);
    EXPECT_EQ(GreenOf(colour), 2);
    EXPECT_EQ(BlueOf(colour), 3);
}

} // namespace
