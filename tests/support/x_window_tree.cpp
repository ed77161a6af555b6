/*
 * Reads one level of the X server's window tree and judges from it whether the windows shown in a
 * frame fit. XChildWindows takes the snapshot over a connection of its own, and
 * ForeignWindowInside turns it into a text that is empty on success.
 */
#include "support/x_window_tree.h"

#include <X11/Xlib.h>

namespace sw::test {

std::vector<XChildWindow> XChildWindows(unsigned long parent) {
    std::vector<XChildWindow> found;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return found;
    Window root = 0, ancestor = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, parent, &root, &ancestor, &children, &count) != 0) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes{};
            // X and Y count from the parent's corner, which lets the caller compare them with the
            // frame's size. IsViewable also needs every ancestor mapped, so a mapped child of a
            // hidden frame does not count as shown.
            if (XGetWindowAttributes(display, children[i], &attributes) != 0)
                found.push_back({children[i], attributes.x, attributes.y, attributes.width, attributes.height,
                                 attributes.map_state == IsViewable});
        }
    }
    if (children != nullptr)
        XFree(children);
    XCloseDisplay(display);
    return found;
}

std::string ForeignWindowInside(unsigned long frame, int width, int height) {
    const std::vector<XChildWindow> children = XChildWindows(frame);
    std::string wrong;
    bool shown = false;
    for (const XChildWindow& child : children) {
        if (!child.Viewable)
            continue;
        shown = true;
        // Touching the edge is still inside: in a width of 100, X 10 with Width 90 passes and
        // Width 91 does not.
        if (child.X < 0 || child.Y < 0 || child.X + child.Width > width || child.Y + child.Height > height)
            wrong += "window " + std::to_string(child.Window) + " at " + std::to_string(child.X) + "," +
                     std::to_string(child.Y) + " size " + std::to_string(child.Width) + "x" +
                     std::to_string(child.Height) + " is not inside " + std::to_string(width) + "x" +
                     std::to_string(height) + "; ";
    }
    // Having no shown child is an error too, which also covers a display that could not be opened.
    return shown ? wrong : "no window is shown inside the frame";
}

} // namespace sw::test
