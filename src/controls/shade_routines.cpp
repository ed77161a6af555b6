/*
 * Paints rectangles as one-pixel lines, each in a base colour scaled by a steadily changing
 * factor. ForEachShade produces the line colours; row shades are filled line by line, while column
 * shades are built once as a one-row image and repeated down the rectangle. The templates serve
 * both surfaces through overloads of FillSpan and RepeatRow: images in a suitable 32-bit format
 * are written directly and clipped here, other images and painters go through QPainter. Signed
 * gradient percentages become an amount and a direction before they reach the same path.
 */
#include "controls/shade_routines.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

#include "platform/rounding.h"

namespace {

int ScaleChannel(int channel, float factor) {
    // Rounding comes before the clamp, so large factors saturate: 200 x 1.5 = 300 gives 255, and a
    // negative product gives 0.
    return std::clamp(RoundToInt(static_cast<double>(channel) * static_cast<double>(factor)), 0, 255);
}

TColor ScaleRGB(TColor rgb, float factor) {
    return RGBColor(ScaleChannel(RedOf(rgb), factor), ScaleChannel(GreenOf(rgb), factor),
                    ScaleChannel(BlueOf(rgb), factor));
}

// Walks the factors of n shaded lines and hands each line's colour to draw(line, colour).
template <typename Draw> void ForEachShade(int n, TColor color, float amount, bool darkening, Draw draw) {
    if (n <= 0)
        return;
    const TColor rgb = ColorToRGB(color);
    // Dividing by n, not n - 1, stops the last line one step short of the full run: for n = 4 and
    // amount 0.2, darkening uses 1, 0.95, 0.9, 0.85 and brightening uses 0.8, 0.85, 0.9, 0.95.
    const float step = amount / static_cast<float>(n);
    float factor = darkening ? 1.0f : 1.0f - amount;
    for (int line = 0; line < n; ++line) {
        draw(line, ScaleRGB(rgb, factor));
        factor = darkening ? factor - step : factor + step;
    }
}

// Accepts the formats whose scan lines hold one 32-bit ARGB word a pixel, so that a colour word
// can be stored in them without conversion.
bool DirectPixels(const QImage& image) {
    const auto f = image.format();
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
           f == QImage::Format_ARGB32_Premultiplied;
}

// Fills the part of [x0,x1) x [y0,y1) that lies inside the image with one colour.
void FillSpan(QImage& image, int x0, int y0, int x1, int y1, TColor color) {
    // The direct writes below have no bounds check, so the span is cut to the image first; a span
    // wholly outside ends with x0 >= x1 or y0 >= y1.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, image.width());
    y1 = std::min(y1, image.height());
    if (x0 >= x1 || y0 >= y1)
        return;
    if (!DirectPixels(image)) {
        QPainter p(&image);
        p.fillRect(x0, y0, x1 - x0, y1 - y0, QColor::fromRgb(ColorToQRgb(color)));
        return;
    }
    const std::uint32_t px = ColorToQRgb(color);
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        std::fill(row + x0, row + x1, px);
    }
}

void FillSpan(QPainter& painter, int x0, int y0, int x1, int y1, TColor color) {
    painter.fillRect(x0, y0, x1 - x0, y1 - y0, QColor::fromRgb(ColorToQRgb(color)));
}

template <typename Surface>
void ShadeRows(Surface& s, const TRect& r, TColor color, float amount, bool darkening) {
    if (RectWidth(r) <= 0)
        return;
    ForEachShade(RectHeight(r), color, amount, darkening, [&](int line, TColor c) {
        FillSpan(s, r.Left, r.Top + line, r.Right, r.Top + line + 1, c);
    });
}

// Column shades vary along a row only: build that row once and repeat it down the rectangle,
// which keeps the writes row by row.
QImage ShadeRow(int n, TColor color, float amount, bool darkening) {
    // Needs n above 0, which ShadeColumns checks first: an image without width is null and has no
    // scan line to write to.
    QImage row(n, 1, QImage::Format_RGB32);
    auto* px = reinterpret_cast<std::uint32_t*>(row.scanLine(0));
    ForEachShade(n, color, amount, darkening, [&](int line, TColor c) { px[line] = ColorToQRgb(c); });
    return row;
}

void RepeatRow(QImage& image, const TRect& r, const QImage& row) {
    if (!DirectPixels(image)) {
        QPainter p(&image);
        // A texture brush tiles from the brush origin; moving that to the rectangle's corner puts
        // the first shade on its left edge.
        p.setBrushOrigin(r.Left, r.Top);
        p.fillRect(ToQRect(r), QBrush(row));
        return;
    }
    const int x0 = std::max(r.Left, 0), x1 = std::min(r.Right, image.width());
    const int y0 = std::max(r.Top, 0), y1 = std::min(r.Bottom, image.height());
    // Crossed rows merely keep the loop from running, but crossed columns would hand std::copy an
    // inverted range.
    if (x0 >= x1)
        return;
    // Skips the shades cut off at the left, so clipping does not shift the gradient: with r.Left =
    // -5, x0 is 0 and copying starts at shade 5.
    const auto* src = reinterpret_cast<const std::uint32_t*>(row.constScanLine(0)) + (x0 - r.Left);
    for (int y = y0; y < y1; ++y)
        std::copy(src, src + (x1 - x0), reinterpret_cast<std::uint32_t*>(image.scanLine(y)) + x0);
}

