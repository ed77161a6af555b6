#pragma once

#include <QWidget>

#include "document/wave_file_view.h"
#include "shell/ui/viewed_document.h"

class QMenu;
class QSplitter;
class TWaveEditorPanel;
class TWaveFileObject;
class TWaveViewPort;

// What fills an editor window: the zoomable main view on top and, when shown, the full view of
// the whole file at the bottom, with a splitter between them. Whether the full view shows and
// its height are kept in the global settings ini.
class TWaveEditorWindow : public QWidget, public TWaveFileView {
    Q_OBJECT
public:
    explicit TWaveEditorWindow(QWidget* parent = nullptr);
    ~TWaveEditorWindow() override;

    TWaveFileObject* WaveFile() const { return document_.Get(); }
    void SetWaveFile(TWaveFileObject* document);
    TWaveViewPort* ViewPort() const { return viewPort_; }
    TWaveEditorPanel* FullView() const { return fullView_; }
    QSplitter* Splitter() const { return splitter_; }
    bool FullViewShown() const { return fullViewShown_; }
    void ShowFullView(bool show);
    // The document's edit and options items appended to a menu.
    void AddEditItems(QMenu& menu);
    void AddOptionsItems(QMenu& menu);
    // Zooms the main view to the document's selection.
    void ZoomToSelection();

    void WaveFileMessage(TWaveFileMessage& message) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Layout();
    // Gives the full view its height below the main view.
    void PlaceSplitter();

    TViewedDocument document_{*this};
    bool fullViewShown_ = false;
    // The full view's height while it shows.
    int pageHeight_ = 40;
    QSplitter* splitter_;
    TWaveEditorPanel* fullView_;
    TWaveViewPort* viewPort_;
};
