/*
 * A left press records the clock and starts the timer that drives the repeated clicks in Tick, and
 * a release stops the timer and clears the pressed state before the last click.
 */
#include "controls/ui/timer_button.h"

#include <QMouseEvent>
#include <QPainter>

#include "base/file_messages.h"
#include "controls/colors.h"
#include "controls/control_clock.h"
#include "controls/frame_routines.h"

TTimerButton::TTimerButton(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    timer_.setInterval(4);
    connect(&timer_, &QTimer::timeout, this, &TTimerButton::Tick);
}

void TTimerButton::SetGlyph(const QImage& glyph) {
    glyph_ = glyph;
    update();
}

void TTimerButton::Tick() {
    // The held time comes from the clock, not from a count of ticks, so late timer events do not
    // stretch the delay. At 400 ms nothing runs yet; at 401 ms a tick clicks.
    if (pressed_ && ControlTickCount() - pressTime_ > kRepeatDelayMs && OnClick) {
        RunCommand([this] { OnClick(this); });
    }
}

void TTimerButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ToQColor(clBtnFace));
    const TRect r{0, 0, width(), height()};
    if (pressed_) {
        DrawFrame3D(p, r, clBtnShadow, clBtnHighlight, 1);
    }
    if (!glyph_.isNull()) {
        const int shift = pressed_ ? 1 : 0;
        p.drawImage((width() - glyph_.width()) / 2 + shift, (height() - glyph_.height()) / 2 + shift, glyph_);
    }
}

void TTimerButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    pressed_ = true;
    pressTime_ = ControlTickCount();
    timer_.start();
    update();
}

void TTimerButton::mouseReleaseEvent(QMouseEvent* event) {
    timer_.stop();
    // Read before the flag is cleared, so a release with no left press before it runs nothing.
    const bool wasPressed = pressed_;
    pressed_ = false;
    update();
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        OnClick) {
        RunCommand([this] { OnClick(this); });
    }
}
