/*
 * Converts by way of a QRgb; fromRgb ignores its alpha, so the colour is opaque.
 */
#include "controls/colors.h"

#include <QColor>

QColor ToQColor(TColor color) {
    return QColor::fromRgb(ColorToQRgb(ColorToRGB(color)));
}
