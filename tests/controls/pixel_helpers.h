#pragma once

#include <QImage>

#include "controls/colors.h"

// Small helpers for tests that check pixels of pictures drawn by the routines.
inline QImage BlankImage(int w, int h, TColor fill = RGBColor(1, 2, 3)) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(ColorToQRgb(fill));
    return image;
}

inline TColor PixelAt(const QImage& image, int x, int y) {
    return QRgbToColor(image.pixel(x, y));
}
