#pragma once

// What the X server of DISPLAY holds about a top-level window, as a window manager reads it.
struct XWindowState {
    // Position in the stacking order of the root window's children, bottom first, of the one that
    // holds the window (the window itself, or the frame a window manager put around it); -1 when
    // there is none.
    int Stacked = -1;
    // The window it is transient for (WM_TRANSIENT_FOR), 0 for none.
    unsigned long TransientFor = 0;
    // Whether it, or a window inside it, has the keyboard focus.
    bool HasFocus = false;
    // Whether the window manager shows it as the active window (the root's _NET_ACTIVE_WINDOW).
    bool ShownActive = false;
    // The functions and decorations of its _MOTIF_WM_HINTS (all bits set when it has none).
    unsigned long MotifFunctions = ~0ul;
    unsigned long MotifDecorations = ~0ul;
};

XWindowState ReadXWindowState(unsigned long window);
