#include "controls/gradient_fill.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <algorithm>

#include "controls/mul_div.h"

namespace {

constexpr int kSteps = 256;

// The colour of step i of a gradient whose last step (i == d) is the second colour.
class StepColors {
public:
    StepColors(TColor c1, TColor c2, int d) : d_(std::max(d, 1)) {
        SplitColors(c1, c2, r_, g_, b_, dR_, dG_, dB_);
    }
    QColor operator()(int i) const {
        return QColor(std::clamp(r_ + MulDiv(i, dR_, d_), 0, 255),
                      std::clamp(g_ + MulDiv(i, dG_, d_), 0, 255),
                      std::clamp(b_ + MulDiv(i, dB_, d_), 0, 255));
    }

private:
    int d_;
    int r_, g_, b_, dR_, dG_, dB_;
};

struct Box {
    int l, t, r, b;
};

void FillBox(QPainter& p, const Box& x, const QColor& c) {
    if (x.r > x.l && x.b > x.t)
        p.fillRect(x.l, x.t, x.r - x.l, x.b - x.t, c);
}

// Paints outer minus inner (inner lies within outer): the same pixels as painting outer and
// then inner on top, at the cost of the ring only.
void FillRing(QPainter& p, const Box& outer, const Box& inner, const QColor& c) {
    if (inner.r <= inner.l || inner.b <= inner.t)
        return FillBox(p, outer, c);
    FillBox(p, {outer.l, outer.t, outer.r, inner.t}, c);
    FillBox(p, {outer.l, inner.b, outer.r, outer.b}, c);
    FillBox(p, {outer.l, inner.t, inner.l, inner.b}, c);
    FillBox(p, {inner.r, inner.t, outer.r, inner.b}, c);
}

// Step i of 256 bands across length n starting at origin: [origin + i*n/256, origin + (i+1)*n/256).
int Band(int origin, int i, int n) {
    return origin + MulDiv(i, n, kSteps);
}

void Bands(QPainter& p, const TRect& r, const StepColors& col, bool rows, bool reverse, int from, int to) {
    const int n = rows ? RectHeight(r) : RectWidth(r);
    for (int i = 0; i < kSteps; ++i) {
        int a = Band(0, i, n), z = Band(0, i + 1, n);
        if (reverse) {
            const int a2 = n - z;
            z = n - a;
            a = a2;
        }
        if (rows)
            FillBox(p, {from, r.Top + a, to, r.Top + z}, col(i));
        else
            FillBox(p, {r.Left + a, from, r.Left + z, to}, col(i));
    }
}

// The shrinking shape of step i: the rectangle (grown by 2 at the right and bottom, as the
// desktop's pen-less shapes leave the last column and row unpainted) moved inwards by i times
// half its size over 255, truncated, with the exclusive ends of a pen-less shape.
Box Shrunk(const TRect& r, int i) {
    const double dx = RectWidth(r) / 2.0 / 255.0, dy = RectHeight(r) / 2.0 / 255.0;
    const int l = static_cast<int>(r.Left + i * dx), t = static_cast<int>(r.Top + i * dy);
    const int rr = static_cast<int>(r.Right + 2 - i * dx), b = static_cast<int>(r.Bottom + 2 - i * dy);
    return {l, t, rr - 1, b - 1};
}

void NestedRects(QPainter& p, const TRect& r, const StepColors& col) {
    for (int i = 0; i < kSteps; ++i) {
        const Box outer = Shrunk(r, i);
        FillRing(p, outer, i + 1 < kSteps ? Shrunk(r, i + 1) : Box{0, 0, 0, 0}, col(i));
    }
}

enum class Shape { Ellipse, Rounded };

// The shape is cut to the rectangle as a path: the rasteriser's own clipping lets thin ellipses
// spill a pixel beyond it.
void DrawShape(QPainter& p, const TRect& clip, const Box& x, Shape shape, const QColor& c) {
    if (x.r <= x.l || x.b <= x.t)
        return;
    const QRectF q(x.l, x.t, x.r - x.l, x.b - x.t);
    QPainterPath path;
    if (shape == Shape::Ellipse)
        path.addEllipse(q);
    else
        path.addRoundedRect(q, q.width() / 8.0, q.height() / 8.0);
    QPainterPath bounds;
    bounds.addRect(ToQRect(clip));
    p.fillPath(path.intersected(bounds), c);
}

// The corners outside the first shape take the first colour, so the whole rectangle is filled.
template <typename ShapeOf>
void NestedShapes(QPainter& p, const TRect& r, const StepColors& col, ShapeOf shapeOf) {
    p.fillRect(ToQRect(r), col(0));
    for (int i = 0; i < kSteps; ++i)
        DrawShape(p, r, Shrunk(r, i), shapeOf(i), col(i));
}

// Step i of 256 from the whole rectangle towards a corner or a side: each edge moves inwards
// by its share of the size (0 stays, 1 the whole size, 2 half of it over the 256 steps), so the
// bands between successive steps are L or U shapes.
int Move(int i, int n, int share) {
    return share == 0 ? 0 : MulDiv(i, n, kSteps * share);
}

void AnchoredBands(QPainter& p, const TRect& r, const StepColors& col, int left, int top, int right,
                   int bottom) {
    const int w = RectWidth(r), h = RectHeight(r);
    auto at = [&](int i) {
        return Box{r.Left + Move(i, w, left), r.Top + Move(i, h, top), r.Right - Move(i, w, right),
                   r.Bottom - Move(i, h, bottom)};
    };
    for (int i = 0; i < kSteps; ++i)
        FillRing(p, at(i), i + 1 < kSteps ? at(i + 1) : Box{0, 0, 0, 0}, col(i));
}

void Quarters(QPainter& p, const TRect& r, const StepColors& col, int columns, int rows) {
    const int w = RectWidth(r), h = RectHeight(r);
    for (int cy = 0; cy < rows; ++cy)
        for (int cx = 0; cx < columns; ++cx) {
            const TRect part{r.Left + MulDiv(cx, w, columns), r.Top + MulDiv(cy, h, rows),
                             r.Left + MulDiv(cx + 1, w, columns), r.Top + MulDiv(cy + 1, h, rows)};
            p.save();
            p.setClipRect(ToQRect(part), Qt::IntersectClip);
            NestedRects(p, part, col);
            p.restore();
        }
}

// Bands across the rectangle perpendicular to the diagonal from corner (fromRight, fromBottom).
void Diagonal(QPainter& p, const TRect& r, const StepColors& col, bool fromRight, bool fromBottom) {
    const int w = RectWidth(r), h = RectHeight(r);
    const double width = (w + h + 1) / 255.0;
    p.setPen(Qt::NoPen);
    // Corner-local coordinates (u along x, v along y, both growing away from the start corner)
    // mapped back to the rectangle; bands are u + v in [a, z).
    auto pt = [&](double u, double v) {
        return QPointF(fromRight ? r.Right - u : r.Left + u, fromBottom ? r.Bottom - v : r.Top + v);
    };
    for (int i = 0; i < 255; ++i) {
        const double a = i * width, z = (i + 1) * width;
        p.setBrush(col(i));
        const QPointF poly[4] = {pt(a, 0), pt(z, 0), pt(0, z), pt(0, a)};
        p.drawPolygon(poly, 4);
    }
}

void Centred(QPainter& p, const TRect& r, TColor c1, TColor c2, bool columns) {
    const int w = RectWidth(r), h = RectHeight(r);
    if (w <= 0 || h <= 0)
        return;
    const int half = (columns ? w : h) / 2;
    const StepColors col(c1, c2, half);
    for (int i = 0; i <= half; ++i) {
        if (columns) {
            FillBox(p, {r.Left + i, r.Top, r.Left + i + 1, r.Bottom}, col(i));
            FillBox(p, {r.Right - i - 1, r.Top, r.Right - i, r.Bottom}, col(i));
        } else {
            FillBox(p, {r.Left, r.Top + i, r.Right, r.Top + i + 1}, col(i));
            FillBox(p, {r.Left, r.Bottom - i - 1, r.Right, r.Bottom - i}, col(i));
        }
    }
}

} // namespace

