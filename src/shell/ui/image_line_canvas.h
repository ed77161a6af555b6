#pragma once

#include <QImage>

#include "controls/colors.h"
#include "document/wave_drawing.h"

// The waveform's line canvas on a back buffer: solid lines of a colour and a width of 1 to 3
// pixels, each stopping one pixel before its end point; pixels outside the picture are skipped.
class TImageLineCanvas : public TLineCanvas {
public:
    TImageLineCanvas(QImage& image, TColor color, int width);
    void MoveTo(int32_t x, int32_t y) override;
    void LineTo(int32_t x, int32_t y) override;

private:
    void Plot(int32_t x, int32_t y);

    QImage& image_;
    QRgb color_;
    int width_;
    int32_t x_ = 0;
    int32_t y_ = 0;
};
