/*
 * Paints the silver controls from gradients and simple shapes. The round ones are layered from the
 * outside in: a bezel, then a cap or lens, then a pointer or highlight, with sizes derived from
 * the frame so that small and big versions keep their proportions. Shaped art leaves its
 * surroundings transparent, and KeyedFrame later turns those pixels into the key and blends the
 * rest over grey. The opaque pictures fill their own images and need no such step.
 */
#include "silver_art.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

const QColor kOutline(30, 30, 33);
const QColor kShadowGrey(44, 44, 46);

// Slightly bluish, with blue capped at 255: 96 gives (96, 96, 100) and 255 gives pure white.
QColor Grey(int level) {
    return QColor(level, level, std::min(255, level + 4));
}

// A silver rim lit from the upper left: bright and dull bands around the circle.
QConicalGradient Rim(QPointF centre) {
    // The gradient starts at the upper left and runs counter-clockwise, so 0.50, the darkest stop,
    // lies at the lower right. The first and last stops must be equal, or a seam would show where
    // the circle closes.
    QConicalGradient rim(centre, 135);
    rim.setColorAt(0.00, Grey(244));
    rim.setColorAt(0.20, Grey(150));
    rim.setColorAt(0.42, Grey(208));
    rim.setColorAt(0.50, Grey(96));
    rim.setColorAt(0.70, Grey(176));
    rim.setColorAt(0.88, Grey(128));
    rim.setColorAt(1.00, Grey(244));
    return rim;
}

QLinearGradient Cap(QPointF centre, double radius) {
    QLinearGradient cap(centre - QPointF(radius, radius), centre + QPointF(radius, radius));
    cap.setColorAt(0.0, Grey(246));
    cap.setColorAt(0.5, Grey(196));
    cap.setColorAt(1.0, Grey(132));
    return cap;
}

// A round silver bezel filling the frame but its corners.
void Bezel(QPainter& p, QPointF c, double r) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kOutline);
    p.drawEllipse(c, r, r);
    // The outline ring left visible is at least one pixel wide: radius 8 gives 1, radius 23 about
    // 1.6.
    const double rim = r - std::max(1.0, r / 14.0);
    p.setBrush(Rim(c));
    p.drawEllipse(c, rim, rim);
}

// A bezel around a silver cap of Cap times its radius, centred in a square frame of Size.
void CappedBezel(QPainter& p, int size, double cap) {
    const QPointF c(size / 2.0, size / 2.0);
    // One pixel less than half the frame keeps the antialiased edge off the frame's border.
    const double r = size / 2.0 - 1.0;
    Bezel(p, c, r);
    p.setPen(QPen(QColor(84, 84, 90), std::max(0.8, size / 40.0)));
    p.setBrush(Cap(c, r * cap));
    p.drawEllipse(c, r * cap, r * cap);
}

// A lens in the middle of a bezel, coloured Color and lit from the upper left.
void Lens(QPainter& p, QPointF c, double r, const QColor& color, double shine) {
    p.setPen(QPen(kOutline, std::max(1.0, r / 12.0)));
    QRadialGradient lens(c - QPointF(r * 0.35, r * 0.35), r * 1.3);
    // Shine runs from 0 to 1 and raises the centre's brightness by up to 25 percent. The same
    // value lifts the opacity of the highlight below from 40 to 160.
    lens.setColorAt(0.0, color.lighter(100 + static_cast<int>(25 * shine)));
    lens.setColorAt(1.0, color.darker(180));
    p.setBrush(lens);
    p.drawEllipse(c, r, r);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, static_cast<int>(40 + 120 * shine)));
    p.drawEllipse(c - QPointF(r * 0.35, r * 0.38), r * 0.32, r * 0.22);
}

// With t from 0 (a) to 1 (b) the channels stay in range. Red 70 and 255 at 0.5 give 162.5, rounded
// to 163.
QColor Mix(const QColor& a, const QColor& b, double t) {
    const auto m = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return QColor(m(a.red(), b.red()), m(a.green(), b.green()), m(a.blue(), b.blue()));
}

