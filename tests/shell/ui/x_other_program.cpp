/*
 * Acts as a second X client inside the test process: the constructor maps a plain window over its
 * own connection, and the other methods act on that window or query it. Key presses wait in this
 * connection's queue until Received reads them. If no display opens, window_ stays 0 and the
 * queries answer false.
 */
#include "x_other_program.h"

#include <QTest>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "support/x_input.h"
#include "x_window_stacking.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;

} // namespace

XOtherProgramWindow::XOtherProgramWindow() : display_(XOpenDisplay(nullptr)) {
    auto* display = static_cast<Display*>(display_);
    if (display == nullptr) {
        return;
    }
    const int screen = DefaultScreen(display);
    window_ = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, kWidth, kHeight, 1,
                                  BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window_, "another program");
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(display, window_, &hints);
    XSelectInput(display, window_, KeyPressMask);
    XMapWindow(display, window_);
    // No event loop runs on this connection, so the requests are sent now rather than left in
    // Xlib's buffer.
    XFlush(display);
}

XOtherProgramWindow::~XOtherProgramWindow() {
    if (auto* display = static_cast<Display*>(display_)) {
        XDestroyWindow(display, window_);
        XCloseDisplay(display);
    }
}

bool XOtherProgramWindow::Shown() const {
    auto* display = static_cast<Display*>(display_);
    XWindowAttributes attributes{};
    return display != nullptr && XGetWindowAttributes(display, window_, &attributes) &&
           attributes.map_state == IsViewable;
}

void XOtherProgramWindow::Click() const {
    auto* display = static_cast<Display*>(display_);
    if (display == nullptr) {
        return;
    }
    int x = 0;
    int y = 0;
    Window child = 0;
    // The window manager may have moved or reparented the window, so its middle (160, 100) is
    // translated to root coordinates: with its top left at (50, 70), the click lands at (210,
    // 170).
    XTranslateCoordinates(display, window_, DefaultRootWindow(display), kWidth / 2, kHeight / 2, &x, &y,
                          &child);
    sw::test::XMovePointer(x, y);
    QTest::qWait(100);
    sw::test::XClickAt(x, y);
}

bool XOtherProgramWindow::HasKeyboard() const {
    return window_ != 0 && ReadXWindowState(window_).HasFocus;
}

bool XOtherProgramWindow::Received(const std::string& key) const {
    auto* display = static_cast<Display*>(display_);
    return display != nullptr && QTest::qWaitFor([&] {
               XEvent event;
               // Takes key presses off the queue without blocking. Those ahead of the wanted key
               // are dropped, so ask for keys in the order they were pressed.
               while (XCheckTypedWindowEvent(display, window_, KeyPress, &event)) {
                   KeySym pressed = NoSymbol;
                   char text[8];
                   XLookupString(&event.xkey, text, sizeof text, &pressed, nullptr);
                   if (pressed == XStringToKeysym(key.c_str())) {
                       return true;
                   }
               }
               return false;
           });
}
