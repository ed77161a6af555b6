/*
 * Keeps a widget's font and text colour in its Qt font and palette.
 */
#include "controls/ui/widget_font.h"

#include <QWidget>

void SetQuickFont(QWidget* widget, const TQuickFont& font) {
    widget->setFont(font.ToQFont());
    SetFontColor(widget, font.Color);
}

TColor FontColorOf(const QWidget* widget) {
    return QRgbToColor(widget->palette().color(QPalette::WindowText).rgb());
}

void SetFontColor(QWidget* widget, TColor color) {
    // Starts from the present palette so that the other roles survive; FontColorOf reads back only
    // WindowText.
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, ToQColor(color));
    pal.setColor(QPalette::Text, ToQColor(color));
    widget->setPalette(pal);
}

void UseParentFont(QWidget* widget) {
    widget->setFont(QFont());
    widget->setPalette(QPalette());
}
