// The embedded pictures of the built-in themes, as our generator draws them.
#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "controls/embedded_picture.h"
#include "theme_fixture.h"

namespace ThemePictureCases {
namespace {

// The magenta that fills the area around a shape, with full alpha as qRgb makes it.
const QRgb kKey = qRgb(255, 0, 255);

// What one embedded picture must look like. Width is that of the whole strip, with the frames side
// by side, so a frame is Width / Frames wide.
struct TExpectedPicture {
    const char* Name;
    int Width, Height, Frames;
    bool Keyed;
};

// Names come without the common prefix. Each width divides evenly by its frame count, for example
// 600 / 25 = 24 for VUDEFAULTV, and a new row has to keep that, or the frame positions computed
// below drift.
const TExpectedPicture kPictures[] = {
    {"KNOBDEFAULTSMALL", 864, 18, 48, true},
    {"KNOBDEFAULT", 1440, 30, 48, true},
    {"KNOBDEFAULTBIG", 2304, 48, 48, true},
    {"SLIDERDEFAULTVSMALL", 576, 64, 48, true},
    {"SLIDERDEFAULTV", 1152, 128, 48, true},
    {"SLIDERDEFAULTVBIG", 1728, 192, 48, true},
    {"SLIDERDEFAULTHSMALL", 3072, 12, 48, true},
    {"SLIDERDEFAULTH", 6144, 24, 48, true},
    {"SLIDERDEFAULTHBIG", 9216, 36, 48, true},
    {"VUDEFAULTVSMALL", 300, 64, 25, true},
    {"VUDEFAULTV", 600, 128, 25, true},
    {"VUDEFAULTVBIG", 900, 192, 25, true},
    {"VUDEFAULTHSMALL", 1600, 12, 25, true},
    {"VUDEFAULTH", 3200, 24, 25, true},
    {"VUDEFAULTHBIG", 4800, 36, 25, true},
    {"LEDDEFAULTSMALL", 180, 18, 10, true},
    {"LEDDEFAULT", 300, 30, 10, true},
    {"LEDDEFAULTBIG", 480, 48, 10, true},
    {"SWITCHDEFAULTOFFSMALL", 18, 18, 1, true},
    {"SWITCHDEFAULTONSMALL", 18, 18, 1, true},
    {"SWITCHDEFAULTOFF", 30, 30, 1, true},
    {"SWITCHDEFAULTON", 30, 30, 1, true},
    {"SWITCHDEFAULTOFFBIG", 48, 48, 1, true},
    {"SWITCHDEFAULTONBIG", 48, 48, 1, true},
    {"BUTTONDEFAULTOFFSMALL", 44, 14, 1, false},
    {"BUTTONDEFAULTONSMALL", 44, 14, 1, false},
    {"BUTTONDEFAULTOFF", 56, 16, 1, false},
    {"BUTTONDEFAULTON", 56, 16, 1, false},
    {"BUTTONDEFAULTOFFBIG", 80, 24, 1, false},
    {"BUTTONDEFAULTONBIG", 80, 24, 1, false},
    {"VALUEEDITDEFAULTOFFSMALL", 46, 12, 1, false},
    {"VALUEEDITDEFAULTONSMALL", 46, 12, 1, false},
    {"VALUEEDITDEFAULTOFFWIDESMALL", 60, 14, 1, false},
    {"VALUEEDITDEFAULTONWIDESMALL", 60, 14, 1, false},
    {"VALUEEDITDEFAULTOFF", 42, 18, 1, false},
    {"VALUEEDITDEFAULTON", 42, 18, 1, false},
    {"VALUEEDITDEFAULTOFFWIDE", 64, 18, 1, false},
    {"VALUEEDITDEFAULTONWIDE", 64, 18, 1, false},
    {"VALUEEDITDEFAULTOFFBIG", 60, 24, 1, false},
    {"VALUEEDITDEFAULTONBIG", 60, 24, 1, false},
    {"VALUEEDITDEFAULTOFFWIDEBIG", 80, 24, 1, false},
    {"VALUEEDITDEFAULTONWIDEBIG", 80, 24, 1, false},
    {"LABELDEFAULTSMALL", 10, 64, 1, false},
    {"LABELDEFAULT", 7, 68, 1, false},
    {"LABELDEFAULTBIG", 9, 104, 1, false},
    {"SURFACEDEFAULT", 160, 160, 1, false},
    {"SURFACELIGHT", 160, 160, 1, false},
    {"SURFACEDARK", 160, 160, 1, false},
};

// Adds the prefix that the table leaves out. The joined string lives until the call returns, so
// the pointer from c_str stays valid for the lookup.
QImage Picture(const std::string& name) {
    return EmbeddedPicture(("SPTHEMESILVER_" + name).c_str());
}

// Qt's weighted grey from 0 to 255, which ignores alpha. The key magenta comes out as 127, between
// the limits of 70 and 140 that the knob and slider tests use.
int Grey(QRgb pixel) {
    return qGray(pixel);
}

// The average grey over the whole image. A picture without pixels divides 0.0 by 0 and gives NaN,
// which fails the comparisons made with it.
double MeanGrey(const QImage& image) {
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += Grey(image.pixel(x, y));
    return sum / (image.width() * image.height());
}

// The centre of the pixels of a frame that pass Test, or (-1, -1) when none does.
template <class Test> QPointF Centroid(const QImage& image, const QRect& frame, Test test) {
    // Positions are relative to the frame, not to the strip.
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = frame.top(); y <= frame.bottom(); ++y)
        for (int x = frame.left(); x <= frame.right(); ++x)
            if (test(x - frame.left(), y - frame.top(), image.pixel(x, y))) {
                // The half moves from the pixel's corner to its centre: pixels 3 and 4 give (3.5 +
                // 4.5) / 2 = 4, the line between them.
                sx += x - frame.left() + 0.5;
                sy += y - frame.top() + 0.5;
                ++n;
            }
    // A real centre is at least 0.5 in both directions, so -1 cannot be mistaken for a result.
    return n ? QPointF(sx / n, sy / n) : QPointF(-1, -1);
}

// The box around the pixels of a frame that pass Test.
template <class Test> QRect Box(const QImage& image, const QRect& frame, Test test) {
    // Starts as a null rectangle, which a union ignores, so the first match sets the box. With no
    // match it stays null.
    QRect box;
    for (int y = frame.top(); y <= frame.bottom(); ++y)
        for (int x = frame.left(); x <= frame.right(); ++x)
            if (test(image.pixel(x, y)))
                box |= QRect(x - frame.left(), y - frame.top(), 1, 1);
    return box;
}

} // namespace

