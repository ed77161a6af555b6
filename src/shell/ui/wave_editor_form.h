#pragma once

#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class TEditorPopupMenu;
class TSpeedButtonX;
class TWaveEditorWindow;
class TWaveFileObject;
struct TSoundEngineClient;

// The window of one document: a tool bar of picture buttons that drive the document's transport
// and send it commands, a command menu, the waveform window with its views, and a status line.
class TAForm_WaveEditorMDI : public QWidget {
    Q_OBJECT
public:
    explicit TAForm_WaveEditorMDI(QWidget* parent = nullptr);
    ~TAForm_WaveEditorMDI() override;

    TWaveFileObject* Document() const { return document_; }
    void SetDocument(TWaveFileObject* document) { document_ = document; }
    int32_t Mode() const { return mode_; }
    void SetMode(int32_t mode) { mode_ = mode; }
    void SetEngineClient(TSoundEngineClient* client);
    // Asked when the window wants to close with a document: the frame closes the document later,
    // which frees this window.
    std::function<void(TWaveFileObject&)> OnCloseRequest;

    // Creates the waveform window for the document and shows its state.
    void InitEditor();
    void RefreshAll();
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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateToolBar();
    void Transport(const std::function<void(TWaveFileObject&)>& action, bool refresh = true);
    void Play(uint8_t mode);
    void HoldWind(bool forward, bool down);
    void InstallShortcuts();

    TWaveEditorWindow* waveWindow_ = nullptr;
    TWaveFileObject* document_ = nullptr;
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
