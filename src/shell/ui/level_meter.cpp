/*
 * Paints two smoothed level bars in a fixed box; Tick feeds the levels and asks for the repaint
 * that paintEvent carries out.
 */
#include "shell/ui/level_meter.h"

#include <QPainter>
#include <algorithm>

#include "platform/rounding.h"

TOutputLevelMeter::TOutputLevelMeter(QWidget* parent) : QWidget(parent) {
    setObjectName("PaintBox1");
    setFixedSize(132, 19);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TOutputLevelMeter::Tick(float left, float right) {
    // From 0, a steady level of 1000 gives 250, then 437.5, closing in on 1000.
    fLeft = (3 * fLeft + left) / 4;
    fRight = (3 * fRight + right) / 4;
    update();
}

int TOutputLevelMeter::BarLength(float level, int width) {
    // At width 132 a level of 485 gives 66 pixels; from about 970 the bar is full.
    return std::clamp(RoundToInt(width * double(level) * 2.64 / 2560), 0, width);
}

void TOutputLevelMeter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int w = width();
    const int h = height();
    // The widget is marked opaque, so Qt clears nothing and every pixel must be painted here.
    painter.fillRect(rect(), Qt::black);
    const int redFrom = w / 2 + w / 4;
    const auto bar = [&](float level, int top, int bottom) {
        const int length = BarLength(level, w);
        const int rows = bottom - top + 1;
        painter.fillRect(0, top, std::min(length, redFrom), rows, QColor(0, 255, 0));
        if (length > redFrom) {
            painter.fillRect(redFrom, top, length - redFrom, rows, QColor(255, 0, 0));
        }
    };
    // With a height of 19 the bars take rows 1 to 8 and 10 to 17.
    bar(fLeft, 1, h / 2 - 1);
    bar(fRight, h / 2 + 1, h - 2);
}
