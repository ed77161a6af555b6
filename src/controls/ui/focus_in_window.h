#pragma once

class QWidget;

// Gives Widget the keyboard within its window, as setFocus does, but never takes the keyboard from
// another program. Qt's setFocus asks the window system for the window when Qt still takes the
// window for the active one while its native window has lost the keyboard: for a moment after the
// user clicked into another program, before Qt has handled the notice in full. The keyboard then
// went back from that program to the window. While another program has the keyboard, the focus is
// set once Qt has caught up, and only records where the keyboard goes when the user comes back.
void FocusInWindow(QWidget& widget);
