/*
 * Paints a loudspeaker with three sound waves into a square image of the requested side and
 * returns it.
 */
#include "engine/ui/device_setup_picture.h"

#include <QPainter>
#include <QPainterPath>

QImage DeviceSetupPicture(int size) {
    QImage picture(size, size, QImage::Format_RGB32);
    picture.fill(QColor(236, 236, 236));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // Coordinates below belong to a 128 by 128 canvas; at size 64 this halves them and the pen
    // widths.
    p.scale(size / 128.0, size / 128.0);
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.setBrush(QColor(70, 90, 120));
    p.drawRect(QRectF(18, 50, 18, 28));
    QPainterPath cone;
    cone.moveTo(36, 50);
    cone.lineTo(62, 28);
    cone.lineTo(62, 100);
    cone.lineTo(36, 78);
    cone.closeSubpath();
    p.setBrush(QColor(110, 135, 170));
    p.drawPath(cone);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        const double r = 16 + i * 14;
        p.setPen(QPen(QColor(30, 110, 40), 4 - i, Qt::SolidLine, Qt::RoundCap));
        // Qt measures arcs in sixteenths of a degree, so this runs from -45 to 45.
        p.drawArc(QRectF(62 - r, 64 - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
    }
    return picture;
}
