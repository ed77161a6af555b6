#pragma once

#include <string>
#include <vector>

namespace sw::test {

// A user's input, made by the X server of DISPLAY itself (XTest): a window manager sees it as it
// sees a real click, and a key goes to the window that holds the server's keyboard focus, not to
// a window the test names.

// Moves the pointer to the screen point.
void XMovePointer(int x, int y);

// Moves the pointer to the screen point and clicks the left button there.
void XClickAt(int x, int y);

// Presses the keys in order (X key names, for example {"Control_L", "z"}), then lets them go in
// the reverse order.
void XPressChord(const std::vector<std::string>& keys);

} // namespace sw::test
