#pragma once

class QObject;

// Makes the desktop's viewer show the help pages (QDesktopServices) and lets F1 in any window of
// the program ask for help: one request per key press, for the help context of the window with
// the focus. Lives as long as Parent.
void InstallHelpViewer(QObject* parent);
