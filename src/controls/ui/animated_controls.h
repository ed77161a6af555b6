#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

#include "controls/colors.h"
#include "controls/gradient_fill.h"
#include "controls/memory_dc.h"

// A double-buffered control that a timer redraws every FrameRate milliseconds while it is
// shown. Each paint sizes the off-screen picture to the control, sets its brush and pen to
// BrushColor and PenColor, lets DrawFrame draw on it and copies it to the screen.
class TAnimatedControl : public QWidget {
    Q_OBJECT
public:
    explicit TAnimatedControl(QWidget* parent = nullptr);

    int FrameRate() const { return frameRate_; }
    // Clamped to 10..10000 ms.
    void SetFrameRate(int ms);
    TColor BrushColor() const { return brushColor_; }
    void SetBrushColor(TColor c);
    TColor PenColor() const { return penColor_; }
    void SetPenColor(TColor c);
    TColor BorderHighlight() const { return borderHighlight_; }
    void SetBorderHighlight(TColor c);
    TColor BorderShadow() const { return borderShadow_; }
    void SetBorderShadow(TColor c);
    int BorderWidth() const { return borderWidth_; }
    // Negative widths become 0.
    void SetBorderWidth(int width);

    // The off-screen picture of the current (or last) paint.
    QImage& canvas() { return surface_.Image(); }

protected:
    // Draws one frame on the off-screen picture; the base fills it with BrushColor.
    virtual void DrawFrame(QPainter& canvas);
    // Called when a colour changes, before the repaint.
    virtual void ColorsChanged() {}

    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void SetColor(TColor& field, TColor value);

    QTimer timer_;
    TXPMemoryDC surface_;
    int frameRate_ = 100;
    TColor brushColor_ = clBlack;
    TColor penColor_ = RGBColor(0, 255, 0);
    TColor borderHighlight_ = clWhite;
    TColor borderShadow_ = clBlack;
    int borderWidth_ = 0;
};

// A progress bar: the undone picture over the whole control, the done picture over the part
// that Position has reached, and BorderWidth bevel rings around it.
class TAnimProgress : public TAnimatedControl {
    Q_OBJECT
public:
    explicit TAnimProgress(QWidget* parent = nullptr);

    int Position() const { return position_; }
    // Clamped to Min..Max.
    void SetPosition(int position);
    int Min() const { return min_; }
    void SetMin(int min);
    int Max() const { return max_; }
    void SetMax(int max);
    TFillDirection GStyleDone() const { return styleDone_; }
    void SetGStyleDone(TFillDirection style);
    TFillDirection GStyleUnDone() const { return styleUnDone_; }
    void SetGStyleUnDone(TFillDirection style);

    // Width in pixels of the done part.
    int DoneWidth() const;

protected:
    void DrawFrame(QPainter& canvas) override;
    void ColorsChanged() override { RebuildPictures(); }
    void resizeEvent(QResizeEvent* event) override;

private:
    void RebuildPictures();

    int position_ = 50;
    int min_ = 0;
    int max_ = 100;
    TFillDirection styleDone_ = fdVertCenter;
    TFillDirection styleUnDone_ = fdLNW;
    QImage done_;
    QImage undone_;
};