// A raised silver thumb with a grip line across its middle.
void Thumb(QPainter& p, const QRectF& r, bool vertical) {
    QLinearGradient face(r.topLeft(), r.bottomLeft());
    face.setColorAt(0.00, Grey(244));
    face.setColorAt(0.45, Grey(198));
    face.setColorAt(0.55, Grey(150));
    face.setColorAt(1.00, Grey(184));
    p.setPen(QPen(kOutline, 1));
    p.setBrush(face);
    // Limits the corner radius to a quarter of the shorter side, so a thin thumb keeps straight
    // edges.
    const double round = std::min({2.0, r.width() / 4, r.height() / 4});
    // The half-pixel inset keeps the one-pixel outline inside the given rectangle.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), round, round);
    const QPointF mid = r.center();
    p.setPen(QPen(QColor(40, 40, 44), 1));
    // The grip line crosses the direction of travel, so a vertical slider gets a horizontal one.
    if (vertical) {
        p.drawLine(QPointF(r.left() + 2, mid.y()), QPointF(r.right() - 2, mid.y()));
    } else {
        p.drawLine(QPointF(mid.x(), r.top() + 2), QPointF(mid.x(), r.bottom() - 2));
    }
}

// Unsigned overflow wraps by definition, so the same position and seed give the same value on each
// run, and the textures repeat exactly.
unsigned Hash(unsigned x, unsigned y, unsigned seed) {
    unsigned h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// -1 to 1.
double Noise(unsigned x, unsigned y, unsigned seed) {
    // The low 16 bits run from 0 to 65535; 65535 / 32767.5 - 1 gives exactly 1.
    return static_cast<double>(Hash(x, y, seed) & 0xFFFF) / 32767.5 - 1.0;
}

} // namespace

void DrawKnob(QPainter& p, int size, double degrees) {
    const QPointF c(size / 2.0, size / 2.0);
    const double r = size / 2.0 - 1.0;
    CappedBezel(p, size, 0.70);

    const double a = degrees * std::numbers::pi / 180.0;
    // The y axis points down, hence the minus sign: 0 degrees gives (0, -1), straight up, and 90
    // degrees gives (1, 0), to the right.
    const QPointF dir(std::sin(a), -std::cos(a));
    QPen pointer(QColor(22, 22, 26), std::max(1.6, size / 13.0));
    pointer.setCapStyle(Qt::RoundCap);
    p.setPen(pointer);
    // The pointer starts off centre and runs past the cap's edge at 0.70 of the radius onto the
    // rim.
    p.drawLine(c + dir * (r * 0.22), c + dir * (r * 0.86));
}

void DrawSlider(QPainter& p, int w, int h, bool vertical, double position) {
    p.setRenderHint(QPainter::Antialiasing);
    // Thumb travel along the long side, groove along its middle.
    const int along = vertical ? h : w, across = vertical ? w : h;
    const double thumb = along / 8.0;
    const double groove = std::max(2.0, across / 6.0);
    const double mid = across / 2.0;
    // Turns a span along the travel and a span across it into a rectangle. In a vertical slider
    // 128 high, the span 1 to 17 becomes y 111 to 127; swapping the ends keeps the height
    // positive.
    const auto place = [vertical, along](double a0, double c0, double a1, double c1) {
        // Along runs bottom-up for a vertical slider, left to right for a horizontal one.
        return vertical ? QRectF(QPointF(c0, along - a1), QPointF(c1, along - a0))
                        : QRectF(QPointF(a0, c0), QPointF(a1, c1));
    };

    // Narrow sliders get no scale.
    if (across >= 24) {
        p.setPen(QPen(QColor(120, 120, 126), 1));
        for (int k = 0; k <= 10; ++k) {
            // Rounding down and adding a half centres the line on a pixel row or column, which
            // keeps it sharp under antialiasing. With a length of 128 the ticks run from 8.5 to
            // 120.5.
            const double a = std::floor(thumb / 2 + (along - thumb) * k / 10.0) + 0.5;
            for (const auto [c0, c1] :
                 {std::pair{2.0, mid - groove / 2 - 2}, {mid + groove / 2 + 2, across - 2.0}}) {
                // Both ends share the same a, so the rectangle has no thickness and its diagonal
                // is the tick itself.
                const QRectF tick = place(a, c0, a, c1);
                p.drawLine(tick.topLeft(), tick.bottomRight());
            }
        }
    }
    p.setPen(QPen(QColor(88, 88, 94), 1));
    p.setBrush(QColor(12, 12, 14));
    const QRectF slot = place(thumb / 2, mid - groove / 2, along - thumb / 2, mid + groove / 2);
    p.drawRoundedRect(slot.adjusted(0.5, 0.5, -0.5, -0.5), groove / 2, groove / 2);

    // Frame 0 ends one pixel before the bottom (left) edge, which keeps the key's pixel free.
    const double start = 1 + (along - 2 - thumb) * position;
    // At position 1 the thumb ends one pixel before the far edge too: for a length of 128 and a
    // thumb of 16 it covers 111 to 127.
    Thumb(p, place(start, 1, start + thumb, across - 1), vertical);
}

