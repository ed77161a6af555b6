#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/rounding.h"
#include "themes/theme_canvas.h"
#include "themes/theme_control.h"
#include "themes/theme_drawing.h"

namespace {

// Frame RoundToInt((N - 1) x Position) of a strip of N frames, side by side in a row or stacked
// in a column. The position is not clamped, but the frame is: a position outside 0 to 1 shows
// the first or the last frame instead of reaching outside the bitmap.
QRect StripFrame(const QImage& image, int frames, double position) {
    const int i = std::clamp(RoundToInt((frames - 1) * position), 0, frames - 1);
    if (image.width() > image.height()) {
        const int w = image.width() / frames;
        return QRect(i * w, 0, w, image.height());
    }
    const int h = image.height() / frames;
    return QRect(0, i * h, image.width(), h);
}

// Draws style A's picture at the rectangle's corner and gives the rectangle its size; answers
// whether the picture was a strip.
bool DrawTrack(QPainter& painter, const TSPThemeControlStyle& a, TRect& r, double position) {
    const QImage& image = a.Bitmap->Image;
    const bool strip = a.FrameCount >= 2;
    const QRect source = strip ? StripFrame(image, a.FrameCount, position) : image.rect();
    r.Right = r.Left + source.width();
    r.Bottom = r.Top + source.height();
    TThemeCanvasUse use(painter);
    // A strip's frame is keyed by its own lower-left pixel, with style A's transparency as it is now.
    use.Canvas().Draw(image, source, {r.Left, r.Top},
                      ColorKeyOf(image, source, strip ? a.Transparent : a.Bitmap->Transparent));
    return strip;
}

void DrawDisc(QPainter& painter, const TSPThemeControlStyle& a, const TRect& r) {
    painter.setBrush(ToQColor(a.Color));
    painter.setPen(QPen(ToQColor(a.FrameDarkColor), 1));
    painter.drawEllipse(r.Left - 1, r.Top - 1, RectWidth(r) + 1, RectHeight(r) + 1);
    painter.setPen(QPen(ToQColor(a.FrameLightColor), 1));
    painter.drawEllipse(r.Left, r.Top, RectWidth(r) - 1, RectHeight(r) - 1);
}

void DrawPointer(QPainter& painter, const TSPThemeFader& fader, const TRect& r, double position) {
    if (fader.PointerStyle == 2)
        return;
    const double angle = (300.0 * position - 150.0) * std::numbers::pi / 180.0;
    const int cx = r.Left + RectWidth(r) / 2, cy = r.Top + RectHeight(r) / 2;
    const int x = RoundToInt(RectWidth(r) * 0.4 * std::sin(angle) + cx);
    const int y = RoundToInt(cy - RectHeight(r) * 0.4 * std::cos(angle));
    const QColor color = ToQColor(fader.PointerColor);
    if (fader.PointerStyle == 1) {
        painter.setPen(QPen(color, fader.PointerWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(cx, cy, x, y);
    } else {
        painter.setPen(QPen(color, 1));
        painter.setBrush(color);
        painter.drawEllipse(x, y, 2, 2);
    }
}

// The thumb drawn from colours: a 10 x 10 square across, or a bar of a twelfth of the height
// that overhangs the track by 2 pixels on each side.
void DrawPlainThumb(QPainter& painter, const TSPThemeFader& fader, const TRect& r, double position) {
    TRect thumb;
    if (fader.Horizontal) {
        thumb.Left = r.Left + RoundToInt(RectWidth(r) * position);
        thumb.Top = r.Top + (RectHeight(r) - 10) / 2;
        thumb.Right = thumb.Left + 10;
        thumb.Bottom = thumb.Top + 10;
    } else {
        const int t = RectHeight(r) / 12;
        thumb.Left = r.Left - 2;
        thumb.Right = r.Right + 2;
        thumb.Top = std::max(r.Top - 2, (r.Bottom - t) - RoundToInt((r.Bottom - t - r.Top) * position));
        thumb.Bottom = thumb.Top + t;
        if (thumb.Bottom > r.Bottom) {
            thumb.Top -= thumb.Bottom - r.Bottom;
            thumb.Bottom = r.Bottom;
        }
    }
    fader.StyleB->PaintBackground(painter, thumb);
}

void DrawPictureThumb(QPainter& painter, const TSPThemeFader& fader, const TRect& r, double position) {
    const TThemeBitmap& thumb = *fader.StyleB->Bitmap;
    const int tw = thumb.Width(), th = thumb.Height();
    QPoint at;
    if (fader.Horizontal)
        at = {r.Left + RoundToInt(RectWidth(r) * position), r.Top + (RectHeight(r) - th) / 2};
    else
        at = {r.Left + (RectWidth(r) - tw) / 2,
              r.Bottom - th - RoundToInt((r.Bottom - th - r.Top) * position)};
    TThemeCanvasUse use(painter);
    use.Canvas().Draw(thumb, at);
}

} // namespace

void DrawThemeFader(const TSPThemeFader& Entry, QPainter& Painter, TRect& Rect, double Position,
                    const std::string& ValueText, const std::string& Caption, TRect& Painted) {
    const TSPThemeControlStyle& a = *Entry.StyleA;
    const TSPThemeControlStyle& b = *Entry.StyleB;
    Painter.save();
    const bool strip = a.Bitmap && DrawTrack(Painter, a, Rect, Position);
    if (!Entry.IsSlider) {
        // A knob strip shows its position in its frames.
        if (!a.Bitmap)
            DrawDisc(Painter, a, Rect);
        if (!strip)
            DrawPointer(Painter, Entry, Rect, Position);
    } else if (!a.Bitmap) {
        a.PaintBackground(Painter, Rect);
        DrawPlainThumb(Painter, Entry, Rect, Position);
    } else if (!strip) {
        if (b.Bitmap)
            DrawPictureThumb(Painter, Entry, Rect, Position);
        else
            DrawPlainThumb(Painter, Entry, Rect, Position);
    }
    Painter.restore();

    Painted = Rect;
    TRect around = Rect;
    GrowRect(around, 1);
    if (!Caption.empty())
        Painted = UnionRect(Painted, DrawOutsideCaption(Painter, a, around, Caption));
    if (!ValueText.empty())
        Painted = UnionRect(Painted, DrawOutsideCaption(Painter, b, around, ValueText));
}
