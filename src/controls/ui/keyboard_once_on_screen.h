#pragma once

class QWidget;

// The shown window asks the window system for the keyboard once it is on the screen, unless
// another program has the keyboard by then. Asked for before that, the request would be sent when
// the window appears, however long the program was busy in between, and take the keyboard from a
// program the user went to meanwhile.
void TakeKeyboardOnceOnScreen(QWidget& window);
