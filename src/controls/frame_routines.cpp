#include "controls/frame_routines.h"

#include <QPainter>

namespace {

void Fill(QPainter& p, int x0, int y0, int x1, int y1, const QColor& c) {
    if (x1 > x0 && y1 > y0)
        p.fillRect(x0, y0, x1 - x0, y1 - y0, c);
}

// One ring: light runs up the left edge from the bottom-left pixel and along the top edge,
// stopping before the top-right pixel; shadow runs down the right edge from there and back
// along the bottom edge, stopping before the bottom-left pixel.
void Ring(QPainter& p, int l, int t, int r, int b, const QColor& light, const QColor& shadow) {
    if (r <= l || b <= t)
        return;
    Fill(p, l, t, l + 1, b, light);
    Fill(p, l + 1, t, r - 1, t + 1, light);
    Fill(p, r - 1, t, r, b - 1, shadow);
    Fill(p, l + 1, b - 1, r, b, shadow);
}

} // namespace

void DrawFrame3D(QPainter& painter, const TRect& rect, TColor light, TColor shadow, int count) {
    const QColor l = ToQColor(light), s = ToQColor(shadow);
    for (int i = 0; i < count; ++i)
        Ring(painter, rect.Left + i, rect.Top + i, rect.Right - i, rect.Bottom - i, l, s);
}

void DrawDCFrame3D(QPainter& painter, const TRect& rect, TColor light, TColor shadow, int count) {
    DrawFrame3D(painter, rect, light, shadow, count);
}

void DrawBorderedFrame3D(QPainter& painter, const TRect& rect, TColor outline, TColor light, TColor shadow,
                         int count) {
    const QColor o = ToQColor(outline);
    Ring(painter, rect.Left, rect.Top, rect.Right, rect.Bottom, o, o);
    DrawFrame3D(painter, {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1}, light, shadow,
                count);
}
