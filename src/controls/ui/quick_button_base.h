#pragma once

#include <QFont>
#include <QWidget>
#include <functional>

#include "controls/colors.h"
#include "controls/quick_defaults.h"
#include "controls/ui/quick_control.h"

// What the quick buttons share: a shaded face that takes the hover colour and font while the
// mouse is over it (or while Flat), a bevel that sinks while pressed or Flat, and a centred
// caption where "&" marks the mnemonic.
class TQuickButtonBase : public QWidget, public TQuickControl {
    Q_OBJECT
public:
    explicit TQuickButtonBase(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    virtual void SetCaption(const QString& caption);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TColor ColorHover() const { return colorHover_; }
    virtual void SetColorHover(TColor color);
    const TQuickFont& FontHover() const { return fontHover_; }
    void SetFontHover(const TQuickFont& font);
    TColor BorderTopLeftColor() const { return borderTopLeft_; }
    void SetBorderTopLeftColor(TColor color);
    TColor BorderBottomRightColor() const { return borderBottomRight_; }
    void SetBorderBottomRightColor(TColor color);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int width);
    bool BorderReverse() const { return borderReverse_; }
    void SetBorderReverse(bool reverse);
    bool Flat() const { return flat_; }
    void SetFlat(bool flat);

    bool Hovered() const { return hovered_; }
    bool Pressed() const { return pressed_; }

    // Runs the click as a mouse click would.
    virtual void Click();

    std::function<void(QWidget*)> OnClick;

protected:
    // The face colour and gradient of the current state.
    virtual TColor FaceColor(bool active) const;
    // The caption's band: the whole width by default.
    virtual QRect CaptionBand(const QRect& band, int textWidth) const;
    void SetFontHoverRecord(const TQuickFont& font) { fontHover_ = font; }
    void SetGradients(int normal, int hover);
    bool ActiveLook() const;
    QRect PaintButton(QPainter& p);

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    QString caption_;
    TColor color_ = clWhite;
    TColor colorHover_ = clBlack;
    bool flat_ = false;
    bool hovered_ = false;
    bool pressed_ = false;

private:
    TQuickFont fontHover_;
    TColor borderTopLeft_ = clWhite;
    TColor borderBottomRight_ = clBlack;
    int borderWidth_ = 1;
    bool borderReverse_ = false;
    int gradient_ = 0;
    int hoverGradient_ = 0;
};
