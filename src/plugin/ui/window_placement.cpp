#include "plugin/ui/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "controls/ui/quick_button_x.h"
#include "platform/service_slot.h"

template <> TSeamDescription<TPluginWindowClearance> DescribeSeam() {
    return {"Plug-in window clearance", {SeamMember<&TPluginWindowClearance::Area>("Area")}};
}

TPluginWindowClearance SetPluginWindowClearance(TPluginWindowClearance Clearance) {
    return ServiceSlot<TPluginWindowClearance>::Instance().Install(std::move(Clearance));
}

namespace {

QRect ClearArea() {
    const TPluginWindowClearance clearance = ServiceSlot<TPluginWindowClearance>::Instance().Current();
    return clearance.Area ? clearance.Area() : QRect();
}

// The start of a span of Length inside [Low, High], as near to Wanted as it can be; Low when the
// span is longer than the room.
int Inside(int Wanted, int Length, int Low, int High) {
    return std::max(Low, std::min(Wanted, High - Length + 1));
}

} // namespace

QPoint FirstPlace(QSize Size, const QRect& Screen, const QRect& Clear) {
    const int w = Size.width();
    const int h = Size.height();
    const QPoint centred(Screen.left() + (Screen.width() - w) / 2, Screen.top() + (Screen.height() - h) / 2);
    const QPoint inside(Inside(centred.x(), w, Screen.left(), Screen.right()),
                        Inside(centred.y(), h, Screen.top(), Screen.bottom()));
    if (Clear.isEmpty() || !QRect(inside, Size).intersects(Clear)) {
        return inside;
    }
    if (Clear.bottom() + h < Screen.bottom() + 1) {
        return {inside.x(), Clear.bottom() + 1};
    }
    const int top = inside.y();
    if (Clear.right() + w < Screen.right() + 1) {
        return {Clear.right() + 1, top};
    }
    if (Clear.left() - w >= Screen.left()) {
        return {Clear.left() - w, top};
    }
    return {inside.x(), Inside(Clear.bottom() + 1, h, Screen.top(), Screen.bottom())};
}

void PlaceOnScreen(QWidget& Window, int Left, int Top) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desktop = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int w = Window.frameGeometry().width();
    const int h = Window.frameGeometry().height();
    if (Left == -10000 && Top == -10000) {
        Window.move(FirstPlace({w, h}, desktop, ClearArea()));
        return;
    }
    if (Left > desktop.right() || Left + w < desktop.left()) {
        Left = desktop.left() + (desktop.width() - w) / 2;
    }
    if (Top > desktop.bottom() || Top + h < desktop.top()) {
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
