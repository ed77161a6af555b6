#pragma once

class QObject;

// Makes the desktop's viewer show the help pages (xdg-open, else what Qt finds) and lets F1 in any
// window of the program ask for help: one request per key press, for the help context of the
// window with the focus. When no program opens the page the user is told once, with its path.
// Lives as long as Parent.
void InstallHelpViewer(QObject* parent);
