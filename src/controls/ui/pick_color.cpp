/*
 * Runs Qt's colour dialog modally, converting TColor to Qt's colour and back.
 */
#include "controls/ui/pick_color.h"

#include <QColorDialog>

TColor PickColor(const std::string&, TColor start) {
    QColorDialog dialog(ToQColor(start));
    if (dialog.exec() != QDialog::Accepted)
        return start;
    return QRgbToColor(dialog.selectedColor().rgb());
}
