#pragma once

#include <string>
#include <vector>

namespace sw::test {

// A window right below another in the X server's tree, where it lies in its parent.
struct XChildWindow {
    unsigned long Window = 0;
    int X = 0, Y = 0, Width = 0, Height = 0;
    bool Viewable = false;
};

// The windows that the X server of DISPLAY keeps right below Parent, in stacking order; empty
// when there is none or no server.
std::vector<XChildWindow> XChildWindows(unsigned long parent);

// Empty when a window (a plug-in's own editor, which another client may draw) is shown right
// inside Frame and every window shown there lies whole within Frame's Width x Height; else what
// is wrong.
std::string ForeignWindowInside(unsigned long frame, int width, int height);

} // namespace sw::test
