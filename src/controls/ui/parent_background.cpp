#include "controls/ui/parent_background.h"

#include <QAbstractScrollArea>
#include <QGroupBox>
#include <QImage>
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
// The area is rendered into a picture of its own first: rendering straight into the painter of
// a widget that is itself being rendered (a grab of its window) would shift the source by the
// widget's offset a second time.
void RenderUnder(QWidget* source, const QPoint& offset, const QSize& size, QPainter& painter) {
    const QRect under = QRect(offset, size) & source->rect();
    if (under.isEmpty())
        return;
    QImage picture(under.size(), QImage::Format_RGB32);
    source->render(&picture, QPoint(0, 0), QRegion(under), QWidget::DrawWindowBackground);
    painter.drawImage(under.topLeft() - offset, picture);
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
