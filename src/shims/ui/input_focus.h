#pragma once

class QWidget;

// The shown top-level window of this program that the window system has given the keyboard (the
// X server's input focus lies on it or on a window inside it); none when another program or no
// window has it, and off X11.
QWidget* TopLevelWithInputFocus();
