#pragma once

#include <QApplication>

// The program's application object. Commands tell their own errors (RunCommand); any other error
// that reaches the event loop, from a dialog or a timer, is told in the program's error box and the
// loop goes on: ending the program there would lose every unsaved document. A dialog shown while a
// window is kept on top comes above that window (KeepAboveWindowsOnTop).
class TProgramApplication : public QApplication {
    Q_OBJECT
public:
    TProgramApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

signals:
    // The program hid one of its windows (a dialog, a question, the progress window closed), which
    // was the active window or not; not sent for menus and tool tips, nor when the window system
    // hides a window (minimised).
    void WindowClosed(bool wasActive);
};
