#pragma once

#include <QImage>
#include <QWidget>
#include <cstdlib>
#include <string>

#include "controls/colors.h"
#include "support/test_env.h"

// What a widget shows, as a picture, and saving it for a person to look at.
inline QImage Shot(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline TColor Probe(const QImage& image, int x, int y) {
    return QRgbToColor(image.pixel(x, y));
}

inline void SavePicture(QWidget& widget, const std::string& name) {
    Shot(widget).save(QString::fromStdString((sw::test::PictureOutputDir() / (name + ".png")).string()));
}

// Whether any pixel of the picture has the colour.
inline bool HasColor(const QImage& image, TColor color) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Probe(image, x, y) == color)
                return true;
    return false;
}

// Whether every channel of a lies within tolerance of b's (for shaded faces).
inline bool Near(TColor a, TColor b, int tolerance = 2) {
    return std::abs(RedOf(a) - RedOf(b)) <= tolerance && std::abs(GreenOf(a) - GreenOf(b)) <= tolerance &&
           std::abs(BlueOf(a) - BlueOf(b)) <= tolerance;
}