void DrawMeter(QPainter& p, int w, int h, bool vertical, double level) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(72, 72, 78), 1));
    p.setBrush(QColor(16, 16, 18));
    // With its outline the body leaves the leftmost column and the bottom row free, and with them
    // the lower-left pixel that must carry the key.
    p.drawRoundedRect(QRectF(1.5, 0.5, w - 2.0, h - 2.0), 1.5, 1.5);
    constexpr int kSegments = 12;
    const int lit = static_cast<int>(std::lround(level * kSegments));
    const double inner = (vertical ? h : w) - 6.0;
    const double step = inner / kSegments;
    p.setPen(Qt::NoPen);
    for (int k = 0; k < kSegments; ++k) {
        // Eight green, two yellow and two red segments. Unlit ones keep a dark shade of their own
        // colour, so the scale stays visible.
        const QColor on = k < 8 ? QColor(70, 210, 80) : k < 10 ? QColor(236, 206, 50) : QColor(236, 60, 46);
        p.setBrush(k < lit ? on : on.darker(420));
        // Ending one pixel short of the step leaves a gap between neighbouring segments.
        const double a0 = 3 + k * step, a1 = a0 + step - 1;
        // The vertical form counts y up from the bottom, so segment 0 is the lowest.
        p.drawRect(vertical ? QRectF(QPointF(4, h - 2 - a1), QPointF(w - 3, h - 2 - a0))
                            : QRectF(QPointF(a0 + 1, 3), QPointF(a1 + 1, h - 4)));
    }
}

void DrawLed(QPainter& p, int size, double glow) {
    const QPointF c(size / 2.0, size / 2.0);
    const double r = size / 2.0 - 1.0;
    Bezel(p, c, r);
    // The lens sits directly on the bezel, without a cap. Glow drives both the mix from dark to
    // bright red and the shine.
    Lens(p, c, r * 0.62, Mix(QColor(70, 16, 14), QColor(255, 70, 48), glow), glow);
}

void DrawSwitch(QPainter& p, int size, bool on) {
    const QPointF c(size / 2.0, size / 2.0);
    const double r = size / 2.0 - 1.0;
    CappedBezel(p, size, 0.74);
    // An unlit lamp still gets a shine of 0.1, which leaves a faint highlight of opacity 52.
    Lens(p, c, r * 0.36, on ? QColor(96, 236, 96) : QColor(42, 58, 44), on ? 1.0 : 0.1);
}

QImage ButtonFace(int w, int h, bool down) {
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient face(0, 0, 0, h);
    face.setColorAt(0, Grey(down ? 200 : 240));
    face.setColorAt(1, Grey(down ? 226 : 194));
    p.fillRect(image.rect(), face);
    p.setPen(kOutline);
    // Qt's outline extends one pixel beyond the given width and height, so the size is reduced by
    // one to stay inside the image.
    p.drawRect(0, 0, w - 1, h - 1);
    // Pressing swaps the bevel: the upper and left edges turn darker than the lower and right
    // ones.
    const QColor lit = Grey(down ? 150 : 255), shade = Grey(down ? 236 : 140);
    p.setPen(lit);
    p.drawLine(1, 1, w - 2, 1);
    p.drawLine(1, 1, 1, h - 2);
    p.setPen(shade);
    // The shaded lines start at 2 to leave the ends of the lit lines intact.
    p.drawLine(2, h - 2, w - 2, h - 2);
    p.drawLine(w - 2, 2, w - 2, h - 2);
    return image;
}

