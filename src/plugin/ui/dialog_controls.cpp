/*
 * Creates captioned buttons and labels at given places in a dialog and cuts text to a length. The
 * controls are created with their parent, which by Qt's rule deletes them.
 */
#include "plugin/ui/dialog_controls.h"

#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_label.h"

TQuickButtonX* AddButton(QWidget* Parent, const char* Caption, QRect Bounds) {
    auto* button = new TQuickButtonX(Parent);
    button->SetCaption(Caption);
    button->setGeometry(Bounds);
    return button;
}

TQuickLabel* AddLabel(QWidget* Parent, const char* Caption, int Left, int Top) {
    auto* label = new TQuickLabel(Caption, Parent);
    label->move(Left, Top);
    label->adjustSize();
    return label;
}

QString LeftText(const std::string& Text, std::size_t Length) {
    return QString::fromStdString(Text.substr(0, Length));
}
