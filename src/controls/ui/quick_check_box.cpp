/*
 * Draws a check box itself in place of the style's look, while QCheckBox keeps the checked state
 * and the text. Painting goes in layers over the whole widget: parent background, text, box, then
 * mark. Colours are read from the global look at each paint, and the box is sized by the widget's
 * height.
 */
#include "controls/ui/quick_check_box.h"

#include <QPainter>

#include "controls/frame_routines.h"
#include "controls/quick_defaults.h"
#include "controls/shade_routines.h"
#include "controls/ui/parent_background.h"
#include "controls/ui/widget_font.h"

TQuickCheckBox::TQuickCheckBox(const QString& caption, QWidget* parent)
    : QCheckBox(caption, parent), TQuickControl(this) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);
    ApplyDefaults();
}

void TQuickCheckBox::ApplyDefaults() {
    UseParentFont(this);
    update();
}

void TQuickCheckBox::SetIndeterminate(bool indeterminate) {
    if (indeterminate_ != indeterminate) {
        indeterminate_ = indeterminate;
        update();
    }
}

bool TQuickCheckBox::hitButton(const QPoint& pos) const {
    // The whole widget takes clicks, since the style's own hit area need not match the box and
    // text drawn here.
    return rect().contains(pos);
}

void TQuickCheckBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintParentBackground(this, p);
    const TQuickCheckBoxLook& look = QuickControlsData().CheckBox;
    // The order decides: disabled wins over Indeterminate, which wins over checked, so a checked
    // box can have the indeterminate colour and still get its mark.
    const TColor box = !isEnabled()     ? look.Disabled
                       : indeterminate_ ? look.Indeterminate
                       : isChecked()    ? look.Checked
                                        : look.Unchecked;
    const TColor fontColor = FontColorOf(this);
    p.setFont(font());
    p.setPen(ToQColor(isEnabled() ? fontColor : ScaleColor(fontColor, 0.8f)));
    p.drawText(rect().adjusted(height() + 2, 0, 0, 0),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, text());
    const TRect square{1, 1, height() - 1, height() - 1};
    p.fillRect(ToQRect(square), ToQColor(box));
    DrawDCFrame3D(p, square, look.LightBorder, look.DarkBorder, 1);
    if (!isChecked() || !isEnabled())
        return;
    // At height 17 the square is {1, 1, 16, 16} and m is {4, 4, 13, 13}: the mark goes down to its
    // corner at y = 12, then up to (11, 4).
    const TRect m{square.Left + 3, square.Top + 3, square.Right - 3, square.Bottom - 3};
    const int w = RectWidth(m), h = RectHeight(m);
    p.setPen(QPen(ToQColor(look.Mark), 2));
    const QPoint corner(m.Left + w / 2 - 2, m.Bottom - 1);
    p.drawLine(QPoint(m.Left, m.Top + h / 2), corner);
    p.drawLine(corner, QPoint(m.Right - 2, m.Top));
}
