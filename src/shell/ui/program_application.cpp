#include "shell/ui/program_application.h"

#include "base/file_messages.h"

TProgramApplication::TProgramApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TProgramApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        TellCommandFailure();
    }
    return false;
}
