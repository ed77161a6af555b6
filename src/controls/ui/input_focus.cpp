#include "controls/ui/input_focus.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <functional>

namespace {

QWidget* ShownTopLevelOf(unsigned long window) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->internalWinId() == window) {
            return widget;
        }
    }
    return nullptr;
}

// Any native window the program made, shown or not; asking never makes one.
bool IsProgramWindow(unsigned long window) {
    for (QWindow* made : QGuiApplication::allWindows()) {
        if (made->handle() != nullptr && made->winId() == window) {
            return true;
        }
    }
    return false;
}

// The window manager's own window (named by the root's _NET_SUPPORTING_WM_CHECK), or None.
Window WindowManagerWindow(Display* display, Window root) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    Window window = None;
    if (XGetWindowProperty(display, root, XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), 0, 1,
                           False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32 && count == 1) {
        window = *reinterpret_cast<const Window*>(data);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return window;
}

// Where the X server's input focus is. Held is false when no window has it (or off X11); else
// Window is the first window on the way from the one that has it up to the root for which Sought
// answers true, None when there is none. The keyboard may be on a window inside a top-level one
// (a plug-in's editor).
struct TFocusWay {
    bool Held = false;
    Window Found = None;
};

TFocusWay FocusWay(const std::function<bool(Window)>& sought) {
    TFocusWay way;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->display() == nullptr) {
        return way;
    }
    Display* display = x11->display();
    Window focus = 0;
    int revertTo = 0;
    XGetInputFocus(display, &focus, &revertTo);
    const Window root = DefaultRootWindow(display);
    // A window manager that gives the keyboard to no window puts it on a window of its own (as
    // openbox does between the window that had it closing and the next one it picks): no program
    // has it then.
    way.Held =
        focus != None && focus != PointerRoot && focus != root && focus != WindowManagerWindow(display, root);
    for (Window window = focus; way.Held && window != None && window != root;) {
        if (sought(window)) {
            way.Found = window;
            return way;
        }
        Window rootReturn = 0;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, window, &rootReturn, &parent, &children, &count) == 0) {
            way.Held = false;
            return way;
        }
        if (children != nullptr) {
            XFree(children);
        }
        window = parent;
    }
    return way;
}

} // namespace

QWidget* TopLevelWithInputFocus() {
    const TFocusWay way = FocusWay([](Window window) { return ShownTopLevelOf(window) != nullptr; });
    return way.Found != None ? ShownTopLevelOf(way.Found) : nullptr;
}

bool KeyboardWithAnotherProgram() {
    const TFocusWay way = FocusWay(IsProgramWindow);
    return way.Held && way.Found == None;
}
