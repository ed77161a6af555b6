/*
 * Stores no text itself: the hint is read from and written to the widget's tool tip.
 */
#include "themes/ui/theme_hint_target.h"

#include <QToolTip>
#include <QWidget>

std::string TThemeHintTarget::GetHint() const {
    return FWidget->toolTip().toStdString();
}

void TThemeHintTarget::SetHint(const std::string& Text) {
    FWidget->setToolTip(QString::fromStdString(Text));
}

void TThemeHintTarget::CancelHint() {
    QToolTip::hideText();
}
