#include "shims/ui/owned_window.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

void TellOwner(const QWidget& Window, const QWidget& Owner) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->display() == nullptr || !Window.isVisible()) {
        return;
    }
    XSetTransientForHint(x11->display(), Window.winId(), Owner.winId());
    XFlush(x11->display());
}

// Qt tells that a window shows before it maps it, and takes the hint away as it maps it: the hint
// is set once that is done.
class TOwnerHint : public QObject {
public:
    TOwnerHint(QWidget& Window, QWidget& Owner) : QObject(&Window), window_(Window), owner_(&Owner) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            QTimer::singleShot(0, this, [this] {
                if (owner_ != nullptr) {
                    TellOwner(window_, *owner_);
                }
            });
        }
        return false;
    }

private:
    QWidget& window_;
    QPointer<QWidget> owner_;
};

} // namespace

void MakeOwnedWindow(QWidget& Window, QWidget& Owner) {
    Window.installEventFilter(new TOwnerHint(Window, Owner));
}
