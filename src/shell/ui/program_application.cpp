/*
 * Sits in Qt's event delivery to act on windows being shown or hidden and to catch exceptions
 * before they leave the event loop. The extra work comes before the receiver gets the event.
 */
#include "shell/ui/program_application.h"

#include "base/file_messages.h"
#include "shell/ui/dialog_stacking.h"

#include <QWidget>

namespace {

// Popups and tool tips are top-level windows too, so isWindow() alone would not keep them out of
// WindowClosed.
bool IsMenuOrTip(const QWidget& window) {
    return window.windowType() == Qt::Popup || window.windowType() == Qt::ToolTip;
}

} // namespace

TProgramApplication::TProgramApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TProgramApplication::notify(QObject* receiver, QEvent* event) {
    try {
        // Every window the program shows passes here, so no dialog can miss this.
        if (event->type() == QEvent::Show && receiver->isWidgetType()) {
            if (auto* window = static_cast<QWidget*>(receiver); window->isWindow()) {
                KeepAboveWindowsOnTop(*window);
            }
        }
        // Spontaneous events come from the window system, not from the program's own hide().
        if (event->type() == QEvent::Hide && !event->spontaneous() && receiver->isWidgetType()) {
            if (auto* window = static_cast<QWidget*>(receiver); window->isWindow() && !IsMenuOrTip(*window)) {
                emit WindowClosed(window->isActiveWindow());
            }
        }
        return QApplication::notify(receiver, event);
    } catch (...) {
        TellCommandFailure();
    }
    // Reached only after an exception; the event counts as not handled.
    return false;
}
