/*
 * Asks the X server which window has the keyboard and climbs from it, parent by parent, until one
 * is the native window of a visible top-level Qt widget.
 */
#include "shims/ui/input_focus.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <X11/Xlib.h>

namespace {

// Reads internalWinId because winId would make a native window for a widget that has none. Such a
// widget answers 0, which can't match here: the caller's loop ends at None.
QWidget* ShownTopLevelOf(unsigned long window) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->internalWinId() == window) {
            return widget;
        }
    }
    return nullptr;
}

} // namespace

QWidget* TopLevelWithInputFocus() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->display() == nullptr) {
        return nullptr;
    }
    Display* display = x11->display();
    Window focus = 0;
    int revertTo = 0;
    XGetInputFocus(display, &focus, &revertTo);
    const Window root = DefaultRootWindow(display);
    // The keyboard may be on a window inside a top-level one (a plug-in's editor): its ancestors
    // are looked at up to the root.
    for (Window window = focus; window != None && window != PointerRoot && window != root;) {
        if (QWidget* widget = ShownTopLevelOf(window)) {
            return widget;
        }
        Window rootReturn = 0;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, window, &rootReturn, &parent, &children, &count) == 0) {
            return nullptr;
        }
        // Xlib allocates the child list on each turn; it isn't needed, but it has to be freed.
        if (children != nullptr) {
            XFree(children);
        }
        window = parent;
    }
    return nullptr;
}
