#include "plugin/ui/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "controls/ui/quick_button_x.h"
#include "platform/service_slot.h"

template <> TSeamDescription<TPluginWindowClearance> DescribeSeam() {
    return {"Plug-in window clearance",
            {SeamMember<&TPluginWindowClearance::Area>("Area"),
             SeamMember<&TPluginWindowClearance::FrameMargins>("FrameMargins")}};
}

TPluginWindowClearance SetPluginWindowClearance(TPluginWindowClearance Clearance) {
    return ServiceSlot<TPluginWindowClearance>::Instance().Install(std::move(Clearance));
}

namespace {

TPluginWindowClearance Clearance() {
    return ServiceSlot<TPluginWindowClearance>::Instance().Current();
}

QRect ClearArea() {
    const TPluginWindowClearance clearance = Clearance();
    return clearance.Area ? clearance.Area() : QRect();
}

QRect Desktop() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// What the window manager draws around the window: what it drew once it has framed it, else what
// it draws around the main window.
QMargins FrameMarginsOf(const QWidget& Window) {
    const QRect outer = Window.frameGeometry();
    const QRect inner = Window.geometry();
    if (outer != inner) {
        return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                outer.bottom() - inner.bottom()};
    }
    const TPluginWindowClearance clearance = Clearance();
    return clearance.FrameMargins ? clearance.FrameMargins() : QMargins();
}

// The start of a span of Length inside [Low, High], as near to Wanted as it can be; Low when the
// span is longer than the room.
int Inside(int Wanted, int Length, int Low, int High) {
    return std::max(Low, std::min(Wanted, High - Length + 1));
}

// Where a window of Size goes inside Room (which it fits), as near to Wanted as it can be.
QRect InsideRoom(QPoint Wanted, QSize Size, const QRect& Room) {
    return {QPoint(Inside(Wanted.x(), Size.width(), Room.left(), Room.right()),
                   Inside(Wanted.y(), Size.height(), Room.top(), Room.bottom())),
            Size};
}

// The size a window of Size takes in Room: bounded to it, and where that makes it shorter, Wider as
// far as the room allows.
QSize Fitted(QSize Size, QSize Room, int Wider) {
    QSize fitted = Size.boundedTo(Room);
    if (fitted.height() < Size.height()) {
        fitted.setWidth(std::min(Size.width() + Wider, Room.width()));
    }
    return fitted;
}

// What the vertical scroll bar of Contents takes from the width of its editor, beyond what Window
// has to spare beside the editor.
int ScrollBarWidth(const QWidget& Window, const QScrollArea& Contents) {
    const QWidget* editor = Contents.widget();
    if (editor == nullptr) {
        return 0;
    }
    // The scroll area lays its bar out at the width the bar asks for.
    const int bar = Contents.verticalScrollBar()->sizeHint().width();
    return std::max(0, editor->width() + bar - Window.width());
}

// The span a window of Length remembered at Start takes in [Low, High]: where it was when it fits
// there; else, while the room from Start holds half of it, there and shortened to the room (its
// contents scroll), so that a window made shorter below the main window's menu opens there again;
// else moved in as far as it must be, shortened only where the screen is.
std::pair<int, int> RememberedSpan(int Start, int Length, int Low, int High) {
    const int room = High - Start + 1;
    if (Start >= Low && Length <= room) {
        return {Start, Length};
    }
    if (Start >= Low && room * 2 >= Length) {
        return {Start, room};
    }
    const int length = std::min(Length, High - Low + 1);
    return {Inside(Start, length, Low, High), length};
}

// Puts the top left corner of the window's frame at Corner. Qt does so itself for a window not
// made yet or framed already; a window made and not yet framed would go there itself, its frame
// around it, so it goes inside the frame's margins.
void MoveFrameTo(QWidget& Window, QPoint Corner, const QMargins& Frame) {
    if (!Window.testAttribute(Qt::WA_WState_Created) || Window.frameGeometry() != Window.geometry()) {
        Window.move(Corner);
        return;
    }
    Window.setGeometry(QRect(Corner + QPoint(Frame.left(), Frame.top()), Window.size()));
}

