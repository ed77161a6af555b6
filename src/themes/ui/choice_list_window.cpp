/*
 * Shows a modal list near a requested point and returns the chosen index. RunChoiceList fills the
 * popup, has PlaceChoiceList shift it into the usable area of the screen, and then runs it.
 */
#include "themes/ui/choice_list_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWidget>

#include "controls/ui/quick_popup_form.h"

QRect PlaceChoiceList(QPoint TopLeft, QSize Size, const QRect& Available) {
    QRect place(TopLeft, Size);
    // A list 10 pixels too low moves three steps and ends 2 pixels above the limit.
    while (place.bottom() > Available.bottom())
        place.translate(0, -4);
    while (place.right() > Available.right())
        place.translate(-4, 0);
    return place;
}

int RunChoiceList(QWidget* Parent, const std::vector<std::string>& Lines, int Selected, QPoint TopLeft) {
    TAForm_QuickPopup popup(Parent);
    QStringList items;
    for (const std::string& line : Lines)
        items << QString::fromStdString(line);
    popup.SetItems(items, Selected);
    const QScreen* screen = QGuiApplication::screenAt(TopLeft);
    // A point outside every screen falls back to the parent's screen, then the primary one.
    if (!screen)
        screen = Parent && Parent->screen() ? Parent->screen() : QGuiApplication::primaryScreen();
    const QSize size(popup.width(), kChoiceListHeight);
    popup.setGeometry(screen ? PlaceChoiceList(TopLeft, size, screen->availableGeometry())
                             : QRect(TopLeft, size));
    if (popup.exec() != QDialog::Accepted)
        return -1;
    return popup.SelectedIndex();
}
