#pragma once

// Installs the program's message boxes as QMessageBox dialogs. A box is always shown on the
// window thread (the thread of the application object); a box asked for on another thread is
// posted there through the postback channel, and the asking thread waits for it to be closed.
void InstallQtMessageBoxes();
