/*
 * Redraws controls on a timer through an off-screen surface, and builds an animated progress bar
 * on that. The timer starts when the widget is shown and stops when it is hidden; each tick
 * requests an update, and paintEvent renders a frame into the surface before copying it to the
 * widget. The progress bar keeps two prepared gradient pictures, for the done and the undone part,
 * so a frame mostly just combines them.
 */
#include "controls/ui/animated_controls.h"

#include <QPainter>
#include <algorithm>

#include "controls/frame_routines.h"
#include "platform/rounding.h"

TAnimatedControl::TAnimatedControl(QWidget* parent) : QWidget(parent) {
    // Each paint covers the whole widget, so Qt need not erase the background first, which could
    // flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(60, 30);
    timer_.setInterval(frameRate_);
    connect(&timer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void TAnimatedControl::SetFrameRate(int ms) {
    frameRate_ = std::clamp(ms, 10, 10000);
    timer_.setInterval(frameRate_);
}

void TAnimatedControl::SetColor(TColor& field, TColor value) {
    field = value;
    // Called after the store, so that it already sees the new colour.
    ColorsChanged();
    update();
}

void TAnimatedControl::SetBrushColor(TColor c) {
    SetColor(brushColor_, c);
}
void TAnimatedControl::SetPenColor(TColor c) {
    SetColor(penColor_, c);
}
void TAnimatedControl::SetBorderHighlight(TColor c) {
    SetColor(borderHighlight_, c);
}
void TAnimatedControl::SetBorderShadow(TColor c) {
    SetColor(borderShadow_, c);
}

void TAnimatedControl::SetBorderWidth(int width) {
    borderWidth_ = std::max(width, 0);
    update();
}

void TAnimatedControl::DrawFrame(QPainter& canvas) {
    canvas.fillRect(rect(), canvas.brush());
}

void TAnimatedControl::paintEvent(QPaintEvent*) {
    if (surface_.Width() != width() || surface_.Height() != height())
        surface_.SetSize(width(), height());
    if (!surface_.Allocated())
        return;
    {
        // The enclosing scope ends this painter, so drawing on the surface is finished before its
        // image is copied to the widget.
        QPainter canvas(&surface_.Image());
        canvas.setBrush(ToQColor(brushColor_));
        canvas.setPen(ToQColor(penColor_));
        DrawFrame(canvas);
    }
    QPainter(this).drawImage(0, 0, surface_.Image());
}

void TAnimatedControl::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    timer_.start();
}

void TAnimatedControl::hideEvent(QHideEvent* event) {
    timer_.stop();
    QWidget::hideEvent(event);
}

TAnimProgress::TAnimProgress(QWidget* parent) : TAnimatedControl(parent) {
    SetBrushColor(clBlack);
    SetPenColor(RGBColor(0, 128, 128));
    SetBorderHighlight(clBlack);
    SetBorderShadow(clBlack);
    SetBorderWidth(2);
}

void TAnimProgress::SetPosition(int position) {
    // The limits may stand in either order, while std::clamp needs the lower one first.
    position_ = std::clamp(position, std::min(min_, max_), std::max(min_, max_));
    update();
}

void TAnimProgress::SetMin(int min) {
    min_ = min;
    update();
}

void TAnimProgress::SetMax(int max) {
    max_ = max;
    update();
}

void TAnimProgress::SetGStyleDone(TFillDirection style) {
    styleDone_ = style;
    RebuildPictures();
    update();
}

void TAnimProgress::SetGStyleUnDone(TFillDirection style) {
    styleUnDone_ = style;
    RebuildPictures();
    update();
}

int TAnimProgress::DoneWidth() const {
    if (max_ == min_)
        return 0;
    // Reversed limits work too, as both differences change sign: min 100, max 0 and position 25
    // give 0.75.
    const double part = static_cast<double>(position_ - min_) / (max_ - min_);
    // The clamp also covers a position that SetMin or SetMax has left outside the limits, since
    // neither moves it.
    return std::clamp(RoundToInt(part * width()), 0, width());
}

void TAnimProgress::resizeEvent(QResizeEvent* event) {
    TAnimatedControl::resizeEvent(event);
    RebuildPictures();
}

void TAnimProgress::RebuildPictures() {
    auto build = [this](QImage& picture, TFillDirection style, TColor from) {
        picture = QImage(size(), QImage::Format_RGB32);
        if (picture.isNull())
            return;
        QPainter p(&picture);
        p.setBrush(ToQColor(from));
        GradientFill(p, {0, 0, width(), height()}, style, clWhite);
    };
    build(done_, styleDone_, PenColor());
    build(undone_, styleUnDone_, BrushColor());
}

void TAnimProgress::DrawFrame(QPainter& canvas) {
    if (undone_.size() != size())
        RebuildPictures();
    // The undone picture covers the whole area, the done one is laid over its left DoneWidth()
    // pixels, and the frame comes last so that neither picture hides it.
    canvas.drawImage(0, 0, undone_);
    canvas.drawImage(QPoint(0, 0), done_, QRect(0, 0, DoneWidth(), height()));
    DrawFrame3D(canvas, {0, 0, width(), height()}, BorderHighlight(), BorderShadow(), BorderWidth());
}
