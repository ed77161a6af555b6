/*
 * Supplies a document's plain window and its place in an MDI area. The window keeps references to
 * its document and parent, so both must outlive it; captions come from the document, and close
 * requests go to the parent. Its destructor detaches it from the document, and the sub-window
 * around it is cleaned up through the destroyed signal.
 */
#include "shell/ui/bare_editor_window.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include "document/wave_file_object.h"

TBareEditorWindow::TBareEditorWindow(TWaveFileObject& document, TEditorWindowParent& parent)
    : document_(document), parent_(parent) {
    setObjectName("AForm_WaveEditorMDI");
    resize(sizeHint());
    QPalette face = palette();
    face.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    setPalette(face);
    setAutoFillBackground(true);
    RefreshAll();
}

TBareEditorWindow::~TBareEditorWindow() {
    document_.DetachEditorWindow();
}

void TBareEditorWindow::ShowWindow() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->show();
    }
    show();
}

void TBareEditorWindow::ActivateWindow() {
    // Inside an MDI area the parent is the sub-window, and that is what gets minimized and
    // restored.
    QWidget* window = parentWidget() != nullptr ? parentWidget() : this;
    if (window->isMinimized()) {
        window->showNormal();
    }
    ShowWindow();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window); sub != nullptr && sub->mdiArea() != nullptr) {
        sub->mdiArea()->setActiveSubWindow(sub);
    } else {
        raise();
        activateWindow();
    }
}

void TBareEditorWindow::RefreshAll() {
    const QString caption = QString::fromStdString(document_.GetEditModeCaption());
    if (windowTitle() != caption) {
        setWindowTitle(caption);
    }
}

void TBareEditorWindow::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open; whether it goes is left to the parent's handling
    // of the request.
    event->ignore();
    parent_.RequestCloseDocument(document_);
}

QWidget* NewEditorWindow(TWaveFileObject& document, TEditorWindowParent& frame) {
    return new TBareEditorWindow(document, frame);
}

QMdiSubWindow* AddEditorSubWindow(QMdiArea& area, QWidget* window) {
    QMdiSubWindow* sub = area.addSubWindow(window);
    // The document frees its window, not the sub-window around it: the empty sub-window is hidden
    // at once and freed later. When the sub-window itself is being destroyed (the cast fails
    // while it is) it takes its window with it.
    QObject::connect(window, &QObject::destroyed, &area, [sub = QPointer<QWidget>(sub)] {
        // The guarded pointer is null once the sub-window is gone, and the cast then gives null as
        // well.
        if (auto* live = qobject_cast<QMdiSubWindow*>(sub.data())) {
            live->hide();
            live->deleteLater();
        }
    });
    return sub;
}
