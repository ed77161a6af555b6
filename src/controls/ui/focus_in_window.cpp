#include "controls/ui/focus_in_window.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "controls/ui/input_focus.h"

namespace {

// What makes Qt's setFocus ask the window system for the widget's window.
bool FocusWouldAskForWindow(const QWidget& widget) {
    const QWindow* handle = widget.window()->windowHandle();
    return handle != nullptr && handle->type() != Qt::Popup && handle != QGuiApplication::focusWindow() &&
           widget.isActiveWindow() && widget.isVisible();
}

constexpr char kFocusLater[] = "FocusInWindowLater";

// Waits until Qt has handled the window system's notice in full: at a change of Qt's keyboard
// window or of the window's activation, the focus no longer asks for the window. Goes with the
// widget.
class TFocusLater : public QObject {
public:
    explicit TFocusLater(QWidget& widget) : QObject(&widget), widget_(widget), top_(widget.window()) {
        setObjectName(kFocusLater);
        top_->installEventFilter(this);
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this] { Done(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == top_ &&
            (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)) {
            Done();
        }
        return false;
    }

private:
    void Done() {
        if (FocusWouldAskForWindow(widget_)) {
            return;
        }
        if (top_ != nullptr) {
            top_->removeEventFilter(this);
        }
        disconnect(qGuiApp, nullptr, this, nullptr);
        setObjectName(QString());
        if (widget_.isEnabled()) {
            widget_.setFocus();
        }
        deleteLater();
    }

    QWidget& widget_;
    // The window the widget was in; it may move to another one meanwhile.
    QPointer<QWidget> top_;
};

} // namespace

void FocusInWindow(QWidget& widget) {
    if (!FocusWouldAskForWindow(widget) || !KeyboardWithAnotherProgram()) {
        widget.setFocus();
    } else if (widget.findChild<QObject*>(kFocusLater, Qt::FindDirectChildrenOnly) == nullptr) {
        new TFocusLater(widget);
    }
}
