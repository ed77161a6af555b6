/*
 * A button whose colours, fonts, border and gradients come from the QuickControlsData entry for
 * its theme, with an override mode that shields some of them. Setters store a value and then
 * repaint, refit the size or reapply the defaults. FaceColor picks the face from the active,
 * hovered and flat states.
 */
#include "controls/ui/quick_button.h"

#include <QMouseEvent>
#include <QPainter>

#include "controls/shade_routines.h"
#include "controls/ui/widget_font.h"

namespace {

// Lightens a colour towards white, weight being the thirds of the original kept: a channel of 90
// gives (90 + 510) / 3 = 200 at weight 1 and (180 + 255) / 3 = 145 at weight 2.
TColor Blend(TColor c, int weight) {
    auto mix = [weight](int v) { return (weight * v + (3 - weight) * 255) / 3; };
    return RGBColor(mix(RedOf(ColorToRGB(c))), mix(GreenOf(ColorToRGB(c))), mix(BlueOf(ColorToRGB(c))));
}

} // namespace

TQuickButton::TQuickButton(QWidget* parent) : TQuickButtonBase(parent) {
    setFocusPolicy(Qt::NoFocus);
    resize(50, 26);
    ApplyDefaults();
}

void TQuickButton::ApplyDefaults() {
    const TQuickButtonLook& theme = QuickControlsData().Buttons[theme_];
    SetBorderReverse(false);
    SetBorderWidth(theme.Normal.BorderWidth);
    SetBorderTopLeftColor(theme.Normal.LightBorder);
    SetBorderBottomRightColor(theme.Normal.DarkBorder);
    // This mode takes just the face and font colours besides border and gradients; the font's
    // name, style and size and the hover settings stay as they are.
    if (overrideForce_ == ovMode1) {
        color_ = theme.Normal.Color;
        SetFontColor(this, theme.Normal.Font.Color);
    } else {
        // Set before SetColorHover, which reads color_ for its blend.
        color_ = theme.Normal.Color;
        // Starts from the current hover font so that its colour survives in modes other than
        // ovNone.
        TQuickFont hover = FontHover();
        if (overrideForce_ == ovNone) {
            SetColorHover(theme.HoverColor);
            hover.Color = theme.HoverFont.Color;
        }
        SetQuickFont(this, theme.Normal.Font);
        hover.Name = theme.HoverFont.Name;
        hover.Style = theme.HoverFont.Style;
        hover.Size = theme.HoverFont.Size;
        SetFontHoverRecord(hover);
    }
    SetGradients(theme.Normal.Gradient, theme.HoverGradient);
    // Comes after the fonts, because the size is measured with them.
    AdjustSize();
    update();
}

void TQuickButton::SetCaption(const QString& caption) {
    TQuickButtonBase::SetCaption(caption);
    AdjustSize();
}

void TQuickButton::SetColorHover(TColor color) {
    if (color == colorHover_)
        return;
    TQuickButtonBase::SetColorHover(Blend(color_, 1));
}

void TQuickButton::SetColorOn(TColor color) {
    colorOn_ = color;
    // The hover shade is derived here, so it follows every new on colour.
    onHoverColor_ = Blend(color, 2);
    update();
}

void TQuickButton::SetIsOn(bool on) {
    isOn_ = on;
    update();
}

void TQuickButton::SetOverrideForce(TOverrideForce mode) {
    if (overrideForce_ == mode)
        return;
    overrideForce_ = mode;
    ReapplyDefaults();
}

void TQuickButton::SetQBTheme(TQuickButtonTheme theme) {
    // Setting the same theme again returns before the defaults are reapplied.
    if (theme_ == theme)
        return;
    theme_ = theme;
    ReapplyDefaults();
}

void TQuickButton::SetAutoSize(bool autoSize) {
    if (autoSize_ == autoSize)
        return;
    autoSize_ = autoSize;
    AdjustSize();
    update();
}

// The wider of the caption in the normal and the hover font, plus the border and 4 pixels on
// every side.
void TQuickButton::AdjustSize() {
    if (!autoSize_)
        return;
    // The ampersands are dropped before measuring: "&Save" is measured as "Save".
    const QString text = QString(caption_).remove('&');
    const QFontMetrics normal(font()), hover(FontHover().ToQFont());
    const int wn = normal.horizontalAdvance(text), wh = hover.horizontalAdvance(text);
    const bool useHover = wh >= wn;
    const int w = useHover ? wh : wn;
    // The height follows the font that won on width, the hover font on a tie. With a hover text 44
    // wide and 13 high and a border of 1, the button becomes 54 by 23.
    const int h = useHover ? hover.height() : normal.height();
    resize(w + 2 * BorderWidth() + 8, h + 2 * BorderWidth() + 8);
}

TColor TQuickButton::FaceColor(bool active) const {
    if (!active)
        return color_;
    if (!hovered_)
        return colorOn_;
    return flat_ ? onHoverColor_ : colorHover_;
}

void TQuickButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintButton(p);
}

void TQuickButton::mouseDoubleClickEvent(QMouseEvent* event) {
    // With a handler set, the base class does not see the double click.
    if (OnDblClick)
        OnDblClick(this);
    else
        TQuickButtonBase::mouseDoubleClickEvent(event);
}

void TQuickButton::changeEvent(QEvent* event) {
    TQuickButtonBase::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        AdjustSize();
}

TQuickToolBarButton::TQuickToolBarButton(QWidget* parent) : TQuickButton(parent) {
    SetQBTheme(qbtButton2);
    // SetQBTheme does nothing if the theme is already current, so the look is applied here in
    // either case.
    ApplyDefaults();
    SetAutoSize(true);
}