TEST(ThemePicturesTest, EveryPictureHasItsSizeAndEveryShapedFrameItsKeyAtTheLowerLeft) {
    // Catches a row lost from or added to the table by accident.
    ASSERT_EQ(std::size(kPictures), 48u);
    for (const TExpectedPicture& expected : kPictures) {
        SCOPED_TRACE(expected.Name);
        const QImage picture = Picture(expected.Name);
        // Stops here on a wrong size, since the pixel positions below are computed from the
        // expected one.
        ASSERT_EQ(picture.size(), QSize(expected.Width, expected.Height));
        SaveTestPicture(picture, std::string("SPTHEMESILVER_") + expected.Name);
        const int frameWidth = expected.Width / expected.Frames;
        for (int f = 0; f < expected.Frames; ++f) {
            const int left = f * frameWidth;
            // Forces the alpha to full, so a key pixel that was decoded as transparent still
            // compares equal to kKey.
            const QRgb lowerLeft = picture.pixel(left, expected.Height - 1) | 0xFF000000u;
            // For a 30 by 30 frame this is column 15 and row 15 counted from the frame's corner.
            const QRgb middle = picture.pixel(left + frameWidth / 2, expected.Height / 2) | 0xFF000000u;
            if (expected.Keyed) {
                ASSERT_EQ(lowerLeft, kKey) << "frame " << f;
                ASSERT_NE(middle, kKey) << "frame " << f << " has its shape in the middle";
            } else {
                // A picture without a key must not carry the key colour in this corner.
                ASSERT_NE(lowerLeft, kKey);
            }
        }
    }
}

// Measures the angle of the drawn pointer in each of the 48 frames and compares it with an even
// turn of 300 degrees in 47 steps. Frame 0 stands at -150, frame 23 at about -3.2 and frame 47 at
// 150.
TEST(ThemePicturesTest, KnobFramesTurnFromMinus150To150Degrees) {
    for (const auto& [name, size] :
         {std::pair{"KNOBDEFAULTSMALL", 18}, {"KNOBDEFAULT", 30}, {"KNOBDEFAULTBIG", 48}}) {
        SCOPED_TRACE(name);
        const QImage strip = Picture(name);
        const double c = size / 2.0;
        for (int i = 0; i < 48; ++i) {
            // The pointer is the dark line on the light cap.
            const QPointF pointer =
                Centroid(strip, QRect(i * size, 0, size, size), [&](int x, int y, QRgb p) {
                    // Only dark pixels within 0.3 of the size around the centre count, a radius of
                    // 9 pixels for the 30 pixel knob.
                    const double dx = x + 0.5 - c, dy = y + 0.5 - c;
                    return std::hypot(dx, dy) < size * 0.3 && Grey(p) < 70;
                });
            // No pointer found gives -1, which has to stop the test before an angle is worked out
            // from it.
            ASSERT_GE(pointer.x(), 0) << "frame " << i;
            // With x first and y turned round, the angle is measured clockwise from straight up: a
            // pointer to the right gives 90, one to the left -90. Rows grow downwards, hence c
            // minus y.
            const double degrees = std::atan2(pointer.x() - c, c - pointer.y()) * 180 / std::numbers::pi;
            EXPECT_NEAR(degrees, -150.0 + 300.0 * i / 47, 9.0) << "frame " << i;
        }
    }
}

