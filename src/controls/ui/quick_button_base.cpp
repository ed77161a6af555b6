/*
 * Holds the state and drawing that the quick buttons share. Changes are stored first and drawn
 * later: a subclass's paintEvent calls PaintButton(), which reads the hover, press and Flat state
 * afresh to choose face, font and bevel. FaceColor() and CaptionBand() are the virtual steps a
 * subclass can replace, and a left press followed by a release inside the button ends in the
 * virtual Click().
 */
#include "controls/ui/quick_button_base.h"

#include <QMouseEvent>
#include <QPainter>

#include "base/file_messages.h"
#include "controls/frame_routines.h"
#include "controls/shade_routines.h"
#include "controls/ui/widget_font.h"

TQuickButtonBase::TQuickButtonBase(QWidget* parent) : QWidget(parent), TQuickControl(this) {
    // PaintButton() fills the whole widget, so Qt need not erase the background first, which would
    // flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
}

void TQuickButtonBase::SetCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void TQuickButtonBase::SetColor(TColor color) {
    color_ = color;
    update();
}

void TQuickButtonBase::SetColorHover(TColor color) {
    colorHover_ = color;
    update();
}

void TQuickButtonBase::SetFontHover(const TQuickFont& font) {
    fontHover_ = font;
    update();
}

void TQuickButtonBase::SetBorderTopLeftColor(TColor color) {
    if (borderTopLeft_ != color) {
        borderTopLeft_ = color;
        update();
    }
}

void TQuickButtonBase::SetBorderBottomRightColor(TColor color) {
    if (borderBottomRight_ != color) {
        borderBottomRight_ = color;
        update();
    }
}

void TQuickButtonBase::SetBorderWidth(int width) {
    if (borderWidth_ != width) {
        borderWidth_ = width;
        update();
    }
}

void TQuickButtonBase::SetBorderReverse(bool reverse) {
    borderReverse_ = reverse;
    update();
}

void TQuickButtonBase::SetFlat(bool flat) {
    if (flat_ != flat) {
        flat_ = flat;
        update();
    }
}

void TQuickButtonBase::SetGradients(int normal, int hover) {
    // Requests no repaint, unlike the setters above, so the caller has to call update().
    gradient_ = normal;
    hoverGradient_ = hover;
}

void TQuickButtonBase::Click() {
    if (OnClick)
        RunCommand([this] { OnClick(this); });
}

bool TQuickButtonBase::ActiveLook() const {
    // Holding the button down drops the hover look even with the mouse over it; Flat keeps it
    // regardless, and a disabled button never has it.
    return ((hovered_ && !pressed_) || flat_) && isEnabled();
}

TColor TQuickButtonBase::FaceColor(bool active) const {
    return active ? colorHover_ : color_;
}

QRect TQuickButtonBase::CaptionBand(const QRect& band, int) const {
    return band;
}

// Returns the caption's band.
QRect TQuickButtonBase::PaintButton(QPainter& p) {
    const bool active = ActiveLook();
    const TRect face = FromQRect(rect());
    ShadeFillV(p, face, FaceColor(active), active ? hoverGradient_ : gradient_);
    if (borderWidth_ > 0) {
        // The two swaps below cancel out: with BorderReverse set, a pressed or Flat button gets
        // light and dark in their stored order again.
        TColor light = borderTopLeft_, dark = borderBottomRight_;
        if (borderReverse_)
            std::swap(light, dark);
        if (pressed_ || flat_)
            std::swap(light, dark);
        DrawDCFrame3D(p, face, light, dark, borderWidth_);
    }
    // The null rectangle tells TQuickButtonX::paintEvent that there is no caption to frame.
    if (caption_.isEmpty())
        return {};
    const QFont f = active ? fontHover_.ToQFont() : font();
    p.setFont(f);
    p.setPen(ToQColor(active ? fontHover_.Color : FontColorOf(this)));
    const QFontMetrics fm(f);
    const int textHeight = fm.height();
    // Centres one line of text: height 25 with a 15-pixel font starts at (25 - 15) / 2 = 5. The
    // "&" mark is not measured because it is drawn as an underline.
    const QRect band = CaptionBand(QRect(0, (height() - textHeight) / 2, width(), textHeight),
                                   fm.horizontalAdvance(QString(caption_).remove('&')));
    p.drawText(band,
               Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip | Qt::TextExpandTabs | Qt::TextShowMnemonic,
               caption_);
    return band;
}

void TQuickButtonBase::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    hovered_ = true;
    update();
}

void TQuickButtonBase::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    hovered_ = false;
    update();
}

void TQuickButtonBase::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        update();
    }
}

void TQuickButtonBase::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !pressed_)
        return;
    // Cleared before Click(), so code run by the click sees the button up. Releasing outside the
    // button cancels the click.
    pressed_ = false;
    update();
    if (rect().contains(event->position().toPoint()))
        Click();
}
