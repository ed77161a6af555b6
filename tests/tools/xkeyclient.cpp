// xkeyclient X Y: another program's plain X11 window of 320 x 200 pixels at the screen point X, Y,
// for tests of where the keyboard goes. It takes the keyboard as a terminal does: the window
// manager gives it on a click. Once the window is shown it prints "window <id>", and then
// "key <name>" for every key pressed in it (X key names), each line at once. It runs until the X
// server goes or it is ended.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: xkeyclient X Y\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "xkeyclient: no X server\n");
        return 1;
    }
    const int x = std::atoi(argv[1]);
    const int y = std::atoi(argv[2]);
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), x, y, 320, 200, 0,
                                              BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window, "Another program");
    // The window manager keeps the place asked for instead of choosing one.
    XSizeHints size{};
    size.flags = USPosition | USSize;
    size.x = x;
    size.y = y;
    size.width = 320;
    size.height = 200;
    XSetWMNormalHints(display, window, &size);
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(display, window, &hints);
    XSelectInput(display, window, KeyPressMask | StructureNotifyMask);
    XMapWindow(display, window);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && event.xmap.window == window) {
            std::printf("window %lu\n", window);
            std::fflush(stdout);
        } else if (event.type == KeyPress) {
            KeySym key = NoSymbol;
            char text[8];
            XLookupString(&event.xkey, text, sizeof text, &key, nullptr);
            const char* name = XKeysymToString(key);
            std::printf("key %s\n", name != nullptr ? name : "?");
            std::fflush(stdout);
        }
    }
}