// Moves the window to Place (its frame included) and answers the size of the window inside it.
QSize MoveTo(QWidget& Window, const QRect& Place, const QMargins& Frame) {
    MoveFrameTo(Window, Place.topLeft(), Frame);
    return Place.size().shrunkBy(Frame);
}

} // namespace

QRect FirstPlace(QSize Size, const QRect& Screen, const QRect& Clear, int Wider) {
    const QSize size = Fitted(Size, Screen.size(), Wider);
    const QPoint centred(Screen.left() + (Screen.width() - size.width()) / 2,
                         Screen.top() + (Screen.height() - size.height()) / 2);
    const QRect inside = InsideRoom(centred, size, Screen);
    if (Clear.isEmpty() || !inside.intersects(Clear)) {
        return inside;
    }
    // The parts of the screen below, right of, left of and above the part kept clear, in that order.
    const QRect rooms[] = {
        QRect(QPoint(Screen.left(), Clear.bottom() + 1), Screen.bottomRight()),
        QRect(QPoint(Clear.right() + 1, Screen.top()), Screen.bottomRight()),
        QRect(Screen.topLeft(), QPoint(Clear.left() - 1, Screen.bottom())),
        QRect(Screen.topLeft(), QPoint(Screen.right(), Clear.top() - 1)),
    };
    // How much of the window a room shows once the window is made small enough for it.
    const auto shown = [&size](const QRect& room) {
        const QSize fitted = size.boundedTo(room.size());
        return room.isEmpty() ? -1 : fitted.width() * fitted.height();
    };
    const QRect* best = &rooms[0];
    for (const QRect& room : rooms) {
        if (room.width() >= size.width() && room.height() >= size.height()) {
            return InsideRoom(inside.topLeft(), size, room);
        }
        if (shown(room) > shown(*best)) {
            best = &room;
        }
    }
    return best->isEmpty() ? inside : InsideRoom(inside.topLeft(), Fitted(Size, best->size(), Wider), *best);
}

QSize PlaceOnScreen(QWidget& Window, const QScrollArea& Contents, int Left, int Top) {
    const QRect desktop = Desktop();
    const QMargins frame = FrameMarginsOf(Window);
    const QSize outer = Window.size().grownBy(frame);
    const int wider = ScrollBarWidth(Window, Contents);
    if (Left == -10000 && Top == -10000) {
        return MoveTo(Window, FirstPlace(outer, desktop, ClearArea(), wider), frame);
    }
    const int h = outer.height();
    if (Top > desktop.bottom() || Top + h < desktop.top()) {
        Top = desktop.top() + (desktop.height() - h) / 2;
    }
    const auto [y, height] = RememberedSpan(Top, h, desktop.top(), desktop.bottom());
    const int w = outer.width() + (height < h ? wider : 0);
    if (Left > desktop.right() || Left + w < desktop.left()) {
        Left = desktop.left() + (desktop.width() - w) / 2;
    }
    const auto [x, width] = RememberedSpan(Left, w, desktop.left(), desktop.right());
    return MoveTo(Window, QRect(x, y, width, height), frame);
}

QSize KeepOnScreen(QWidget& Window, const QScrollArea& Contents, const QRect& Before) {
    const QRect desktop = Desktop();
    const QRect clear = ClearArea();
    const QMargins frame = FrameMarginsOf(Window);
    const QRect now(Before.topLeft(), Window.size().grownBy(frame));
    const bool newlyOverClear = !clear.isEmpty() && now.intersects(clear) && !Before.intersects(clear);
    if (desktop.contains(now) && !newlyOverClear) {
        return Window.size();
    }
    return MoveTo(Window, FirstPlace(now.size(), desktop, clear, ScrollBarWidth(Window, Contents)), frame);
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