void SplitColors(TColor color1, TColor color2, int& r1, int& g1, int& b1, int& dR, int& dG, int& dB) {
    const TColor a = ColorToRGB(color1), b = ColorToRGB(color2);
    r1 = RedOf(a);
    g1 = GreenOf(a);
    b1 = BlueOf(a);
    dR = RedOf(b) - r1;
    dG = GreenOf(b) - g1;
    dB = BlueOf(b) - b1;
}

void GradientFill(QPainter& painter, const TRect& rect, TFillDirection style, TColor color2) {
    if (RectWidth(rect) <= 0 || RectHeight(rect) <= 0)
        return;
    const TColor brush = QRgbToColor(painter.brush().color().rgb());
    const bool swapped = style == fdDown || style == fdRight || style == fdRectOut || style == fdCircOut;
    const TColor c1 = swapped ? color2 : brush, c2 = swapped ? brush : color2;
    const StepColors col(c1, c2, 255);
    const TRect& r = rect;

    painter.save();
    painter.setClipRect(ToQRect(r), Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, false);
    switch (style) {
    case fdUp:
    case fdDown:
        Bands(painter, r, col, true, false, r.Left, r.Right);
        break;
    case fdLeft:
    case fdRight:
        Bands(painter, r, col, false, false, r.Top, r.Bottom);
        break;
    case fdRectOut:
    case fdRectIn:
        NestedRects(painter, r, col);
        break;
    case fdHorizCenter:
        Centred(painter, r, c1, c2, true);
        break;
    case fdVertCenter:
        Centred(painter, r, c1, c2, false);
        break;
    case fdCircOut:
    case fdCircIn:
        NestedShapes(painter, r, col, [](int) { return Shape::Ellipse; });
        break;
    case fdNWSE:
        Diagonal(painter, r, col, false, false);
        break;
    case fdNESW:
        Diagonal(painter, r, col, true, false);
        break;
    case fdSENW:
        Diagonal(painter, r, col, true, true);
        break;
    case fdSWNE:
        Diagonal(painter, r, col, false, true);
        break;
    case fdUright:
        AnchoredBands(painter, r, col, 1, 2, 0, 2);
        break;
    case fdULeft:
        AnchoredBands(painter, r, col, 0, 2, 1, 2);
        break;
    case fdUUp:
        AnchoredBands(painter, r, col, 2, 0, 2, 1);
        break;
    case fdUDown:
        AnchoredBands(painter, r, col, 2, 1, 2, 0);
        break;
    case fdRCMix:
        NestedShapes(painter, r, col, [](int i) { return i < 63 ? Shape::Rounded : Shape::Ellipse; });
        break;
    case fdRCModulo:
        NestedShapes(painter, r, col,
                     [](int i) { return (i / 10) % 2 == 0 ? Shape::Rounded : Shape::Ellipse; });
        break;
    case fdQuatro:
        Quarters(painter, r, col, 2, 2);
        break;
    case fdDuo:
        Quarters(painter, r, col, 2, 1);
        break;
    case fdLNE:
        AnchoredBands(painter, r, col, 1, 0, 0, 1);
        break;
    case fdLNW:
        AnchoredBands(painter, r, col, 0, 0, 1, 1);
        break;
    case fdUpDown: {
        const int mid = r.Left + RectWidth(r) / 2;
        Bands(painter, r, col, true, false, r.Left, mid);
        Bands(painter, r, col, true, true, mid, r.Right);
        break;
    }
    case fdLeftRight: {
        const int mid = r.Top + RectHeight(r) / 2;
        Bands(painter, r, col, false, false, r.Top, mid);
        Bands(painter, r, col, false, true, mid, r.Bottom);
        break;
    }
    case fdNone:
        painter.fillRect(ToQRect(r), painter.brush().color());
        break;
    }
    painter.restore();
}
