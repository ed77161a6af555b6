/*
 * Paints the gradient as one-pixel lines, each with its own pen colour, then writes the caption
 * and its shadow over it. The setters store a changed value and request a repaint, so all drawing
 * runs through paintEvent, which also renews the answer of CanPerform.
 */
#include "shell/ui/fade_label.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "platform/rounding.h"

TFadeLabel::TFadeLabel(QWidget* parent) : QWidget(parent) {
    resize(100, 100);
}

void TFadeLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A palette display cannot show the gradient: more than 8 bits per pixel is true colour.
    fCanPerform = painter.device()->depth() > 8;
    if (fCanPerform) {
        PaintGradient(painter);
    }
    PaintCaption(painter);
}

void TFadeLabel::PaintGradient(QPainter& painter) {
    const int w = width();
    const int h = height();
    // The ratio stays within 0 to 1, so the result fits a colour channel. With a width or height
    // of 0 the loops below do not run, and nothing is divided by zero.
    const auto scaled = [](uint8_t stored, double ratio) { return RoundToInt(stored * ratio); };
    const auto dark = [&](double ratio) {
        return QColor(scaled(fRed, ratio), scaled(fGreen, ratio), scaled(fBlue, ratio));
    };
    switch (fDirection) {
    case dNorth:
        for (int n = h - 1; n >= 0; --n) {
            // The top row has ratio 0 and is white. With a stored red of 33 and a height of 100,
            // the bottom row has ratio 0.99 and red 255 - 33 = 222.
            const double ratio = double(n) / h;
            painter.setPen(
                QColor(255 - scaled(fRed, ratio), 255 - scaled(fGreen, ratio), 255 - scaled(fBlue, ratio)));
            painter.drawLine(0, n, w - 1, n);
        }
        break;
    case dSouth:
        for (int i = 0; i < h; ++i) {
            painter.setPen(dark(double(i) / h));
            painter.drawLine(0, i, w - 1, i);
        }
        break;
    case dEast:
        for (int i = 0; i < w; ++i) {
            painter.setPen(dark(double(i) / w));
            painter.drawLine(i, 0, i, h - 1);
        }
        break;
    case dWest:
        for (int n = w - 1; n >= 0; --n) {
            // The mirror of east: column 0 gets the full stored colour and the last column is
            // nearly black.
            painter.setPen(dark(std::clamp(1.0 - double(n) / w, 0.0, 1.0)));
            painter.drawLine(n, 0, n, h - 1);
        }
        break;
    }
}

void TFadeLabel::PaintCaption(QPainter& painter) {
    if (fCaption.isEmpty()) {
        return;
    }
    painter.setFont(font());
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(fCaption);
    const int textHeight = metrics.height();
    // A caption wider than the label gives a negative x, so it is cut on both sides.
    int x = (width() - textWidth) / 2;
    if (fAlignment & Qt::AlignLeft) {
        x = 1;
    } else if (fAlignment & Qt::AlignRight) {
        x = width() - textWidth - 1;
    }
    const int y = fAlignVertical == vaTop      ? 2
                  : fAlignVertical == vaBottom ? height() - textHeight - 2
                                               : (height() - textHeight) / 2;
    const auto write = [&](int left, int top, const QColor& color) {
        painter.setPen(color);
        painter.drawText(QRect(left, top, textWidth, textHeight), Qt::AlignLeft | Qt::AlignTop, fCaption);
    };
    // The shadow goes first so that the caption covers it. A positive amount moves it up and left,
    // a negative one down and right.
    write(x - fShadowAmt, y - fShadowAmt, fShadowColor);
    write(x, y, palette().color(QPalette::WindowText));
}
