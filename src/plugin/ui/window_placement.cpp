#include "plugin/ui/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "controls/ui/quick_button_x.h"

void PlaceOnScreen(QWidget& Window, int Left, int Top) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desktop = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int w = Window.frameGeometry().width();
    const int h = Window.frameGeometry().height();
    const bool placed = !(Left == -10000 && Top == -10000);
    if (!placed || Left > desktop.right() || Left + w < desktop.left()) {
        Left = desktop.left() + (desktop.width() - w) / 2;
    }
    if (!placed || Top > desktop.bottom() || Top + h < desktop.top()) {
        Top = desktop.top() + (desktop.height() - h) / 2;
    }
    Window.move(Left, Top);
}

void StepSelection(TQuickPopupCombo& Selector, int Step) {
    const int count = static_cast<int>(Selector.Items().size());
    int index = Selector.ItemIndex() + Step;
    if (index < 0) {
        index = count - 1;
    } else if (index >= count) {
        index = 0;
    }
    Selector.SetItemIndex(index);
}
