#pragma once

class QWidget;

// A window the program keeps above its others (a document's plug-in window) would cover every
// dialog and message box opened under it, and the program would seem frozen behind a question the
// user cannot see. Called as a top-level window is about to be shown: a dialog, message box or
// tool window shown while such a window is on top is made transient for it, so that the window
// system stacks it above that window, then raised and given the keyboard.
void KeepAboveWindowsOnTop(QWidget& Window);
