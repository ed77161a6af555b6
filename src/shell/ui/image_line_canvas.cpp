/*
 * Draws straight lines into the pixels of a QImage that it refers to but does not own. MoveTo and
 * LineTo share one pen position, so a run of LineTo calls gives a connected polyline, and Plot
 * does the writing and the clipping.
 */
#include "shell/ui/image_line_canvas.h"

#include <algorithm>
#include <cstdlib>

TImageLineCanvas::TImageLineCanvas(QImage& image, TColor color, int width)
    : image_(image), color_(ColorToQRgb(ColorToRGB(color))), width_(std::clamp(width, 1, 3)) {}

void TImageLineCanvas::MoveTo(int32_t x, int32_t y) {
    x_ = x;
    y_ = y;
}

// A wide pen covers a square of its width around each point of the line.
void TImageLineCanvas::Plot(int32_t x, int32_t y) {
    // Integer division drops the fraction: width 1 gives offset 0, width 2 offsets 0 to 1, width 3
    // offsets -1 to 1.
    const int32_t from = -(width_ - 1) / 2;
    for (int32_t dy = from; dy < from + width_; ++dy) {
        const int32_t py = y + dy;
        if (py < 0 || py >= image_.height())
            continue;
        // Each pixel is written as one QRgb, so the image must have a 32-bit format.
        auto* line = reinterpret_cast<QRgb*>(image_.scanLine(py));
        for (int32_t dx = from; dx < from + width_; ++dx) {
            const int32_t px = x + dx;
            if (px >= 0 && px < image_.width())
                line[px] = color_;
        }
    }
}

void TImageLineCanvas::LineTo(int32_t x, int32_t y) {
    int32_t cx = x_, cy = y_;
    const int32_t dx = std::abs(x - cx), dy = -std::abs(y - cy);
    const int32_t sx = cx < x ? 1 : -1, sy = cy < y ? 1 : -1;
    int32_t error = dx + dy;
    // The test comes before the plot, so the end point stays undrawn and a line of no length draws
    // nothing.
    while (cx != x || cy != y) {
        Plot(cx, cy);
        const int32_t e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            cx += sx;
        }
        if (e2 <= dx) {
            error += dx;
            cy += sy;
        }
    }
    MoveTo(x, y);
}
