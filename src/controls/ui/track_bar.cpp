/*
 * Draws and drives a slider by its own geometry: paintEvent builds the face and thumb in an
 * off-screen image, then copies it to the widget. ThumbRect turns the value into a pixel position
 * and ValueAt goes the other way, so both must use the same travel limits. dragOffset_ links the
 * mouse handlers: a press on the thumb sets it, moves read it, and the left release sets it back
 * to -1. TQuickTrackBar loads its colours and sizes through the same setters.
 */
#include "controls/ui/track_bar.h"

#include <QMouseEvent>
#include <QPainter>

#include "controls/frame_routines.h"
#include "controls/quick_defaults.h"

TXPTrackbar::TXPTrackbar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setRange(0, 100);
    setValue(50);
    connect(this, &QAbstractSlider::valueChanged, this, [this] { update(); });
}

void TXPTrackbar::Store(TColor& field, TColor value) {
    field = value;
    update();
}

void TXPTrackbar::SetColor(TColor color) {
    Store(color_, color);
}
void TXPTrackbar::SetBorderLight(TColor color) {
    Store(borderLight_, color);
}
void TXPTrackbar::SetBorderDark(TColor color) {
    Store(borderDark_, color);
}
void TXPTrackbar::SetThumbColor(TColor color) {
    Store(thumbColor_, color);
}
void TXPTrackbar::SetThumbBorderLight(TColor color) {
    Store(thumbLight_, color);
}
void TXPTrackbar::SetThumbBorderDark(TColor color) {
    Store(thumbDark_, color);
}
void TXPTrackbar::SetGradientColor(TColor color) {
    Store(gradientColor_, color);
}

void TXPTrackbar::SetBorderWidth(int width) {
    borderWidth_ = width;
    update();
}

void TXPTrackbar::SetThumbLength(int length) {
    thumbLength_ = length;
    update();
}

void TXPTrackbar::SetSurfaceGradientStyle(TFillDirection style) {
    surfaceStyle_ = style;
    update();
}

void TXPTrackbar::SetThumbGradientStyle(TFillDirection style) {
    thumbStyle_ = style;
    update();
}

void TXPTrackbar::SetThumbPictureOn(const QImage& picture) {
    thumbOn_ = picture;
    update();
}
void TXPTrackbar::SetThumbPictureOff(const QImage& picture) {
    thumbOff_ = picture;
    update();
}
void TXPTrackbar::SetThumbPictureDown(const QImage& picture) {
    thumbDown_ = picture;
    update();
}

// Example: a horizontal bar of 100 by 16 with border 1, thumb length 12 and range 0 to 100. The
// thumb is min(12, 14) = 12 across and max(6, 8) = 8 along, and travels from 3 to 100 - 1 - 2 - 8
// = 89. Value 50 puts it at 3 + 50 * 86 / 100 = 46, 2 pixels from the top.
QRect TXPTrackbar::ThumbRect() const {
    const bool horizontal = orientation() == Qt::Horizontal;
    const int alongExtent = horizontal ? width() : height();
    const int acrossExtent = horizontal ? height() : width();
    const int inset = std::max(0, borderWidth_);
    const int across = std::max(1, std::min(thumbLength_, acrossExtent - 2 * inset));
    const int along = std::max(6, thumbLength_ * 2 / 3);
    const int start = inset + 2;
    // On a bar too short for any travel, end falls back to start and the thumb stays there.
    const int end = std::max(start, alongExtent - inset - 2 - along);
    const int span = maximum() - minimum();
    // An empty range would divide by zero, so it takes start directly. The product is widened
    // because an offset of 3,000,000 times a travel of 1000 no longer fits an int.
    const int pos =
        span == 0
            ? start
            : start + static_cast<int>(static_cast<long long>(value() - minimum()) * (end - start) / span);
    const int acrossStart = (acrossExtent - across) / 2;
    return horizontal ? QRect(pos, acrossStart, along, across) : QRect(acrossStart, pos, across, along);
}

