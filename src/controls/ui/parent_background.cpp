#include "controls/ui/parent_background.h"

#include <QAbstractScrollArea>
#include <QGroupBox>
#include <QPainter>
#include <QWidget>

namespace {

bool InScrollArea(const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(w))
            return true;
    return false;
}

// Paints source's own painting of the area at offset (in source's coordinates) into painter.
void RenderUnder(QWidget* source, const QPoint& offset, const QSize& size, QPainter& painter) {
    painter.save();
    painter.setClipRect(QRect(QPoint(0, 0), size), Qt::IntersectClip);
    const QRegion under = QRegion(QRect(offset, size)) & QRegion(source->rect());
    if (!under.isEmpty())
        source->render(&painter, under.boundingRect().topLeft() - offset, under,
                       QWidget::DrawWindowBackground);
    painter.restore();
}

} // namespace

void PaintParentBackground(QWidget* control, QPainter& painter) {
    QWidget* parent = control->parentWidget();
    if (!parent)
        return;
    if (qobject_cast<QGroupBox*>(parent) && parent->parentWidget() && !InScrollArea(parent->parentWidget()))
        return PaintGrandparentBackground(control, painter);
    RenderUnder(parent, control->pos(), control->size(), painter);
}

void PaintGrandparentBackground(QWidget* control, QPainter& painter) {
    QWidget* box = control->parentWidget();
    if (!box)
        return;
    QWidget* target = box->parentWidget() ? box->parentWidget() : box;
    const QPoint offset = target == box ? control->pos() : box->pos() + control->pos();
    RenderUnder(target, offset, control->size(), painter);
}

void PaintButtonBackground(QWidget* button, QPainter& painter) {
    PaintParentBackground(button, painter);
}
