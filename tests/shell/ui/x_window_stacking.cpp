/*
 * Takes a snapshot of one window's stacking, focus and hints over a connection that lasts for a
 * single call. Tree makes one step in the window hierarchy, Inside repeats it upwards, and
 * Property reads lists of 32-bit items. What cannot be read keeps the defaults of XWindowState,
 * which is also the whole result when no display opens.
 */
#include "x_window_stacking.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <vector>

namespace {

// The window's property as a list of 32-bit items (held in longs by Xlib).
std::vector<unsigned long> Property(Display* display, Window window, const char* name, Atom type) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 64, False, type, &actual,
                           &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32) {
        // Xlib hands over format 32 items as longs, even where a long has 64 bits, so the cast
        // must not be to a 32-bit type.
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        items.assign(values, values + count);
    }
    if (data != nullptr)
        XFree(data);
    return items;
}

// The window's parent and its children, bottom first; false when there is no such window.
bool Tree(Display* display, Window window, Window& parent, std::vector<Window>& children) {
    Window root = 0;
    Window* list = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &list, &count))
        return false;
    children.assign(list, list + count);
    if (list != nullptr)
        XFree(list);
    // A parent of 0 marks a top-level window and ends the climb in Inside.
    if (parent == root)
        parent = 0;
    return true;
}

// True when Inner is Outer or lies inside it.
bool Inside(Display* display, Window inner, Window outer) {
    std::vector<Window> children;
    // Climbs from parent to parent: for a window W in a frame F, it compares W, then F, then
    // stops. PointerRoot is a focus mode and not a window, so it is never queried.
    while (inner != 0 && inner != PointerRoot) {
        if (inner == outer)
            return true;
        if (!Tree(display, inner, inner, children))
            return false;
    }
    return false;
}

} // namespace

XWindowState ReadXWindowState(unsigned long window) {
    XWindowState state;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return state;
    Window parent = 0;
    std::vector<Window> children;
    if (Tree(display, DefaultRootWindow(display), parent, children)) {
        // The root's children come bottom first, so the index is the stacking position: a window
        // whose frame is the third child gets 2.
        for (std::size_t i = 0; i < children.size(); ++i) {
            if (Inside(display, window, children[i]))
                state.Stacked = int(i);
        }
    }
    Window transient = 0;
    if (XGetTransientForHint(display, window, &transient))
        state.TransientFor = transient;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // The focus may sit on a descendant, so the climb starts there and looks for the window.
    state.HasFocus = Inside(display, focus, window);
    const std::vector<unsigned long> active =
        Property(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    state.ShownActive = !active.empty() && active[0] == window;
    const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    const std::vector<unsigned long> hints = Property(display, window, "_MOTIF_WM_HINTS", motif);
    // Each field counts only if its flag is set: hints of {2, 0, 0} make MotifDecorations 0 and
    // leave MotifFunctions with all bits set.
    if (hints.size() >= 3) {
        // flags: 1 = functions given, 2 = decorations given
        if (hints[0] & 1)
            state.MotifFunctions = hints[1];
        if (hints[0] & 2)
            state.MotifDecorations = hints[2];
    }
    XCloseDisplay(display);
    return state;
}
