/*
 * Draws the label text by hand in paintEvent instead of leaving it to QLabel, so colour, vertical
 * placement and the disabled look are decided here. The setters store a value and request a
 * repaint; paintEvent reads the alignment, word wrap and text from QLabel at each paint.
 */
#include "controls/ui/quick_label.h"

#include <QPainter>

#include "controls/ui/widget_font.h"

TQuickLabel::TQuickLabel(const QString& caption, QWidget* parent)
    : QLabel(caption, parent), TQuickControl(this) {
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ApplyDefaults();
}

void TQuickLabel::ApplyDefaults() {
    UseParentFont(this);
    transparent_ = true;
    update();
}

void TQuickLabel::SetUseOverrideFontColor(bool use) {
    if (useOverride_ != use) {
        useOverride_ = use;
        update();
    }
}

void TQuickLabel::SetOverrideFontColor(TColor color) {
    if (overrideColor_ != color) {
        overrideColor_ = color;
        update();
    }
}

void TQuickLabel::SetTransparent(bool transparent) {
    transparent_ = transparent;
    update();
}

void TQuickLabel::SetColor(TColor color) {
    color_ = color;
    update();
}

void TQuickLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!transparent_)
        p.fillRect(rect(), ToQColor(color_));
    p.setFont(font());
    const Qt::Alignment align = alignment();
    // Only the horizontal part of the alignment is passed on; the text is laid out from the top
    // and moved down below.
    int flags = static_cast<int>(align & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextExpandTabs |
                Qt::TextShowMnemonic;
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    QRect r = rect();
    // Empty text is measured as a space to get a line height. In a label 40 high with text 16
    // high, shift is 24: bottom alignment moves the text down 24, centring 12.
    if (!(align & Qt::AlignTop)) {
        const QString measured = text().isEmpty() || text() == "&" ? QStringLiteral(" ") : text();
        const int textBottom = p.boundingRect(r, flags, measured).bottom() + 1;
        const int shift = height() - textBottom;
        r.translate(0, align & Qt::AlignBottom ? shift : shift / 2);
    }
    if (isEnabled()) {
        p.setPen(Qt::black);
        p.drawText(r, flags, text());
        return;
    }
    p.setPen(ToQColor(RGBColor(187, 187, 187)));
    p.drawText(r.translated(1, 1), flags, text());
    p.setPen(ToQColor(RGBColor(51, 51, 51)));
    p.drawText(r, flags, text());
}