QImage ValueField(int w, int h, bool dark, bool active) {
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    const QColor base = dark ? (active ? QColor(16, 26, 19) : QColor(30, 31, 34))
                             : (active ? QColor(240, 241, 232) : QColor(204, 206, 210));
    QLinearGradient face(0, 0, 0, h);
    // A factor of 100 leaves the colour unchanged, so dark fields start at their base colour and
    // light ones slightly below it.
    face.setColorAt(0, base.darker(dark ? 100 : 108));
    face.setColorAt(1, base.lighter(dark ? 130 : 102));
    p.fillRect(image.rect(), face);
    p.setPen(dark ? QColor(6, 6, 8) : QColor(112, 112, 118));
    // Dark upper and left edges with light lower and right ones make the field look sunken.
    p.drawLine(0, 0, w - 1, 0);
    p.drawLine(0, 0, 0, h - 1);
    p.setPen(dark ? QColor(92, 92, 98) : QColor(248, 248, 250));
    p.drawLine(1, h - 1, w - 1, h - 1);
    p.drawLine(w - 1, 1, w - 1, h - 1);
    // Drawn last, one pixel inside the edges, so the bevel stays visible around the green frame.
    if (dark && active) {
        p.setPen(QColor(44, 104, 58));
        p.drawRect(1, 1, w - 3, h - 3);
    }
    return image;
}

QImage LabelStrip(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const double t = h > 1 ? static_cast<double>(y) / (h - 1) : 0.0;
        // Falls from 76 to 26, but the first and last rows are then replaced by a light edge of 96
        // and a dark one of 14. In a strip 64 high, row 1 gets 75 and row 62 gets 27.
        int level = static_cast<int>(std::lround(76 - 50 * t));
        if (y == 0)
            level = 96;
        else if (y == h - 1)
            level = 14;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(line, line + w, Grey(level).rgb());
    }
    return image;
}

QImage SurfaceTile(int size, int level, unsigned seed) {
    QImage image(size, size, QImage::Format_RGB32);
    // Brushed streaks: each row has its own brightness, which swells and fades along the row
    // with a period of the tile's width; fine grain on top. Every part repeats with the tile, so
    // the tiles meet without a seam.
    for (int y = 0; y < size; ++y) {
        // Noise columns 0 and 1 serve the row's streak and phase; the grain starts at column 2 so
        // that it does not reuse them.
        const double streak = Noise(0, static_cast<unsigned>(y), seed);
        const double phase = (Noise(1, static_cast<unsigned>(y), seed) + 1) * std::numbers::pi;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size; ++x) {
            const double swell = 0.6 + 0.4 * std::sin(2 * std::numbers::pi * x / size + phase);
            const double grain = Noise(static_cast<unsigned>(x) + 2, static_cast<unsigned>(y), seed);
            // Swell stays between 0.2 and 1, so a pixel strays at most 5 from the level: 17 gives
            // 12 to 22.
            const int v =
                std::clamp(static_cast<int>(std::lround(level + 3.5 * streak * swell + 1.5 * grain)), 0, 255);
            line[x] = qRgb(v, v, v);
        }
    }
    return image;
}

QImage KeyedFrame(const QImage& drawn, QRgb key) {
    const QImage art = drawn.convertToFormat(QImage::Format_ARGB32);
    QImage frame(art.size(), QImage::Format_RGB32);
    // The grey must be there before the art is drawn, so that half-transparent edge pixels blend
    // with it and not with the key.
    frame.fill(kShadowGrey);
    {
        QPainter p(&frame);
        p.drawImage(0, 0, art);
    }
    for (int y = 0; y < art.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(art.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(frame.scanLine(y));
        for (int x = 0; x < art.width(); ++x)
            if (qAlpha(src[x]) == 0)
                dst[x] = key;
    }
    return frame;
}
