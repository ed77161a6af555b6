/*
 * Makes pointer and key events through XTest. Each call opens its own connection, queues its
 * events and closes it again, so nothing is kept between calls; without a server a call does
 * nothing and reports nothing.
 */
#include "support/x_input.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace sw::test {

namespace {

template <class Act> void WithDisplay(Act act) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return;
    act(display);
    // Sends the queued requests and waits until the server has handled them, so the caller goes on
    // only after the events were made.
    XSync(display, False);
    XCloseDisplay(display);
}

} // namespace

void XMovePointer(int x, int y) {
    WithDisplay([x, y](Display* display) {
        XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
    });
}

void XClickAt(int x, int y) {
    WithDisplay([x, y](Display* display) {
        // A button event carries no position: it happens where the pointer is, so the motion must
        // come first.
        XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
        XTestFakeButtonEvent(display, Button1, True, CurrentTime);
        XTestFakeButtonEvent(display, Button1, False, CurrentTime);
    });
}

void XPressChord(const std::vector<std::string>& keys) {
    WithDisplay([&keys](Display* display) {
        std::vector<KeyCode> codes;
        for (const std::string& key : keys)
            codes.push_back(XKeysymToKeycode(display, XStringToKeysym(key.c_str())));
        for (KeyCode code : codes)
            XTestFakeKeyEvent(display, code, True, CurrentTime);
        for (auto code = codes.rbegin(); code != codes.rend(); ++code)
            XTestFakeKeyEvent(display, *code, False, CurrentTime);
    });
}

} // namespace sw::test
