#pragma once

class QWidget;

// The shown top-level window of this program that the window system has given the keyboard (the
// X server's input focus lies on it or on a window inside it); none when another program or no
// window has it, and off X11.
QWidget* TopLevelWithInputFocus();

// Whether the window system has given the keyboard to another program: the X server's input focus
// lies on a window that is neither one of this program's nor inside one. False when no window has
// it (the program's window that had it has just closed, and the window manager holds it on a window
// of its own until it picks the next one) and off X11. A window of the program takes
// the keyboard only when this is false: the user who went to another program keeps typing there.
bool KeyboardWithAnotherProgram();
