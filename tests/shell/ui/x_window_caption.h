#pragma once

#include <string>

// The caption that the X server of DISPLAY holds for a window (its _NET_WM_NAME), which is what a
// window manager draws in the title bar; "<none>" when it has none.
std::string XWindowCaption(unsigned long window);
