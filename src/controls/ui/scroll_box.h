#pragma once

#include <QScrollArea>
#include <functional>

#include "controls/colors.h"
#include "controls/gradient_fill.h"

class QPainter;

using TQuickPaintEvent = std::function<void(QWidget* sender, QPainter& painter)>;

// A scroll area that paints its own background in Color, then lets OnPaint draw over it, and
// reports every scroll step.
class TXPScrollBox : public QScrollArea {
    Q_OBJECT
public:
    explicit TXPScrollBox(QWidget* parent = nullptr);

    TColor Color() const { return color_; }
    void SetColor(TColor color);
    // Kept with the box; it does not change the drawing.
    TFillDirection GradientStyle() const { return gradientStyle_; }
    void SetGradientStyle(TFillDirection style);
    bool Doublebuffered() const { return doubleBuffered_; }
    void SetDoublebuffered(bool on) { doubleBuffered_ = on; }

    std::function<void(QWidget*)> OnScrollH;
    std::function<void(QWidget*)> OnScrollV;
    TQuickPaintEvent OnPaint;

protected:
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    TColor color_;
    TFillDirection gradientStyle_ = fdNone;
    bool doubleBuffered_ = false;
};