void RepeatRow(QPainter& painter, const TRect& r, const QImage& row) {
    // The painter belongs to the caller, so its brush origin is put back after the fill.
    const QPoint origin = painter.brushOrigin();
    painter.setBrushOrigin(r.Left, r.Top);
    painter.fillRect(ToQRect(r), QBrush(row));
    painter.setBrushOrigin(origin);
}

template <typename Surface>
void ShadeColumns(Surface& s, const TRect& r, TColor color, float amount, bool darkening) {
    if (RectHeight(r) <= 0 || RectWidth(r) <= 0)
        return;
    RepeatRow(s, r, ShadeRow(RectWidth(r), color, amount, darkening));
}

template <typename Surface>
void ShadeV(Surface& s, const TRect& r, TColor color, float amount, std::uint8_t direction) {
    if (direction == kShadeUp || direction == kShadeDown)
        ShadeRows(s, r, color, amount, direction == kShadeDown);
}

template <typename Surface>
void ShadeH(Surface& s, const TRect& r, TColor color, float amount, std::uint8_t direction) {
    if (direction == kShadeRight || direction == kShadeLeft)
        ShadeColumns(s, r, color, amount, direction == kShadeRight);
}

template <typename Surface> void FillV(Surface& s, const TRect& r, TColor color, int gradient) {
    // The sign picks the direction and the magnitude the amount: 16 starts at the full colour and
    // darkens by up to 0.16, while -16 starts at 0.84 and brightens.
    if (gradient > 0)
        ShadeRows(s, r, color, PercentToFactor(gradient), true);
    else if (gradient < 0)
        ShadeRows(s, r, color, PercentToFactor(-gradient), false);
    else if (RectWidth(r) > 0 && RectHeight(r) > 0)
        FillSpan(s, r.Left, r.Top, r.Right, r.Bottom, ColorToRGB(color));
}

template <typename Surface> void FillH(Surface& s, const TRect& r, TColor color, int gradient) {
    if (gradient > 0)
        ShadeColumns(s, r, color, PercentToFactor(gradient), true);
    else if (gradient < 0)
        ShadeColumns(s, r, color, PercentToFactor(-gradient), false);
    else if (RectWidth(r) > 0 && RectHeight(r) > 0)
        FillSpan(s, r.Left, r.Top, r.Right, r.Bottom, ColorToRGB(color));
}

} // namespace

TColor ScaleColor(TColor color, float factor) {
    // Only the three channels pass through the scaling, so the high byte is taken from the colour
    // as it was given.
    return ScaleRGB(ColorToRGB(color), factor) | (color & 0xFF000000u);
}

float PercentToFactor(int percent) {
    return static_cast<float>(percent) / 100.0f;
}

void ShadeRectV(QImage& image, const TRect& rect, TColor color, float amount, std::uint8_t direction) {
    ShadeV(image, rect, color, amount, direction);
}
void ShadeRectH(QImage& image, const TRect& rect, TColor color, float amount, std::uint8_t direction) {
    ShadeH(image, rect, color, amount, direction);
}
void ShadeRectV(QPainter& painter, const TRect& rect, TColor color, float amount, std::uint8_t direction) {
    ShadeV(painter, rect, color, amount, direction);
}
void ShadeRectH(QPainter& painter, const TRect& rect, TColor color, float amount, std::uint8_t direction) {
    ShadeH(painter, rect, color, amount, direction);
}

void ShadeFillV(QImage& image, const TRect& rect, TColor color, int gradient) {
    FillV(image, rect, color, gradient);
}
void ShadeFillH(QImage& image, const TRect& rect, TColor color, int gradient) {
    FillH(image, rect, color, gradient);
}
void ShadeFillV(QPainter& painter, const TRect& rect, TColor color, int gradient) {
    FillV(painter, rect, color, gradient);
}
void ShadeFillH(QPainter& painter, const TRect& rect, TColor color, int gradient) {
    FillH(painter, rect, color, gradient);
}

void DrawShadeLines(QPainter& painter, const TRect& rect, std::uint8_t direction, float amount) {
    if (direction > kShadeLeft)
        return;
    const TColor base = QRgbToColor(painter.brush().color().rgb());
    const bool rows = direction == kShadeUp || direction == kShadeDown;
    const bool darkening = direction == kShadeDown || direction == kShadeRight;
    const int n = rows ? RectHeight(rect) : RectWidth(rect);
    if (n <= 0)
        return;
    const TRect& r = rect;
    // Outlives the loop to colour the pen; the return for n <= 0 above ensures that at least one
    // line has set it.
    QColor last;
    ForEachShade(n, base, amount, darkening, [&](int line, TColor c) {
        last = QColor::fromRgb(ColorToQRgb(c));
        if (rows)
            painter.fillRect(r.Left, r.Top + line, RectWidth(r), 1, last);
        else
            painter.fillRect(r.Left + line, r.Top, 1, RectHeight(r), last);
    });
    QPen pen = painter.pen();
    pen.setColor(last);
    painter.setPen(pen);
}
