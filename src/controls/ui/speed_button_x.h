#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "controls/colors.h"
#include "controls/gradient_fill.h"

enum TDrawStyle : std::uint8_t { dsForward, dsBackward, dsBoth };

// The picture button of the editor's tool bar: a picture centred on the parent's background
// (or a gradient face), a soft border that sinks while hovered, and an on state that only a
// HoldOn button keeps. White in the pictures is keyed out. It shows PictureOff even while on;
// PictureOn sets the size of the picture area.
class TSpeedButtonX : public QWidget {
    Q_OBJECT
public:
    explicit TSpeedButtonX(QWidget* parent = nullptr);
    ~TSpeedButtonX() override;

    const QImage& PictureOff() const { return pictureOff_; }
    void SetPictureOff(const QImage& picture);
    const QImage& PictureOn() const { return pictureOn_; }
    void SetPictureOn(const QImage& picture);
    bool ButtonOn() const { return buttonOn_; }
    void SetButtonOn(bool on);
    bool HoldOn() const { return holdOn_; }
    void SetHoldOn(bool hold) { holdOn_ = hold; }
    bool ClickTogglesOn() const { return clickTogglesOn_; }
    void SetClickTogglesOn(bool toggles) { clickTogglesOn_ = toggles; }
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TColor ColorHover() const { return colorHover_; }
    void SetColorHover(TColor color);
    TColor GradientColor() const { return gradientColor_; }
    void SetGradientColor(TColor color);
    TFillDirection GradientStyle() const { return gradientStyle_; }
    void SetGradientStyle(TFillDirection style);
    bool FadedBorder() const { return fadedBorder_; }
    void SetFadedBorder(bool faded);
    // The caption is always empty.
    QString Caption() const { return {}; }

    // Kept with the button; they do not change what is drawn.
    TDrawStyle DrawStyle() const { return drawStyle_; }
    void SetDrawStyle(TDrawStyle style) { drawStyle_ = style; }
    int Speed() const { return speed_; }
    void SetSpeed(int speed);
    int Loop() const { return loop_; }
    void SetLoop(int loop);
    int FramesPerSecond() const { return framesPerSecond_; }
    void SetFramesPerSecond(int fps);

    bool Hovered() const { return hovered_; }
    bool Pressed() const { return pressed_; }
    // What a mouse click does.
    void Click();

    std::function<void(QWidget*)> OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void PreparePictures();
    void Changed();

    QImage pictureOff_, pictureOn_;
    QImage preparedOff_, preparedOn_;
    bool buttonOn_ = false;
    bool holdOn_ = false;
    bool clickTogglesOn_ = true;
    bool transparent_ = true;
    TColor color_;
    TColor colorHover_ = clWhite;
    TColor gradientColor_ = clWhite;
    TFillDirection gradientStyle_ = fdLNW;
    bool fadedBorder_ = true;
    TDrawStyle drawStyle_ = dsForward;
    int speed_ = 1;
    int loop_ = 0;
    int framesPerSecond_ = 10;
    bool hovered_ = false;
    bool pressed_ = false;
    bool destroying_ = false;
};

// The picture on a white background of its size, with white made transparent.
QImage KeyOutWhite(const QImage& picture);