int TXPTrackbar::ValueAt(const QPoint& p) const {
    const bool horizontal = orientation() == Qt::Horizontal;
    const QRect thumb = ThumbRect();
    const int along = horizontal ? thumb.width() : thumb.height();
    const int start = std::max(0, borderWidth_) + 2;
    const int end =
        std::max(start, (horizontal ? width() : height()) - std::max(0, borderWidth_) - 2 - along);
    // Taking off the grab offset turns the cursor position into the thumb's leading edge. In the
    // bar above, x = 50 with offset 4 gives 46, and 43 * 100 / 86 is value 50 again.
    const int at = (horizontal ? p.x() : p.y()) - dragOffset_;
    if (end == start)
        return minimum();
    const long long v = minimum() + static_cast<long long>(std::clamp(at, start, end) - start) *
                                        (maximum() - minimum()) / (end - start);
    return static_cast<int>(v);
}

void TXPTrackbar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    const QPoint p = event->position().toPoint();
    const QRect thumb = ThumbRect();
    const bool horizontal = orientation() == Qt::Horizontal;
    if (thumb.contains(p)) {
        // Keeps the grabbed point of the thumb under the cursor while dragging. 0 is a real
        // offset, the thumb's first pixel, so -1 has to stand for no drag.
        dragOffset_ = horizontal ? p.x() - thumb.left() : p.y() - thumb.top();
        setSliderDown(true);
        return;
    }
    const bool beyond = horizontal ? p.x() > thumb.right() : p.y() > thumb.bottom();
    // A press beside the thumb moves by one page and leaves dragOffset_ at -1, so later mouse
    // moves do not drag.
    triggerAction(beyond ? SliderPageStepAdd : SliderPageStepSub);
}

void TXPTrackbar::mouseMoveEvent(QMouseEvent* event) {
    if (dragOffset_ >= 0)
        setValue(ValueAt(event->position().toPoint()));
}

void TXPTrackbar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && dragOffset_ >= 0) {
        dragOffset_ = -1;
        setSliderDown(false);
    }
}

void TXPTrackbar::paintEvent(QPaintEvent*) {
    surface_.SetSize(width(), height());
    if (!surface_.Allocated())
        return;
    QImage& image = surface_.Image();
    {
        // This painter has its own block so that it has ended before the loop below writes to the
        // scan lines directly.
        QPainter p(&image);
        p.fillRect(rect(), ToQColor(color_));
        if (borderWidth_ > 0)
            DrawFrame3D(p, FromQRect(rect()), borderLight_, borderDark_, borderWidth_);
        const QRect thumb = ThumbRect();
        p.fillRect(thumb, ToQColor(thumbColor_));
        DrawFrame3D(p, FromQRect(thumb), thumbLight_, thumbDark_, 1);
    }
    // Runs after the drawing, so the black columns cross the border and thumb too.
    if (!isEnabled()) {
        const QRgb black = qRgb(0, 0, 0);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); x += 2)
                line[x] = black;
        }
    }
    QPainter(this).drawImage(0, 0, image);
}

TQuickTrackBar::TQuickTrackBar(QWidget* parent) : TXPTrackbar(parent), TQuickControl(this) {
    resize(100, 16);
    SetThumbLength(12);
    // A virtual call from a constructor runs this class's version, even if a derived class
    // overrides it.
    ApplyDefaults();
}

void TQuickTrackBar::ApplyDefaults() {
    const auto& d = QuickControlsData();
    SetBorderWidth(d.TrackBar.BorderWidth);
    SetColor(d.TrackBar.Color);
    SetThumbColor(d.ThumbColor);
    SetThumbBorderLight(d.ThumbLightBorder);
    SetThumbBorderDark(d.ThumbDarkBorder);
    SetBorderDark(d.TrackBar.DarkBorder);
    SetBorderLight(d.TrackBar.LightBorder);
    SetSurfaceGradientStyle(fdNone);
    SetThumbGradientStyle(fdNone);
}

void TQuickTrackBar::SetForceDefaults(bool force) {
    StoreForceDefaults(force);
    update();
}

void TQuickTrackBar::SetIndeterminate(bool indeterminate) {
    if (indeterminate_ == indeterminate)
        return;
    indeterminate_ = indeterminate;
    // Turning it off takes the face colour from the shared defaults, not from the colour that was
    // set before.
    SetColor(indeterminate ? clWhite : QuickControlsData().TrackBar.Color);
}
