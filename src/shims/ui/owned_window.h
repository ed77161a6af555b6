#pragma once

class QWidget;

// Makes the top-level Window an owned window of Owner, as the second build's editor windows are of
// the frame: on X11 the window manager is told that Window is transient for Owner
// (WM_TRANSIENT_FOR), so that it keeps it above Owner, also when Owner is raised, and iconifies it
// with Owner. Nothing else changes: the window keeps no Qt parent, so that it is activated, enabled
// and freed on its own as before. Qt gives that hint to dialogs only and takes it away from any
// other window each time it shows it: it is set again once the window has shown. Off X11 nothing
// changes.
void MakeOwnedWindow(QWidget& Window, QWidget& Owner);
