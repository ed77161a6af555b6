#pragma once

#include <QWidget>

#include "document/editor_window.h"

// The plain window of a document until its editor window exists: titled with the document's
// edit-mode caption, it asks its parent to close the document instead of closing itself.
class TBareEditorWindow : public QWidget, public TEditorWindow {
    Q_OBJECT
public:
    TBareEditorWindow(TWaveFileObject& document, TEditorWindowParent& parent);
    ~TBareEditorWindow() override;

    void ShowWindow() override;
    void ActivateWindow() override;
    void RefreshAll() override;
    QSize sizeHint() const override { return {480, 240}; }

    TWaveFileObject& Document() const { return document_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TWaveFileObject& document_;
    TEditorWindowParent& parent_;
};

// The editor window of Document for the frame: a widget that is also the document's TEditorWindow.
QWidget* NewEditorWindow(TWaveFileObject& document, TEditorWindowParent& frame);

class QMdiArea;
class QMdiSubWindow;
// Puts an editor window into Area; its sub-window goes when the editor window is destroyed.
QMdiSubWindow* AddEditorSubWindow(QMdiArea& area, QWidget* window);
