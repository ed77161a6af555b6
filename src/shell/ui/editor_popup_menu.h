#pragma once

#include <QMenu>
#include <functional>

struct TSoundEngineClient;
class TWaveFileObject;

// The editor window's command menu: File, a hidden Edit, Volume, Loop, Options, Setup and Drag
// Selection, then a separator after which the document's edit items follow. The engine's
// settings are read and written through the client record.
class TEditorPopupMenu : public QMenu {
    Q_OBJECT
public:
    explicit TEditorPopupMenu(QWidget* parent = nullptr);

    void SetDocument(TWaveFileObject* document) { document_ = document; }
    void SetEngineClient(TSoundEngineClient* client) { client_ = client; }

    // Before the menu opens: check the engine's settings and refill the Options item, then
    // RebuildMenus.
    void Prepare();
    // Drops the document's edit items and appends them again, checks Drag Selection by the
    // option and refills the Volume and Loop items.
    void RebuildMenus();

    QMenu* FileMenu() const { return file_; }
    QMenu* VolumeMenu() const { return volume_; }
    QMenu* LoopMenu() const { return loop_; }
    QMenu* OptionsMenu() const { return options_; }
    QMenu* SetupMenu() const { return setup_; }
    QMenu* LatencyMenu() const { return latency_; }
    QMenu* DriverMenu() const { return driver_; }
    QMenu* QualityMenu() const { return quality_; }
    QAction* DragSelectionItem() const { return dragSelection_; }
    // The separator after which the document's edit items follow.
    QAction* EditItemsMark() const { return mark_; }

    // Save and Export/Save As.
    std::function<void(bool asExport)> OnSave;

    // The output latency item that an engine latency in milliseconds checks (0 for none).
    static int LatencyItemFor(int latencyMs);

private:
    void LatencyClick(int ms);

    TWaveFileObject* document_ = nullptr;
    TSoundEngineClient* client_ = nullptr;
    QMenu* file_;
    QMenu* edit_;
    QMenu* volume_;
    QMenu* loop_;
    QMenu* options_;
    QAction* optionsPlaceholder_;
    QMenu* setup_;
    QMenu* latency_;
    QMenu* driver_;
    QMenu* quality_;
    QAction* dragSelection_;
    QAction* mark_;
};
