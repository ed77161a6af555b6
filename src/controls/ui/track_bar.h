#pragma once

#include <QImage>
#include <QSlider>

#include "controls/colors.h"
#include "controls/gradient_fill.h"
#include "controls/memory_dc.h"
#include "controls/ui/quick_control.h"

// A slider with its whole look replaced: a flat face with BorderWidth bevel rings and a flat
// thumb with one ring, computed and drawn by the control itself. Disabled, every even column
// turns black.
class TXPTrackbar : public QSlider {
    Q_OBJECT
public:
    explicit TXPTrackbar(QWidget* parent = nullptr);

    TColor Color() const { return color_; }
    void SetColor(TColor color);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int width);
    TColor BorderLight() const { return borderLight_; }
    void SetBorderLight(TColor color);
    TColor BorderDark() const { return borderDark_; }
    void SetBorderDark(TColor color);
    TColor ThumbColor() const { return thumbColor_; }
    void SetThumbColor(TColor color);
    TColor ThumbBorderLight() const { return thumbLight_; }
    void SetThumbBorderLight(TColor color);
    TColor ThumbBorderDark() const { return thumbDark_; }
    void SetThumbBorderDark(TColor color);
    int ThumbLength() const { return thumbLength_; }
    void SetThumbLength(int length);
    // Kept with the control; they do not change the drawing.
    TColor GradientColor() const { return gradientColor_; }
    void SetGradientColor(TColor color);
    TFillDirection SurfaceGradientStyle() const { return surfaceStyle_; }
    void SetSurfaceGradientStyle(TFillDirection style);
    TFillDirection ThumbGradientStyle() const { return thumbStyle_; }
    void SetThumbGradientStyle(TFillDirection style);
    void SetThumbPictureOn(const QImage& picture);
    void SetThumbPictureOff(const QImage& picture);
    void SetThumbPictureDown(const QImage& picture);

    // The thumb's rectangle for the current position: ThumbLength across the track (at most the
    // face inside the border), two thirds of it (at least 6) along it, travelling between the
    // ends inset by the border and 2 pixels; the minimum is at the left or the top.
    QRect ThumbRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int ValueAt(const QPoint& pos) const;
    void Store(TColor& field, TColor value);

    TXPMemoryDC surface_;
    TColor color_ = RGBColor(128, 128, 128);
    int borderWidth_ = 1;
    TColor borderLight_ = clWhite;
    TColor borderDark_ = clBlack;
    TColor thumbColor_ = RGBColor(192, 192, 192);
    TColor thumbLight_ = clWhite;
    TColor thumbDark_ = clBlack;
    int thumbLength_ = 20;
    TColor gradientColor_ = 0;
    TFillDirection surfaceStyle_ = fdNone;
    TFillDirection thumbStyle_ = fdNone;
    QImage thumbOn_, thumbOff_, thumbDown_;
    int dragOffset_ = -1;
};

// The track bar in the quick look: (166,166,166) face, sunken bevels.
class TQuickTrackBar : public TXPTrackbar, public TQuickControl {
    Q_OBJECT
public:
    explicit TQuickTrackBar(QWidget* parent = nullptr);

    // A white face while set.
    bool Indeterminate() const { return indeterminate_; }
    void SetIndeterminate(bool indeterminate);

    void ApplyDefaults() override;
    // Only stores and repaints: the defaults come back when the control is next created.
    void SetForceDefaults(bool force) override;

private:
    bool indeterminate_ = false;
};
