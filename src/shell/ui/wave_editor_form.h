#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/editor_window.h"

class QKeyEvent;
class QLabel;
class TEditorPopupMenu;
class TSpeedButtonX;
class TWaveEditorWindow;
class TWaveFileObject;
struct TSoundEngineClient;

// The window of one document: a tool bar of picture buttons that drive the document's transport
// and send it commands, a command menu, the waveform window with its views, and a status line.
// Inside the frame it closes through the frame; as a top-level window it asks the save question
// itself.
class TAForm_WaveEditorMDI : public QWidget, public TEditorWindow {
    Q_OBJECT
public:
    explicit TAForm_WaveEditorMDI(QWidget* parent = nullptr);
    ~TAForm_WaveEditorMDI() override;

    TWaveFileObject* Document() const { return document_; }
    void SetDocument(TWaveFileObject* document) { document_ = document; }
    int32_t Mode() const { return mode_; }
    void SetMode(int32_t mode) { mode_ = mode; }
    void SetEngineClient(TSoundEngineClient* client);
    // Where the window's close request goes.
    void SetWindowParent(TEditorWindowParent* parent) { parent_ = parent; }
    // The frame's window area, which mode 2 places the window in.
    void SetFrameArea(QWidget* area) { frameArea_ = area; }

    // Creates the waveform window for the document, places the window in mode 2 and shows the
    // document's state.
    void InitEditor();
    void ShowWindow() override;
    void ActivateWindow() override;
    void RefreshAll() override;
    // The designed size.
    QSize sizeHint() const override { return {700, 400}; }
    // The size a window opens at for the frame's window area (that of its sub-window, title bar
    // included, in the first build): 40 pixels narrower than the frame and 4 pixels lower than the
    // area. The first build's Window > Cascade starts from the same.
    static QSize SizeInFrame(const QWidget& area);
    void UpdateCaption();
    void UpdateTransportButtons();
    void RebuildMenus();

    // Stops playing and recording as the Stop button does.
    void StopClick();
    // One tick of the rewind and fast-forward timer.
    void PosTimerTick();

    TWaveEditorWindow* WaveWindow() const { return waveWindow_; }
    TEditorPopupMenu* PopupMenu() const { return popup_; }
    TSpeedButtonX* Button(const std::string& name) const;
    const std::vector<TSpeedButtonX*>& Buttons() const { return buttons_; }
    QWidget* ToolBar() const { return toolBar_; }
    QWidget* VolumePanel() const { return volumePanel_; }
    QLabel* StatusLine() const { return status_; }
    QTimer& PosTimer() { return posTimer_; }

    static constexpr int kToolBarHeight = 29;
    static constexpr int kButtonWidth = 25;
    static constexpr int kButtonHeight = 24;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateToolBar();
    void Transport(const std::function<void(TWaveFileObject&)>& action, bool refresh = true);
    void Play(uint8_t mode);
    void HoldWind(bool forward, bool down);
    void PlaceInFrame();
    // The enabled item of the command menu whose short cut the key is, or none.
    QAction* ShortcutItem(const QKeyEvent& key) const;

    TWaveEditorWindow* waveWindow_ = nullptr;
    TWaveFileObject* document_ = nullptr;
    TEditorWindowParent* parent_ = nullptr;
    QPointer<QWidget> frameArea_;
    bool volumeReady_ = false;
    int32_t mode_ = 0;
    QWidget* toolBar_;
    QWidget* volumePanel_;
    QLabel* status_;
    TEditorPopupMenu* popup_;
    QTimer posTimer_;
    std::vector<TSpeedButtonX*> buttons_;
    TSpeedButtonX* rewind_ = nullptr;
    TSpeedButtonX* fastForward_ = nullptr;
};

// The editor window of Document in mode 2, set up and not yet shown: a sub-window of the frame's
// MDI area when Area is one, else a top-level window placed over Area and owned by Area's window.
// Its close requests go to Parent; its command menu reads and sets the engine through Client.
TAForm_WaveEditorMDI* NewEditorWindow(TWaveFileObject& document, TEditorWindowParent& parent,
                                      TSoundEngineClient* client, QWidget& area);
