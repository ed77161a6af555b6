#include "controls/ui/keyboard_once_on_screen.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include "controls/ui/input_focus.h"

namespace {

void TakeKeyboardUnlessElsewhere(QWidget& window) {
    if (window.isVisible() && !window.isActiveWindow() && !KeyboardWithAnotherProgram()) {
        window.activateWindow();
    }
}

constexpr char kOnScreenWatch[] = "TakeKeyboardOnceOnScreen";

// Waits on the window's native window for it to be exposed, once; goes with it, or when the
// window is hidden first.
class TOnScreenWatch : public QObject {
public:
    TOnScreenWatch(QWindow& handle, QWidget& window) : QObject(&handle), window_(window) {
        setObjectName(kOnScreenWatch);
        handle.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto* handle = static_cast<QWindow*>(watched);
        const bool exposed = event->type() == QEvent::Expose && handle->isExposed();
        if (exposed || event->type() == QEvent::Hide) {
            Done(*watched);
        }
        if (exposed) {
            TakeKeyboardUnlessElsewhere(window_);
        }
        return false;
    }

private:
    // A window shown again meanwhile gets a watch of its own.
    void Done(QObject& watched) {
        watched.removeEventFilter(this);
        setObjectName(QString());
        deleteLater();
    }

    QWidget& window_;
};

} // namespace

void TakeKeyboardOnceOnScreen(QWidget& window) {
    QWindow* handle = window.windowHandle();
    if (handle == nullptr || !window.isVisible()) {
        return;
    }
    if (handle->isExposed()) {
        TakeKeyboardUnlessElsewhere(window);
    } else if (handle->findChild<QObject*>(kOnScreenWatch, Qt::FindDirectChildrenOnly) == nullptr) {
        new TOnScreenWatch(*handle, window);
    }
}
