#include "shell/ui/dialog_stacking.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "controls/ui/keyboard_once_on_screen.h"

namespace {

// A window of the program's own kept on top: a plug-in window, not a question or a popup.
bool KeptOnTop(const QWidget& Window) {
    const Qt::WindowType type = Window.windowType();
    return Window.isWindow() && Window.isVisible() &&
           Window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
           Window.windowModality() == Qt::NonModal && (type == Qt::Window || type == Qt::Dialog);
}

// A window that asks the user something or shows a tool: what must never open under a window
// kept on top. The kept windows themselves are not, nor popups, tool tips and the splash window.
bool IsDialog(const QWidget& Window) {
    const Qt::WindowType type = Window.windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen) {
        return false;
    }
    if (Window.windowModality() != Qt::NonModal) {
        return true;
    }
    const bool keptItself = Window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) && type == Qt::Dialog;
    return (type == Qt::Dialog || type == Qt::Tool || type == Qt::Sheet) && !keptItself;
}

// The window kept on top that the dialog goes above: the active one when it is kept, else the
// most recent one shown.
QWidget* WindowOnTop(const QWidget& Dialog) {
    QWidget* active = QApplication::activeWindow();
    if (active != nullptr && active != &Dialog && KeptOnTop(*active)) {
        return active;
    }
    QWidget* found = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != &Dialog && KeptOnTop(*window)) {
            found = window;
        }
    }
    return found;
}

// True when the dialog already goes above another question (a file dialog opened from a dialog):
// it stays with that one, which is itself above the window kept on top.
bool AboveAnotherDialog(const QWidget& Dialog) {
    const QWindow* parent =
        Dialog.windowHandle() != nullptr ? Dialog.windowHandle()->transientParent() : nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != &Dialog && window->windowHandle() == parent && window->isVisible() &&
            IsDialog(*window)) {
            return true;
        }
    }
    return false;
}

} // namespace

void KeepAboveWindowsOnTop(QWidget& Window) {
    if (!Window.isWindow() || !IsDialog(Window)) {
        return;
    }
    QWidget* top = WindowOnTop(Window);
    QWindow* handle = Window.windowHandle();
    if (top == nullptr || handle == nullptr || top->windowHandle() == nullptr) {
        return;
    }
    // A window manager keeps a transient window above the window it is transient for, in that
    // window's layer: the dialog goes with the window kept on top, not with its own parent.
    if (!AboveAnotherDialog(Window)) {
        handle->setTransientParent(top->windowHandle());
    }
    // Once it is shown it comes to the front and takes the keyboard, unless the user went to
    // another program meanwhile.
    QTimer::singleShot(0, &Window, [&Window] {
        if (Window.isVisible()) {
            Window.raise();
            TakeKeyboardOnceOnScreen(Window);
        }
    });
}
