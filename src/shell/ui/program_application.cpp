#include "shell/ui/program_application.h"

#include <exception>

#include "base/file_messages.h"
#include "base/message_boxes.h"

TProgramApplication::TProgramApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TProgramApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowFileError(error);
    } catch (...) {
        ShowError("An unknown error stopped the command.");
    }
    return false;
}
