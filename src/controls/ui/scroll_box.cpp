/*
 * Fills the viewport with one colour on a paint event, hands the same painter to OnPaint, and
 * calls the scroll callback of an axis that moved.
 */
#include "controls/ui/scroll_box.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>

TXPScrollBox::TXPScrollBox(QWidget* parent) : QScrollArea(parent), color_(clBtnFace) {
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
}

void TXPScrollBox::SetColor(TColor color) {
    color_ = color;
    viewport()->update();
}

void TXPScrollBox::SetGradientStyle(TFillDirection style) {
    gradientStyle_ = style;
    viewport()->update();
}

bool TXPScrollBox::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::Paint)
        return QScrollArea::viewportEvent(event);
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), ToQColor(color_));
    if (OnPaint)
        OnPaint(this, p);
    // Returning true ends the handling here, so the base class does not get the paint event as
    // well.
    return true;
}

void TXPScrollBox::scrollContentsBy(int dx, int dy) {
    QScrollArea::scrollContentsBy(dx, dy);
    if (dx != 0 && OnScrollH)
        OnScrollH(this);
    if (dy != 0 && OnScrollV)
        OnScrollV(this);
    viewport()->update();
}
