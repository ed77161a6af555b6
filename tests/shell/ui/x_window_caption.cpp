/*
 * Reads a window's title from the X server over a connection opened for each call, so the answer
 * is the server's and not Qt's own copy.
 */
#include "x_window_caption.h"

#include <X11/Xlib.h>

std::string XWindowCaption(unsigned long window) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return "<no X display>";
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string caption = "<none>";
    // The length 4096 counts 32-bit units, so at most 16384 bytes are read.
    if (XGetWindowProperty(display, window, name, 0, 4096, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr) {
        caption.assign(reinterpret_cast<const char*>(data), count);
    }
    if (data != nullptr)
        XFree(data);
    XCloseDisplay(display);
    return caption;
}
