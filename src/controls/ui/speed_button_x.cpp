/*
 * Draws a picture button straight from its state: the setters for its look and the mouse handlers
 * change a field, then Changed repaints. Pictures go through KeyOutWhite when they are set, so
 * painting works from prepared copies. A left press followed by a release inside the button leads
 * to Click, which hands OnClick to RunCommand and then may toggle the on state.
 */
#include "controls/ui/speed_button_x.h"

#include <QMouseEvent>
#include <QPainter>

#include "base/file_messages.h"
#include "controls/frame_routines.h"
#include "controls/shade_routines.h"
#include "controls/ui/parent_background.h"

// Drawing onto a white base blends alpha away first, so a fully transparent pixel also comes out
// white and is keyed out, while half-transparent black becomes an opaque grey of about 127 and
// stays. A null picture gives a null image.
QImage KeyOutWhite(const QImage& picture) {
    if (picture.isNull())
        return {};
    QImage keyed(picture.size(), QImage::Format_ARGB32);
    keyed.fill(Qt::white);
    {
        QPainter p(&keyed);
        p.drawImage(0, 0, picture);
    }
    const QRgb white = qRgb(255, 255, 255);
    for (int y = 0; y < keyed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x)
            if ((line[x] | 0xFF000000u) == white)
                line[x] = 0;
    }
    return keyed;
}

TSpeedButtonX::TSpeedButtonX(QWidget* parent) : QWidget(parent), color_(clBtnFace) {
    setFocusPolicy(Qt::NoFocus);
    // With this attribute Qt does not erase the background first, so paintEvent has to cover the
    // whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(100, 25);
}

TSpeedButtonX::~TSpeedButtonX() {
    destroying_ = true;
}

// Shows the change at once; no other pending events run here.
void TSpeedButtonX::Changed() {
    repaint();
}

void TSpeedButtonX::SetPictureOff(const QImage& picture) {
    if (picture.isNull())
        return;
    pictureOff_ = picture;
    PreparePictures();
    Changed();
}

void TSpeedButtonX::SetPictureOn(const QImage& picture) {
    if (picture.isNull())
        return;
    pictureOn_ = picture;
    PreparePictures();
    Changed();
}

void TSpeedButtonX::PreparePictures() {
    preparedOff_ = KeyOutWhite(pictureOff_);
    preparedOn_ = KeyOutWhite(pictureOn_);
}

void TSpeedButtonX::SetButtonOn(bool on) {
    if (buttonOn_ == on)
        return;
    buttonOn_ = on;
    // Without HoldOn the on state is taken back before the repaint, so ButtonOn is false again
    // when this returns.
    if (on && !holdOn_)
        buttonOn_ = false;
    if (on || holdOn_)
        Changed();
}

void TSpeedButtonX::SetTransparent(bool transparent) {
    transparent_ = transparent;
    Changed();
}

void TSpeedButtonX::SetColor(TColor color) {
    color_ = color;
    Changed();
}

void TSpeedButtonX::SetColorHover(TColor color) {
    colorHover_ = color;
    Changed();
}

void TSpeedButtonX::SetGradientColor(TColor color) {
    gradientColor_ = color;
    Changed();
}

void TSpeedButtonX::SetGradientStyle(TFillDirection style) {
    gradientStyle_ = style;
    Changed();
}

void TSpeedButtonX::SetFadedBorder(bool faded) {
    fadedBorder_ = faded;
    Changed();
}

void TSpeedButtonX::SetSpeed(int speed) {
    speed_ = std::clamp(speed, 1, 512);
}

void TSpeedButtonX::SetLoop(int loop) {
    loop_ = std::max(0, loop);
}

void TSpeedButtonX::SetFramesPerSecond(int fps) {
    framesPerSecond_ = std::clamp(fps, 1, 100);
}

// With the default settings the toggle asks for on, and SetButtonOn drops it again because HoldOn
// starts out false.
void TSpeedButtonX::Click() {
    if (OnClick)
        RunCommand([this] { OnClick(this); });
    if (clickTogglesOn_)
        SetButtonOn(!buttonOn_);
}

void TSpeedButtonX::enterEvent(QEnterEvent*) {
    hovered_ = true;
    Changed();
}

void TSpeedButtonX::leaveEvent(QEvent*) {
    hovered_ = false;
    Changed();
}

void TSpeedButtonX::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    pressed_ = true;
    Changed();
}

void TSpeedButtonX::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_)
        return;
    // Cleared before Click, so OnClick already finds Pressed false. A release outside the
    // rectangle clears it too, but runs no click.
    pressed_ = false;
    Changed();
    if (rect().contains(event->position().toPoint()))
        Click();
}

void TSpeedButtonX::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
}

void TSpeedButtonX::paintEvent(QPaintEvent*) {
    if (destroying_)
        return;
    QPainter p(this);
    const TRect r = FromQRect(rect());
    if (transparent_) {
        PaintButtonBackground(this, p);
    } else {
        // GradientFill takes only the gradient colour as an argument; the face colour can reach it
        // only through this brush.
        p.setBrush(ToQColor(hovered_ ? colorHover_ : color_));
        GradientFill(p, r, gradientStyle_, gradientColor_);
    }
    // Pressed changes the border only while hovered and with FadedBorder off: shadow and white
    // then swap places.
    if (hovered_) {
        if (fadedBorder_)
            DrawDCFrame3D(p, r, ScaleColor(color_, 0.6f), ScaleColor(color_, 1.4f), 1);
        else if (pressed_)
            DrawFrame3D(p, r, clBtnShadow, clWhite, 1);
        else
            DrawFrame3D(p, r, clWhite, clBtnShadow, 1);
    } else if (fadedBorder_) {
        DrawDCFrame3D(p, r, ScaleColor(color_, 0.9f), ScaleColor(color_, 0.7f), 1);
    }
    if (preparedOn_.isNull())
        return;
    // The scratch image has the size of PictureOn, so a larger PictureOff is cut off at the right
    // and bottom. A 16 by 16 picture on the default 100 by 25 button lands at (42, 4).
    QImage scratch(preparedOn_.size(), QImage::Format_ARGB32);
    scratch.fill(Qt::transparent);
    {
        QPainter s(&scratch);
        s.drawImage(0, 0, preparedOff_);
    }
    p.drawImage((width() - scratch.width()) / 2, (height() - scratch.height()) / 2, scratch);
}