// Finds the thumb by its brightness and compares its centre with a straight run along the slider,
// allowing 1.5 pixels.
TEST(ThemePicturesTest, SliderThumbsRunFromTheBottomOrLeftToTheTopOrRight) {
    const struct {
        const char* name;
        int width, height;
        bool vertical;
    } cases[] = {{"SLIDERDEFAULTVSMALL", 12, 64, true}, {"SLIDERDEFAULTV", 24, 128, true},
                 {"SLIDERDEFAULTVBIG", 36, 192, true},  {"SLIDERDEFAULTHSMALL", 64, 12, false},
                 {"SLIDERDEFAULTH", 128, 24, false},    {"SLIDERDEFAULTHBIG", 192, 36, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage strip = Picture(c.name);
        const int along = c.vertical ? c.height : c.width;
        // The thumb takes an eighth of the length, 16 pixels on a slider of 128.
        const double thumb = along / 8.0;
        // The first and last frame and two between them.
        for (int i : {0, 12, 24, 47}) {
            // The thumb is the only silver in a frame; groove and ticks are darker.
            const QRect box = Box(strip, QRect(i * c.width, 0, c.width, c.height),
                                  [](QRgb p) { return (p | 0xFF000000u) != kKey && Grey(p) > 140; });
            // Converted to QRectF first, because QRect::center works in whole pixels and would
            // lose the half.
            const QPointF centre = QRectF(box).center();
            // One pixel stays free at each end. For a length of 128 the thumb can travel 128 - 2 -
            // 16 = 110, so its centre runs from 1 + 8 = 9 in frame 0 to 1 + 110 + 8 = 119 in frame
            // 47.
            const double fromStart = 1 + (along - 2 - thumb) * i / 47.0 + thumb / 2;
            // Vertical sliders start at the bottom while rows count from the top, so 9 from the
            // start becomes row 128 - 9 = 119.
            const double expected = c.vertical ? c.height - fromStart : fromStart;
            EXPECT_NEAR(c.vertical ? centre.y() : centre.x(), expected, 1.5) << "frame " << i;
        }
    }
}

// Compares average brightness with wide limits, so small changes in the drawing pass while a light
// face swapped for a dark one does not.
TEST(ThemePicturesTest, FacesFieldsLabelsAndSurfacesHaveTheirLook) {
    // Button faces and the small value fields are light, the other value fields dark.
    for (const char* light : {"BUTTONDEFAULTOFFSMALL", "BUTTONDEFAULTONBIG", "VALUEEDITDEFAULTOFFSMALL",
                              "VALUEEDITDEFAULTONWIDESMALL"})
        EXPECT_GT(MeanGrey(Picture(light)), 160) << light;
    for (const char* dark : {"VALUEEDITDEFAULTOFF", "VALUEEDITDEFAULTONWIDE", "VALUEEDITDEFAULTOFFBIG",
                             "VALUEEDITDEFAULTONWIDEBIG"})
        EXPECT_LT(MeanGrey(Picture(dark)), 60) << dark;

    // Labels: a dark gradient, the same in every column, so that they tile.
    for (const char* name : {"LABELDEFAULTSMALL", "LABELDEFAULT", "LABELDEFAULTBIG"}) {
        const QImage label = Picture(name);
        for (int y = 0; y < label.height(); ++y)
            for (int x = 1; x < label.width(); ++x)
                ASSERT_EQ(label.pixel(x, y), label.pixel(0, y)) << name << " " << x << "," << y;
        // Five rows in from each end, the upper row must be the lighter one. For LABELDEFAULT, 68
        // high, these are rows 5 and 63.
        EXPECT_GT(Grey(label.pixel(0, 5)), Grey(label.pixel(0, label.height() - 5))) << name;
        EXPECT_LT(MeanGrey(label), 80) << name;
    }

    // Surfaces: seamless tiles near their grey, no harder step at the seam than inside.
    for (const auto& [name, level] :
         {std::pair{"SURFACEDEFAULT", 51}, {"SURFACELIGHT", 68}, {"SURFACEDARK", 17}}) {
        const QImage tile = Picture(name);
        EXPECT_NEAR(MeanGrey(tile), level, 3) << name;
        // The mean grey difference between two columns, row by row. Absolute values keep lighter
        // and darker pixels from cancelling out.
        const auto columnStep = [&](int a, int b) {
            double sum = 0;
            for (int y = 0; y < 160; ++y)
                sum += std::abs(Grey(tile.pixel(a, y)) - Grey(tile.pixel(b, y)));
            return sum / 160;
        };
        // The same measure between two rows, for the seam between tiles stacked on each other.
        const auto rowStep = [&](int a, int b) {
            double sum = 0;
            for (int x = 0; x < 160; ++x)
                sum += std::abs(Grey(tile.pixel(x, a)) - Grey(tile.pixel(x, b)));
            return sum / 160;
        };
        // Columns 159 and 0 meet when the tile repeats. Their step may be twice that of the
        // neighbours 79 and 80 in the middle, plus 1 so that a nearly flat tile passes: an inner
        // step of 1.5 allows 4 at the seam.
        EXPECT_LE(columnStep(159, 0), 2 * columnStep(79, 80) + 1) << name;
        EXPECT_LE(rowStep(159, 0), 2 * rowStep(79, 80) + 1) << name;
    }
}

} // namespace ThemePictureCases
